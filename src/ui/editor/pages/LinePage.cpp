/*
 * Builds a full set of editing panels for every line and switches between the sets by visibility
 * alone. A click on the tab strip goes through mouseDown() to showLine(), and refresh() then
 * updates only the panels of shownLine. Each Panel remembers the firing mode it was last laid out
 * for, so its TIME controls are arranged again when the mode or the page size changes. The tabs
 * are painted by the page and show the state of all lines, including the hidden ones. Several
 * methods reach knobs by position, so the order in which build() adds them is part of the
 * contract.
 */
#include "ui/editor/pages/LinePage.h"

#include "catalogue/SarvelTexts.h"
#include "ui/kit/LineStrip.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

namespace vorn::sarvel::ui
{

namespace
{

// Opacity of a control that does not apply at the moment. Nothing is disabled, so it can still be
// set in advance.
constexpr float dimmed = 0.75f;

juce::String letterOf (int line)
{
    return juce::String::charToString ((juce::juce_wchar) ('A' + line));
}

// Sets a control's alpha only when it changes, so a refresh with nothing new repaints nothing.
void dimUnless (juce::Component* c, bool active)
{
    // JUCE keeps alpha in eight bits, so 0.75 reads back as 191/255, about 0.749. The 0.01
    // tolerance stops that rounding from looking like a change at every refresh.
    const float alpha = active ? 1.0f : dimmed;
    if (c != nullptr && std::abs (c->getAlpha() - alpha) > 0.01f)
        c->setAlpha (alpha);
}

// The TWIN applies to SINE, FM, RING and BAND, not to PULSE, NOISE or PARTICLE.
bool twinApplies (int source)
{
    // These are positions in the source choice list, so reordering that list means changing them
    // too.
    return source == 0 || source == 2 || source == 3 || source == 4;
}

} // namespace

// All lines are built before showLine() runs, because it walks the panels of every line and would
// meet null pointers otherwise.
LinePage::LinePage (VornSarvelProcessor& p) : Page (p)
{
    for (int line = 0; line < numLines; ++line)
        build (line);
    showLine (0);
}

LinePage::~LinePage() = default;

// Creates one line's sections, views and lamp. The closures stored in the controls take the line
// number by value, since they are called long after this method has returned.
void LinePage::build (int line)
{
    auto& proc = processor;
    auto& panel = panels[(size_t) line];
    const auto letter = letterOf (line);
    // Turns an offset within a line's parameters into the index of that parameter for this line.
    const auto index = [line] (int offset) { return lineIndex (line, offset); };
    const auto value = [&proc, line] (int offset) { return proc.raw[(size_t) lineIndex (line, offset)]->load(); };
    const auto number = [value] (int offset) { return readInt (value (offset)); };

    // SOURCE
    {
        auto section =
            std::make_unique<Section> (proc, "LINE " + letter + "  SOURCE", "LINE " + letter, index (LineParam::on));
        section->addHeader<Chip> (index (LineParam::source)).setSize (110, 22);
        // Only starting names: labelText below replaces them with the names that belong to the
        // chosen source.
        const char* sineNames[] = { "DRIFT", "WARMTH", "CLICK" };
        for (int k = 0; k < 3; ++k)
        {
            // The three character parameters follow one another from char_a, so k selects both the
            // parameter and its text.
            auto& knob = section->addKnob (index (LineParam::char_a + k), sineNames[k], false);
            knob.labelText = [number, k] { return getCharacterName (number (LineParam::source), k); };
            // The first character value is passed along for every knob, so the text of one can
            // depend on the setting of another.
            knob.valueText = [number, value, k] {
                return formatCharacter (number (LineParam::source), k, value (LineParam::char_a + k),
                                        value (LineParam::char_a));
            };
            knob.helpText = [number, k] { return getCharacterHelp (number (LineParam::source), k); };
        }
        section->addKnob (index (LineParam::level), "LEVEL", false);
        section->addKnob (index (LineParam::pan), "PAN", false);
        // The same test puts the alert dot on this line's tab in paint(), so the panel and the tab
        // agree.
        section->warning = [&proc, line] { return lineWhy (proc, line); };
        section->panelNumber = 1;
        panel.source = &keep (std::move (section));
    }

    // PLACE
    {
        auto section = std::make_unique<Section> (proc, "PLACE", "", -1);
        // The addresses of both pills are kept because refresh() dims them according to source and
        // TWIN.
        panel.twinPill = &section->addHeader<Pill> (index (LineParam::twin), "TWIN");
        panel.splitPill = &section->addHeader<Pill> (index (LineParam::split), "SPLIT");
        section->addHeader<Pill> (index (LineParam::lock), "LOCK HZ");
        // Combines the shared RATIO SET with this line's own place number, so the text changes
        // when the set changes even though the knob has not moved.
        const auto ratioText = [&proc, number]
        { return getRatioText (readInt (proc.raw[(size_t) P::ratio_set]->load()), number (LineParam::ratio)); };
        // refresh() addresses these knobs by position: PLACE 0, OCTAVE 1, BEAT 3 and HZ 4. Keep
        // that order when adding one.
        auto& place = section->addKnob (index (LineParam::ratio), "PLACE", false);
        place.labelText = [ratioText] { return "x" + ratioText(); };
        place.valueText = [ratioText, number]
        { return "PLACE " + juce::String (number (LineParam::ratio)) + "  x" + ratioText(); };
        section->addKnob (index (LineParam::octave), "OCTAVE", false);
        section->addKnob (index (LineParam::detune), "DETUNE", false);
        section->addKnob (index (LineParam::beat), "BEAT", false);
        section->addKnob (index (LineParam::hz), "HZ", false);
        section->note = [value]
        {
            if (! readBool (value (LineParam::lock)))
                return juce::String();
            return "LOCKED AT " + hzText (value (LineParam::hz)) + ": THE ROOT AND THE KEYS DON'T MOVE IT";
        };
        section->panelNumber = 2;
        panel.place = &keep (std::move (section));
    }

    // SHAPE
    {
        auto section = std::make_unique<Section> (proc, "SHAPE", "", -1);
        section->addHeader<Segmented> (index (LineParam::curve)).setSize (130, 22);
        // The panel owns the view; the section only holds a plain pointer and has it as a child
        // component.
        panel.shapeView = std::make_unique<ShapeView> (proc, line);
        section->sideView = panel.shapeView.get();
        section->sideWidth = 170;
        section->addAndMakeVisible (*panel.shapeView);
        section->addKnob (index (LineParam::attack), "ATTACK", false);
        section->addKnob (index (LineParam::decay), "DECAY", false);
        section->addKnob (index (LineParam::sustain), "SUSTAIN", false);
        section->addKnob (index (LineParam::release), "RELEASE", false);
        section->panelNumber = 3;
        panel.shape = &keep (std::move (section));
    }

    // FILTER
    {
        auto section = std::make_unique<Section> (proc, "FILTER", "", -1);
        section->addHeader<Chip> (index (LineParam::filter)).setSize (80, 22);
        section->addKnob (index (LineParam::cutoff), "CUTOFF", false);
        section->addKnob (index (LineParam::track), "TRACK", false);
        section->addKnob (index (LineParam::reso), "RESO", false);
        section->addKnob (index (LineParam::drive), "DRIVE", false);
        section->addKnob (index (LineParam::env), "ENV", false);
        section->panelNumber = 4;
        panel.filter = &keep (std::move (section));
    }

    // TIME
    {
        auto section = std::make_unique<Section> (proc, "TIME", "", -1);
        section->addHeader<Segmented> (index (LineParam::play)).setSize (250, 22);
        // Kept so that layoutTime() can show this chip in FOLLOW alone, and the rate chip in both
        // EUCLID and FOLLOW.
        panel.followChip = &section->addHeader<Chip> (index (LineParam::follow));
        panel.followChip->setSize (104, 22);
        panel.followChip->itemText = [] (int i) { return "FOLLOWS " + letterOf (i); };
        panel.rateChip = &section->addHeader<Chip> (index (LineParam::rate));
        panel.rateChip->setSize (72, 22);

        panel.ring = std::make_unique<RingView> (proc, line);
        panel.ring->setTooltip ("EUCLID: drag a step up / down to lock its RATIO (the line walks the set, no notes "
                                "needed); shift-drag to set its LEVEL; double-click to let it go. Every lock is one "
                                "UNDO step.");
        section->sideView = panel.ring.get();
        section->sideWidth = 130;
        section->addAndMakeVisible (*panel.ring);

        // layoutTime() relies on the order STEPS, PULSES, ROTATE, CHANCE.
        section->addKnob (index (LineParam::steps), "STEPS", false);
        auto& pulses = section->addKnob (index (LineParam::pulses), "PULSES", false);
        pulses.valueText = [number]
        {
            // More pulses than steps cannot all have a step of their own: 11 pulses over 8 steps
            // read "11: ALL 8 FIRE", while 8 over 8 read just "8".
            const int s = juce::jmax (number (LineParam::steps), 1);
            const int p = number (LineParam::pulses);
            return s < p ? juce::String (p) + ": ALL " + juce::String (s) + " FIRE" : juce::String (p);
        };
        auto& rotate = section->addKnob (index (LineParam::rotate), "ROTATE", false);
        rotate.valueText = [number]
        {
            const int r = number (LineParam::rotate);
            // At least 1, so that the remainder below never divides by zero.
            const int s = juce::jmax (number (LineParam::steps), 1);
            // In EUCLID a rotation of a full turn or more is also shown wrapped: 11 over 8 steps
            // reads "11 = 3 OF 8". In FOLLOW the plain number stays, as it counts steps of delay
            // there.
            if (number (LineParam::play) == playEuclid && r >= s)
                return juce::String (r) + " = " + juce::String (r % s) + " OF " + juce::String (s);
            return juce::String (r);
        };
        section->addKnob (index (LineParam::prob), "CHANCE", false);
        section->note = [number]
        {
            switch (number (LineParam::play))
            {
                case playDrone:
                    return juce::String ("DRONE: IT SOUNDS ALL THE TIME (HUSH LETS IT GO)");
                case playKeys:
                    return juce::String (
                        "KEYS: IT SOUNDS WHILE A KEY IS HELD (HERE, ON THE POOL, OR YOUR MIDI KEYBOARD)");
                case playEuclid:
                    return juce::String (
                        "EUCLID: PULSES OVER STEPS. DRAG A STEP ON THE RING: LOCK ITS RATIO (SHIFT: ITS LEVEL)");
                case playFollow:
                    return "FOLLOW: IT FIRES WHEN " + letterOf (number (LineParam::follow)) +
                           " FIRES, ROTATE STEPS LATER";
                default:
                    return juce::String();
            }
        };

        // Works on the processor's keyboardState, the same state that the FIELD page's keyboard is
        // given.
        panel.keys = std::make_unique<Keyboard> (proc.keyboardState);
        auto& keys = *panel.keys;
        keys.setUp (14.0f, 36, 96, 48);
        // Added without being made visible; layoutTime() shows it once the mode is KEYS.
        section->addChildComponent (keys);
        section->panelNumber = 5;
        panel.time = &keep (std::move (section));
    }

    // SENDS
    {
        auto section = std::make_unique<Section> (proc, "SENDS", "", -1);
        section->addKnob (index (LineParam::echo_send), "ECHO", false);
        section->addKnob (index (LineParam::space_send), "SPACE", false);
        // The bowl sends are indexed directly by line from a_bowl_send, not through the per-line
        // offsets used for the other two.
        section->addKnob (P::a_bowl_send + line, "BOWL", false);
        section->panelNumber = 6;
        panel.sends = &keep (std::move (section));
    }

    // The lamps belong to the page and not to a panel, so they stay visible whichever line is
    // shown.
    lamps[(size_t) line] = std::make_unique<Light> (proc, index (LineParam::on));
    addAndMakeVisible (*lamps[(size_t) line]);
}

// Changes visibility only. Values, dimming and the TIME layout of the new line follow at the next
// refresh(), since hidden panels are not kept up to date.
void LinePage::showLine (int line)
{
    shownLine = juce::jlimit (0, numLines - 1, line);
    for (int l = 0; l < numLines; ++l)
    {
        const auto& panel = panels[(size_t) l];
        for (auto* section : { panel.source, panel.place, panel.shape, panel.filter, panel.time, panel.sends })
            section->setVisible (l == shownLine);
    }
    // The highlighted tab is painted by the page itself, so it must be drawn again.
    repaint();
}

// Refreshes the shown line's six sections directly, where the other pages call Page::refresh() for
// theirs. The work per tick therefore does not grow with the number of lines.
void LinePage::refresh()
{
    auto& panel = panels[(size_t) shownLine];
    for (auto* section : { panel.source, panel.place, panel.shape, panel.filter, panel.time, panel.sends })
        section->refresh();

    panel.shapeView->repaint();
    panel.ring->repaint();

    const auto value = [this] (int offset) { return processor.raw[(size_t) lineIndex (shownLine, offset)]->load(); };
    const bool locked = readBool (value (LineParam::lock));
    const bool twin = twinApplies (readInt (value (LineParam::source)));
    // SPLIT and BEAT need a source that can have a twin as well as TWIN switched on. With source
    // 1, both stay dimmed even if TWIN is on.
    const bool twinOn = twin && readBool (value (LineParam::twin));
    // Choice 0 counts as no filter, and from choice 1 upwards the knobs are shown at full
    // strength.
    const bool filterOn = value (LineParam::filter) >= 0.5f;

    auto& placeKnobs = panel.place->knobs; // PLACE, OCTAVE, DETUNE, BEAT, HZ
    // LOCK swaps which knobs matter: PLACE and OCTAVE are dimmed while it is on, HZ while it is
    // off.
    dimUnless (placeKnobs[0].get(), ! locked);
    dimUnless (placeKnobs[1].get(), ! locked);
    dimUnless (placeKnobs[4].get(), locked);
    dimUnless (panel.twinPill, twin);
    dimUnless (panel.splitPill, twinOn);
    dimUnless (placeKnobs[3].get(), twinOn);
    for (auto& knob : panel.filter->knobs)
        dimUnless (knob.get(), filterOn);

    const int mode = readInt (value (LineParam::play));
    // Laying out only on a change keeps the ticks cheap. The initial -1 matches no mode, so a
    // panel is laid out the first time its line is refreshed.
    if (mode != panel.mode)
    {
        panel.mode = mode;
        layoutTime (panel);
    }

    // The strip shows the on state, source and warning of every line, and these can change without
    // a click on this page.
    repaint (tabStrip.getIntersection (getLocalBounds()));
}

// Reads panel.mode, so the caller must have stored the mode first. The controls that the mode does
// not use are hidden, not removed.
void LinePage::layoutTime (Panel& panel)
{
    const int m = panel.mode;
    auto& knobs = panel.time->knobs; // STEPS, PULSES, ROTATE, CHANCE
    knobs[0]->setVisible (m == playEuclid);
    knobs[1]->setVisible (m == playEuclid);
    knobs[2]->setVisible (m == playEuclid || m == playFollow);
    knobs[3]->setVisible (m == playEuclid || m == playFollow);
    panel.rateChip->setVisible (m == playEuclid || m == playFollow);
    panel.followChip->setVisible (m == playFollow);
    panel.keys->setVisible (m == playKeys);

    auto& time = *panel.time;
    // Runs after the visibility changes, because setVisible() does not make the parent lay itself
    // out again.
    time.resized();

    // Centred in the room right of the ring, at most 540 wide.
    const int u = juce::jmax (time.getWidth() - 16, 0);
    // Up to 140 on the left is kept clear for the ring. In a panel 800 wide and 250 high, u is
    // 784, rest 644 and kw 520, so the keyboard sits at x 210, y 115 and is 70 high.
    const int left = juce::jmin (u, 140);
    const int rest = u - left;
    const int kw = juce::jmin (rest, 540) - 20;
    const int hh = juce::jmax (time.getHeight() - 50, 12);
    const int kh = juce::jmin (hh, 98);
    panel.keys->setBounds (left + (rest - kw) / 2 + 8, (hh - kh + 16) / 2 + 56, kw, kh - 28);
}

// Gives bounds to the panels of all lines, hidden ones included, so that showLine() never needs a
// layout of its own.
void LinePage::resized()
{
    const int w = getWidth(), h = getHeight();
    tabStrip = { 0, 0, w, juce::jmin (h, 34) };
    const int tw = tabStrip.getWidth() / numLines;
    for (int i = 0; i < numLines; ++i)
        lamps[(size_t) i]->setBounds (tabStrip.getX() + tw * i + 4, tabStrip.getY() + 6, 22, 22);

    // Rows below the strip, each gap and row cut to what remains.
    int y = tabStrip.getBottom();
    // Hands out the next stretch of height and moves y past it, never beyond the bottom. At 600
    // high the rows are 42 to 198, 206 to 378 and 386 to 600; at 180 high the first row ends at
    // 180 and the others are empty.
    const auto take = [&y, h] (int want)
    {
        const int got = juce::jlimit (0, juce::jmax (h - y, 0), want);
        const int top = y;
        y += got;
        return juce::Range<int> (top, top + got);
    };
    take (8);
    const auto row1 = take (156);
    take (8);
    const auto row2 = take (172);
    take (8);
    // Asks for the whole height and is cut to what is left, so the last row fills the page.
    const auto row3 = take (h);

    const int cw = juce::jmin (w, (w - 8) / 2);
    const int gap = juce::jmin (w - cw, 8);
    const int rightX = cw + gap;
    const int rightW = w - rightX;
    // SENDS takes its width first and TIME gets the remainder: at 1000 wide that is 220 for SENDS,
    // a gap of 8 and 772 for TIME.
    const int sendsW = juce::jmin (w, 220);
    const int timeW = (w - sendsW) - juce::jmin (w - sendsW, 8);

    for (auto& panel : panels)
    {
        panel.source->setBounds (0, row1.getStart(), cw, row1.getLength());
        panel.place->setBounds (rightX, row1.getStart(), rightW, row1.getLength());
        panel.shape->setBounds (0, row2.getStart(), cw, row2.getLength());
        panel.filter->setBounds (rightX, row2.getStart(), rightW, row2.getLength());
        panel.time->setBounds (0, row3.getStart(), timeW, row3.getLength());
        panel.sends->setBounds (w - sendsW, row3.getStart(), sendsW, row3.getLength());
        // The keyboard's place depends on the size of the TIME panel, so it is worked out again
        // here. A panel still at -1 has no mode yet and waits for its first refresh().
        if (panel.mode >= 0)
            layoutTime (panel);
    }
}

void LinePage::paint (juce::Graphics& g)
{
    const auto& palette = getPalette (currentSkin());
    // The same division as in resized(), which keeps each lamp inside the tab it belongs to.
    const int tw = tabStrip.getWidth() / numLines;
    const float top = (float) tabStrip.getY(), height = (float) tabStrip.getHeight();
    const auto quiet = vorn::legible::reach (palette.dim, palette.panel, 5.0f);

    for (int i = 0; i < numLines; ++i)
    {
        const float x = (float) (tabStrip.getX() + i * tw);
        const bool shown = i == shownLine;
        const bool on = readBool (processor.raw[(size_t) lineIndex (i, LineParam::on)]->load());

        LookAndFeel::drawField (g, { x, top, (float) (tw - 6), height }, shown);
        if (shown)
        {
            g.setColour (palette.accent);
            g.fillRect (x + 8.0f, (float) tabStrip.getBottom() - 2.0f, (float) (tw - 22), 2.0f);
        }

        // Three strengths: full text colour for the shown line, about 70 percent opacity for a
        // hidden line that is on, and the quiet colour for one that is off.
        g.setColour (shown ? palette.text : (on ? palette.text.withAlpha ((juce::uint8) 0xB2) : quiet));
        g.setFont (LookAndFeel::heading (12.0f));
        // Starts at 30 to clear the lamp, which covers 4 to 26 from the tab's left edge.
        g.drawText ("LINE " + letterOf (i), juce::Rectangle<float> (x + 30.0f, top, 70.0f, height),
                    juce::Justification::centredLeft, true);

        g.setColour (quiet);
        g.setFont (LookAndFeel::font (11.5f));
        // The width left for the source name falls to 0 on tabs of 110 or less, instead of going
        // negative.
        g.drawText (getParamSpec (lineIndex (i, LineParam::source))
                        .choices[readInt (processor.raw[(size_t) lineIndex (i, LineParam::source)]->load())],
                    juce::Rectangle<float> (x + 98.0f, top, (float) juce::jmax (tw - 110, 0), height),
                    juce::Justification::centredLeft, true);

        // Checked for each line, so a problem on a hidden line can be seen from its tab.
        if (lineWhy (processor, i).isNotEmpty())
        {
            g.setColour (palette.alert);
            g.fillEllipse (
                juce::Rectangle<float> (5.0f, 5.0f).withCentre ({ x + (float) tw - 6.0f - 8.0f, top + 8.0f }));
        }
    }
}

void LinePage::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e.mods))
        return;
    if (! tabStrip.contains (e.getPosition()))
        return;
    const int width = juce::jmax (tabStrip.getWidth(), 1); // narrower than 2 counts as 1
    // Multiplies before dividing, so the integer division loses little: in a strip 1000 wide, a
    // click at 180 gives 1080 / 1000 = 1, line B. showLine() clamps the result.
    showLine ((e.x - tabStrip.getX()) * numLines / width);
}

} // namespace vorn::sarvel::ui
