// The MIDI map as a "MIDI_MAP" tree and as the user's file "MIDI Map.xml". Reading is forgiving: missing
// attributes take defaults, channels and numbers are clamped, unusable links are dropped, and a tree of
// another type changes nothing.

#include "processor/midi/MidiMap.h"

#include "processor/SafeFiles.h"
#include "processor/SafeParse.h"
#include "processor/VornPaths.h"

#include <cmath>
#include <limits>

namespace vorn
{

namespace
{

const juce::Identifier midiMapType ("MIDI_MAP");
const juce::Identifier notesType ("NOTES");
const juce::Identifier nrpnsType ("NRPNS");
const juce::Identifier controllerMapType ("CONTROLLER_MAP");
const juce::Identifier linkType ("LINK");

const juce::Identifier versionId ("version");
const juce::Identifier nameId ("name");
const juce::Identifier channelId ("channel");
const juce::Identifier ccId ("cc");
const juce::Identifier paramId ("param");
const juce::Identifier actionId ("action");
const juce::Identifier modeId ("mode");
const juce::Identifier minId ("min");
const juce::Identifier maxId ("max");
const juce::Identifier invertId ("invert");
const juce::Identifier pickupId ("pickup");
const juce::Identifier sourceId ("source");

// An integer attribute, saturating instead of overflowing: a text reads its leading sign and digits (none
// reads as 0, as the framework's own conversion does), a real is truncated, anything else takes fallback.
int64_t readInteger (const juce::var& value, int64_t fallback)
{
    // 2^40 lies far beyond the int range, yet leaves ample room in 64 bits for one more n * 10 +
    // digit step and for the actionBase that readLink adds.
    constexpr int64_t limit = (int64_t) 1 << 40;

    if (value.isString())
    {
        // The trimmed text is kept alive while its characters are read.
        const auto trimmed = value.toString().trimStart();
        auto text = trimmed.getCharPointer();
        bool negative = false;
        if (*text == '-' || *text == '+')
            negative = text.getAndAdvance() == '-';
        // Reading stops at the first character that is not a digit, so "-12abc" gives -12 and
        // "7.9" gives 7. The cap applies after each digit, so "99999999999999" ends at 2^40
        // however many digits follow.
        int64_t n = 0;
        while (text.isDigit())
            n = juce::jmin (limit, n * 10 + (int64_t) (text.getAndAdvance() - '0'));
        return negative ? -n : n;
    }
    if (value.isInt() || value.isInt64() || value.isBool())
        return juce::jlimit (-limit, limit, (int64_t) static_cast<juce::int64> (value));
    if (value.isDouble())
    {
        // The clamp comes before the cast because converting an out-of-range double to an integer
        // is undefined. -2.7 becomes -2.
        const double d = (double) value;
        return std::isfinite (d) ? (int64_t) juce::jlimit (-(double) limit, (double) limit, d) : fallback;
    }
    return fallback;
}

// A missing property is a void var, which readInteger answers with the fallback. The clamp works
// in 64 bits before narrowing, so a channel of "70000" becomes 16 instead of wrapping.
int readClamped (const juce::ValueTree& tree, const juce::Identifier& id, int fallback, int lo, int hi)
{
    return (int) juce::jlimit ((int64_t) lo, (int64_t) hi, readInteger (tree.getProperty (id), fallback));
}

// A real attribute; "nan", "inf" and the like take the fallback.
float readReal (const juce::ValueTree& tree, const juce::Identifier& id, float fallback)
{
    // A void var would convert to 0.0, which would turn a missing "max" into 0 instead of 1.
    if (! tree.hasProperty (id))
        return fallback;
    const double d = (double) tree.getProperty (id);
    return std::isfinite (d) ? (float) juce::jlimit (-1.0e6, 1.0e6, d) : fallback;
}

// parseMode must accept each word returned here, or a saved mode would come back as absolute.
const char* modeWord (int mode)
{
    switch (mode)
    {
        case MidiMap::relativeTwos: return "relative-twos";
        case MidiMap::relativeOffset: return "relative-offset";
        case MidiMap::relativeSignbit: return "relative-signbit";
        case MidiMap::fourteenBit: return "14bit";
        default: return "absolute";
    }
}

} // namespace

//==================================================================================================
int MidiMap::parseMode (const juce::String& word)
{
    // Case and outer spaces do not matter, so " 14-Bit " selects fourteenBit. An unknown word
    // falls through to absolute and the link is kept.
    const auto w = word.trim().toLowerCase();
    if (w == "relative" || w == "relative-twos" || w == "twos")
        return relativeTwos;
    if (w == "relative-offset" || w == "offset" || w == "binoffset")
        return relativeOffset;
    if (w == "relative-signbit" || w == "signbit" || w == "signed")
        return relativeSignbit;
    if (w == "14bit" || w == "14-bit" || w == "fine")
        return fourteenBit;
    return absolute;
}

// Attributes equal to the defaults in readLink are left out, so the defaults in the two methods
// must agree. A target that is neither an action nor a known parameter gets no target attribute,
// and readLink drops such a link.
juce::ValueTree MidiMap::linkTree (const Link& link) const
{
    juce::ValueTree t (linkType);
    t.setProperty (channelId, link.channel, nullptr);
    t.setProperty (ccId, link.number, nullptr);

    // Actions are saved relative to actionBase and parameters by their ID, so the file does not
    // depend on the order of the parameter list.
    if (link.target >= actionBase)
        t.setProperty (actionId, link.target - actionBase, nullptr);
    else if (auto* p = parameterFor (link.target))
        t.setProperty (paramId, p->paramID, nullptr);

    if (link.mode != absolute)
        t.setProperty (modeId, modeWord (link.mode), nullptr);
    if (link.min > 0.0f)
        t.setProperty (minId, (double) link.min, nullptr);
    if (link.max < 1.0f)
        t.setProperty (maxId, (double) link.max, nullptr);
    if (link.invert)
        t.setProperty (invertId, 1, nullptr);
    if (link.pickup)
        t.setProperty (pickupId, 1, nullptr);
    // A user link shows its source by the element it sits in. The controller map keeps all its
    // links in one element, read with cc as the default, so notes and NRPNs have to name theirs.
    if (link.fromMap && link.source != Source::cc)
        t.setProperty (sourceId, link.source == Source::note ? "note" : "nrpn", nullptr);
    return t;
}

juce::ValueTree MidiMap::toTree() const
{
    juce::ValueTree root (midiMapType);
    root.setProperty (versionId, 2, nullptr);
    juce::ValueTree notes (notesType), nrpns (nrpnsType), controllerMap (controllerMapType);

    const auto links = getLinks();
    // Each link goes into the element from which fromTree reads it back: user controllers directly
    // under the root, user notes and NRPNs in groups of their own, map links under the controller
    // map.
    for (const auto& link : links)
    {
        if (link.fromMap)
            controllerMap.appendChild (linkTree (link), nullptr);
        else if (link.source == Source::note)
            notes.appendChild (linkTree (link), nullptr);
        else if (link.source == Source::nrpn)
            nrpns.appendChild (linkTree (link), nullptr);
        else
            root.appendChild (linkTree (link), nullptr);
    }

    if (notes.getNumChildren() > 0)
        root.appendChild (notes, nullptr);
    if (nrpns.getNumChildren() > 0)
        root.appendChild (nrpns, nullptr);
    // Also without a name while the controller map has links (a hand-written file may leave the name out):
    // those links are in use, and leaving the element out would drop them at the next save.
    if (mapName.isNotEmpty() || controllerMap.getNumChildren() > 0)
    {
        controllerMap.setProperty (nameId, mapName, nullptr);
        root.appendChild (controllerMap, nullptr);
    }
    return root;
}

//==================================================================================================
void MidiMap::readLink (const juce::ValueTree& link, Layer& layer, Source source)
{
    if (! link.hasType (linkType))
        return;

    // The attribute overrides the source passed in. A missing or different text leaves it alone,
    // so a link inside NOTES with source "cc" is still a note.
    const auto sourceText = link.getProperty (sourceId).toString();
    if (sourceText == "nrpn")
        source = Source::nrpn;
    else if (sourceText == "note")
        source = Source::note;

    // The source must be settled before this point because it sets the number range: NRPN numbers
    // have 14 bits, controllers and notes 7.
    const int channel = readClamped (link, channelId, 1, 1, 16);
    const int number = readClamped (link, ccId, 0, 0, source == Source::nrpn ? 16383 : 127);

    int64_t target = -1;
    // An action takes precedence when a link carries both attributes. A parameter ID without a
    // match leaves target at -1, and the link is dropped below.
    if (link.hasProperty (actionId))
    {
        target = readInteger (link.getProperty (actionId), 0) + actionBase;
    }
    else if (link.hasProperty (paramId))
    {
        const auto id = link.getProperty (paramId).toString();
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i] != nullptr && params[i]->paramID == id)
            {
                target = (int64_t) i;
                break;
            }
    }
    // The tables store target + 1 in an int.
    if (target < 0 || target >= std::numeric_limits<int>::max())
        return;
    // This leaves 0 free for an empty cell: the dispatch treats a word of 0 or less as unlinked,
    // and parameter 0 is stored as 1.
    const int word = (int) target + 1;

    Config config;
    config.mode = parseMode (link.getProperty (modeId, "absolute").toString());
    config.min = readReal (link, minId, 0.0f);
    config.max = readReal (link, maxId, 1.0f);
    config.invert = (bool) link.getProperty (invertId, false);
    config.pickup = (bool) link.getProperty (pickupId, false);
    const uint32_t configWord = encodeConfig (config);

    // Channel 2, number 7 gives slot 135. The slot is only valid for controllers and notes, since
    // an NRPN number may run far past 127.
    const int slot = (channel - 1) * 128 + number;
    if (source == Source::cc)
    {
        // Stored before the target, because the dispatch reads the target first and the
        // configuration second. A later link for the same slot replaces this one.
        layer.ccConfig[slot].store (configWord);
        layer.ccTarget[slot].store (word);
    }
    else if (source == Source::note)
    {
        // Notes keep no configuration: handleNote only fires its target, so mode, range, invert
        // and pickup have no effect here.
        layer.noteTarget[slot].store (word);
    }
    else
    {
        // The same formula as in handleNrpnData, which finds entries by this key. Channel 1,
        // number 300 gives 16384 + 300 + 1 = 16685, and the result is never 0.
        const int key = ((channel << 14) | number) + 1;
        const int i = layer.findNrpnEntry (key);
        if (i < 0)
            return;
        auto& e = layer.nrpnSlots[i];
        // The key is cleared first and written last, so a lookup made during the rewrite does not
        // match a half-filled entry.
        e.key.store (0);
        e.target.store (word);
        e.config.store (configWord);
        e.key.store (key);
    }
}

// Replaces both layers instead of merging into them. The type check has to stay ahead of the
// clearing, or a foreign tree would wipe the current links.
void MidiMap::fromTree (const juce::ValueTree& tree, bool save)
{
    if (! tree.hasType (midiMapType))
        return;

    userLayer.clear();
    mapLayer.clear();
    mapName = {};

    for (const auto& child : tree)
    {
        if (child.hasType (linkType))
        {
            readLink (child, userLayer, Source::cc);
        }
        else if (child.hasType (notesType))
        {
            for (const auto& link : child)
                readLink (link, userLayer, Source::note);
        }
        else if (child.hasType (nrpnsType))
        {
            for (const auto& link : child)
                readLink (link, userLayer, Source::nrpn);
        }
        else if (child.hasType (controllerMapType))
        {
            mapName = child.getProperty (nameId).toString();
            for (const auto& link : child)
                readLink (link, mapLayer, Source::cc);
        }
    }

    // The name goes when none of the map's links could be used, for example because their
    // parameter IDs are unknown here.
    if (mapLayer.isEmpty())
        mapName = {};

    // Both steps follow the filled tables. handleController skips the NRPN lookup while the count
    // is 0, and the new generation makes the next dispatch reset its pick-up state, which belonged
    // to the old links.
    nrpnLinkCount.store (countNrpnLinks());
    generation.fetch_add (1);

    if (save)
        saveDefault();
}

//==================================================================================================
// Beside the user preset folder: <music>/Pellwick/<product>/MIDI Map.xml. Invalid without a home folder.
juce::File MidiMap::defaultFile() const
{
    // An empty File is the sign for "nowhere to save"; saveDefault and loadDefault both test for
    // it before going on.
    const auto maker = vorn::paths::makerFolder();
    if (maker == juce::File() || product.isEmpty())
        return {};
    return maker.getChildFile (product).getChildFile ("MIDI Map.xml");
}

juce::Result MidiMap::saveDefault() const
{
    if (! persist)
        return juce::Result::ok();

    // The links stay live whatever happens here; a failure waits in unsavedNotice for the status line.
    auto result = juce::Result::ok();
    const auto file = defaultFile();
    if (file == juce::File())
        result = juce::Result::fail ("NO HOME FOLDER");
    else if (! file.getParentDirectory().createDirectory())
        result = juce::Result::fail ("CANNOT MAKE THE FOLDER");
    else if (const auto xml = toTree().createXml())
        result = vorn::files::writeAtomically (file, *xml);

    // A successful save also clears the notice left by an earlier failure.
    unsavedNotice = result.failed() ? result.getErrorMessage() : juce::String();
    return result;
}

// Each return of false comes before fromTree, so the current map stays as it was.
bool MidiMap::loadDefault()
{
    const auto file = defaultFile();
    if (file == juce::File() || ! file.existsAsFile())
        return false;
    auto xml = vorn::safe::parseXml (file);
    if (xml == nullptr)
        return false;
    const auto tree = juce::ValueTree::fromXml (*xml);
    // fromTree would ignore a foreign tree without a word; testing here lets the caller learn of
    // it.
    if (! tree.hasType (midiMapType))
        return false;
    // Passing false avoids writing back the file that was just read.
    fromTree (tree, false);
    return true;
}

} // namespace vorn
