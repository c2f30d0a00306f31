// Controller maps: JSON files that describe a hardware controller's knobs, faders, pads and keys and say,
// per product, which control moves which parameter, front-panel job or MIDI action. Loading one fills the
// controller-map layer; the user's own links stay and keep winning.

#include "processor/midi/ControllerMaps.h"

#include "processor/SafeFiles.h"
#include "processor/SafeParse.h"
#include "processor/VornPaths.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace vorn
{

namespace
{

const juce::Identifier vornmapId ("vornmap");
const juce::Identifier nameId ("name");
const juce::Identifier controllerId ("controller");
const juce::Identifier controlsId ("controls");
const juce::Identifier templatesId ("templates");
const juce::Identifier productId ("product");
const juce::Identifier assignId ("assign");
const juce::Identifier idId ("id");
const juce::Identifier channelId ("channel");
const juce::Identifier noteId ("note");
const juce::Identifier nrpnId ("nrpn");
const juce::Identifier ccId ("cc");
const juce::Identifier modeId ("mode");
const juce::Identifier controlId ("control");
const juce::Identifier paramId ("param");
const juce::Identifier jobId ("job");
const juce::Identifier actionId ("action");
const juce::Identifier minId ("min");
const juce::Identifier maxId ("max");
const juce::Identifier invertId ("invert");
const juce::Identifier pickupId ("pickup");

const juce::String notAVornMap ("NOT A VORN MAP");

// A JSON value read as an integer, saturating at the int range instead of converting out of range: the
// parser gives 64-bit integers and doubles as they stand in the file ("cc": 1e300, "vornmap": 4294967297).
// Reals are truncated toward zero and a text reads its leading sign and digits, as the framework reads
// them; anything that is not a number or a text takes the key's default.
int readInt (const juce::var& value, int fallback)
{
    constexpr auto lo = std::numeric_limits<int>::min();
    constexpr auto hi = std::numeric_limits<int>::max();

    if (value.isInt())
        return (int) value;
    if (value.isInt64())
        return (int) juce::jlimit ((juce::int64) lo, (juce::int64) hi, (juce::int64) value);
    if (value.isBool())
        return (bool) value ? 1 : 0;
    if (value.isDouble())
    {
        const double d = (double) value;
        return std::isnan (d) ? fallback : (int) juce::jlimit ((double) lo, (double) hi, d);
    }
    if (value.isString())
    {
        // The trimmed text is kept alive while its characters are read.
        const auto trimmed = value.toString().trimStart();
        auto text = trimmed.getCharPointer();
        bool negative = false;
        if (*text == '-' || *text == '+')
            negative = text.getAndAdvance() == '-';
        juce::int64 n = 0;
        while (text.isDigit())
            n = juce::jmin ((juce::int64) hi + 1, n * 10 + (juce::int64) (text.getAndAdvance() - '0'));
        return (int) juce::jlimit ((juce::int64) lo, (juce::int64) hi, negative ? -n : n);
    }
    return fallback;
}

int readInt (const juce::var& object, const juce::Identifier& key, int fallback)
{
    return object.hasProperty (key) ? readInt (object[key], fallback) : fallback;
}

// A range end clamped to 0..1; a value that is not a number takes the default.
float readPosition (const juce::var& object, const juce::Identifier& key, float fallback)
{
    if (! object.hasProperty (key))
        return fallback;
    const double d = (double) object[key];
    return std::isnan (d) ? fallback : (float) juce::jlimit (0.0, 1.0, d);
}

bool isObject (const juce::var& v)
{
    return v.getDynamicObject() != nullptr;
}

// Deepest nesting of arrays and objects in a JSON text, counted outside strings; stops counting once
// past limit. The framework's parser recurses per level, so a file of a million '[' would overflow the
// stack before it could report an error.
int nestingDepth (const juce::String& text, int limit)
{
    int depth = 0, deepest = 0;
    bool inString = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (inString)
        {
            if (c == '\\' && ! p.isEmpty())
                p.getAndAdvance();
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            deepest = juce::jmax (deepest, ++depth);
            if (deepest > limit)
                break;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return deepest;
}

// A controller map's text, read and parsed when the file is small and shallow enough to parse safely.
// Empty when refused unread; otherwise the parser's result.
std::optional<juce::Result> readMapFile (const juce::File& file, juce::var& parsed)
{
    juce::MemoryBlock bytes;
    if (vorn::files::readFile (file, bytes, maxControllerMapBytes).failed())
        return std::nullopt;
    const auto text = vorn::safe::textFromBytes (bytes.getData(), bytes.getSize());
    if (nestingDepth (text, maxControllerMapDepth) > maxControllerMapDepth)
        return std::nullopt;
    return juce::JSON::parse (vorn::safe::defuseJsonNumbers (text), parsed);
}

struct Control
{
    MidiMap::Source source = MidiMap::Source::cc;
    int channel = 1;
    int number = 0;
    int mode = MidiMap::absolute;
};

// The controller's controls by id. A control with an empty id, or whose number lies outside its range
// (a missing "cc" included), is left out; a later control of the same id replaces the earlier one.
std::map<juce::String, Control> readControls (const juce::var& controller)
{
    std::map<juce::String, Control> controls;
    const int channel = juce::jlimit (1, 16, readInt (controller, channelId, 1));

    if (auto* list = controller[controlsId].getArray())
    {
        for (const auto& c : *list)
        {
            const auto id = c[idId].toString();
            if (id.isEmpty())
                continue;

            Control control;
            control.channel = juce::jlimit (1, 16, readInt (c, channelId, channel));
            control.mode = MidiMap::parseMode (c.getProperty (modeId, "absolute").toString());

            int highest = 127;
            if (c.hasProperty (noteId))
            {
                control.source = MidiMap::Source::note;
                control.number = readInt (c, noteId, 0);
            }
            else if (c.hasProperty (nrpnId))
            {
                control.source = MidiMap::Source::nrpn;
                control.number = readInt (c, nrpnId, 0);
                highest = 16383;
            }
            else
            {
                control.number = readInt (c, ccId, -1);
            }

            if (control.number < 0 || control.number > highest)
                continue;
            controls[id] = control;
        }
    }
    return controls;
}

int countLinks (const MidiMap::Layer& layer)
{
    int n = layer.countNrpnLinks();
    for (int s = 0; s < MidiMap::numSlots; ++s)
        n += (layer.ccTarget[s].load() > 0 ? 1 : 0) + (layer.noteTarget[s].load() > 0 ? 1 : 0);
    return n;
}

} // namespace

//==================================================================================================
juce::File MidiMap::controllersFolder()
{
    return vorn::paths::controllersFolder();
}

int MidiMap::matchesProduct (const juce::var& productNames) const
{
    if (auto* list = productNames.getArray())
    {
        int best = 0;
        for (const auto& p : *list)
            best = juce::jmax (best, matchesProduct (p));
        return best;
    }

    const auto p = productNames.toString().trim().toUpperCase();
    if (p.isEmpty() || p == "*" || p == "ALL" || p == "VORN ALL")
        return 1;

    const auto n = product.trim().toUpperCase();
    const auto s = n.startsWith ("VORN ") ? n.substring (5) : n;
    return (p == n || p == s || p == "VORN " + s) ? 2 : 0;
}

bool MidiMap::fitsProduct (const juce::var& map) const
{
    if (! isObject (map) || readInt (map, vornmapId, 0) <= 0)
        return false;

    auto* templates = map[templatesId].getArray();
    if (templates == nullptr || templates->isEmpty())
        return false;

    for (const auto& t : *templates)
        if (matchesProduct (t.getProperty (productId, "*")) > 0)
            return true;
    return false;
}

std::vector<juce::File> MidiMap::findControllerMaps() const
{
    std::vector<juce::File> found;
    const auto folder = controllersFolder();
    if (folder == juce::File() || ! folder.isDirectory())
        return found;

    // Folder links are not followed (one to "/" would walk the whole disk) and the walk ends after a bounded
    // number of entries; links to files are read like files.
    for (const auto& file : vorn::files::findFiles (folder, ".vornmap", false, true, maxControllerFolderEntries))
    {
        juce::var parsed;
        const auto result = readMapFile (file, parsed);
        if (result.has_value() && result->wasOk() && fitsProduct (parsed))
            found.push_back (file);
    }

    // Natural order, case aside: pads 2 before pads 10.
    std::sort (found.begin(), found.end(),
               [] (const juce::File& a, const juce::File& b)
               {
                   return vorn::files::nameWithoutExtension (a).compareNatural (vorn::files::nameWithoutExtension (b),
                                                                                 false) < 0;
               });
    return found;
}

//==================================================================================================
MidiMap::LoadResult MidiMap::loadControllerMap (const juce::var& map, const juce::String& fileName)
{
    const auto productUpper = product.toUpperCase();

    const int version = isObject (map) ? readInt (map, vornmapId, 0) : 0;
    if (version <= 0)
        return { false, 0, 0, {}, notAVornMap };
    if (version >= 2)
        return { false, 0, 0, {}, "MADE FOR A NEWER VORN: UPDATE THIS PRODUCT" };
    if (! fitsProduct (map))
        return { false, 0, 0, {}, "NOTHING IN THIS MAP FOR " + productUpper };

    const auto controls = readControls (map[controllerId]);

    backup = toTree();
    mapLayer.clear();

    int skipped = 0;
    auto* templates = map[templatesId].getArray();

    // Generic templates first, then this product's own, so that its assignments win on a shared control.
    for (const int pass : { 1, 2 })
    {
        for (const auto& t : *templates)
        {
            if (matchesProduct (t.getProperty (productId, "*")) != pass)
                continue;

            auto* assignments = t[assignId].getArray();
            if (assignments == nullptr)
                continue;

            for (const auto& a : *assignments)
            {
                int target = -1;
                if (a.hasProperty (paramId))
                {
                    const auto id = a[paramId].toString();
                    for (size_t i = 0; i < params.size(); ++i)
                        if (params[i] != nullptr && params[i]->paramID == id)
                        {
                            target = (int) i;
                            break;
                        }
                }
                else if (a.hasProperty (jobId))
                    target = findJob (a[jobId].toString());
                else if (a.hasProperty (actionId))
                    target = findJob (a[actionId].toString());

                const auto control = controls.find (a[controlId].toString());
                if (target < 0 || control == controls.end())
                {
                    ++skipped;
                    continue;
                }

                const auto& c = control->second;
                Config config;
                config.mode = a.hasProperty (modeId) ? parseMode (a[modeId].toString()) : c.mode;
                config.min = readPosition (a, minId, 0.0f);
                config.max = readPosition (a, maxId, 1.0f);
                config.invert = a.hasProperty (invertId) && (bool) a[invertId];
                config.pickup = a.hasProperty (pickupId) && (bool) a[pickupId];
                const uint32_t configWord = encodeConfig (config);

                const int slot = (c.channel - 1) * 128 + juce::jlimit (0, 127, c.number);
                if (c.source == Source::cc)
                {
                    mapLayer.ccConfig[slot].store (configWord);
                    mapLayer.ccTarget[slot].store (target + 1);
                }
                else if (c.source == Source::note)
                {
                    mapLayer.noteTarget[slot].store (target + 1);
                }
                else
                {
                    // With all 128 entries taken the control is left out without a count.
                    const int key = (c.channel * 16384 + c.number) + 1;
                    const int i = mapLayer.findNrpnEntry (key);
                    if (i < 0)
                        continue;
                    auto& e = mapLayer.nrpnSlots[i];
                    e.key.store (0);
                    e.target.store (target + 1);
                    e.config.store (configWord);
                    e.key.store (key);
                }
            }
        }
    }

    LoadResult result;
    result.linked = countLinks (mapLayer);
    result.ok = result.linked > 0;
    result.skipped = skipped;

    // An empty "name" would leave a loaded map that "MIDI Map.xml" cannot keep (it saves the controller
    // map only under a name), so it falls back to the file's name as a missing one does.
    result.name = map[nameId].toString();
    if (result.name.isEmpty())
        result.name = fileName;

    if (result.ok)
    {
        mapName = result.name;
        result.message = result.name.toUpperCase() + "  |  " + juce::String (result.linked) + " CONTROLS";
        if (skipped > 0)
            result.message << "  (" << juce::String (skipped) << " NOT IN " << productUpper << ")";
    }
    else
    {
        mapName = {};
        result.message = "NOTHING IN THIS MAP FOR " + productUpper;
    }

    nrpnLinkCount.store (countNrpnLinks());
    generation.fetch_add (1);
    saveDefault();
    return result;
}

MidiMap::LoadResult MidiMap::loadControllerMapFile (const juce::File& file)
{
    juce::var parsed;
    const auto result = readMapFile (file, parsed);
    if (! result.has_value())
        return { false, 0, 0, {}, notAVornMap };
    if (result->failed())
        return { false, 0, 0, {}, notAVornMap + ": " + result->getErrorMessage() };
    return loadControllerMap (parsed, vorn::files::nameWithoutExtension (file));
}

void MidiMap::removeControllerMap()
{
    backup = toTree();
    mapLayer.clear();
    mapName = {};
    nrpnLinkCount.store (countNrpnLinks());
    saveDefault();
}

juce::String MidiMap::controllerMapName (const juce::File& file) const
{
    juce::var parsed;
    const auto result = readMapFile (file, parsed);
    const auto name =
        result.has_value() && result->wasOk() && isObject (parsed) ? parsed[nameId].toString() : juce::String();
    return name.isNotEmpty() ? name : file.getFileNameWithoutExtension();
}

void MidiMap::forgetAll()
{
    backup = toTree();
    userLayer.clear();
    nrpnLinkCount.store (countNrpnLinks());
    saveDefault();
}

} // namespace vorn
