/*
 * Holds links from MIDI controls to numbered targets as atomic words in two layers, and packs a
 * link's mode, flags and range into one 32-bit configuration word. Controller and note links are
 * found directly by slot, while NRPN links sit in a small table searched by key. Link words hold
 * target + 1, so that 0 can mean no link. startLearn posts the target to learn, linkUser writes a
 * user link after removing the target's old ones from both layers, and forget removes them and
 * saves. getLinks turns the words back into readable links.
 */
#include "processor/midi/MidiMap.h"

#include <cmath>

namespace vorn
{

namespace
{

// Anything not finite becomes 0, so positive infinity gives 0 and not the top of the range.
// Example: 0.5 x 4095 = 2047.5, which rounds to the even 2048.
uint32_t encodeEnd (float position) noexcept
{
    // 12 bits over 0..1, rounded in single precision with halves to even.
    const float p = std::isfinite (position) ? juce::jlimit (0.0f, 1.0f, position) : 0.0f;
    return (uint32_t) std::nearbyint (p * 4095.0f);
}

} // namespace

//==================================================================================================
MidiMap::Config MidiMap::decodeConfig (uint32_t word) noexcept
{
    Config c;
    if (word == 0)
        return c;
    // Three bits can hold 5, 6 or 7, which are no modes; they read as 4 (fourteenBit).
    c.mode = (int) juce::jmin (word & 7u, 4u);
    c.invert = (word & 8u) != 0;
    c.pickup = (word & 16u) != 0;
    c.min = (float) ((word >> 8) & 0xFFFu) / 4095.0f;
    c.max = (float) ((word >> 20) & 0xFFFu) / 4095.0f;
    return c;
}

uint32_t MidiMap::encodeConfig (const Config& config) noexcept
{
    // The mode is clamped so that it cannot spill into the flag bits. Min and max are packed as
    // given, without ordering them. Example: absolute, no flags, 0..1 gives 4095 << 20 =
    // 0xFFF00000, the value of learnedConfig.
    const uint32_t word = (uint32_t) juce::jlimit (0, 4, config.mode) | (config.invert ? 8u : 0u)
                          | (config.pickup ? 16u : 0u) | (encodeEnd (config.min) << 8) | (encodeEnd (config.max) << 20);
    // An absolute link pinned at 0 (both ends 0, no flags) would encode as 0, the word that reads as the
    // full range; bit 5, which no reader looks at, keeps it a range of 0..0.
    return word == 0 ? pinnedAtZero : word;
}

//==================================================================================================
void MidiMap::Layer::clear() noexcept
{
    for (int s = 0; s < numSlots; ++s)
    {
        ccTarget[s].store (0);
        ccConfig[s].store (0);
        noteTarget[s].store (0);
    }
    for (auto& e : nrpnSlots)
    {
        e.key.store (0);
        e.target.store (0);
        e.config.store (0);
    }
}

bool MidiMap::Layer::isEmpty() const noexcept
{
    for (int s = 0; s < numSlots; ++s)
        if (ccTarget[s].load() > 0 || noteTarget[s].load() > 0)
            return false;
    // NRPN entries are judged by their key, since a removed one may still hold an old target.
    return countNrpnLinks() == 0;
}

int MidiMap::Layer::countNrpnLinks() const noexcept
{
    int n = 0;
    for (auto& e : nrpnSlots)
        if (e.key.load() > 0)
            ++n;
    return n;
}

void MidiMap::Layer::removeTarget (int target) noexcept
{
    // Compare in stored form: target 0 is looked for as 1.
    const int word = target + 1;
    for (int s = 0; s < numSlots; ++s)
    {
        if (ccTarget[s].load() == word)
        {
            ccTarget[s].exchange (0);
            ccConfig[s].exchange (0);
        }
        if (noteTarget[s].load() == word)
            noteTarget[s].exchange (0);
    }
    // Clearing the key alone frees the entry; its target and configuration stay behind and mean
    // nothing until a new key is written.
    for (auto& e : nrpnSlots)
        if (e.key.load() > 0 && e.target.load() == word)
            e.key.exchange (0);
}

// The search goes on past a free entry because removals leave holes. With entry 0 free and the key
// in entry 5 it returns 5; stopping early would let one key take two entries. Callers must check
// whether the returned entry holds the key or is free.
int MidiMap::Layer::findNrpnEntry (int key) const noexcept
{
    int firstFree = -1;
    for (int i = 0; i < numNrpnSlots; ++i)
    {
        const int k = nrpnSlots[i].key.load();
        if (k == key)
            return i;
        if (k == 0 && firstFree < 0)
            firstFree = i;
    }
    return firstFree;
}

//==================================================================================================
MidiMap::MidiMap (std::vector<juce::RangedAudioParameter*> parameters, juce::String productName)
    : params (std::move (parameters)), product (std::move (productName))
{
}

// Gives null for a negative target and for one past the list, so callers must check the result.
juce::RangedAudioParameter* MidiMap::parameterFor (int target) const noexcept
{
    if (target < 0 || (size_t) target >= params.size())
        return nullptr;
    return params[(size_t) target];
}

// User links come before map links, and within a layer controllers, then notes, then NRPNs.
std::vector<MidiMap::Link> MidiMap::getLinks() const
{
    std::vector<Link> links;

    auto addLayer = [&] (const Layer& layer, bool fromMap)
    {
        for (int s = 0; s < numSlots; ++s)
        {
            // Target before configuration: writers store the configuration first, so once the target is seen
            // the configuration read after it is that link's own.
            const int word = layer.ccTarget[s].load();
            if (word <= 0)
                continue;
            const auto c = decodeConfig (layer.ccConfig[s].load());
            // Undoes the slot formula: slot 300 is channel 300 / 128 + 1 = 3, number 300 % 128 =
            // 44.
            links.push_back ({ s / 128 + 1, s % 128, word - 1, Source::cc, c.mode, c.min, c.max, c.invert, c.pickup,
                               fromMap });
        }
        for (int s = 0; s < numSlots; ++s)
        {
            const int word = layer.noteTarget[s].load();
            if (word > 0)
                links.push_back ({ s / 128 + 1, s % 128, word - 1, Source::note, absolute, 0.0f, 1.0f, false, false,
                                   fromMap });
        }
        for (auto& e : layer.nrpnSlots)
        {
            const int key = e.key.load();
            if (key <= 0)
                continue;
            const auto c = decodeConfig (e.config.load());
            // The key already holds the channel counted from 1. Example: channel 2, number 100 is
            // stored as 32768 + 100 + 1 = 32869.
            links.push_back ({ (key - 1) >> 14, (key - 1) & 0x3FFF, e.target.load() - 1, Source::nrpn, c.mode, c.min,
                               c.max, c.invert, c.pickup, fromMap });
        }
    };

    addLayer (userLayer, false);
    addLayer (mapLayer, true);
    return links;
}

juce::String MidiMap::describeControl (const Link& link)
{
    const juce::String channelPart = "  ch " + juce::String (link.channel);

    // The last argument sets middle C's octave, so note 60 reads as C3.
    if (link.source == Source::note)
        return "NOTE " + juce::MidiMessage::getMidiNoteName (link.number, true, true, 3) + channelPart;

    if (link.source == Source::nrpn)
        return "NRPN " + juce::String (link.number) + channelPart;

    juce::String text = "CC " + juce::String (link.number) + channelPart;
    if (link.mode >= relativeTwos && link.mode <= relativeSignbit)
        text << "  ENDLESS";
    else if (link.mode == fourteenBit)
        text << "  14-BIT";
    return text;
}

//==================================================================================================
void MidiMap::startLearn (int target)
{
    // The counters keep running, so activity since this start is their difference from these
    // snapshots.
    learnStartMs = juce::Time::getMillisecondCounter();
    midiAtStart = midiCount.load();
    keysAtStart = keyCount.load();
    warnedTimeout = false;
    warnedKey = false;
    learnTarget.exchange (target);
}

void MidiMap::cancelLearn() noexcept { learnTarget.exchange (-1); }

bool MidiMap::hasLink (int target) const noexcept
{
    const int word = target + 1;
    for (const Layer* layer : { &userLayer, &mapLayer })
    {
        for (int s = 0; s < numSlots; ++s)
            if (layer->ccTarget[s].load() == word || layer->noteTarget[s].load() == word)
                return true;
        // The key test keeps a freed entry's leftover target from counting as a link.
        for (auto& e : layer->nrpnSlots)
            if (e.key.load() > 0 && e.target.load() == word)
                return true;
    }
    return false;
}

void MidiMap::forget (int target)
{
    // Must come before the removals, or the backup would already lack the links.
    backup = toTree();
    userLayer.removeTarget (target);
    mapLayer.removeTarget (target);
    nrpnLinkCount.store (countNrpnLinks());
    saveDefault();
}

int MidiMap::countNrpnLinks() const noexcept { return userLayer.countNrpnLinks() + mapLayer.countNrpnLinks(); }

//==================================================================================================
void MidiMap::linkUser (Source source, int channel, int number, int target) noexcept
{
    // Leaves before the removals below, so an NRPN source does not cost the target its existing
    // links.
    if (source == Source::nrpn)
        return;

    userLayer.removeTarget (target);
    mapLayer.removeTarget (target);

    // Channels are clamped but numbers wrap to 7 bits. Example: channel 2, number 7 is slot 128 +
    // 7 = 135.
    const int s = (juce::jlimit (1, 16, channel) - 1) * 128 + (number & 127);
    if (source == Source::note)
    {
        // The controller map's link on the same note stays; the user's link is looked up first.
        userLayer.noteTarget[s].store (target + 1);
        return;
    }

    // A slot holds one target, so this replaces whatever the user had linked to the same
    // controller. Unlike a note, the map's link on that controller is cleared too.
    userLayer.ccConfig[s].store (learnedConfig);
    userLayer.ccTarget[s].store (target + 1);
    mapLayer.ccTarget[s].store (0);
    mapLayer.ccConfig[s].store (0);
}

} // namespace vorn
