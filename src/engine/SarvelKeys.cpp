#include "engine/SarvelEngine.h"

#include <algorithm>

namespace vorn::sarvel
{

// The keys: for now only the list of held notes is kept, so the notes that reach the engine can be
// followed. The key modes, the strikes, the pedal, the controllers, pressure and bend belong here too.

void SarvelEngine::handleMidi (const juce::MidiMessage& m)
{
    if (m.isNoteOn())
    {
        const int note = m.getNoteNumber();
        held.erase (std::remove (held.begin(), held.end(), note), held.end());
        held.push_back (note); // never past the room reserved: each note is in the list once
        lastNote = note;
        meters.heldKeys.exchange ((int) held.size());
    }
    else if (m.isNoteOff())
    {
        noteOff (m.getNoteNumber());
    }
}

void SarvelEngine::noteOff (int note)
{
    held.erase (std::remove (held.begin(), held.end(), note), held.end());
    if (held.empty())
        keysChanged();
    meters.heldKeys.exchange ((int) held.size());
}

void SarvelEngine::keysChanged()
{
    if (! held.empty())
        return;
    meters.heldKeys.exchange (0);
}

void SarvelEngine::strikeLine (int line, float strikeVelocity, int holdSamples)
{
    juce::ignoreUnused (line, strikeVelocity, holdSamples);
}

} // namespace vorn::sarvel
