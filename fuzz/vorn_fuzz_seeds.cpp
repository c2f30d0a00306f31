// Writes the fuzz targets' first corpus into a folder: one subfolder per target holding files the
// instrument itself writes (MIDI Map files, saved states) or reads as written by others (controller maps,
// MIDI from a device), and a dictionary of each format's words. Usage: vorn_fuzz_seeds FOLDER
#include "FuzzEntries.h"

#include "catalogue/Randomiser.h"

#include <cstdio>

using namespace vorn;

namespace
{

// Set by main before any seed is written. Each writer below resolves its target folder against it.
juce::File root;
// Counts the seed files that reached the disk. Dictionaries are not included.
int written = 0;

// Both other seed writers end here. The target folder is made on demand, and a seed with the same
// name is replaced, so a second run refreshes the corpus. A failed write raises no error and shows
// up as a lower count at the end.
void write (const juce::String& target, const juce::String& name, const void* data, size_t size)
{
    const auto folder = root.getChildFile (target);
    folder.createDirectory();
    if (folder.getChildFile (name).replaceWithData (data, size))
        ++written;
}

// The byte count leaves out the terminating zero, so the seed holds exactly the text.
void write (const juce::String& target, const juce::String& name, const juce::String& text)
{
    write (target, name, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Copies a file that the instrument has just saved. One that can't be read or is empty is skipped,
// so no zero-length seed comes from here.
void writeFile (const juce::String& target, const juce::String& name, const juce::File& file)
{
    juce::MemoryBlock block;
    if (file.loadFileAsData (block) && block.getSize() > 0)
        write (target, name, block.getData(), block.getSize());
}

// Writes one quoted word per line to TARGET.dict, which sits beside the target's folder rather
// than in it, so it isn't mixed with the seeds.
void dictionary (const juce::String& target, std::initializer_list<const char*> words)
{
    juce::String text;
    // Backslashes must be doubled before quotes are escaped, or the backslashes added for the
    // quotes would be doubled too. The word <LINK needs no escapes, while a quote inside a word
    // comes out as backslash and quote.
    for (const char* w : words)
        text << "\"" << juce::String (w).replace ("\\", "\\\\").replace ("\"", "\\\"") << "\"\n";
    root.getChildFile (target + ".dict").replaceWithText (text);
}

//==================================================================================================
// Controller maps as a maker would write them: every kind of control, generic and product templates,
// parameters, jobs and actions.
juce::String controllerMapJson (int variant)
{
    juce::String controls, assigns;
    // K0 to K15 sit on controllers 20 to 35. The remainder of k by 4 picks the mode: K1, K5, K9
    // and K13 are relative, K2, K6, K10 and K14 are 14 bit, and the rest name no mode.
    for (int k = 0; k < 16; ++k)
        controls << "{ \"id\": \"K" << k << "\", \"cc\": " << (20 + k)
                 << (k % 4 == 1   ? ", \"mode\": \"relative-twos\""
                     : k % 4 == 2 ? ", \"mode\": \"14bit\""
                                  : "")
                 << " },\n";
    // Each entry of the loop ends in a comma, so the fixed entries have to follow it and the last
    // one carries none. The assign list is built the same way.
    controls << "{ \"id\": \"PAD1\", \"note\": 36, \"channel\": 10 },\n"
                "{ \"id\": \"PAD2\", \"note\": 37, \"channel\": 10 },\n"
                "{ \"id\": \"FINE\", \"nrpn\": 1000, \"mode\": \"fine\" },\n"
                "{ \"id\": \"ENC\", \"cc\": 60, \"mode\": \"relative-signbit\" }";
    // Jobs count from 1, so K0 gets main 1 and K15 gets main 16. K3 adds a narrowed range, and K5
    // adds invert and pickup on top of its relative mode.
    for (int k = 0; k < 16; ++k)
        assigns << "{ \"control\": \"K" << k << "\", \"job\": \"main " << (k + 1) << "\""
                << (k == 3   ? ", \"min\": 0.25, \"max\": 0.75"
                    : k == 5 ? ", \"invert\": true, \"pickup\": true"
                             : "")
                << " },\n";
    // These cover an action, a job and a parameter as targets, and a mode given in the assignment
    // as well as in the control. NONE matches no control declared above, so the last entry refers
    // to an unknown id.
    assigns << "{ \"control\": \"PAD1\", \"action\": \"RANDOM\" },\n"
               "{ \"control\": \"PAD2\", \"job\": \"SWITCH 2\" },\n"
               "{ \"control\": \"FINE\", \"param\": \"root\" },\n"
               "{ \"control\": \"ENC\", \"param\": \"a_cutoff\", \"mode\": \"relative-offset\" },\n"
               "{ \"control\": \"NONE\", \"param\": \"b_level\" }";

    juce::String text;
    // Variants 0 and 2 differ in the vornmap number alone, 1 against 2.
    text << "{\n\"vornmap\": " << (variant == 2 ? 2 : 1) << ",\n\"name\": \"Seed Controller\",\n"
         << "\"controller\": { \"channel\": 1, \"controls\": [\n"
         << controls << "\n] },\n\"templates\": [\n";
    // Variant 1 puts a template without a product before one that lists several. Both assign K0,
    // so the two templates overlap, and one product name has spaces around it and is in lower
    // case.
    if (variant == 1)
        text << "{ \"assign\": [ { \"control\": \"K0\", \"param\": \"spread\" } ] },\n"
                "{ \"product\": [ \"OTHER\", \" sarvel \" ], \"assign\": [\n"
             << assigns << "\n] }\n";
    else
        text << "{ \"product\": \"VORN SARVEL\", \"assign\": [\n" << assigns << "\n] }\n";
    text << "]\n}\n";
    return text;
}

//==================================================================================================
// MIDI byte streams in the record form midiDispatch reads.
struct Stream
{
    juce::MemoryBlock bytes;

    // The two header bytes go in before any record, so every stream starts with channel and then
    // learn.
    Stream (int channel, int learn)
    {
        add (channel);
        add (learn);
    }
    // Keeps the low eight bits of the value.
    void add (int b)
    {
        const auto byte = (uint8_t) b;
        bytes.append (&byte, 1);
    }
    // One header byte, then the message. The upper six bits hold the delay, limited to 63 so that
    // it fits, and the lower two hold the length minus one, so a message must have 1 to 4 bytes.
    // Three bytes at the default delay of 4 give 4 * 4 + 2 = 18.
    void event (std::initializer_list<int> message, int delay = 4)
    {
        add ((juce::jlimit (0, 63, delay) << 2) | ((int) message.size() - 1));
        for (int b : message)
            add (b);
    }
    // For messages too long for the two-bit length of event. The marker 0xFE is followed by a
    // whole byte of length minus one, so the six-byte SysEx below stores 5. The message must not
    // be empty and can have at most 256 bytes.
    void longEvent (const std::vector<int>& message)
    {
        add (0xFE);
        add ((int) message.size() - 1);
        for (int b : message)
            add (b);
    }
    // Ends a run of events with the marker 0xFF and the block length in units of eight samples,
    // rounded down: 512 is stored as 64 and 31 as 3.
    void block (int samples)
    {
        add (0xFF);
        add (samples / 8);
    }
};

void writeMidiSeeds()
{
    {
        // Every linked controller moved up and down on channel 1, in blocks of the usual sizes.
        Stream s (0, 0);
        for (int cc = 1; cc <= 24; ++cc)
        {
            // The values jump between both ends and step around the middle, 64 and 65. Each
            // controller takes six records of four bytes and a block record of two.
            for (int v : { 0, 127, 64, 1, 65, 127 })
                s.event ({ 0xB0, cc, v });
            s.block (cc % 3 == 0 ? 32 : 512);
        }
        write ("midi_dispatch", "controllers", s.bytes.getData(), s.bytes.getSize());
    }
    {
        // Notes, velocity 0 notes, the pedal, pressure, bend and all notes off.
        Stream s (0, 0);
        // Starts nine notes, 30 to 86 in steps of 7, and sends no release for them, so they pile
        // up from block to block.
        for (int note = 30; note < 90; note += 7)
        {
            s.event ({ 0x90, note, 100 }, 1);
            s.event ({ 0xD0, note });
            s.event ({ 0xE0, 0, note });
            s.block (256);
        }
        s.event ({ 0xB0, 64, 127 });
        // By the MIDI standard a note on with velocity 0 is a release. Neither 60 nor 61 was
        // started above, so both releases are for notes that aren't sounding, and they arrive
        // while the pedal is down.
        s.event ({ 0x90, 60, 0 });
        s.event ({ 0x80, 61, 0 });
        s.event ({ 0xA0, 62, 30 });
        s.event ({ 0xB0, 64, 0 });
        s.event ({ 0xB0, 123, 0 });
        // A block of no samples, followed by another note and a block of 8, so the stream goes on
        // after the empty one.
        s.block (0);
        s.event ({ 0x90, 48, 127 });
        s.block (8);
        write ("midi_dispatch", "keys", s.bytes.getData(), s.bytes.getSize());
    }
    {
        // NRPN numbers with data entry, increments and decrements, on two channels.
        Stream s (0, 0);
        // The numbers include both ends of the 14-bit range. 16383 splits into 127 and 127, which
        // the MIDI standard uses to deselect a parameter.
        for (int number : { 0, 16383, 200, 1000 })
            for (int channel : { 0, 2, 3 })
            {
                // Controllers 99 and 98 select the parameter and must come before the data. 1000
                // is sent as 7 and 104, since 7 * 128 + 104 = 1000. The selection belongs to a
                // channel, so it is sent again for each one.
                s.event ({ 0xB0 | channel, 99, number >> 7 });
                s.event ({ 0xB0 | channel, 98, number & 127 });
                // Coarse and fine data entry, together 90 * 128 + 33 = 11553, then one step up and
                // one step down.
                s.event ({ 0xB0 | channel, 6, 90 });
                s.event ({ 0xB0 | channel, 38, 33 });
                s.event ({ 0xB0 | channel, 96, 1 });
                s.event ({ 0xB0 | channel, 97, 1 });
                s.block (64);
            }
        write ("midi_dispatch", "nrpn", s.bytes.getData(), s.bytes.getSize());
    }
    {
        // A learn of a parameter, then the controller that answers it, with a channel filter.
        Stream s (1, 7);
        // The same controller is sent twice with different values in one block, and the note comes
        // in a block of its own after it.
        s.event ({ 0xB0, 50, 10 });
        s.event ({ 0xB0, 50, 100 });
        s.block (512);
        s.event ({ 0x90, 70, 90 });
        s.block (512);
        write ("midi_dispatch", "learn", s.bytes.getData(), s.bytes.getSize());
    }
    {
        // Program changes, SysEx and system messages among the notes.
        Stream s (0, 70);
        s.event ({ 0xC0, 5 });
        // Six bytes, so it needs the long record.
        s.longEvent ({ 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7 });
        // System real-time messages are a single byte, which gives the shortest record: a length
        // field of 0.
        s.event ({ 0xF8 });
        s.event ({ 0xFA });
        s.event ({ 0x90, 60, 80 });
        s.event ({ 0xF2, 0, 0 });
        s.block (4096);
        s.event ({ 0xC0, 127 });
        s.event ({ 0xB0, 21, 127 });
        s.event ({ 0xB0, 23, 127 });
        s.block (31);
        write ("midi_dispatch", "system", s.bytes.getData(), s.bytes.getSize());
    }
}

//==================================================================================================
void writeMapSeeds()
{
    // The rig's map is shared by all the seeds here, so each one starts from what the last left
    // behind unless a tree is loaded first.
    auto& rig = fuzz::mapRig();
    auto& map = *rig.map;
    const auto file = paths::midiMapFile();

    // Saves the map to its usual path and copies that file into the corpus. persist is on just for
    // the save, so the changes made between seeds run with it off.
    auto save = [&] (const char* name)
    {
        map.persist = true;
        map.saveDefault();
        map.persist = false;
        writeFile ("midi_map_file", name, file);
    };

    map.fromTree (juce::ValueTree ("MIDI_MAP"), false);
    save ("empty.xml");

    // The parsed XML is dereferenced without a test, so richMapXml has to be well formed.
    map.fromTree (juce::ValueTree::fromXml (*juce::parseXML (fuzz::richMapXml())), false);
    save ("rich.xml");

    // Loads the empty tree again so that the learned seed isn't built on the rich map.
    map.fromTree (juce::ValueTree ("MIDI_MAP"), false);
    // Links a controller and a note, to parameters and to an action. The last one uses the highest
    // channel, 16, with the lowest controller number, 0.
    map.linkUser (MidiMap::Source::cc, 1, 74, sarvel::a_cutoff);
    map.linkUser (MidiMap::Source::note, 10, 36, MidiMap::actionBase);
    map.linkUser (MidiMap::Source::cc, 16, 0, sarvel::bowl_level);
    save ("learned.xml");

    for (int variant = 0; variant < 3; ++variant)
    {
        const auto json = controllerMapJson (variant);
        write ("controller_map", "map" + juce::String (variant) + ".vornmap", json);
        // The same text serves as a seed and is loaded into the map. No tree is loaded between
        // rounds, so each one works on the map as the learned links and earlier variants left it.
        map.loadControllerMap (juce::JSON::parse (json), "seed");
        // Variant 2 gives a controller map seed but no saved map. The temporary string lives until
        // save returns, so the pointer stays valid.
        if (variant < 2)
            save (("with-controller-map" + juce::String (variant) + ".xml").toRawUTF8());
    }

    map.persist = true;
    map.writeProductFile();
    map.persist = false;
    writeFile ("controller_map", "product.json", map.productFile());
    write ("controller_map", "empty-object", "{}");
}

void writeStateSeeds()
{
    auto& rig = fuzz::processorRig();
    auto& processor = rig.processor;

    // Each sound as a saved state and as a user preset, both written by the processor itself.
    auto save = [&] (const juce::String& name)
    {
        // The name is used for both seeds. The preset is first written to the instrument's own
        // place for user presets and copied from there, and only when the save reports success.
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        if (state.getSize() > 0)
            write ("state_restore", name, state.getData(), state.getSize());
        const auto file = VornSarvelProcessor::getUserPresetFile (name);
        if (processor.saveUserPreset (file).wasOk())
            writeFile ("user_preset", name + ".vornsarvel", file);
    };

    rig.reset();
    save ("default");

    // The fixed seed makes the generator repeat its numbers on each run.
    juce::Random random (1234);
    juce::String label;
    auto values = processor.currentValues();
    // The label is passed in here and then on to applyRandom, so this call has to come first.
    values = sarvel::randomizeParts (values, { "FIELD", "LINES", "SHAPE", "FILTER", "MOTION" }, 1.0f, random, label);
    processor.applyRandom (values, label);
    // Set before the save, so the processor holds them when its state is taken. The reset after it
    // starts the next seed afresh.
    processor.channel = 3;
    processor.programChange = false;
    save ("rolled");

    rig.reset();
    // Locks every third step, 0 to 30, on each line. The first value runs from -12 at step 0 to 12
    // at step 24, then wraps: step 27 gives 2 - 12 = -10. The second climbs from 0.25 to 0.85.
    for (int line = 0; line < sarvel::numLines; ++line)
        for (int step = 0; step < 32; step += 3)
            processor.setStepLock (line, step, (step % 25) - 12, 0.25f + 0.02f * (float) step);
    save ("locks");

    for (int preset : { 1, 17, 46, 92 })
    {
        // Resets before each load so that nothing set for one preset is carried into the next
        // seed.
        rig.reset();
        processor.loadFactoryPreset (preset);
        save ("factory" + juce::String (preset));
    }
}

} // namespace

int main (int argc, char* argv[])
{
    // Anything but one argument ends the run before a file is touched.
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: vorn_fuzz_seeds FOLDER\n");
        return 2;
    }
    // A relative folder is taken from the working directory, and an absolute one is used as it is.
    root = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    root.createDirectory();

    writeMidiSeeds();
    writeMapSeeds();
    writeStateSeeds();

    // Tags and attributes are left as open fragments so that they can be joined freely. Of the
    // numbers, -2147483649 is one below the 32-bit integer range and 1e39 is beyond what a float
    // can hold.
    dictionary ("midi_map_file", { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                   "<MIDI_MAP",
                                   "</MIDI_MAP>",
                                   "<LINK",
                                   "/>",
                                   "<NOTES>",
                                   "</NOTES>",
                                   "<NRPNS>",
                                   "</NRPNS>",
                                   "<CONTROLLER_MAP",
                                   "</CONTROLLER_MAP>",
                                   " channel=\"",
                                   " cc=\"",
                                   " param=\"",
                                   " action=\"",
                                   " mode=\"",
                                   " min=\"",
                                   " max=\"",
                                   " invert=\"1\"",
                                   " pickup=\"1\"",
                                   " source=\"nrpn\"",
                                   " source=\"note\"",
                                   " name=\"",
                                   "relative-twos",
                                   "relative-offset",
                                   "relative-signbit",
                                   "14bit",
                                   "&#",
                                   "&amp;",
                                   "<![CDATA[",
                                   "<!DOCTYPE",
                                   "-2147483649",
                                   "1e39",
                                   "nan" });
    // The names keep their own quotes, which dictionary escapes. 1e308 is close to the largest
    // double, and the long negative number is one below the 64-bit integer range.
    dictionary ("controller_map", { "\"vornmap\"",
                                    "\"name\"",
                                    "\"controller\"",
                                    "\"controls\"",
                                    "\"templates\"",
                                    "\"product\"",
                                    "\"assign\"",
                                    "\"control\"",
                                    "\"param\"",
                                    "\"job\"",
                                    "\"action\"",
                                    "\"note\"",
                                    "\"nrpn\"",
                                    "\"cc\"",
                                    "\"mode\"",
                                    "\"min\"",
                                    "\"max\"",
                                    "\"invert\"",
                                    "\"pickup\"",
                                    "\"channel\"",
                                    "\"id\"",
                                    "\"VORN SARVEL\"",
                                    "\"sarvel\"",
                                    "\"*\"",
                                    "\"MAIN 1\"",
                                    "\"RANDOM\"",
                                    "true",
                                    "null",
                                    "1e308",
                                    "-9223372036854775809",
                                    "[",
                                    "]",
                                    "{",
                                    "}" });
    dictionary ("user_preset", { "<VORN_SARVEL", "</VORN_SARVEL>", "<PARAM", " id=\"", " value=\"", "<LOCKS",
                                 " presetName=\"", " version=\"1.2.8\"", "a0r", "f31v", "nan", "inf", "1e39" });
    // Shares most of its words with user_preset and adds those of the MIDI map and settings.
    dictionary ("state_restore", { "VC2!", "<VORN_SARVEL", "</VORN_SARVEL>", "<PARAM", " id=\"", " value=\"", "<LOCKS",
                                   "<MIDI_MAP", "<MIDI_SETTINGS", " programChange=\"", " outChannel=\"",
                                   " presetName=\"", " program=\"", " factory=\"", "<LINK", "nan", "inf" });
    // A count lower than usual is the one sign that a seed was skipped or couldn't be written.
    std::printf ("vorn_fuzz_seeds: %d files in %s\n", written, root.getFullPathName().toRawUTF8());
    return 0;
}
