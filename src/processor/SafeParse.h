#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Front ends to the framework's XML and JSON parsers for the files and blocks the instrument reads from
// outside (the MIDI Map file, saved states, user presets, controller maps), which mend the inputs those
// parsers mishandle:
// - the XML parser never returns from a processing instruction (<?...?>) inside an element that text
//   follows, and recurses once per level of nesting;
// - the JSON parser overflows its 64-bit integer on integers of 19 digits or more, and both overflow an
//   int on exponents of 10 digits or more.
namespace vorn::safe
{

// The text of a file's or a block's bytes, made safe for the framework's text classes, which read past the
// end of a malformed UTF-8 sequence: UTF-8 (a leading byte-order mark skipped) or, after its byte-order
// mark, UTF-16 of either order; a sequence that does not decode becomes U+FFFD; a zero ends the text.
juce::String textFromBytes (const void* data, size_t size);

// The same for bytes that are UTF-8 whatever they begin with (a file name's bytes): no byte-order mark is
// looked for.
juce::String textFromUtf8 (const void* data, size_t size);

// Deepest XML nesting read; real documents of the instrument go three levels deep.
constexpr int maxXmlDepth = 256;

// The document element of the text, or nullptr when the text does not parse, nests deeper than
// maxXmlDepth or holds a processing instruction after its document element begins. Attribute values
// written as numbers whose exponent has 10 digits or more get an exponent of 999999999 of the same sign
// (past the range of a double either way, so they read as the same infinity or zero).
std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text);
// The file is read through vorn::files::readFile: a regular file of at most 4 MiB, else nullptr.
std::unique_ptr<juce::XmlElement> parseXml (const juce::File& file);

// The XML inside a block in the framework's binary wrapper (juce::AudioProcessor::copyXmlToBinary), taken
// out as juce::AudioProcessor::getXmlFromBinary takes it (more than 8 bytes, the magic "VC2!", a length
// above 0, at most the bytes present) and parsed by parseXml.
std::unique_ptr<juce::XmlElement> parseXmlFromBinary (const void* data, int sizeInBytes);

// The JSON text with every number outside strings that the framework's parser would overflow on written
// so that it reads the same value: an integer part of 19 significant digits or more becomes its first 18
// digits with the rest moved into the exponent (the fraction, below the 18th digit, dropped), and an
// exponent of 10 digits or more becomes 999999999 of the same sign. Everything else is left as it is.
juce::String defuseJsonNumbers (const juce::String& json);

} // namespace vorn::safe
