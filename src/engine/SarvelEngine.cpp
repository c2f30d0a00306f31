#include "engine/SarvelEngine.h"

#include <algorithm>
#include <cmath>

namespace vorn::sarvel
{

namespace
{

// Sub-chunk length in samples: control-rate work (MIDI, MOVE, the matrix, the root, line timing) runs
// once per sub-chunk, so 32 samples (0.7 ms at 48 kHz) bounds how late a strike or a knob can land.
constexpr int subChunk = 32;

constexpr int keyRoom = 128;

} // namespace

SarvelEngine::SarvelEngine()
{
    for (auto& line : stepLevel)
        for (auto& level : line)
            level.store (1.0f, std::memory_order_relaxed);

    held.reserve (keyRoom);
    sustained.reserve (keyRoom);
}

SarvelEngine::~SarvelEngine() = default;

int SarvelEngine::ceilingLookahead (double rate) noexcept
{
    return Limiter::lookaheadFor (rate > 0.0 ? rate : 44100.0);
}

void SarvelEngine::prepare (double newSampleRate, int maximumBlock)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    maxBlock = std::max (subChunk, maximumBlock);
    smoothCoef = (float) (1.0 - std::exp (-1.0 / (0.01 * sampleRate)));
    smoothStep = (float) (1.0 / (0.01 * sampleRate));

    dryBus.setSize (2, maxBlock);
    echoBus.setSize (2, maxBlock);
    spaceBus.setSize (2, maxBlock);

    // ECHO, SPACE, BREAK and the EQ size their memories for the rate here (BREAK and the EQ at 48 kHz
    // when the device gave no rate), then BOWL prepares.
    echo.prepare (sampleRate);
    space.prepare (sampleRate);
    breakUnit.prepare (newSampleRate);
    eq.prepare (newSampleRate);
    bowl.prepare (sampleRate);

    rampBus.setSize (2, maxBlock);
    scratchBus.setSize (2, maxBlock);
    cleanBus.setSize (2, maxBlock);
    held.reserve (keyRoom);
    sustained.reserve (keyRoom);

    limiter.prepare (sampleRate);

    for (int i = 0; i < numLines; ++i)
    {
        auto& line = lines[i];
        line = Line();
        line.punchRate = sampleRate;
        line.smoothRate = sampleRate;
        line.punchDirty = true;
        line.smoothDirty = true;
        line.lfsr = 0xACE1u + (uint32_t) i;
    }

    held.clear();
    sustained.clear();
    pedal = false;
    keyPitch = 1.0f;
    bend = 0.0f;
    keyPosition = 0.0f;
    beatClock = 0.0;
    wasPlaying = false;
    stopped = false;
    lastHush = readBool (values[P::hush]);

    // BREAK resets again and the EQ clears its sections and glides in afresh; BOWL resets.
    breakUnit.reset();
    breakMix = 0.0f;
    eq.reset();
    eqMix = 0.0f;
    bowl.reset();

    glidedRoot = std::max (1.0, (double) values[P::root]);

    move1 = {};
    move2 = {};
    move1.random = nextBipolar (moveSeed);
    move1.driftTo = 0.9f * nextBipolar (moveSeed);
    move2.random = nextBipolar (moveSeed);
    move2.driftTo = 0.9f * nextBipolar (moveSeed);

    subPhase = 0.0;
    subFade = 0.0f;
    airFade = 0.0f;
    std::fill (std::begin (airPink), std::end (airPink), 0.0f);
    std::fill (std::begin (airPinkRight), std::end (airPinkRight), 0.0f);
    std::fill (std::begin (airLow), std::end (airLow), 0.0f);
    std::fill (std::begin (airHigh), std::end (airHigh), 0.0f);
    echoMix = 0.0f;
    spaceMix = 0.0f;
    follower = 0.0f;
    std::fill (std::begin (distanceLow), std::end (distanceLow), 0.0f);
    std::fill (std::begin (tiltLow), std::end (tiltLow), 0.0f);
    std::fill (std::begin (dcIn), std::end (dcIn), 0.0f);
    std::fill (std::begin (dcOut), std::end (dcOut), 0.0f);
    firstBlock = true;

    echo.reset();
    space.reset();
    limiter.reset();
    echoIdle = true;
    spaceIdle = true;
}

void SarvelEngine::process (juce::AudioBuffer<float>& out, const juce::MidiBuffer& midi, const Transport& t)
{
    juce::ScopedNoDenormals noDenormals;

    const int total = out.getNumSamples();
    const int capacity = std::min (maxBlock, dryBus.getNumSamples());
    if (capacity <= 0)
    {
        // Not prepared: there is nowhere to render, so the output stays silent.
        out.clear();
        return;
    }

    MidiCursor events (midi);
    if (total <= capacity)
    {
        processPiece (out, total, events, 0, true, t);
        return;
    }

    // Longer than the buses: the processor never asks this, but a caller that does gets consecutive
    // pieces on one MIDI walk instead of an overrun, each with the position advanced at its tempo.
    Transport pieceTransport = t;
    for (int offset = 0; offset < total;)
    {
        const int n = std::min (capacity, total - offset);
        juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), out.getNumChannels(), offset, n);
        processPiece (view, n, events, offset, offset + n >= total, pieceTransport);
        pieceTransport.ppq += n * bpm / 60.0 / sampleRate;
        offset += n;
    }
}

void SarvelEngine::processPiece (juce::AudioBuffer<float>& out, int numSamples, MidiCursor& events, int offset,
                                 bool lastPiece, const Transport& t)
{
    const auto handle = [this] (const juce::MidiMessage& m) { handleMidi (m); };

    // At least 20 BPM (a NaN reads as the slowest tempo). A host's tempo is followed however fast, so
    // the clock never drifts from the host's position; only beyond one beat a sample, where no step is
    // left to tell apart, is it held, which keeps an absurd value from running the beat count out of range.
    bpm = t.bpm > 20.0 ? std::min (t.bpm, 60.0 * sampleRate) : 20.0;
    const double beatsPerSample = bpm / 60.0 / sampleRate;

    // Follow the host clock only on a start or a real jump; small drift is the host's rounding and
    // would otherwise restart the EUCLID rings every block.
    if (t.playing && std::isfinite (t.ppq) && (! wasPlaying || std::abs (beatClock - t.ppq) > 0.05))
    {
        beatClock = t.ppq;
        for (auto& line : lines)
            line.lastStep = -1;
    }

    if (t.playing != wasPlaying)
        stopped = wasPlaying;
    wasPlaying = t.playing;

    pieceClock = beatClock;
    pieceBeatsPerSample = beatsPerSample;

    const bool hush = readBool (values[P::hush]);
    if (hush != lastHush)
        stopped = false;
    else if (releaseRequest.exchange (false))
        stopped = false;
    lastHush = hush;

    const float strike = strikeRequest.exchange (-1.0f);
    if (strike >= 0.0f) // false for NaN too
    {
        // A pool strike plays with a key's velocity range, 0.05 to 1: a tap of the pool at the very
        // edge still speaks, and no request plays louder than a full key.
        const int holdSamples = (int) (0.12 * sampleRate);
        const float v = std::clamp (strike, 0.05f, 1.0f);
        for (int line = 0; line < numLines; ++line)
            if (readBool (values[lineIndex (line, LineParam::on)]))
                strikeLine (line, v, holdSamples);
    }

    dryBus.clear (0, numSamples);
    echoBus.clear (0, numSamples);
    spaceBus.clear (0, numSamples);

    for (int position = 0; position < numSamples; position += subChunk)
    {
        const int n = std::min (subChunk, numSamples - position);
        events.handBefore (offset + position + n, handle);
        resetModulation();
        runModulators (n);
        meters.still.store (readBool (values[P::still]), std::memory_order_relaxed);
        renderChunk (position, n, beatsPerSample);
    }

    if (lastPiece)
        events.handRest (handle);

    // BREAK over the piece's dry bus, after the last sub-chunk. Below an audible mix it leaves the dry bus
    // untouched, bit for bit, and stands still; it reports whether it ran, for the send compensation that
    // opens the output chain.
    const bool breakRan = breakUnit.processPiece (dryBus, cleanBus, breakMix, values, numSamples, pieceClock,
                                                  pieceBeatsPerSample, sampleRate);
    renderOutput (out, numSamples, breakRan);

    meters.beatPosition.store (beatClock, std::memory_order_relaxed);
    meters.hushed.store (hush || stopped, std::memory_order_relaxed);
    meters.stopped.store (stopped, std::memory_order_relaxed);

    for (int channel = 2; channel < out.getNumChannels(); ++channel)
        out.clear (channel, 0, numSamples);
}

void SarvelEngine::resetModulation() noexcept
{
    mod.spread = values[P::spread];
    mod.beat = values[P::surf_beat];
    mod.density = values[P::surf_density];
    mod.tarnish = values[P::surf_tarnish];
    mod.distance = values[P::surf_distance];
    mod.spaceOffset = 0.0f;
    mod.rootFactor = 1.0;
    for (int i = 0; i < numLines; ++i)
    {
        mod.lineLevel[i] = 1.0f;
        mod.lineCutoff[i] = 1.0f;
        mod.linePitch[i] = 1.0f;
        mod.lineCharacter[i] = 0.0f;
    }
}

} // namespace vorn::sarvel
