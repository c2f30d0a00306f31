#include "ui/kit/LineStrip.h"

#include "processor/VornSarvelProcessor.h"

namespace vorn::sarvel::ui
{

namespace
{

juce::String letterOf (int line)
{
    return juce::String::charToString ((juce::juce_wchar) ('A' + line));
}

} // namespace

juce::String hzText (float hz)
{
    if (hz >= 1000.0f)
        return juce::String ((double) hz / 1000.0, 2) + " kHz";
    if (hz < 100.0f)
        return juce::String ((double) hz, 1) + " Hz";
    // No fixed decimals: the stream's default form, six significant digits, classic locale.
    return juce::String ((double) hz) + " Hz";
}

juce::String lineWhy (VornSarvelProcessor& processor, int line)
{
    line = juce::jlimit (0, numLines - 1, line);
    const auto value = [&processor] (int index) { return processor.raw[(size_t) index]->load(); };
    const auto lineValue = [&value, line] (int offset) { return value (lineIndex (line, offset)); };
    const auto& meter = processor.engine.meters.lines[line];

    constexpr int pulseSource = 1, lp24 = 1, lp12 = 2, hp24 = 5;

    if (! readBool (lineValue (LineParam::on)))
        return {};
    if (lineValue (LineParam::level) <= 0.0f)
        return "LEVEL 0";
    if (meter.aboveHearing.load())
        return "ABOVE HEARING: LOWER ITS PLACE OR OCTAVE";

    const int play = readInt (lineValue (LineParam::play));
    if (play == playKeys && readInt (value (P::keys_mode)) == keysOff)
        return "PLAYS FROM THE KEYS, BUT THE KEYS ARE OFF (FIELD)";

    if (play == playKeys)
    {
        if (processor.engine.meters.heldKeys.load() == 0 && meter.envelope.load() < 0.001f)
            return "PLAY A KEY";
    }
    else if (play == playDrone)
    {
        if (lineValue (LineParam::sustain) <= 0.001f)
            return "SUSTAIN 0: A DRONE THAT FADES AFTER ITS DECAY";
    }
    else if (play == playFollow)
    {
        const int leader = juce::jlimit (0, numLines - 1, readInt (lineValue (LineParam::follow)));
        if (leader == line)
            return "IT FOLLOWS ITSELF";
        if (! readBool (value (lineIndex (leader, LineParam::on))))
            return "FOLLOWS LINE " + letterOf (leader) + ", WHICH IS OFF";
        // Only EUCLID hits are passed on: a leader in any other mode never makes this line fire.
        if (readInt (value (lineIndex (leader, LineParam::play))) != playEuclid)
            return "LINE " + letterOf (leader) + " NEVER FIRES (MAKE IT EUCLID)";
    }
    else if (play == playEuclid)
    {
        if (lineValue (LineParam::pulses) < 0.5f && value (P::surf_density) <= 0.0f)
            return "NO PULSES IN ITS RING";
    }

    const int filter = readInt (lineValue (LineParam::filter));
    const float cutoff = lineValue (LineParam::cutoff);
    if ((filter == lp24 || filter == lp12) && cutoff < 40.0f)
        return "FILTER CLOSED";
    if (filter == hp24 && cutoff > 15000.0f)
        return "FILTER CUTS IT ALL";

    if (readInt (lineValue (LineParam::source)) == pulseSource && lineValue (LineParam::char_c) >= 0.999f)
        return "MASK DROPS EVERY DROP";
    return {};
}

} // namespace vorn::sarvel::ui
