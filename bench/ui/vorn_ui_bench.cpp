// Times the interface's registered measurements (see UiBench.h) and prints one line each:
// "NAME: mean M ms, worst W ms over N runs". Options: --runs N (default 200), --filter TEXT.
// Runs in a temporary HOME so the editors it builds neither read nor write the user's settings.
#include "UiBench.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

int main (int argc, char** argv)
{
    int runs = 200;
    std::string filter;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max (1, std::atoi (argv[++i]));
        else if (arg == "--filter" && i + 1 < argc)
            filter = argv[++i];
        else
        {
            std::fprintf (stderr, "usage: vorn_ui_bench [--runs N] [--filter TEXT]\n");
            return 2;
        }
    }

    char folder[] = "/tmp/vorn-ui-bench-XXXXXX";
    if (mkdtemp (folder) == nullptr)
        return 1;
    const juce::File home (folder);
    setenv ("HOME", folder, 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);

    {
        juce::ScopedJuceInitialiser_GUI gui;
        for (const auto& entry : vorn::uibench::registry())
        {
            if (! filter.empty() && entry.name.find (filter) == std::string::npos)
                continue;
            auto step = entry.setup();
            for (int i = 0; i < std::min (runs, 10); ++i)
                step();

            double total = 0.0, worst = 0.0;
            for (int i = 0; i < runs; ++i)
            {
                const auto start = juce::Time::getHighResolutionTicks();
                step();
                const double ms =
                    juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1000.0;
                total += ms;
                worst = std::max (worst, ms);
            }
            std::printf ("%s: mean %.4f ms, worst %.4f ms over %d runs\n", entry.name.c_str(), total / runs, worst,
                         runs);
            std::fflush (stdout);
        }
    }
    home.deleteRecursively();
    return 0;
}
