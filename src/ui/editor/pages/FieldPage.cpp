/*
 * Builds and lays out the controls the lines share, then keeps them in step with the processor's
 * parameters. The constructor hands each Section to the page and keeps a plain pointer to it,
 * which resized() and refresh() use. Labels, notes and warnings are closures that read the live
 * parameter values whenever they are called, so no copy of a value is held here. Rows along the
 * top and bottom get their space first, and the lattice takes what remains.
 */
#include "ui/editor/pages/FieldPage.h"

#include "ui/kit/LineStrip.h"

namespace vorn::sarvel::ui
{

FieldPage::FieldPage (VornSarvelProcessor& p) : Page (p), lattice (p), keyboard (p.keyboardState)
{
    auto& proc = processor;
    // Loads the current value at each call. Copies of this closure are stored in the sections and
    // outlive the constructor, so the processor must outlive them.
    const auto value = [&proc] (int index) { return proc.raw[(size_t) index]->load(); };

    keyboard.setUp (16.0f, 24, 108, 36);
    addAndMakeVisible (keyboard);

    // ROOT
    {
        auto section = std::make_unique<Section> (proc, "ROOT", "", -1);
        auto& rootKnob = section->addKnob (P::root, "ROOT", true);
        rootKnob.labelText = [value] { return "ROOT  " + hzText (value (P::root)); };
        section->addKnob (P::fine, "FINE", false);
        section->addKnob (P::glide, "GLIDE", false);
        section->panelNumber = 1;
        // Ownership moves into keep(); the member only remembers the address for later layout.
        root = &keep (std::move (section));
    }

    // RATIO SET
    {
        auto section = std::make_unique<Section> (proc, "RATIO SET", "", -1);
        section->panelNumber = 2;
        section->addHeader<Chip> (P::ratio_set).setSize (130, 22);
        section->addKnob (P::spread, "SPREAD", true);
        section->note = [value]
        {
            // A SPREAD within 0.001 of zero, on either side, counts as none and leaves the note
            // empty.
            return std::abs (value (P::spread)) > 0.001f
                       ? juce::String ("SPREAD BENDS THE SET: ITS RATIOS ARE NOT EXACT NOW")
                       : juce::String();
        };
        ratioSet = &keep (std::move (section));
    }

    // KEYS
    {
        auto section = std::make_unique<Section> (proc, "KEYS", "", -1);
        section->panelNumber = 3;
        section->addHeader<Segmented> (P::keys_mode).setSize (220, 22);
        section->addHeader<Pill> (P::keys_latch, "LATCH");
        section->addKnob (P::bend_range, "BEND", false);
        section->note = [value]
        {
            switch (readInt (value (P::keys_mode)))
            {
                case 0:
                    return juce::String ("C3 PLAYS THE ROOT ITSELF; EVERY LINE KEEPS ITS RATIO");
                case 1:
                    return juce::String ("WHITE KEYS FROM C STRIKE A .. F; BLACK KEYS STRIKE THEM ALL");
                case 2:
                    return juce::String ("C3 = THE 1ST RATIO, C#3 THE 2ND ...: THE SET IS THE KEYBOARD");
                case 3:
                    return juce::String ("THE KEYS LEAVE THE FIELD ALONE; LINES ON PLAY KEYS STILL PLAY");
                default:
                    return juce::String();
            }
        };
        keys = &keep (std::move (section));
    }

    // BOWL
    {
        auto section = std::make_unique<Section> (proc, "BOWL", "BOWL", (int) P::bowl_on);
        section->panelNumber = 5;
        section->addHeader<Chip> (P::bowl_body).setSize (110, 22);
        section->addHeader<Pill> (P::bowl_tuned, "TUNED");
        // The order matters: refresh() takes knobs[0] as RATIO and knobs[1] as HZ, so a knob put
        // before them would be shown and hidden in their place.
        const std::pair<int, const char*> knobs[] = {
            { P::bowl_ratio, "RATIO" },       { P::bowl_hz, "HZ" },         { P::bowl_modes, "MODES" },
            { P::bowl_damp, "RING" },         { P::bowl_bright, "BRIGHT" }, { P::bowl_doublet, "DOUBLET" },
            { P::bowl_position, "POSITION" }, { P::bowl_hammer, "HAMMER" }, { P::bowl_bow, "BOW" },
            { P::bowl_sing, "SING" },         { P::bowl_spread, "SPREAD" }, { P::bowl_space, "SPACE" },
            { P::bowl_level, "LEVEL" },
        };
        for (const auto& [index, label] : knobs)
            section->addKnob (index, label, false);
        section->warning = [value]
        {
            // Tested first, because at level 0 the sends make no difference to the message.
            if (value (P::bowl_level) <= 0.0f)
                return juce::String ("LEVEL 0");
            // One line that is both on and sending is enough to clear the warning. A line that is
            // off with its send at 0.5, next to a lit line with its send at 0, still leaves it
            // standing.
            for (int line = 0; line < numLines; ++line)
                if (readBool (value (lineIndex (line, LineParam::on))) && value (P::a_bowl_send + line) > 0.0f)
                    return juce::String();
            return juce::String ("NO LIT LINE SENDS TO IT (LINE page > SENDS > BOWL)");
        };
        section->note = [value]
        {
            // Built from parts: with BOW at 0.3 and SING at 0 it starts "STRUCK BY EVERY HIT,
            // BOWED; EACH LINE'S".
            juce::String text ("STRUCK BY EVERY HIT");
            if (value (P::bowl_bow) > 0.0f)
                text << ", BOWED";
            if (value (P::bowl_sing) > 0.0f)
                text << ", SUNG INTO";
            return text + "; EACH LINE'S BOWL SEND IS ON ITS LINE PAGE";
        };
        bowl = &keep (std::move (section));
    }

    // Above the Sections.
    addAndMakeVisible (lattice);
}

FieldPage::~FieldPage() = default;

void FieldPage::resized()
{
    const int w = getWidth(), h = getHeight();

    // Each width, height and gap is cut to the room that is left, so a small page shrinks the
    // later parts to nothing instead of giving them negative sizes. At 1000 wide, ROOT spans 0 to
    // 260, RATIO SET 268 to 548, and KEYS starts at 556.
    const int th = juce::jmin (h, 156);
    const int rootW = juce::jmin (w, 260);
    root->setBounds (0, 0, rootW, th);
    int x = rootW;
    x += juce::jmin (w - x, 8);
    const int ratioW = juce::jmin (w - x, 280);
    ratioSet->setBounds (x, 0, ratioW, th);
    x += ratioW;
    x += juce::jmin (w - x, 8);
    keys->setBounds (x, 0, w - x, th);

    // The keyboard along the bottom, BOWL above it, the lattice in what is left between.
    int top = th;
    top += juce::jmin (h - top, 8);
    // Works upwards from the bottom edge. At 600 high the keyboard starts at 552 and BOWL at 394,
    // which leaves the lattice 164 to 386.
    int bottom = h;
    const int keysH = juce::jmin (bottom - top, 48);
    bottom -= keysH;
    keyboard.setBounds (0, bottom, w, keysH);
    bottom -= juce::jmin (bottom - top, 8);
    const int bowlH = juce::jmin (bottom - top, 150);
    bottom -= bowlH;
    bowl->setBounds (0, bottom, w, bowlH);
    bottom -= juce::jmin (bottom - top, 8);
    lattice.setBounds (0, top, w, bottom - top);
}

void FieldPage::refresh()
{
    Page::refresh();
    lattice.repaint();

    const bool tuned = readBool (processor.raw[(size_t) P::bowl_tuned]->load());
    auto& ratio = *bowl->knobs[0];
    auto& hz = *bowl->knobs[1];
    // True when either knob disagrees with TUNED, which includes both being visible. When both are
    // right already, the layout is left alone at this refresh.
    if (ratio.isVisible() != tuned || hz.isVisible() == tuned)
    {
        ratio.setVisible (tuned);
        hz.setVisible (! tuned);
        // Changing a child's visibility does not lay out its parent again, so it is asked for
        // here.
        bowl->resized();
    }
}

} // namespace vorn::sarvel::ui
