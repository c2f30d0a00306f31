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
    if (line < 0 || line >= numLines)
        return;

    auto& record = lines[line];
    const auto value = [this, line] (int k) { return values[lineIndex (line, k)]; };

    // both envelopes restart their attack from where they are
    record.velocity = strikeVelocity;
    record.punchStage = 1;
    record.smoothStage = 1;
    record.gate = true;
    record.hold = readInt (value (LineParam::play)) == 0 ? -1 : holdSamples; // a DRONE is held until let go
    record.pulseClock = 1.0; // a PULSE line drops at once

    const float clickAmount = value (LineParam::char_c);
    if (readInt (value (LineParam::source)) == 0 && clickAmount > 0.01f) // SINE with CLICK
    {
        record.phase = 0.0;
        record.twinPhase = 0.0;
        record.click = clickAmount;
    }

    meters.lines[line].fires.fetch_add (1);

    bowl.offerStrike (values, line, strikeVelocity);
}

} // namespace vorn::sarvel
