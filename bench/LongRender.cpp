#include "LongRender.h"

#include "processor/VornSarvelProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

using namespace vorn::sarvel;

namespace vorn::tools
{

namespace
{

constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr double bpm = 120.0; // the engine's tempo without a host transport

double threadSeconds()
{
    timespec ts{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + 1.0e-9 * (double) ts.tv_nsec;
}

const std::pair<int, float> densePatch[] = {
    { a_on, 1.0f },
    { b_on, 1.0f },
    { c_on, 1.0f },
    { d_on, 1.0f },
    { e_on, 1.0f },
    { f_on, 1.0f },
    // EUCLID on C (5 in 16 at 1/16), D (3 in 8 at 1/4) and E (5 in 12 at 1/8T): each cycle is a whole
    // number of beats that divides a minute at 120 BPM, so every minute holds the same 345 strikes.
    { c_play, 2.0f },
    { c_rate, 4.0f },
    { c_steps, 16.0f },
    { c_pulses, 5.0f },
    { d_play, 2.0f },
    { d_rate, 10.0f },
    { d_steps, 8.0f },
    { d_pulses, 3.0f },
    { e_play, 2.0f },
    { e_rate, 6.0f },
    { e_steps, 12.0f },
    { e_pulses, 5.0f },
    { c_prob, 1.0f },
    { d_prob, 1.0f },
    { e_prob, 1.0f },
    // MOVE 1 a slow drift, MOVE 2 a faster sine, both through the motion matrix.
    { move1_wave, 5.0f },
    { move1_rate, 0.05f },
    { move2_wave, 0.0f },
    { move2_rate, 0.7f },
    { mat1_src, 1.0f },
    { mat1_dst, 2.0f },
    { mat1_amt, 0.3f },
    { mat2_src, 2.0f },
    { mat2_dst, 5.0f },
    { mat2_amt, 0.4f },
    { mat3_src, 1.0f },
    { mat3_dst, 10.0f },
    { mat3_amt, -0.3f },
    { bowl_on, 1.0f },
    { bowl_modes, 16.0f },
    { bowl_doublet, 0.5f },
    { c_bowl_send, 0.5f },
    { sub_on, 1.0f },
    { air_on, 1.0f },
    { break_on, 1.0f },
    { echo_on, 1.0f },
    { space_on, 1.0f },
    { eq_on, 1.0f },
};

struct Minute
{
    double cpu = 0.0;
    double sumSquares = 0.0;
    float peak = 0.0f;
    int fires = 0; // strikes of the EUCLID lines C, D and E
    long bad = 0;  // samples that were not finite
};

double decibels (double rms)
{
    return 20.0 * std::log10 (std::max (rms, 1.0e-12));
}

} // namespace

int runLongRender (double minutes)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    auto processor = std::make_unique<VornSarvelProcessor>();
    for (const auto& [index, value] : densePatch)
    {
        auto* p = processor->params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);

    const auto blocksPerMinute = (long) (60.0 * rate) / blockSize; // 5625: a minute is a whole number of blocks
    const auto totalMinutes = std::max (1, (int) std::lround (minutes));
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<Minute> log;
    auto& engine = processor->engine;

    auto fires = [&engine]
    {
        return engine.meters.lines[2].fires.load() + engine.meters.lines[3].fires.load() +
               engine.meters.lines[4].fires.load();
    };

    // The minutes are counted from 9 blocks in, 0.192 beats, which lies 600 samples or more from any step of
    // the three patterns (all on a grid of 1/12 beat, 2000 samples): a strike is decided at the start of its
    // sub-chunk of 32 samples, so one that fell on a minute's edge could land in either minute.
    long samples = 0;
    for (int b = 0; b < 9; ++b)
    {
        processor->processBlock (buffer, midi);
        samples += blockSize;
    }
    double worstDrift = 0.0; // beat clock against the sample count, in samples
    for (int m = 0; m < totalMinutes; ++m)
    {
        Minute minute;
        const int firesBefore = fires();
        const double start = threadSeconds();
        for (long b = 0; b < blocksPerMinute; ++b)
        {
            processor->processBlock (buffer, midi);
            samples += blockSize;
            for (int channel = 0; channel < 2; ++channel)
            {
                const float* x = buffer.getReadPointer (channel);
                for (int i = 0; i < blockSize; ++i)
                {
                    if (! std::isfinite (x[i]))
                    {
                        ++minute.bad;
                        continue;
                    }
                    minute.sumSquares += (double) x[i] * x[i];
                    minute.peak = std::max (minute.peak, std::abs (x[i]));
                }
            }
        }
        minute.cpu = threadSeconds() - start;
        minute.fires = fires() - firesBefore;

        const double expectedBeats = (double) samples * bpm / 60.0 / rate;
        const double drift = (engine.beatClock - expectedBeats) * 60.0 / bpm * rate;
        worstDrift = std::max (worstDrift, std::abs (drift));
        log.push_back (minute);

        if ((m + 1) % 10 == 0 || m == 0 || m + 1 == totalMinutes)
        {
            const double rms = std::sqrt (minute.sumSquares / (2.0 * (double) blocksPerMinute * blockSize));
            std::printf ("minute %3d: %.1f x real time, RMS %.1f dBFS, peak %.3f, %d EUCLID strikes, beat clock %+.4f "
                         "samples off\n",
                         m + 1, 60.0 / std::max (minute.cpu, 1.0e-9), decibels (rms), minute.peak, minute.fires, drift);
            std::fflush (stdout);
        }
    }

    // The figures and the checks.
    const auto& first = log.front();
    const auto& last = log.back();
    const double speedRatio = last.cpu / std::max (first.cpu, 1.0e-9);
    std::vector<double> levels;
    long bad = 0;
    int fewestFires = first.fires, mostFires = first.fires;
    for (const auto& minute : log)
    {
        levels.push_back (decibels (std::sqrt (minute.sumSquares / (2.0 * (double) blocksPerMinute * blockSize))));
        bad += minute.bad;
        fewestFires = std::min (fewestFires, minute.fires);
        mostFires = std::max (mostFires, minute.fires);
    }
    auto sorted = levels;
    std::sort (sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double spread = std::max (median - sorted.front(), sorted.back() - median);
    double total = 0.0;
    for (const auto& minute : log)
        total += minute.cpu;

    std::printf ("long render: %d min of audio in %.1f s of CPU (%.1f x real time)\n", totalMinutes, total,
                 60.0 * totalMinutes / std::max (total, 1.0e-9));
    std::printf ("  beat clock: worst %.6f samples off the sample count\n", worstDrift);
    std::printf ("  EUCLID strikes per minute: %d .. %d (first %d, last %d)\n", fewestFires, mostFires, first.fires,
                 last.fires);
    std::printf ("  speed: last minute took %.3f x the first's CPU time\n", speedRatio);
    std::printf ("  level: per-minute RMS median %.1f dBFS, within %.1f dB of it; first %.1f, last %.1f; %ld samples "
                 "not finite\n",
                 median, spread, levels.front(), levels.back(), bad);

    bool ok = true;
    auto check = [&ok] (bool holds, const char* what)
    {
        if (! holds)
        {
            std::printf ("  FAILED: %s\n", what);
            ok = false;
        }
    };
    check (worstDrift < 1.0, "the beat clock drifts from the sample count");
    check (fewestFires == 345 && mostFires == 345, "EUCLID strikes other than 345 times in some minute");
    check (speedRatio <= 1.2, "the last minute renders more than 20 % slower than the first");
    check (bad == 0, "output not finite");
    check (spread <= 6.0 && median > -60.0, "the level is not steady");
    std::printf ("long render %s\n", ok ? "passed" : "FAILED");
    return ok ? 0 : 1;
}

} // namespace vorn::tools
