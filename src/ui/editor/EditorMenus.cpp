// The preset menu, SAVE and the MIDI links menu of the top bar.
#include "ui/editor/VornSarvelEditor.h"

// Not built yet: the keys do nothing.
void VornSarvelEditor::showPresetMenu() {}

void VornSarvelEditor::savePreset() {}

void VornSarvelEditor::showMidiLinks() {}
