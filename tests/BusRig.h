#pragma once

// Renders the engine piece by piece and keeps, beside the output, what each piece left in the dry bus
// and the space send. With TARNISH and DISTANCE at 0 the dry bus after a piece is the lines, BOWL, SUB
// and AIR after BREAK, untouched by the output stage, so the tests can listen to one stage at a time.

#include "LineRig.h"

#include <vector>

namespace busrig
{
using namespace vorn::sarvel;

struct Buses
{
    linerig::Stereo out, dry, space;
    std::vector<float> subHz, airPeak; // meters, one value per piece
};

// The catalogue's defaults with every line off and TARNISH and DISTANCE at 0.
inline void quietPatch (linerig::Rig& rig)
{
    rig.allLinesOff();
    rig.value (P::surf_tarnish) = 0.0f;
    rig.value (P::surf_distance) = 0.0f;
}

inline void append (linerig::Stereo& to, const juce::AudioBuffer<float>& from, int n)
{
    to.left.insert (to.left.end(), from.getReadPointer (0), from.getReadPointer (0) + n);
    to.right.insert (to.right.end(), from.getReadPointer (1), from.getReadPointer (1) + n);
}

inline void render (linerig::Rig& rig, int samples, Buses& into)
{
    juce::AudioBuffer<float> buffer (2, rig.blockSize);
    const juce::MidiBuffer midi;
    auto& engine = *rig.engine;
    for (int done = 0; done < samples;)
    {
        const int n = std::min (rig.blockSize, samples - done);
        buffer.setSize (2, n, false, false, true);
        engine.process (buffer, midi, rig.transport);
        append (into.out, buffer, n);
        append (into.dry, engine.dryBus, n);
        append (into.space, engine.spaceBus, n);
        into.subHz.push_back (engine.meters.subHz.load());
        into.airPeak.push_back (engine.meters.airPeak.load());
        done += n;
    }
}

inline Buses render (linerig::Rig& rig, double seconds)
{
    Buses b;
    render (rig, (int) std::lround (seconds * rig.sampleRate), b);
    return b;
}

inline bool allFinite (const std::vector<float>& x)
{
    for (float v : x)
        if (! std::isfinite (v))
            return false;
    return true;
}

} // namespace busrig
