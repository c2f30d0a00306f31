// The audio-thread side of the MIDI map: learning and the block dispatch. Nothing here allocates, locks or
// touches a file; parameters move only through setValueNotifyingHost.

#include "processor/midi/MidiMap.h"

#include <cmath>

namespace vorn
{

namespace
{

// Pick-up catches a control that lands within this distance of the parameter's normalised position.
constexpr float pickupWindow = 0.03f;

} // namespace

bool MidiMap::isSwitchLike (const juce::RangedAudioParameter& parameter) noexcept
{
    return parameter.isBoolean() || parameter.getNumSteps() == 2;
}

void MidiMap::toggle (juce::RangedAudioParameter& parameter) noexcept
{
    parameter.setValueNotifyingHost (parameter.getValue() >= 0.5f ? 0.0f : 1.0f);
}

void MidiMap::fire (int target) noexcept
{
    if (target >= actionBase)
    {
        pendingAction.exchange (target - actionBase);
        return;
    }
    if (auto* p = parameterFor (target))
        toggle (*p);
}

void MidiMap::mapValue (juce::RangedAudioParameter& parameter, float value, const Config& config, bool& caughtFlag,
                        float& lastOutput) noexcept
{
    const float v = config.invert ? 1.0f - value : value;
    const float out = config.min + v * (config.max - config.min);

    if (config.pickup && ! caughtFlag)
    {
        const float current = parameter.getValue();
        const float previous = lastOutput;
        lastOutput = out;
        // Caught once the control lands near the parameter, or has passed it since its previous message.
        if (std::abs (out - current) <= pickupWindow
            || (previous >= 0.0f && (previous - current) * (out - current) <= 0.0f))
            caughtFlag = true;
        else
            return;
    }

    lastOutput = out;
    parameter.setValueNotifyingHost (out);
}

void MidiMap::resetPickup() noexcept
{
    std::fill (std::begin (caught), std::end (caught), false);
    std::fill (std::begin (nrpnCaught), std::end (nrpnCaught), false);
    std::fill (std::begin (lastOut), std::end (lastOut), -1.0f);
    std::fill (std::begin (nrpnLastOut), std::end (nrpnLastOut), -1.0f);
}

void MidiMap::finishLearn (int target, int word) noexcept
{
    learned.exchange (word);
    // Only end the learn that was linked: a learn the interface armed meanwhile must survive.
    int expected = target;
    learnTarget.compare_exchange_strong (expected, -1);
}

//==================================================================================================
void MidiMap::dispatch (const juce::MidiBuffer& midi) noexcept
{
    const int gen = generation.load();
    if (gen != lastGeneration)
    {
        lastGeneration = gen;
        resetPickup();
    }

    if (midi.isEmpty())
        return;
    midiCount.fetch_add (1);

    // The metadata points into the buffer's own storage: no MidiMessage is built, nothing is copied.
    for (const auto event : midi)
    {
        const auto* data = event.data;
        const int size = event.numBytes;
        if (size < 2)
            continue;

        const int status = data[0];
        const int channel = (status & 0x0F) + 1;
        const int kind = status & 0xF0;

        if (kind == 0xC0)
            pendingProgram.exchange (data[1] & 127);
        else if (size < 3)
            continue;
        else if (kind == 0x90 && (data[2] & 127) > 0)
            handleNote (channel, data[1] & 127);
        else if (kind == 0xB0)
            handleController (channel, data[1] & 127, data[2] & 127);
    }
}

void MidiMap::handleNote (int channel, int note) noexcept
{
    const int slot = (channel - 1) * 128 + note;

    const int t = learnTarget.load();
    if (t >= 0)
    {
        const auto* p = parameterFor (t);
        if (t >= actionBase || (p != nullptr && isSwitchLike (*p)))
        {
            linkUser (Source::note, channel, note, t);
            finishLearn (t, 65536 + slot + 1);
            return;
        }
        keyCount.fetch_add (1);
    }

    int word = userLayer.noteTarget[slot].load();
    if (word <= 0)
        word = mapLayer.noteTarget[slot].load();
    if (word > 0)
        fire (word - 1);
}

bool MidiMap::handleNrpnData (int channel, int number, int value) noexcept
{
    const int c = channel - 1;
    int w;
    if (number == 6)
    {
        nrpnMsb[c] = (uint8_t) value;
        w = value * 128;
    }
    else
    {
        w = nrpnMsb[c] * 128 + value;
    }

    const int key = ((channel << 14) | nrpnNumber[c]) + 1;
    const NrpnSlot* entry = nullptr;
    int index = -1;
    for (int i = 0; i < numNrpnSlots && entry == nullptr; ++i)
        if (userLayer.nrpnSlots[i].key.load() == key)
            entry = &userLayer.nrpnSlots[i], index = i;
    for (int i = 0; i < numNrpnSlots && entry == nullptr; ++i)
        if (mapLayer.nrpnSlots[i].key.load() == key)
            entry = &mapLayer.nrpnSlots[i], index = numNrpnSlots + i;
    if (entry == nullptr)
        return false;

    const int target = entry->target.load() - 1;
    const auto config = decodeConfig (entry->config.load());
    const float v = (float) w / 16383.0f;

    auto* p = parameterFor (target);
    if (target >= actionBase || (p != nullptr && isSwitchLike (*p)))
    {
        // A switch fires when the value crosses the middle upwards; after a pick-up reset the cell is -1, so
        // the first value at or above the middle fires.
        const float previous = nrpnLastOut[index];
        nrpnLastOut[index] = v;
        if (v >= 0.5f && previous < 0.5f)
            fire (target);
    }
    else if (p != nullptr)
    {
        mapValue (*p, v, config, nrpnCaught[index], nrpnLastOut[index]);
    }
    return true;
}

bool MidiMap::handleFinePart (int slot, int value) noexcept
{
    const int coarse = slot - 32;
    const Layer* layer = &userLayer;
    int word = userLayer.ccTarget[coarse].load();
    if (word <= 0)
    {
        layer = &mapLayer;
        word = mapLayer.ccTarget[coarse].load();
    }
    if (word <= 0)
        return false;

    // Read after the target, so it is the configuration published with that target.
    const auto config = decodeConfig (layer->ccConfig[coarse].load());
    if (config.mode != fourteenBit)
        return false;

    // The fine part refines a continuous parameter only: an action or a switch fired on the coarse part
    // alone, and a fine value must not undo that press.
    const int target = word - 1;
    auto* p = parameterFor (target);
    if (p != nullptr && ! isSwitchLike (*p))
        mapValue (*p, (float) (lastCc[coarse] * 128 + value) / 16383.0f, config, caught[coarse], lastOut[coarse]);
    return true;
}

void MidiMap::handleController (int channel, int number, int value) noexcept
{
    const int c = channel - 1;
    const int slot = c * 128 + number;
    const int previous = lastCc[slot];
    lastCc[slot] = (uint8_t) value;

    if (number == 99)
        nrpnNumber[c] = value * 128 + (nrpnNumber[c] & 127);
    else if (number == 98)
        nrpnNumber[c] = (nrpnNumber[c] & 0x3F80) + value;
    else if ((number == 6 || number == 38) && nrpnLinkCount.load() > 0 && handleNrpnData (channel, number, value))
        return;

    const int t = learnTarget.load();
    if (t >= 0)
    {
        linkUser (Source::cc, channel, number, t);
        finishLearn (t, slot + 1);
        return;
    }

    if (number >= 32 && number <= 63 && handleFinePart (slot, value))
        return;

    const Layer* layer = &userLayer;
    int word = userLayer.ccTarget[slot].load();
    if (word <= 0)
    {
        layer = &mapLayer;
        word = mapLayer.ccTarget[slot].load();
    }
    if (word <= 0)
        return;

    // The configuration is read after the target: a writer stores it first, so a new target seen here comes
    // with its own configuration; read the other way round, a fresh link could act on a stale word.
    const int target = word - 1;
    const auto config = decodeConfig (layer->ccConfig[slot].load());
    auto* p = parameterFor (target);
    const bool switchLike = target >= actionBase || (p != nullptr && isSwitchLike (*p));

    if (config.mode >= relativeTwos && config.mode <= relativeSignbit)
    {
        int steps;
        if (config.mode == relativeTwos)
            steps = value < 64 ? value : value - 128;
        else if (config.mode == relativeOffset)
            steps = value - 64;
        else
            steps = (value & 64) != 0 ? -(value & 63) : (value & 63);

        if (steps == 0)
            return;
        if (switchLike)
        {
            fire (target);
            return;
        }
        if (p == nullptr)
            return;

        const float lo = juce::jmin (config.min, config.max);
        const float hi = juce::jmax (config.min, config.max);
        const float step = (config.invert ? -1.0f : 1.0f) * (hi - lo) / 128.0f;
        p->setValueNotifyingHost (juce::jlimit (lo, hi, p->getValue() + (float) steps * step));
        return;
    }

    if (switchLike)
    {
        // A press passing the middle upwards; holding or releasing does nothing.
        if (previous < 64 && value >= 64)
            fire (target);
        return;
    }
    if (p == nullptr)
        return;

    const float v = config.mode == fourteenBit ? (float) (value * 128) / 16383.0f : (float) value / 127.0f;
    mapValue (*p, v, config, caught[slot], lastOut[slot]);
}

} // namespace vorn
