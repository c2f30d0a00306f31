// Renders factory presets at 48 kHz in blocks of 512 samples (or --block N) on this thread and reports, per
// preset, how many seconds of audio one second of this thread's CPU time renders, and (from a second render
// timed block by block) how the slowest block compares with the median block. --stress puts the heaviest
// ordinary patch on top of each preset: all six lines, BOWL at 16 modes with doublets, SPACE as SPRING,
// ECHO, BREAK and the EQ. --long runs the long render of a dense patch and its checks.
#include "LongRender.h"
#include "OfflineRender.h"

// An instrument from before the engine had two builds of its hot loops (bench/build-base.sh builds one
// with these tools) has only the one, and --narrow changes nothing there.
#if __has_include("engine/Lanes.h")
#include "engine/Lanes.h"
#define VORN_BENCH_LANES 1
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

using namespace vorn;

namespace
{

constexpr double rate = 48000.0;

// CPU time of the calling thread, so other load on the machine does not count against the instrument.
double threadSeconds()
{
    timespec ts{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + 1.0e-9 * (double) ts.tv_nsec;
}

int fail (const char* message, const char* value)
{
    std::fprintf (
        stderr,
        "vorn_bench: %s%s\n"
        "usage: vorn_bench [--seconds S] [--block N] [--preset N]... [--stress] [--narrow] [--set id=value]...\n"
        "       vorn_bench --long MINUTES\n"
        "  --seconds S     audio rendered per preset (default 20)\n"
        "  --block N       samples per host block, 1..8192 (default 512)\n"
        "  --preset N      a factory preset number; repeatable (default: every preset)\n"
        "  --stress        the stress patch on top of the preset, before any --set\n"
        "  --narrow        the SSE2 build of the engine's hot loops even where AVX2 runs\n"
        "  --set id=value  a parameter in its real units, after the preset; repeatable\n"
        "  --long MINUTES  the long render of a dense patch and its checks (60 for an hour)\n",
        message, value);
    return 2;
}

struct Result
{
    double rtf;
    double worstOverMedian;
    size_t worstBlock; // counting from 0; the first block also pays for cold caches
};

// All six lines on with their own sources, BOWL at its most modes with doublets, SPACE as SPRING, ECHO,
// BREAK and the EQ: the most an ordinary patch asks of the engine at once.
std::vector<std::pair<int, float>> stressPatch()
{
    std::vector<std::pair<int, float>> sets;
    for (int line = 0; line < sarvel::numLines; ++line)
        sets.emplace_back (sarvel::lineIndex (line, sarvel::LineParam::on), 1.0f);
    const std::pair<const char*, float> named[] = {
        { "bowl_on", 1.0f },    { "bowl_modes", 16.0f }, { "bowl_doublet", 0.3f }, { "space_on", 1.0f },
        { "space_type", 3.0f }, { "echo_on", 1.0f },     { "break_on", 1.0f },     { "eq_on", 1.0f },
    };
    for (const auto& [id, value] : named)
        sets.emplace_back (tools::findParameter (id), value);
    return sets;
}

Result bench (int preset, double seconds, int blockSize, const std::vector<std::pair<int, float>>& sets)
{
    tools::RenderSettings settings;
    settings.preset = preset;
    settings.sets = sets;
    settings.rate = rate;
    settings.block = blockSize;

    const auto blocks = (size_t) std::max (1.0, std::ceil (seconds * rate / blockSize));
    juce::AudioBuffer<float> buffer (2, blockSize);

    // The speed from one reading of the clock before and one after the whole render: reading this
    // thread's CPU clock costs about a microsecond, which around every block of 32 samples would be
    // counted against the instrument.
    double total = 0.0;
    {
        tools::OfflineInstrument instrument (settings);
        const double start = threadSeconds();
        for (size_t b = 0; b < blocks; ++b)
            instrument.render (buffer);
        total = threadSeconds() - start;
    }

    // The blocks' spread from a second, identical render that times every block.
    std::vector<double> blockSeconds;
    blockSeconds.reserve (blocks);
    {
        tools::OfflineInstrument instrument (settings);
        for (size_t b = 0; b < blocks; ++b)
        {
            const double start = threadSeconds();
            instrument.render (buffer);
            blockSeconds.push_back (threadSeconds() - start);
        }
    }

    const auto worstAt = std::max_element (blockSeconds.begin(), blockSeconds.end());
    const double worst = *worstAt;
    const auto worstBlock = (size_t) (worstAt - blockSeconds.begin());
    std::nth_element (blockSeconds.begin(), blockSeconds.begin() + (long) blocks / 2, blockSeconds.end());
    const double median = std::max (blockSeconds[blocks / 2], 1.0e-9); // the clock counts nanoseconds
    const double audio = (double) blocks * blockSize / rate;
    return { audio / std::max (total, 1.0e-9), worst / median, worstBlock };
}

} // namespace

int main (int argc, char* argv[])
{
    double seconds = 20.0;
    int blockSize = 512;
    bool stress = false;
    std::vector<int> presets;
    std::vector<std::pair<int, float>> sets;
    const auto names = tools::presetNames();

    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--stress") == 0)
        {
            stress = true;
            continue;
        }
        if (std::strcmp (argv[i], "--narrow") == 0)
        {
#ifdef VORN_BENCH_LANES
            vorn::lanes::allowWide (false);
#endif
            continue;
        }
        if (i + 1 >= argc)
            return fail ("missing value after ", argv[i]);
        const char* option = argv[i];
        const char* value = argv[++i];
        if (std::strcmp (option, "--long") == 0)
        {
            double minutes = 0.0;
            if (! tools::parseDouble (value, minutes) || minutes < 1.0 || minutes > 1440.0)
                return fail ("--long wants a number of minutes from 1 to 1440, not ", value);
            return tools::runLongRender (minutes);
        }
        if (std::strcmp (option, "--seconds") == 0)
        {
            if (! tools::parseDouble (value, seconds) || seconds <= 0.0 || seconds > 86400.0)
                return fail ("--seconds wants a length above 0 and up to 86400, not ", value);
        }
        else if (std::strcmp (option, "--block") == 0)
        {
            if (! tools::parseInt (value, blockSize) || blockSize < 1 || blockSize > 8192)
                return fail ("--block wants 1 to 8192 samples, not ", value);
        }
        else if (std::strcmp (option, "--preset") == 0)
        {
            int n = 0;
            if (! tools::parseInt (value, n) || n < 0 || n >= names.size())
                return fail ("no factory preset ", value);
            presets.push_back (n);
        }
        else if (std::strcmp (option, "--set") == 0)
        {
            int index = -1;
            double v = 0.0;
            juce::String error;
            if (! tools::parseSet (value, index, v, error))
                return fail (error.toRawUTF8(), "");
            const auto& spec = sarvel::getParamSpec (index);
            sets.emplace_back (index, juce::jlimit (spec.min, spec.max, (float) v));
        }
        else
        {
            return fail ("unknown option ", option);
        }
    }
    if (presets.empty())
        for (int n = 0; n < names.size(); ++n)
            presets.push_back (n);
    if (stress)
    {
        auto all = stressPatch();
        all.insert (all.end(), sets.begin(), sets.end());
        sets = std::move (all);
    }

    double minRtf = 0.0;
    for (size_t k = 0; k < presets.size(); ++k)
    {
        const int n = presets[k];
        const auto r = bench (n, seconds, blockSize, sets);
        std::printf ("preset %d %s%s, %d-sample blocks: %.1f x real time, worst block %.1f x median (block %zu)\n", n,
                     names[n].toRawUTF8(), stress ? " + stress" : "", blockSize, r.rtf, r.worstOverMedian,
                     r.worstBlock);
        std::fflush (stdout);
        minRtf = k == 0 ? r.rtf : std::min (minRtf, r.rtf);
    }
    std::printf ("min RTF: %.1f\n", minRtf);
    return 0;
}
