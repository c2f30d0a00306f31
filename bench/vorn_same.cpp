// Proves that a change to the engine leaves its output alone: renders the first 2 s of every factory
// preset (plain, under the stress patch and at odd block sizes) and the golden renders' cases, at 48 kHz,
// and either writes them as raw floats into a folder (--write DIR) or compares them with such a folder
// (--against DIR), printing the cases that differ, the largest difference in dB re full scale and
// whether every case came out bit for bit the same. bench/same-sound.sh BASE_REV runs both sides.
//
// --narrow renders with the SSE2 build of the engine's hot loops even where the AVX2 build runs.
//
// Exit status of --against: 0 when every case is bit-identical (or, with --within DB, when the largest
// difference stays below DB), 1 otherwise, 2 for bad arguments.
#include "OfflineRender.h"

#include "catalogue/FactoryPresets.h"
#include "catalogue/SarvelParams.h"
#include "processor/VornSarvelProcessor.h"

// An instrument from before the engine had two builds of its hot loops (bench/build-base.sh builds one
// with these tools) has only the one, and --narrow changes nothing there.
#if __has_include("engine/Lanes.h")
#include "engine/Lanes.h"
#define VORN_BENCH_LANES 1
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::sarvel;

namespace
{

constexpr double rate = 48000.0;
constexpr int totalSamples = 96000; // 2 s

struct Event
{
    int sample;
    int status, data1, data2; // channel 1
};

struct Case
{
    std::string name; // also the file's name
    int preset = 0;
    int block = 512;
    std::vector<std::pair<int, float>> sets; // parameter index, value in real units, after the preset
    std::vector<Event> midi;
};

std::vector<std::pair<int, float>> stressPatch()
{
    std::vector<std::pair<int, float>> sets;
    for (int line = 0; line < numLines; ++line)
        sets.emplace_back (lineIndex (line, LineParam::on), 1.0f);
    const std::pair<int, float> named[] = {
        { bowl_on, 1.0f },    { bowl_modes, 16.0f }, { bowl_doublet, 0.3f }, { space_on, 1.0f },
        { space_type, 3.0f }, { echo_on, 1.0f },     { break_on, 1.0f },     { eq_on, 1.0f },
    };
    for (const auto& s : named)
        sets.push_back (s);
    return sets;
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    const auto names = tools::presetNames();
    for (int p = 0; p < names.size(); ++p)
    {
        cases.push_back ({ "preset-" + std::to_string (p), p, 512, {}, {} });
        cases.push_back ({ "stress-" + std::to_string (p), p, 512, stressPatch(), {} });
    }
    for (int block : { 1, 31, 32, 4096 })
        for (int p : { 0, 25, 27 })
            cases.push_back ({ "block" + std::to_string (block) + "-" + std::to_string (p), p, block, {}, {} });

    // The golden renders' cases that are more than a preset.
    cases.push_back ({ "golden-feedback-wire", 27, 512, { { c_curve, 1.0f } }, {} });
    cases.push_back ({ "golden-unclench-moving",
                       73,
                       512,
                       { { move1_rate, 1.5f },
                         { move2_wave, 1.0f },
                         { move2_rate, 0.8f },
                         { mat3_src, 2.0f },
                         { mat3_dst, 1.0f },
                         { mat3_amt, 0.1f },
                         { mat4_src, 2.0f },
                         { mat4_dst, 16.0f },
                         { mat4_amt, 0.5f },
                         { mat5_src, 1.0f },
                         { mat5_dst, 6.0f },
                         { mat5_amt, 0.3f } },
                       {} });
    cases.push_back ({ "golden-oxide-tape-eq",
                       24,
                       512,
                       { { a_filter, 1.0f },
                         { a_cutoff, 1800.0f },
                         { a_reso, 0.6f },
                         { a_drive, 0.5f },
                         { out_tilt, -0.3f },
                         { eq_low, 4.0f },
                         { eq_mid, -5.0f },
                         { eq_mid_freq, 700.0f },
                         { eq_high, 3.0f },
                         { eq_high_cut, 9000.0f } },
                       {} });
    cases.push_back ({ "golden-cracked-mirror-shimmer", 21, 512, { { space_type, 4.0f } }, {} });
    cases.push_back ({ "golden-struck-field-keys",
                       64,
                       512,
                       {},
                       { { 2400, 0x90, 60, 100 },
                         { 19200, 0x90, 64, 80 },
                         { 26400, 0x80, 60, 0 },
                         { 33600, 0x90, 67, 120 },
                         { 45600, 0xE0, 0, 80 },
                         { 50400, 0xB0, 1, 90 },
                         { 55200, 0x80, 64, 0 },
                         { 60000, 0x90, 61, 110 },
                         { 72000, 0x80, 67, 0 },
                         { 76800, 0x80, 61, 0 },
                         { 84000, 0xE0, 0, 64 } } });
    return cases;
}

// The case's 2 s, left then right.
std::vector<float> render (const Case& c)
{
    auto processor = std::make_unique<VornSarvelProcessor>();
    processor->loadFactoryPreset (c.preset);
    for (const auto& [index, value] : c.sets)
    {
        auto* p = processor->params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    processor->setRateAndBufferSizeDetails (rate, c.block);
    processor->prepareToPlay (rate, c.block);

    std::vector<float> audio ((size_t) totalSamples * 2);
    juce::AudioBuffer<float> block (2, c.block);
    juce::MidiBuffer midi;
    for (int start = 0; start < totalSamples; start += c.block)
    {
        const int n = std::min (c.block, totalSamples - start);
        midi.clear();
        for (const auto& e : c.midi)
            if (e.sample >= start && e.sample < start + n)
                midi.addEvent (juce::MidiMessage (e.status, e.data1, e.data2), e.sample - start);
        block.setSize (2, n, false, false, true);
        processor->processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            std::copy_n (block.getReadPointer (ch), n, audio.data() + (size_t) ch * totalSamples + start);
    }
    processor->releaseResources();
    return audio;
}

int fail (const char* message)
{
    std::fprintf (stderr,
                  "vorn_same: %s\n"
                  "usage: vorn_same --write DIR | --against DIR [--within DB] [--narrow]\n",
                  message);
    return 2;
}

} // namespace

int main (int argc, char* argv[])
{
    juce::String writeTo, against;
    double within = 0.0;
    bool hasWithin = false;
    for (int i = 1; i < argc; i += 2)
    {
        if (std::strcmp (argv[i], "--narrow") == 0)
        {
#ifdef VORN_BENCH_LANES
            vorn::lanes::allowWide (false);
#endif
            --i;
            continue;
        }
        if (i + 1 >= argc)
            return fail ("missing value");
        if (std::strcmp (argv[i], "--write") == 0)
            writeTo = argv[i + 1];
        else if (std::strcmp (argv[i], "--against") == 0)
            against = argv[i + 1];
        else if (std::strcmp (argv[i], "--within") == 0 && tools::parseDouble (argv[i + 1], within))
            hasWithin = true;
        else
            return fail ("unknown option or bad value");
    }
    if (writeTo.isEmpty() == against.isEmpty())
        return fail ("give one of --write DIR and --against DIR");

    juce::ScopedJuceInitialiser_GUI messageManager; // for the processor's timer; opens no display
    const juce::File folder (
        juce::File::getCurrentWorkingDirectory().getChildFile (writeTo.isEmpty() ? against : writeTo));
    if (writeTo.isNotEmpty() && ! folder.createDirectory())
        return fail ("cannot make the folder");

    int same = 0, cases = 0, missing = 0;
    double largest = 0.0;
    std::string largestCase;
    for (const auto& c : allCases())
    {
        ++cases;
        const auto audio = render (c);
        const auto file = folder.getChildFile (c.name + ".f32");
        if (writeTo.isNotEmpty())
        {
            file.replaceWithData (audio.data(), audio.size() * sizeof (float));
            continue;
        }
        juce::MemoryBlock before;
        if (! file.loadFileAsData (before) || before.getSize() != audio.size() * sizeof (float))
        {
            std::printf ("%-32s no such render in the folder\n", c.name.c_str());
            ++missing;
            continue;
        }
        const auto* old = static_cast<const float*> (before.getData());
        double diff = 0.0;
        size_t differing = 0;
        for (size_t i = 0; i < audio.size(); ++i)
            if (std::memcmp (&old[i], &audio[i], sizeof (float)) != 0)
            {
                ++differing;
                const double d = std::abs ((double) old[i] - (double) audio[i]);
                diff = std::isfinite (d) ? std::max (diff, d) : 1.0e9;
            }
        if (differing == 0)
        {
            ++same;
            continue;
        }
        std::printf ("%-32s %zu samples differ, largest by %.1f dB re full scale\n", c.name.c_str(), differing,
                     20.0 * std::log10 (diff));
        if (diff > largest)
        {
            largest = diff;
            largestCase = c.name;
        }
    }
    if (writeTo.isNotEmpty())
    {
        std::printf ("wrote %d renders into %s\n", cases, folder.getFullPathName().toRawUTF8());
        return 0;
    }
    std::printf ("%d of %d cases bit-identical", same, cases);
    if (largest > 0.0)
        std::printf ("; largest difference %.1f dB re full scale (%s)", 20.0 * std::log10 (largest),
                     largestCase.c_str());
    std::printf ("\n");
    if (missing > 0)
        return 1;
    if (same == cases)
        return 0;
    return hasWithin && 20.0 * std::log10 (largest) < within ? 0 : 1;
}
