/*
 * Turns bytes and text into strings, XML trees and JSON text for use with the framework. Bytes are
 * decoded to UTF-32 first, with U+FFFD for whatever does not decode, and become a juce::String
 * from there. XML text passes checks before the framework parses it, and the finished tree is
 * walked once more to shorten exponents; the overloads for files and binary blocks fetch the bytes
 * and join the same path. JSON is not parsed here: its numbers are rewritten as text.
 */
#include "processor/SafeParse.h"

#include "processor/SafeFiles.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vorn::safe
{

namespace
{

bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

constexpr int longestSafeInteger = 18; // significant digits the JSON parser's int64 always holds
constexpr int longestSafeExponent = 9; // significant digits an int always holds
const char* const farExponent = "999999999";

// Where the text's document element starts, past the declaration, processing instructions, comments and
// the DOCTYPE before it; npos when there is none.
size_t documentStart (const std::string& s)
{
    // Each skipped part moves i past its end before the next '<' is sought, so a tag inside a
    // comment is not taken for the document element. A part that is never closed gives npos.
    for (size_t i = s.find ('<'); i != std::string::npos; i = s.find ('<', i))
    {
        if (s.compare (i, 2, "<?") == 0)
        {
            const auto end = s.find ("?>", i + 2);
            i = end == std::string::npos ? end : end + 2;
        }
        else if (s.compare (i, 4, "<!--") == 0)
        {
            const auto end = s.find ("-->", i + 4);
            i = end == std::string::npos ? end : end + 3;
        }
        else if (s.compare (i, 2, "<!") == 0)
        {
            const auto end = s.find ('>', i + 2);
            i = end == std::string::npos ? end : end + 1;
        }
        else
        {
            return i;
        }
        if (i == std::string::npos)
            break;
    }
    return std::string::npos;
}

// The deepest nesting of elements from `start`, counting a little high where the text is not well formed.
int nestingDepth (const std::string& s, size_t start, int limit)
{
    // For "<a><b/></a>" depth goes 1, 2, 1, 0 and the answer is 2. Counting stops as soon as the
    // limit is passed, so an answer above the limit says only that the text is too deep.
    int depth = 0, deepest = 0;
    for (size_t i = start; i < s.size() && deepest <= limit; ++i)
    {
        if (s[i] != '<')
            continue;
        if (s.compare (i, 4, "<!--") == 0)
        {
            i = s.find ("-->", i);
            if (i == std::string::npos)
                break;
        }
        else if (s.compare (i, 9, "<![CDATA[") == 0)
        {
            i = s.find ("]]>", i);
            if (i == std::string::npos)
                break;
        }
        else if (s.compare (i, 2, "</") == 0)
        {
            --depth;
        }
        else if (s.compare (i, 2, "<!") != 0)
        {
            deepest = std::max (deepest, ++depth);
            // To the end of the tag, past quoted attribute values; an empty tag closes itself.
            char quote = 0;
            size_t j = i + 1;
            for (; j < s.size(); ++j)
            {
                if (quote != 0)
                    quote = s[j] == quote ? 0 : quote;
                else if (s[j] == '"' || s[j] == '\'')
                    quote = s[j];
                else if (s[j] == '>' || s[j] == '<')
                    break;
            }
            if (j < s.size() && s[j] == '>' && s[j - 1] == '/')
                --depth;
            // One before j, because the loop adds one: where an unclosed tag ran into the next
            // '<', that '<' is then counted as a tag of its own.
            i = j - 1;
        }
    }
    return deepest;
}

// Holds the exponent of the number the framework would read from the start of v to 9 digits; true when
// that changed v.
bool defuseLeadingExponent (std::string& v)
{
    size_t i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t' || v[i] == '\r' || v[i] == '\n'))
        ++i;
    if (i < v.size() && (v[i] == '+' || v[i] == '-'))
        ++i;
    bool digits = false, point = false;
    for (; i < v.size(); ++i)
    {
        if (isDigit (v[i]))
            digits = true;
        else if (v[i] == '.' && ! point)
            point = true;
        else
            break;
    }
    if (! digits || i >= v.size() || (v[i] != 'e' && v[i] != 'E'))
        return false;
    ++i;
    if (i < v.size() && (v[i] == '+' || v[i] == '-'))
        ++i;
    // Leading zeros do not count towards the 9 digits, so "1e0000000000005" stays as it is.
    // "1e-12345678901" has 11 and becomes "1e-999999999": the sign lies before runStart and is
    // kept, and the value is still zero as a double.
    const size_t runStart = i;
    while (i < v.size() && v[i] == '0')
        ++i;
    const size_t significantStart = i;
    while (i < v.size() && isDigit (v[i]))
        ++i;
    if ((int) (i - significantStart) <= longestSafeExponent)
        return false;
    v.replace (runStart, i - runStart, farExponent);
    return true;
}

} // namespace

namespace
{

constexpr char32_t replacement = 0xFFFD;

juce::String fromUtf32 (const std::u32string& text)
{
    return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::juce_wchar*> (text.c_str())));
}

void decodeUtf8 (const uint8_t* b, size_t size, std::u32string& out)
{
    size_t i = 0;
    while (i < size && b[i] != 0)
    {
        const uint8_t lead = b[i];
        int extra = 0;
        char32_t c = lead, lowest = 0;
        // extra is the number of bytes to follow, and lowest the smallest value that needs that
        // many. C0, C1 and F5 upwards cannot start a valid character and, like a stray
        // continuation byte, get -1.
        if (lead >= 0xC2 && lead <= 0xDF)
            extra = 1, c = lead & 0x1F, lowest = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            extra = 2, c = lead & 0x0F, lowest = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            extra = 3, c = lead & 0x07, lowest = 0x10000;
        else if (lead >= 0x80)
            extra = -1;

        bool ok = extra >= 0 && i + (size_t) extra < size;
        for (int k = 1; ok && k <= extra; ++k)
        {
            const uint8_t next = b[i + (size_t) k];
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Refuses values written longer than needed, surrogates and values past the end of
        // Unicode. In hex, C3 A9 gives (3 << 6) | 29 = E9 and passes; E0 80 AF gives 2F, below
        // 800, and is refused.
        ok = ok && c >= lowest && c <= 0x10FFFF && ! (c >= 0xD800 && c < 0xE000);
        out += ok ? c : replacement;
        // After a bad sequence only one byte is passed over, so a good character right behind a
        // broken lead byte is still read: E9 2E gives U+FFFD and then a full stop.
        i += ok ? (size_t) extra + 1 : 1;
    }
}

} // namespace

juce::String textFromUtf8 (const void* data, size_t size)
{
    std::u32string out;
    out.reserve (size);
    decodeUtf8 (static_cast<const uint8_t*> (data), size, out);
    return fromUtf32 (out);
}

juce::String textFromBytes (const void* data, size_t size)
{
    const auto* b = static_cast<const uint8_t*> (data);
    std::u32string out;
    out.reserve (size);

    if (size >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF)))
    {
        const bool little = b[0] == 0xFF;
        auto unit = [&] (size_t i) -> char32_t
        { return little ? (char32_t) (b[i] | (b[i + 1] << 8)) : (char32_t) ((b[i] << 8) | b[i + 1]); };
        for (size_t i = 2; i + 1 < size; i += 2)
        {
            const char32_t u = unit (i);
            if (u == 0)
                break;
            // A high surrogate counts only with a low one behind it: in hex, D83D DE00 gives 10000
            // + (3D << 10) + 200 = 1F600. The extra step passes over the second unit; half a pair
            // alone becomes U+FFFD.
            if (u >= 0xD800 && u < 0xDC00 && i + 3 < size && unit (i + 2) >= 0xDC00 && unit (i + 2) < 0xE000)
            {
                out += 0x10000 + ((u - 0xD800) << 10) + (unit (i + 2) - 0xDC00);
                i += 2;
            }
            else
            {
                out += (u >= 0xD800 && u < 0xE000) ? replacement : u;
            }
        }
    }
    else
    {
        const size_t start = size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
        decodeUtf8 (b + start, size - start, out);
    }
    return fromUtf32 (out);
}

std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text)
{
    const auto s = text.toStdString();
    const auto start = documentStart (s);
    if (start == std::string::npos)
        return nullptr;
    // Stricter than XML itself: "<?" is refused anywhere after the document element's start, even
    // within a comment or a quoted value.
    if (s.find ("<?", start) != std::string::npos)
        return nullptr;
    // Has to come before the framework's parser, which calls itself for each level of nesting.
    if (nestingDepth (s, start, maxXmlDepth) > maxXmlDepth)
        return nullptr;

    auto xml = juce::parseXML (text);
    if (xml == nullptr)
        return nullptr;

    std::vector<juce::XmlElement*> pending{ xml.get() };
    while (! pending.empty())
    {
        auto* e = pending.back();
        pending.pop_back();
        for (int a = 0; a < e->getNumAttributes(); ++a)
        {
            auto value = e->getAttributeValue (a).toStdString();
            if (defuseLeadingExponent (value))
                e->setAttribute (e->getAttributeName (a), juce::String::fromUTF8 (value.c_str(), (int) value.size()));
        }
        for (auto* child : e->getChildIterator())
            pending.push_back (child);
    }
    return xml;
}

std::unique_ptr<juce::XmlElement> parseXml (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (vorn::files::readFile (file, bytes).failed())
        return nullptr;
    return parseXml (textFromBytes (bytes.getData(), bytes.getSize()));
}

std::unique_ptr<juce::XmlElement> parseXmlFromBinary (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return nullptr;
    // The length comes from the data and is not relied on: 0, or a value that turns negative as an
    // int, is refused, and one beyond the block is cut to the sizeInBytes - 8 bytes that follow
    // the header.
    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return nullptr;
    return parseXml (
        textFromBytes (static_cast<const char*> (data) + 8, (size_t) juce::jmin (sizeInBytes - 8, length)));
}

juce::String defuseJsonNumbers (const juce::String& json)
{
    const auto in = json.toStdString();
    std::string out;
    out.reserve (in.size());
    bool changed = false;

    for (size_t i = 0; i < in.size();)
    {
        const char c = in[i];
        if (c == '"')
        {
            // A string, escapes and all.
            out += in[i++];
            while (i < in.size())
            {
                const char d = in[i++];
                out += d;
                // The character after a backslash is copied without a look, so an escaped quote
                // does not end the string and digits behind it are not taken for a number.
                if (d == '\\' && i < in.size())
                    out += in[i++];
                else if (d == '"')
                    break;
            }
            continue;
        }
        if (! isDigit (c))
        {
            out += in[i++];
            continue;
        }

        // One number: integer digits, fraction, exponent.
        const size_t intStart = i;
        while (i < in.size() && in[i] == '0')
            ++i;
        const size_t sigStart = i;
        while (i < in.size() && isDigit (in[i]))
            ++i;
        const size_t intEnd = i;
        size_t fracEnd = i;
        if (i < in.size() && in[i] == '.')
        {
            ++i;
            while (i < in.size() && isDigit (in[i]))
                ++i;
            fracEnd = i;
        }
        bool negativeExponent = false, hasExponent = false;
        long long exponent = 0;
        int exponentDigits = 0;
        if (i < in.size() && (in[i] == 'e' || in[i] == 'E'))
        {
            hasExponent = true;
            ++i;
            if (i < in.size() && (in[i] == '+' || in[i] == '-'))
                negativeExponent = in[i++] == '-';
            while (i < in.size() && isDigit (in[i]))
            {
                // Counts from the first digit that is not 0; the value itself stops at 1000000000,
                // so a long run of digits cannot overflow it.
                if (exponent > 0 || in[i] != '0')
                    ++exponentDigits;
                exponent = std::min (exponent * 10 + (in[i] - '0'), 1000000000LL);
                ++i;
            }
        }
        const auto significant = (int) (intEnd - sigStart);

        if (significant > longestSafeInteger)
        {
            // The digits beyond 18 move into the exponent and the fraction is dropped, as a double
            // holds only about 17 digits: 12345678901234567890 becomes 123456789012345678e2, and
            // with e5 behind it the ending is e7. The limits keep the total to 9 digits.
            const long long shift = significant - longestSafeInteger;
            const long long total =
                juce::jlimit (-999999999LL, 999999999LL, (negativeExponent ? -exponent : exponent) + shift);
            out.append (in, sigStart, (size_t) longestSafeInteger);
            out += "e" + std::to_string (total);
            changed = true;
        }
        else if (hasExponent && exponentDigits > longestSafeExponent)
        {
            out.append (in, intStart, fracEnd - intStart);
            out += negativeExponent ? "e-" : "e";
            out += farExponent;
            changed = true;
        }
        else
        {
            out.append (in, intStart, i - intStart);
        }
    }
    return changed ? juce::String::fromUTF8 (out.c_str(), (int) out.size()) : json;
}

} // namespace vorn::safe
