// Cost of ECHO and SPACE alone, in ns per stereo sample at 48 kHz, fed noise in 256-sample pieces.
// Google Benchmark: link with benchmark_main; the "per sample" counter is the figure to read.

#include "engine/EngineDsp.h"
#include "engine/SpaceReverb.h"
#include "engine/TapeEcho.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

constexpr double rate = 48000.0;
constexpr int piece = 256;
constexpr int pieces = 188; // about a second of sound

struct Buffers
{
    std::vector<float> inLeft, inRight, outLeft, outRight;

    Buffers() : inLeft (piece * pieces), inRight (piece * pieces), outLeft (piece * pieces), outRight (piece * pieces)
    {
        std::uint64_t seed = 1;
        for (size_t i = 0; i < inLeft.size(); ++i)
        {
            inLeft[i] = 0.3f * vorn::nextBipolar (seed);
            inRight[i] = 0.3f * vorn::nextBipolar (seed);
        }
    }
};

template <typename Effect, typename Params>
void run (benchmark::State& state, Effect& effect, const Params& p)
{
    Buffers b;
    for (auto _ : state)
    {
        for (int k = 0; k < pieces; ++k)
        {
            const int at = k * piece;
            effect.process (&b.inLeft[at], &b.inRight[at], &b.outLeft[at], &b.outRight[at], piece, p);
        }
        benchmark::DoNotOptimize (b.outLeft.data());
    }
    // Seconds per stereo sample, shown with an SI prefix ("45.2n" is 45.2 ns).
    state.counters["per sample"] =
        benchmark::Counter (piece * pieces, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void echo (benchmark::State& state)
{
    vorn::TapeEcho effect;
    effect.prepare (rate);
    vorn::TapeEcho::Params p;
    p.type = (int) state.range (0);
    p.delaySamples = 0.375 * rate;
    p.feedback = 0.6f;
    p.toneHz = 4000.0f;
    p.wow = 0.5f;
    run (state, effect, p);
}

void space (benchmark::State& state)
{
    vorn::SpaceReverb effect;
    effect.prepare (rate);
    vorn::SpaceReverb::Params p;
    p.kind = (int) state.range (0);
    p.still = state.range (1) != 0;
    p.size = 0.6f;
    p.decay = 4.0f;
    p.damp = 0.3f;
    p.predelayMs = 20.0f;
    run (state, effect, p);
}

} // namespace

BENCHMARK (echo)->ArgName ("type")->DenseRange (0, 3);
BENCHMARK (space)->ArgNames ({ "kind", "still" })->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 0, 1 } });
