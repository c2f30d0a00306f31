// Renders the instrument offline into a 32-bit float stereo WAV file and prints the output's peak and RMS.
#include "OfflineRender.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace vorn;

namespace
{

void printUsage (std::FILE* to)
{
    std::fprintf (to,
                  "usage: vorn_render [--preset N] [--seconds S] [--rate R] [--block B] [--set id=value]... [--out FILE]\n"
                  "  --preset N      factory preset number (default 0, INIT)\n"
                  "  --seconds S     length in seconds (default 10)\n"
                  "  --rate R        sample rate in Hz (default 48000)\n"
                  "  --block B       samples per block (default 512)\n"
                  "  --set id=value  a parameter in its real units, after the preset; repeatable\n"
                  "  --out FILE      the WAV file to write (default vorn_render.wav)\n");
}

// Returns the exit status, so main can report an error and leave in one statement.
int fail (const juce::String& message)
{
    std::fprintf (stderr, "vorn_render: %s\n", message.toRawUTF8());
    return 2;
}

// Amplitude decibels: 0.5 gives about -6.02. Silence takes the other branch and prints as minus
// infinity.
double toDecibels (double gain) { return gain > 0.0 ? 20.0 * std::log10 (gain) : -INFINITY; }

} // namespace

int main (int argc, char* argv[])
{
    tools::RenderSettings settings;
    double seconds = 10.0;
    juce::String outPath = "vorn_render.wav";

    for (int i = 1; i < argc; ++i)
    {
        const char* option = argv[i];
        if (std::strcmp (option, "--help") == 0 || std::strcmp (option, "-h") == 0)
        {
            printUsage (stdout);
            return 0;
        }
        // Every option from here on takes a value, so this test comes before the name is looked
        // at; an unknown option in last place is therefore reported as missing its value.
        if (i + 1 >= argc)
        {
            printUsage (stderr);
            return fail (juce::String ("missing value after ") + option);
        }
        const char* value = argv[++i];

        if (std::strcmp (option, "--preset") == 0)
        {
            if (! tools::parseInt (value, settings.preset) || settings.preset < 0
                || settings.preset >= tools::presetNames().size())
                return fail (juce::String ("no factory preset ") + value + " (presets 0 to "
                             + juce::String (tools::presetNames().size() - 1) + ")");
        }
        else if (std::strcmp (option, "--seconds") == 0)
        {
            // parseDouble has already refused NaN and infinity, so plain comparisons cover the
            // range.
            if (! tools::parseDouble (value, seconds) || seconds <= 0.0 || seconds > 86400.0)
                return fail (juce::String ("--seconds wants a length above 0 and up to 86400, not ") + value);
        }
        else if (std::strcmp (option, "--rate") == 0)
        {
            if (! tools::parseDouble (value, settings.rate) || settings.rate < 8000.0 || settings.rate > 768000.0)
                return fail (juce::String ("--rate wants 8000 to 768000 Hz, not ") + value);
        }
        else if (std::strcmp (option, "--block") == 0)
        {
            if (! tools::parseInt (value, settings.block) || settings.block < 1 || settings.block > 65536)
                return fail (juce::String ("--block wants 1 to 65536 samples, not ") + value);
        }
        else if (std::strcmp (option, "--set") == 0)
        {
            int index = -1;
            double v = 0.0;
            juce::String error;
            if (! tools::parseSet (value, index, v, error))
                return fail (error);

            const auto& spec = sarvel::getParamSpec (index);
            const float clamped = juce::jlimit (spec.min, spec.max, (float) v);
            // Compared as floats, so a value such as 0.1, which changes slightly when rounded to
            // float, isn't reported as out of range.
            if (clamped != (float) v)
                std::fprintf (stderr, "vorn_render: %s = %g is outside %g..%g, using %g\n", spec.id.toRawUTF8(), v,
                              (double) spec.min, (double) spec.max, (double) clamped);
            settings.sets.emplace_back (index, clamped);
        }
        else if (std::strcmp (option, "--out") == 0)
        {
            outPath = value;
        }
        else
        {
            printUsage (stderr);
            return fail (juce::String ("unknown option ") + option);
        }
    }

    // A relative path is taken from the working directory; an absolute one is used as it stands.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (outPath);
    // FileOutputStream opens an existing file at its end, so without this the new WAV would be
    // appended to the old contents.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return fail ("cannot write " + file.getFullPathName());

    juce::WavAudioFormat wav;
    // 32 bits makes JUCE's WAV writer store float samples. The writer takes over the stream only
    // if it is created, so the unique_ptr keeps hold of it until the null check has passed.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), settings.rate, 2, 32, {}, 0));
    if (writer == nullptr)
        return fail ("cannot write a WAV file at " + juce::String (settings.rate) + " Hz");
    stream.release(); // the writer owns the stream now

    tools::OfflineInstrument instrument (settings);
    // Rounded to whole sample frames. A tiny length can give 0: 0.00001 s at 48000 Hz is 0.48
    // frames, so the loop is skipped and the file holds no audio.
    const auto total = (juce::int64) std::llround (seconds * settings.rate);
    juce::AudioBuffer<float> block (2, settings.block);
    double peak = 0.0, sumSquares = 0.0;

    for (juce::int64 done = 0; done < total;)
    {
        // The last block may be shorter: 10 s at 48000 Hz is 480000 frames, which is 937 blocks of
        // 512 and one of 256.
        const int n = (int) std::min<juce::int64> (settings.block, total - done);
        // The final true keeps the existing allocation, so shrinking for the last block only
        // changes the reported size, which render takes as the number of samples.
        block.setSize (2, n, false, false, true);
        instrument.render (block);
        for (int ch = 0; ch < 2; ++ch)
        {
            const float* x = block.getReadPointer (ch);
            for (int i = 0; i < n; ++i)
            {
                peak = std::max (peak, (double) std::abs (x[i]));
                // Squared and summed in double, as a long render adds up far more samples than a
                // float sum could hold accurately.
                sumSquares += (double) x[i] * x[i];
            }
        }
        if (! writer->writeFromAudioSampleBuffer (block, 0, n))
            return fail ("writing " + file.getFullPathName() + " failed");
        done += n;
    }
    // Destroying the writer completes the WAV header and closes the file, so this comes before the
    // results are printed.
    writer.reset();

    // The mean covers both channels, hence the 2: a constant 0.5 on the left and silence on the
    // right give sqrt(0.25 / 2), about 0.354, with a peak of 0.5. The test for 0 avoids dividing
    // by zero when no frame was rendered.
    const double rms = total > 0 ? std::sqrt (sumSquares / (2.0 * (double) total)) : 0.0;
    // The length printed is the rendered frame count over the rate, so it can differ slightly from
    // the seconds asked for.
    std::printf ("%s: preset %d %s, %.3f s at %.0f Hz in blocks of %d\n", file.getFullPathName().toRawUTF8(),
                 settings.preset, tools::presetNames()[settings.preset].toRawUTF8(), (double) total / settings.rate,
                 settings.rate, settings.block);
    std::printf ("peak %.6f (%.2f dBFS), RMS %.6f (%.2f dBFS)\n", peak, toDecibels (peak), rms, toDecibels (rms));
    return 0;
}
