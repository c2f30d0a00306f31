// Inputs the fuzz targets (fuzz/, scripts/run-fuzz.sh) once failed on, cut down to what made them fail, and
// replayed here through the same entries and checks the fuzzers use, plus what each must now do.
#include "../fuzz/FuzzEntries.h"

#include "processor/SafeParse.h"

#include <gtest/gtest.h>

namespace
{

void replay (void (*entry) (const uint8_t*, size_t), const juce::String& text)
{
    entry (reinterpret_cast<const uint8_t*> (text.toRawUTF8()), text.getNumBytesAsUTF8());
}

juce::String deeplyNested (int levels)
{
    std::string open, close;
    for (int i = 0; i < levels; ++i)
    {
        open += "<NOTES>";
        close += "</NOTES>";
    }
    return "<MIDI_MAP>" + open + close + "</MIDI_MAP>";
}

} // namespace

TEST (FuzzRegression, MidiMapFilesThatHungOrOverflowed)
{
    struct Case
    {
        const char* what;
        juce::String text;
        int links; // after loading
    };
    const Case cases[] = {
        // The framework's parser never returned from a processing instruction that text follows inside an
        // element: the instrument hung at start-up on such a "MIDI Map.xml".
        { "processing instruction before text",
          "<MIDI_MAP version=\"2\"><LINK cc=\"1\" param=\"root\"/><?x?>y<LINK cc=\"2\" param=\"fine\"/></MIDI_MAP>",
          0 },
        { "processing instruction in a nested element",
          "<MIDI_MAP><NOTES><?xml version=\"1.0\"?>text</NOTES></MIDI_MAP>", 0 },
        // Nested deeper than the parser's recursion can go.
        { "100000 levels deep", deeplyNested (100000), 0 },
        // An exponent past an int's range, in a real attribute: it reads as the infinity it is, and a range
        // end that is not finite takes its default.
        { "long exponent",
          "<MIDI_MAP><LINK cc=\"3\" param=\"spread\" min=\"1e99999999999\" max=\"-1e-99999999999\"/></MIDI_MAP>", 1 },
        // A value with blanks before its number was read from a freed copy of its text.
        { "blanks before a number", "<MIDI_MAP><LINK channel=\"  2\" cc=\" 5\" param=\"root\"/></MIDI_MAP>", 1 },
        // A declaration and comments before the document element are fine.
        { "prolog",
          "<?xml version=\"1.0\"?>\n<!-- mine -->\n<MIDI_MAP><!-- a --><LINK cc=\"4\" param=\"root\"/></MIDI_MAP>", 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        replay (vorn::fuzz::midiMapFile, c.text);
        EXPECT_EQ ((int) vorn::fuzz::mapRig().map->getLinks().size(), c.links);
    }

    const auto links = vorn::fuzz::mapRig().map->getLinks();
    ASSERT_EQ (links.size(), 1u);
    EXPECT_EQ (links[0].number, 4);
}

TEST (FuzzRegression, MalformedTextInAStateOrAFile)
{
    // The framework's text classes stepped past the end of a UTF-8 sequence cut short; such bytes now read
    // as U+FFFD. A state whose last attribute ends in a cut sequence, and files in the three encodings.
    const auto bytes = [] (std::initializer_list<int> list)
    {
        std::string s;
        for (int b : list)
            s += (char) b;
        return s;
    };
    struct Case
    {
        const char* what;
        std::string in;
        juce::String text;
    };
    const Case cases[] = {
        { "cut sequence at the end", bytes ({ 'a', 0xE2, 0x82 }),
          juce::String ("a") + juce::String::charToString (0xFFFD) + juce::String::charToString (0xFFFD) },
        { "lone continuation", bytes ({ 0x80, 'b' }), juce::String::charToString (0xFFFD) + "b" },
        { "overlong and surrogate", bytes ({ 0xC0, 0xAF, 0xED, 0xA0, 0x80 }),
          juce::String::repeatedString (juce::String::charToString (0xFFFD), 5) },
        { "valid", bytes ({ 0xEF, 0xBB, 0xBF, 'x', 0xC3, 0xA9, 0xF0, 0x9F, 0x8E, 0xB5 }),
          juce::String (juce::CharPointer_UTF8 ("x\xc3\xa9\xf0\x9f\x8e\xb5")) },
        { "zero ends the text", bytes ({ 'a', 0, 'b' }), "a" },
        { "UTF-16", bytes ({ 0xFF, 0xFE, 'h', 0, 'i', 0, 0x3D, 0xD8, 0x3B, 0xDE, 0x00, 0xD8 }),
          juce::String ("hi") + juce::String::charToString (0x1F63B) + juce::String::charToString (0xFFFD) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (vorn::safe::textFromBytes (c.in.data(), c.in.size()), c.text);
    }

    juce::MemoryBlock state;
    const std::string xml = "<VORN_SARVEL presetName=\"\xF0\x9F\"><PARAM id=\"root\" value=\"\xE2";
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("X"), state); // the wrapper, then this text
    state.setSize (8);
    state.append (xml.data(), xml.size());
    const auto length = (juce::uint32) xml.size();
    state.copyFrom (&length, 4, 4);
    vorn::fuzz::stateRestore (static_cast<const uint8_t*> (state.getData()), state.getSize());
    replay (vorn::fuzz::userPreset, juce::String (xml));
    const std::string preset = "<VORN_SARVEL><PARAM id=\"root\" value=\"220\"/><PARAM id=\"fine\" value=\"\xC3";
    vorn::fuzz::userPreset (reinterpret_cast<const uint8_t*> (preset.data()), preset.size());
}

TEST (FuzzRegression, ControllerMapNumbersPastTheParsersRange)
{
    // The framework's JSON parser overflowed on integers of 19 digits or more and on exponents of 10 digits
    // or more; such numbers now read as the values they stand for, saturated where the reader saturates.
    const auto map = [] (const juce::String& vornmap, const juce::String& cc, const juce::String& min)
    {
        return "{ \"vornmap\": " + vornmap + ", \"controller\": { \"controls\": [ { \"id\": \"K\", \"cc\": " + cc +
               " }, { \"id\": \"L\", \"cc\": 9 } ] }, \"templates\": [ { \"assign\": [ { \"control\": \"K\", "
               "\"param\": \"root\" }, { \"control\": \"L\", \"param\": \"fine\", \"min\": " +
               min + " } ] } ] }";
    };
    struct Case
    {
        const char* what;
        juce::String json;
        int linked;
        juce::String message;
    };
    const Case cases[] = {
        { "huge version", map ("100000000000000000000", "7", "0"), 0, "MADE FOR A NEWER VORN: UPDATE THIS PRODUCT" },
        { "huge negative version", map ("-9223372036854775809", "7", "0"), 0, "NOT A VORN MAP" },
        { "huge controller number", map ("1", "12345678901234567890123", "0"), 1, "" },
        { "long exponents", map ("1", "7e0000000000000", "1e-99999999999"), 2, "" },
        { "long exponent, huge integer part", map ("1", "123456789012345678901234567890e-99999999999", "0.5"), 2, "" },
    };
    auto& rig = vorn::fuzz::mapRig();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        replay (vorn::fuzz::controllerMap, c.json);
        const auto result =
            rig.map->loadControllerMapFile (vorn::MidiMap::controllersFolder().getChildFile ("fuzz.vornmap"));
        EXPECT_EQ (result.linked, c.linked);
        if (c.message.isNotEmpty())
        {
            EXPECT_EQ (result.message, c.message);
        }
    }

    // What the rewriting leaves alone and what it makes of numbers.
    EXPECT_EQ (vorn::safe::defuseJsonNumbers ("{ \"a\": [1, -2.5e3, 0.125], \"b\": \"12345678901234567890123\" }"),
               "{ \"a\": [1, -2.5e3, 0.125], \"b\": \"12345678901234567890123\" }");
    EXPECT_EQ (vorn::safe::defuseJsonNumbers ("[-12345678901234567890123.5, 1e12345678901, 2.5E-0000012345678901]"),
               "[-123456789012345678e5, 1e999999999, 2.5e-999999999]");
}

TEST (FuzzRegression, MidiDispatchInputs)
{
    // Truncated channel messages, lone status bytes, SysEx without its end and a learn pending while they
    // arrive, over blocks of 0, 8 and 2040 samples.
    const uint8_t input[] = { 0x00, 0x07, 0x00, 0x90, 0x01, 0xB0, 0x02, 0xE0, 0x7F, 0xFF, 0x00, 0xFE, 0x05,
                              0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x03, 0xC0, 0x05, 0x00, 0x00, 0xFF, 0x01,
                              0x02, 0xB0, 0x63, 0x02, 0xB0, 0x62, 0x02, 0xB0, 0x06, 0xFF, 0xFF };
    vorn::fuzz::midiDispatch (input, sizeof (input));
    SUCCEED();
}
