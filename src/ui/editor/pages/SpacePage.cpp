/*
 * Builds the seven panels for the stages after the lines and ties their texts to the live
 * parameter values. The constructor makes each panel in the same way: a Section with its number,
 * header controls and knobs, then closures for its warning or note, then keep(), which takes
 * ownership. The closures read the parameters when they are called and return an empty string when
 * there is nothing to say. resized() sets three rows from the top, and refresh() updates the
 * Sections, the curve and the opacity of WOW.
 */
#include "ui/editor/pages/SpacePage.h"

#include <initializer_list>
#include <utility>

namespace vorn::sarvel::ui
{

namespace
{

// Values of the echo_type parameter that refresh() compares against, so they must follow the order
// of that parameter's choices. A type of 1 leaves WOW dimmed.
constexpr int echoTape = 0;
constexpr int echoBucket = 2;

void addKnobs (Section& section, std::initializer_list<std::pair<int, const char*>> knobs)
{
    // Knobs are added in list order. The references that addKnob returns are dropped here, so a
    // knob needed later has to be added directly.
    for (const auto& [index, label] : knobs)
        section.addKnob (index, label, false);
}

} // namespace

SpacePage::SpacePage (VornSarvelProcessor& p) : Page (p), eqCurve (p)
{
    auto& proc = processor;
    // Capturing proc by reference binds the processor itself and not the local name. The copies
    // kept in the Sections therefore outlast this constructor, but must not be called once the
    // processor is gone.
    const auto value = [&proc] (int index) { return proc.raw[(size_t) index]->load(); };
    const auto textIf = [] (bool shown, const char* text) { return shown ? juce::String (text) : juce::String(); };

    // SUB
    {
        auto section = std::make_unique<Section> (proc, "SUB", "SUB", (int) P::sub_on);
        section->panelNumber = 1;
        section->addHeader<Segmented> (P::sub_octave).setSize (70, 22);
        section->addHeader<Chip> (P::sub_follow).setSize (110, 22);
        addKnobs (*section, { { P::sub_level, "LEVEL" }, { P::sub_drive, "DRIVE" } });
        // Looks at LEVEL alone: DRIVE may be up and the warning still shows.
        section->warning = [value, textIf] { return textIf (value (P::sub_level) <= 0.0f, "LEVEL 0"); };
        sub = &keep (std::move (section));
    }

    // AIR
    {
        auto section = std::make_unique<Section> (proc, "AIR", "AIR", (int) P::air_on);
        section->panelNumber = 2;
        addKnobs (*section, { { P::air_level, "LEVEL" },
                              { P::air_colour, "COLOUR" },
                              { P::air_breath, "BREATH" },
                              { P::air_width, "WIDTH" } });
        // TARNISH on the pool feeds the bed too.
        section->warning = [value, textIf]
        { return textIf (value (P::air_level) <= 0.0f && value (P::surf_tarnish) <= 0.0f, "LEVEL 0"); };
        air = &keep (std::move (section));
    }

    // ECHO
    {
        auto section = std::make_unique<Section> (proc, "ECHO", "ECHO", (int) P::echo_on);
        section->panelNumber = 4;
        section->addHeader<Chip> (P::echo_type).setSize (90, 22);
        section->addHeader<Chip> (P::echo_div).setSize (72, 22);
        section->addHeader<Pill> (P::echo_pingpong, "PING PONG");
        addKnobs (*section, { { P::echo_mix, "SEND" }, { P::echo_feedback, "FEEDBACK" }, { P::echo_tone, "TONE" } });
        // Added apart from the list to keep its address, which refresh() needs for the dimming.
        wow = &section->addKnob (P::echo_wow, "WOW", false);
        section->warning = [value]
        {
            // Comes first because with SEND at 0 the sends of the lines make no difference to the
            // message.
            if (value (P::echo_mix) <= 0.0f)
                return juce::String ("SEND 0");
            // One line that is on with its send above 0 is enough to clear the warning. A line
            // that is off does not count, even with its send turned up.
            for (int line = 0; line < numLines; ++line)
                if (readBool (value (lineIndex (line, LineParam::on))) &&
                    value (lineIndex (line, LineParam::echo_send)) > 0.0f)
                    return juce::String();
            return juce::String ("NO LINE SENDS TO IT (LINE page > SENDS)");
        };
        echo = &keep (std::move (section));
    }

    // SPACE
    {
        auto section = std::make_unique<Section> (proc, "SPACE", "SPACE", (int) P::space_on);
        section->panelNumber = 5;
        section->addHeader<Chip> (P::space_type).setSize (90, 22);
        addKnobs (*section, { { P::space_mix, "SEND" },
                              { P::space_size, "SIZE" },
                              { P::space_decay, "DECAY" },
                              { P::space_damp, "DAMP" },
                              { P::space_pre, "PRE-DELAY" } });
        section->note = [value, textIf]
        { return textIf (readBool (value (P::still)), "STILL: THE TAIL IS HELD (POOL page, or ESC)"); };
        // DISTANCE on the pool sends to the room as well.
        section->warning = [value, textIf]
        { return textIf (value (P::space_mix) <= 0.0f && value (P::surf_distance) <= 0.0f, "SEND 0"); };
        space = &keep (std::move (section));
    }

    // OUT
    {
        // The -1 stands where the switchable panels pass their on parameter: OUT has none.
        auto section = std::make_unique<Section> (proc, "OUT", "OUT", -1);
        section->panelNumber = 3;
        addKnobs (*section, { { P::out_tilt, "TILT" }, { P::out_width, "WIDTH" }, { P::out_level, "VOLUME" } });
        section->warning = [value, textIf] { return textIf (value (P::out_level) <= 0.0f, "VOLUME 0"); };
        // Captures the processor because the lamp is a meter of the engine and not a parameter.
        // Both branches give a text, so this note is never empty.
        section->note = [&proc]
        {
            return proc.engine.meters.ceilingLamp.load() > 0.5f
                       ? juce::String ("THE CEILING IS HOLDING THE PEAKS (-0.3 dBFS): IT IS ALWAYS ON")
                       : juce::String ("THE CEILING (-0.3 dBFS) IS ALWAYS ON AFTER THE VOLUME");
        };
        out = &keep (std::move (section));
    }

    // BREAK
    {
        auto section = std::make_unique<Section> (proc, "BREAK", "BREAK", (int) P::break_on);
        section->panelNumber = 7;
        section->addHeader<Chip> (P::break_slice).setSize (72, 22);
        addKnobs (*section, { { P::break_feedback, "FEEDBACK" },
                              { P::break_time, "TIME" },
                              { P::break_fold, "FOLD" },
                              { P::break_bits, "BITS" },
                              { P::break_rate, "RATE" },
                              { P::break_stutter, "STUTTER" },
                              { P::break_mix, "MIX" } });
        section->warning = [value]
        {
            if (value (P::break_mix) <= 0.0f)
                return juce::String ("MIX 0");
            // FEEDBACK, FOLD and STUTTER rest at 0, but BITS and RATE rest at their upper end,
            // hence the tests from above. BITS at 16 is enough to clear the warning. TIME is not
            // tested, so turning it alone leaves the warning up.
            if (value (P::break_feedback) <= 0.0f && value (P::break_fold) <= 0.0f && value (P::break_bits) >= 23.95f &&
                value (P::break_rate) >= 47900.0f && value (P::break_stutter) <= 0.0f)
                return juce::String ("NOTHING TURNED: FEEDBACK, FOLD, BITS, RATE OR STUTTER");
            return juce::String();
        };
        breakSection = &keep (std::move (section));
    }

    // MASTER EQ
    {
        auto section = std::make_unique<Section> (proc, "MASTER EQ", "EQ", (int) P::eq_on);
        section->panelNumber = 6;
        // The page owns the curve as a member and the Section has a plain pointer to it. The curve
        // is destroyed before the Sections, and a JUCE component takes itself out of its parent
        // when it goes.
        section->sideView = &eqCurve;
        section->sideWidth = 250;
        section->addAndMakeVisible (eqCurve);
        section->columns = 3;
        addKnobs (*section, { { P::eq_low_cut, "LOW CUT" },
                              { P::eq_low, "LOW" },
                              { P::eq_mid, "MID" },
                              { P::eq_mid_freq, "MID FREQ" },
                              { P::eq_high, "HIGH" },
                              { P::eq_high_cut, "HIGH CUT" } });
        section->note = [value, textIf]
        {
            // The small margins let a knob that stops just beside its rest still count as flat: a
            // MID of 0.03 passes, 0.1 does not. MID FREQ is left out, so moving it alone keeps the
            // note.
            const bool flat = value (P::eq_low_cut) <= 20.5f && std::abs (value (P::eq_low)) < 0.05f &&
                              std::abs (value (P::eq_mid)) < 0.05f && std::abs (value (P::eq_high)) < 0.05f &&
                              value (P::eq_high_cut) >= 19900.0f;
            return textIf (flat, "FLAT. DRAG A POINT TO TAME A TONE");
        };
        eq = &keep (std::move (section));
    }
}

SpacePage::~SpacePage() = default;

void SpacePage::resized()
{
    const int w = getWidth(), h = getHeight();
    // The gap shrinks with the room left, so it does not push the next panel past the edge.
    const auto gap = [] (int rest) { return juce::jmin (rest, 8); };

    // SUB, AIR, OUT
    const int th = juce::jmin (h, 172);
    // At a width of 1000, SUB takes 0 to 320, AIR 328 to 618, and OUT the 374 pixels from 626.
    const int subW = juce::jmin (w, 320);
    sub->setBounds (0, 0, subW, th);
    int x = subW + gap (w - subW);
    const int airW = juce::jmin (w - x, 290);
    air->setBounds (x, 0, airW, th);
    x += airW;
    x += gap (w - x);
    out->setBounds (x, 0, w - x, th);

    // ECHO, SPACE
    int y = th + gap (h - th);
    const int rh = juce::jmin (h - y, 172);
    // At 1000 both panels are 496 wide. At 1001 the division rounds down and SPACE gets the odd
    // pixel.
    const int cw = juce::jmin (w, (w - 8) / 2);
    echo->setBounds (0, y, cw, rh);
    x = cw + gap (w - cw);
    space->setBounds (x, y, w - x, rh);

    // MASTER EQ, BREAK
    y += rh;
    y += gap (h - y);
    // The last row takes all the height that is left. At a width of 1000, EQ has 540 and BREAK
    // 452.
    const int eqW = juce::jmin (w, 540);
    eq->setBounds (0, y, eqW, h - y);
    x = eqW + gap (w - eqW);
    breakSection->setBounds (x, y, w - x, h - y);
}

void SpacePage::refresh()
{
    Page::refresh();
    eqCurve.repaint();

    const int type = readInt (processor.raw[(size_t) P::echo_type]->load());
    const bool wowActive =
        readBool (processor.raw[(size_t) P::echo_on]->load()) && (type == echoTape || type == echoBucket);
    // Dimming is only a look: the knob stays enabled and can be turned while WOW has no part in
    // the echo.
    const float alpha = wowActive ? 1.0f : 0.75f;
    // JUCE keeps the opacity in a byte, so 0.75 reads back as about 0.749. An exact comparison
    // would call setAlpha on every refresh.
    if (std::abs (wow->getAlpha() - alpha) > 0.01f)
        wow->setAlpha (alpha);
}

} // namespace vorn::sarvel::ui
