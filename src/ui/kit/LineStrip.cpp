/*
 * Paints one line's row and works out the texts it shows. Parameters and meters are loaded from
 * the processor at each paint, and the row keeps no copy of them. The columns use up the width
 * from left to right, then come the level meter and, if room is left, the reason from lineWhy.
 * hzText and lineWhy are free functions that need no row, so other views can show the same
 * wording.
 */
#include "ui/kit/LineStrip.h"

#include "processor/VornSarvelProcessor.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

#include <cmath>

namespace vorn::sarvel::ui
{

namespace
{

juce::String letterOf (int line)
{
    return juce::String::charToString ((juce::juce_wchar) ('A' + line));
}

} // namespace

// The line number is clamped before anything uses it. lamp is built from lineIndex, so lineIndex
// must stay declared before it. Inside the class that member hides the free function of the same
// name, hence the qualified calls.
LineStrip::LineStrip (VornSarvelProcessor& p, int line)
    : processor (p), lineIndex (juce::jlimit (0, numLines - 1, line)),
      lamp (p, vorn::sarvel::lineIndex (lineIndex, LineParam::on))
{
    addAndMakeVisible (lamp);
    // The hover tint in paint depends on the mouse position, so entering and leaving must trigger
    // a repaint.
    setRepaintsOnMouseActivity (true);
}

LineStrip::~LineStrip() = default;

void LineStrip::resized()
{
    // The lamp is 22 px wide and the text columns start at 26, which leaves a 4 px gap.
    lamp.setBounds (0, (getHeight() - 22) / 2, 22, 22);
}

void LineStrip::mouseDown (const juce::MouseEvent& e)
{
    // Popup clicks pick nothing, and onPick may be left unset. Clicks on the lamp go to the lamp,
    // not to this method.
    if (! isPopupClick (e.mods) && onPick)
        onPick (lineIndex);
}

void LineStrip::paint (juce::Graphics& g)
{
    const auto& palette = getPalette (currentSkin());
    const auto value = [this] (int offset)
    { return processor.raw[(size_t) vorn::sarvel::lineIndex (lineIndex, offset)]->load(); };
    const auto& meter = processor.engine.meters.lines[lineIndex];
    const int w = getWidth(), h = getHeight();

    // The true includes child components, so the tint stays while the pointer is over the lamp.
    if (isMouseOver (true))
    {
        g.setColour (palette.accent.withAlpha ((juce::uint8) 0x12));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 3.0f);
    }

    const bool on = readBool (value (LineParam::on));
    const auto quiet = vorn::legible::reach (palette.dim, palette.panel, 5.0f);
    const auto nameColour = on ? palette.text : quiet;
    const auto valueColour = on ? palette.text.withAlpha ((juce::uint8) 0xD9) : quiet;

    // Columns left to right, each cut to the width that is left.
    int x = 26;
    int rest = juce::jmax (w - 26, 0);
    // Each call takes its width from rest and moves x on. With w 100, rest starts at 74: the
    // letter takes 20, SOURCE gets 54 of its 70, and the later columns get width 0.
    const auto column = [&] (int width, const juce::String& text, juce::Colour colour)
    {
        const int taken = juce::jmin (rest, width);
        g.setColour (colour);
        g.drawText (text, x, 0, taken, h, juce::Justification::centredLeft, true);
        x += taken;
        rest -= taken;
    };

    g.setFont (LookAndFeel::heading (12.0f));
    column (20, letterOf (lineIndex), nameColour);

    g.setFont (LookAndFeel::font (12.5f));
    // The parameter's value is the index of its name in the spec's choices.
    const auto choice = [this, &value] (int offset)
    { return getParamSpec (vorn::sarvel::lineIndex (lineIndex, offset)).choices[readInt (value (offset))]; };
    column (70, choice (LineParam::source), nameColour);
    column (56, choice (LineParam::play), quiet);
    column (64,
            readBool (value (LineParam::lock))
                ? juce::String ("LOCKED")
                : "x" + getRatioText (readInt (processor.raw[(size_t) P::ratio_set]->load()),
                                      readInt (value (LineParam::ratio))),
            valueColour);
    // An off line passes an empty text but still uses up the 70 px, so the meter stays in the same
    // place on all rows.
    column (70, on ? hzText (meter.hz.load()) : juce::String(), valueColour);

    // With the full 60 px the 54 px track has 3 px free on each side.
    const int mw = juce::jmin (rest, 60);
    const int trackX = x + (mw - 54) / 2, trackY = (h - 3) / 2;
    g.setColour (palette.line);
    g.fillRect (trackX, trackY, 54, 3);
    const float peak = meter.peak.load();
    // The square root lifts quiet levels: a peak of 0.25 fills half the track, 27 px. Peaks above
    // 1 stop at the full track; zero, negative and non-finite ones show nothing.
    const float level = std::isfinite (peak) && peak > 0.0f ? juce::jmin (std::sqrt (peak), 1.0f) : 0.0f;
    g.setColour (palette.accent);
    g.fillRect ((float) trackX, (float) trackY, 54.0f * level, 3.0f);

    // The reason only where it has 21 px of its own after the meter.
    const auto why = lineWhy (processor, lineIndex);
    // At w 500 the columns leave 194 and the meter takes 60, so 134 remain and the text box is 126
    // wide.
    if (why.isNotEmpty() && rest - mw >= 21)
    {
        g.setColour (palette.alert);
        g.setFont (LookAndFeel::font (10.5f));
        g.drawFittedText (why, x + mw + 4, 0, rest - mw - 8, h, juce::Justification::centredLeft, 2, 0.7f);
    }
}

juce::String hzText (float hz)
{
    // The ranges are chosen before rounding, so 99.96 still counts as below 100 and reads "100.0
    // Hz".
    if (hz >= 1000.0f)
        return juce::String ((double) hz / 1000.0, 2) + " kHz";
    if (hz < 100.0f)
        return juce::String ((double) hz, 1) + " Hz";
    // No fixed decimals: the stream's default form, six significant digits, classic locale.
    return juce::String ((double) hz) + " Hz";
}

// The checks run in order and the first that applies gives the text, so a line with several causes
// shows one. A play mode without a complaint falls through to the filter and source checks.
juce::String lineWhy (VornSarvelProcessor& processor, int line)
{
    line = juce::jlimit (0, numLines - 1, line);
    const auto value = [&processor] (int index) { return processor.raw[(size_t) index]->load(); };
    const auto lineValue = [&value, line] (int offset) { return value (lineIndex (line, offset)); };
    const auto& meter = processor.engine.meters.lines[line];

    // Positions in the SOURCE and FILTER choice lists; they must follow if those lists are
    // reordered.
    constexpr int pulseSource = 1, lp24 = 1, lp12 = 2, hp24 = 5;

    if (! readBool (lineValue (LineParam::on)))
        return {};
    if (lineValue (LineParam::level) <= 0.0f)
        return "LEVEL 0";
    if (meter.aboveHearing.load())
        return "ABOVE HEARING: LOWER ITS PLACE OR OCTAVE";

    const int play = readInt (lineValue (LineParam::play));
    // Tested before the held keys, so that nobody is told to play a key while the keys are
    // switched off.
    if (play == playKeys && readInt (value (P::keys_mode)) == keysOff)
        return "PLAYS FROM THE KEYS, BUT THE KEYS ARE OFF (FIELD)";

    if (play == playKeys)
    {
        // The envelope test holds the hint back while a released note is still fading out.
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
        // Only the direct leader is looked at: first whether it is the line itself, then whether
        // it is on, then whether it is in EUCLID mode.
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
        // A pulse count below 0.5 counts as none, and a surf_density above 0 is enough to withhold
        // the reason.
        if (lineValue (LineParam::pulses) < 0.5f && value (P::surf_density) <= 0.0f)
            return "NO PULSES IN ITS RING";
    }

    const int filter = readInt (lineValue (LineParam::filter));
    const float cutoff = lineValue (LineParam::cutoff);
    // The limits are exclusive: a low-pass at exactly 40 Hz or a high-pass at exactly 15000 Hz
    // gives no reason.
    if ((filter == lp24 || filter == lp12) && cutoff < 40.0f)
        return "FILTER CLOSED";
    if (filter == hp24 && cutoff > 15000.0f)
        return "FILTER CUTS IT ALL";

    if (readInt (lineValue (LineParam::source)) == pulseSource && lineValue (LineParam::char_c) >= 0.999f)
        return "MASK DROPS EVERY DROP";
    return {};
}

} // namespace vorn::sarvel::ui
