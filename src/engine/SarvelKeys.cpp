// The keys and MIDI in the engine: notes set the root's key pitch in one of four key modes and strike
// lines; the pedal, the wheel, pressure, bend and the all-notes controllers; and `strikeLine`, the one
// way a line is struck from outside its own timing.

#include "engine/SarvelEngine.h"

#include "engine/LineSources.h"

#include <algorithm>
#include <cmath>

namespace vorn::sarvel
{

namespace
{

// A mapped STRIKE key opens the gate for this long, seconds: long enough for an attack to speak.
constexpr double strikeKeyHold = 0.15;

constexpr int keyRoom = 128; // every MIDI note number once

// The lines a STRIKE key selects by its pitch class, one bit per line A..F: the white keys C D E F G A
// play one line each, every black key and B all six.
constexpr int allLinesMask = (1 << numLines) - 1;
constexpr int strikeLinesOf[12] = {
    1 << 0,       allLinesMask, 1 << 1,       allLinesMask, 1 << 2,       1 << 3,
    allLinesMask, 1 << 4,       allLinesMask, 1 << 5,       allLinesMask, allLinesMask
};

inline float equalTempered (int note) noexcept
{
    return (float) std::exp2 ((note - 60) / 12.0);
}

inline bool contains (const std::vector<int>& notes, int note) noexcept
{
    return std::find (notes.begin(), notes.end(), note) != notes.end();
}

// Removes every copy and keeps the order of the others; never allocates.
inline void removeNote (std::vector<int>& notes, int note) noexcept
{
    notes.erase (std::remove (notes.begin(), notes.end(), note), notes.end());
}

} // namespace

void SarvelEngine::handleMidi (const juce::MidiMessage& m)
{
    const auto lineValue = [this] (int line, int offset) { return values[lineIndex (line, offset)]; };

    if (m.isNoteOn())
    {
        const int note = m.getNoteNumber();
        const float v = m.getVelocity() / 127.0f;

        // a repeated note becomes the newest; each note is in the list once, so the room never runs out
        removeNote (held, note);
        if ((int) held.size() < keyRoom)
            held.push_back (note);

        lastNote = note;
        velocity = std::clamp (v, 0.05f, 1.0f);
        keyPosition = std::clamp ((note - 60) / 24.0f, -1.0f, 1.0f);

        const int mode = readInt (values[P::keys_mode]);
        const bool hush = readBool (values[P::hush]);
        const bool playsAll = mode != keysOff && (hush || stopped);

        if (mode == keysStrike && ! playsAll)
        {
            // A mapped strike: the key's pitch class picks the lines, each struck briefly; the pitch stays.
            const int selected = strikeLinesOf[note % 12];
            const int holdSamples = (int) (strikeKeyHold * sampleRate);
            for (int line = 0; line < numLines; ++line)
                if ((selected & (1 << line)) != 0 && readBool (lineValue (line, LineParam::on)) &&
                    readInt (lineValue (line, LineParam::play)) != playKeys)
                    strikeLine (line, velocity, holdSamples);
        }
        else if (mode == keysRoot || mode == keysStrike)
        {
            keyPitch = equalTempered (note);
        }
        else if (mode == keysLattice)
        {
            // The key walks the ratio set: C4 is the root, each key up or down one more place.
            const int set = readInt (values[P::ratio_set]);
            const int p = note >= 60 ? note - 59 : 1;
            const int q = note >= 60 ? 1 : 61 - note;
            keyPitch = (float) (getRatio (set, p) / getRatio (set, q));
        }

        for (int line = 0; line < numLines; ++line)
            if (readBool (lineValue (line, LineParam::on)) &&
                (playsAll || readInt (lineValue (line, LineParam::play)) == playKeys))
                strikeLine (line, velocity, -1);

        meters.heldKeys.store ((int) held.size(), std::memory_order_relaxed);
    }
    else if (m.isNoteOff())
    {
        noteOff (m.getNoteNumber());
    }
    else if (m.isAftertouch())
    {
        pressure = m.getAfterTouchValue() / 127.0f;
    }
    else if (m.isChannelPressure())
    {
        pressure = m.getChannelPressureValue() / 127.0f;
    }
    else if (m.isController())
    {
        const int number = m.getControllerNumber();
        const int value = m.getControllerValue();
        if (number == 1)
        {
            wheel = value / 127.0f;
        }
        else if (number == 64)
        {
            pedal = value >= 64;
            if (! pedal && ! sustained.empty())
            {
                // Copied out first: the notes are let go one by one through noteOff.
                int released[keyRoom];
                const int count = std::min ((int) sustained.size(), keyRoom);
                std::copy_n (sustained.begin(), count, released);
                sustained.clear();
                for (int i = 0; i < count; ++i)
                    if (! contains (held, released[i]))
                        noteOff (released[i]);
            }
        }
        else if (number == 120 || number == 123)
        {
            // All sound off, all notes off: with the transport stopped the drone stops too, until the
            // transport starts, HUSH changes or the interface lets it go.
            held.clear();
            sustained.clear();
            keysChanged();
            if (! wasPlaying)
                stopped = true;
        }
    }
    else if (m.isPitchWheel())
    {
        bend = (m.getPitchWheelValue() - 8192) / 8192.0f;
    }
}

void SarvelEngine::noteOff (int note)
{
    const bool wasHeld = contains (held, note);
    removeNote (held, note);

    if (pedal && wasHeld)
    {
        // The pedal keeps the gates open; the note is let go when the pedal comes up.
        if (! contains (sustained, note) && (int) sustained.size() < keyRoom)
            sustained.push_back (note);
        return;
    }

    if (held.empty())
    {
        keysChanged();
    }
    else
    {
        // ROOT (and STRIKE while it plays like ROOT) falls back to the newest key still down; LATTICE
        // and OFF keep the key pitch.
        const int mode = readInt (values[P::keys_mode]);
        const bool playsAll = readBool (values[P::hush]) || stopped;
        if (mode == keysRoot || (mode == keysStrike && playsAll))
            keyPitch = equalTempered (held.back());
    }
    meters.heldKeys.store ((int) held.size(), std::memory_order_relaxed);
}

void SarvelEngine::keysChanged()
{
    if (! held.empty())
        return;

    // While hushed or stopped the keys played every line; otherwise only the KEYS lines are theirs.
    const bool all = readBool (values[P::hush]) || stopped;
    for (int line = 0; line < numLines; ++line)
        if (lines[line].gate && (all || readInt (values[lineIndex (line, LineParam::play)]) == playKeys))
            letGo (lines[line]);

    if (! readBool (values[P::keys_latch]))
        keyPitch = 1.0f; // the root returns to its own pitch; with latch the last key's pitch stays

    meters.heldKeys.store (0, std::memory_order_relaxed);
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
    record.hold = readInt (value (LineParam::play)) == playDrone ? -1 : holdSamples; // a DRONE is held until let go
    record.pulseClock = 1.0;                                                         // a PULSE line drops at once

    const float clickAmount = value (LineParam::char_c);
    if (readInt (value (LineParam::source)) == sourceSine && clickAmount > 0.01f) // SINE with CLICK
    {
        record.phase = 0.0;
        record.twinPhase = 0.0;
        record.click = clickAmount;
    }

    meters.lines[line].fires.fetch_add (1);

    // BOWL: the first free (or still pending) of its eight strike slots takes the strike; a GONG body
    // restarts its pitch glide
    bowl.offerStrike (values, line, strikeVelocity);
}

} // namespace vorn::sarvel
