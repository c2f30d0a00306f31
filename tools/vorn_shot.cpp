// Draws the editor to a PNG file without an audio device (needs a display: run it under xvfb-run).
//
//   vorn_shot [--page POOL|LINE|FIELD|MOVE|SPACE] [--skin N] [--scale S] [--size WxH] [--preset N]
//             [--seconds T] [--open NAME]... [--out FILE]
//
// The instrument plays T seconds (default 1) of preset N (default 0) through its processor in real time
// while the message loop runs, so the editor's timers tick as they do in the app and its meters, views and
// animations show a playing instrument; then the editor (W x H, default 1000 x 640) is drawn at scale S
// (default 1) on skin N (0 VORN, 1 SPACE, 2 PARAISO, 3 NOCHE; default 3). It runs in a temporary HOME, so
// it neither reads nor writes the user's settings.
#include "OfflineRender.h"
#include "catalogue/FactoryPresets.h"
#include "processor/VornPaths.h"
#include "shot/ShotOpen.h"
#include "ui/editor/VornSarvelEditor.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

struct Options
{
    int page = 0;
    int skin = 3;
    double scale = 1.0;
    int width = 1000, height = 640;
    int preset = 0;
    double seconds = 1.0;
    std::vector<std::string> open;
    juce::String out = "vorn_shot.png";
};

int fail (const juce::String& message)
{
    std::fprintf (stderr, "vorn_shot: %s\n", message.toRawUTF8());
    return 2;
}

bool parse (int argc, char** argv, Options& o, juce::String& error)
{
    const juce::StringArray pages{ "POOL", "LINE", "FIELD", "MOVE", "SPACE" };
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg = argv[i];
        if (i + 1 >= argc)
        {
            error = arg + " wants a value";
            return false;
        }
        const char* value = argv[++i];
        if (arg == "--page")
        {
            o.page = pages.indexOf (juce::String (value).toUpperCase());
            if (o.page < 0)
                error = "--page wants POOL, LINE, FIELD, MOVE or SPACE";
        }
        else if (arg == "--skin")
        {
            if (! vorn::tools::parseInt (value, o.skin) || o.skin < 0 || o.skin > 3)
                error = "--skin wants 0..3";
        }
        else if (arg == "--scale")
        {
            if (! vorn::tools::parseDouble (value, o.scale) || ! (o.scale > 0.0 && o.scale <= 8.0))
                error = "--scale wants a number above 0, at most 8";
        }
        else if (arg == "--size")
        {
            const juce::String size (value);
            int w = 0, h = 0;
            if (! size.containsChar ('x') ||
                ! vorn::tools::parseInt (size.upToFirstOccurrenceOf ("x", false, false).toRawUTF8(), w) ||
                ! vorn::tools::parseInt (size.fromFirstOccurrenceOf ("x", false, false).toRawUTF8(), h) || w < 1 ||
                h < 1 || w > 8000 || h > 8000)
                error = "--size wants WxH, each 1..8000";
            o.width = w;
            o.height = h;
        }
        else if (arg == "--preset")
        {
            if (! vorn::tools::parseInt (value, o.preset) || o.preset < 0 ||
                o.preset >= (int) vorn::sarvel::getFactoryPresets().size())
                error = "--preset wants 0.." + juce::String ((int) vorn::sarvel::getFactoryPresets().size() - 1);
        }
        else if (arg == "--seconds")
        {
            if (! vorn::tools::parseDouble (value, o.seconds) || ! (o.seconds >= 0.0 && o.seconds <= 600.0))
                error = "--seconds wants 0..600";
        }
        else if (arg == "--open")
        {
            const auto name = juce::String (value).toUpperCase().toStdString();
            if (vorn::shot::openers().count (name) == 0)
            {
                juce::StringArray known;
                for (const auto& [n, opener] : vorn::shot::openers())
                    known.add (n);
                error =
                    "--open knows " + (known.isEmpty() ? juce::String ("nothing yet") : known.joinIntoString (", "));
            }
            o.open.push_back (name);
        }
        else if (arg == "--out")
            o.out = value;
        else
            error = "unknown option " + arg;
        if (error.isNotEmpty())
            return false;
    }
    return true;
}

int shoot (const Options& o)
{
    juce::ScopedJuceInitialiser_GUI gui;

    // The skin as the user left it in the editor's settings, which the editor reads when it opens.
    {
        juce::PropertiesFile settings (vorn::paths::editorSettingsOptions());
        settings.setValue ("skin", o.skin);
        if (! settings.save())
            return fail ("cannot write the editor settings in the temporary home");
    }

    constexpr double rate = 48000.0;
    constexpr int block = 256;
    VornSarvelProcessor processor;
    processor.loadFactoryPreset (o.preset);
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditorIfNeeded());
    auto* editor = dynamic_cast<VornSarvelEditor*> (created.get());
    if (editor == nullptr)
        return fail ("the processor made no editor");
    editor->setSize (o.width, o.height);
    editor->showPage (o.page);
    for (const auto& name : o.open)
        vorn::shot::openers()[name](*editor);

    // Audio and timers side by side in real time: each 16 ms of sound, then 16 ms of the message loop.
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    double played = 0.0;
    while (played < o.seconds)
    {
        for (int n = 0; n < (int) (0.016 * rate / block + 0.5); ++n)
        {
            midi.clear();
            processor.processBlock (buffer, midi);
            played += block / rate;
        }
        const auto due = start + played * 1000.0;
        const auto now = juce::Time::getMillisecondCounterHiRes();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (juce::jmax (1, (int) (due - now)));
    }

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, (float) o.scale);
    created.reset();
    processor.releaseResources();

    juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (o.out);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        return fail ("cannot write " + file.getFullPathName());
    std::printf ("%s: %d x %d\n", file.getFullPathName().toRawUTF8(), image.getWidth(), image.getHeight());
    return 0;
}

} // namespace

int main (int argc, char** argv)
{
    Options options;
    juce::String error;
    if (! parse (argc, argv, options, error))
        return fail (error);

    // A temporary home for the editor's settings, the MIDI map and the product file.
    char folder[] = "/tmp/vorn-shot-XXXXXX";
    if (mkdtemp (folder) == nullptr)
        return fail ("cannot make a temporary home");
    const juce::File home (folder);
    setenv ("HOME", folder, 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);

    const int result = shoot (options);
    home.deleteRecursively();
    return result;
}
