/*
 * Lays out and paints a titled panel of knobs, with an optional switch lamp, header controls and
 * side view, and gives it a popup menu to reset or switch it. refresh() polls the switch and the
 * text callbacks and keeps the results in isOn, warningText and noteText; the paint methods draw
 * from these copies, so a change shows only after the next refresh(). resized() lays out by
 * current visibility and refresh() does not call it, so showing or hiding a control needs a new
 * layout. Menu picks reach the parameters through one setValues() call on the processor.
 */
#include "ui/kit/Section.h"

#include "catalogue/SarvelParams.h"
#include "catalogue/SarvelParts.h"
#include "processor/HistoryNames.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

namespace vorn::sarvel::ui
{

Section::Section (VornSarvelProcessor& p, const juce::String& titleText, const juce::String& part, int switchIndex)
    : processor (p), title (titleText), resetPart (part), onIndex (switchIndex)
{
    if (onIndex >= 0)
    {
        lamp = std::make_unique<Light> (processor, onIndex);
        addAndMakeVisible (*lamp);
    }
}

Section::~Section()
{
    // Header controls and knobs go last to first, the order they were made in reversed.
    while (! headerControls.empty())
        headerControls.pop_back();
    lamp.reset();
    while (! knobs.empty())
        knobs.pop_back();
}

// The returned reference stays valid when more knobs are added, because the vector holds pointers
// and only those move. The knob has no bounds until the next resized().
Knob& Section::addKnob (int index, const juce::String& label, bool big)
{
    knobs.push_back (std::make_unique<Knob> (processor, index, label, big));
    auto& knob = *knobs.back();
    addAndMakeVisible (knob);
    return knob;
}

// A Section without a switch counts as on. This reads the live parameter, while isOn holds what
// the last refresh() saw.
bool Section::switchIsOn() const
{
    return onIndex < 0 || processor.raw[(size_t) juce::jlimit (0, numParams - 1, onIndex)]->load() >= 0.5f;
}

void Section::refresh()
{
    for (auto& knob : knobs)
    {
        // Text is compared before it is stored, so a regular refresh() repaints only the knobs
        // whose label has changed.
        auto label = knob->labelText ? knob->labelText() : knob->baseLabel;
        if (label != knob->shownLabel)
        {
            knob->shownLabel = std::move (label);
            knob->repaint();
        }
        if (knob->helpText)
        {
            auto help = knob->helpText();
            if (help != knob->slider.getTooltip())
                knob->slider.setTooltip (help);
        }
    }

    const bool on = switchIsOn();
    if (on != isOn)
    {
        isOn = on;
        // Dimmed, not disabled: the controls of a switched-off Section still work.
        for (auto* child : getChildren())
            if (child != lamp.get())
                child->setAlpha (on ? 1.0f : 0.75f);
        repaint();
    }

    // A callback that is not set counts as empty text, which also clears a line shown earlier.
    auto warningNow = warning ? warning() : juce::String();
    auto noteNow = note ? note() : juce::String();
    if (warningNow != warningText || noteNow != noteText)
    {
        warningText = std::move (warningNow);
        noteText = std::move (noteNow);
        repaint();
    }
}

void Section::resized()
{
    const int w = getWidth(), h = getHeight();
    const bool noche = getPalette (currentSkin()).noche;

    if (lamp != nullptr)
        lamp->setBounds (noche ? 35 : 10, noche ? 6 : 10, 22, 22);

    // Header controls are placed from the right edge inward, the last one outermost, with 6 px
    // between them. At w = 300 a 56 px control spans 232 to 288 and the next one ends at 226.
    // Hidden controls leave no gap.
    int x = w - 12;
    for (auto it = headerControls.rbegin(); it != headerControls.rend(); ++it)
    {
        auto& control = **it;
        if (! control.isVisible())
            continue;

        // A text button is measured from its current text at each layout; other controls keep the
        // width they already have, or get 56 px if they have none.
        int width = control.getWidth() > 0 ? control.getWidth() : 56;
        if (auto* button = dynamic_cast<juce::TextButton*> (&control))
            width = juce::jmax ((int) LookAndFeel::font (12.5f).getStringWidthFloat (button->getButtonText()), 22) + 22;

        control.setBounds (x - width, 10, width, 22);
        x -= width + 6;
    }

    int avail = juce::jmax (w - 16, 0);
    const int hh = juce::jmax (h - 40, 12);
    int x0 = 8;
    if (sideView != nullptr)
    {
        // The side view takes its width off the knob area. It ends at sw + 2 and the knobs start
        // at sw + 8, which leaves 6 px between them.
        const int sw = juce::jmin (avail, sideWidth);
        sideView->setBounds (14, 48, juce::jmax (sw - 12, 0), juce::jmax (h - 40, 16) - 16);
        x0 = sw + 8;
        avail -= sw;
    }

    const int areaHeight = hh - 12;
    const int n = (int) knobs.size();
    if (columns > 0)
    {
        // Hidden knobs keep their cells, so a mode's knobs stay where the hand expects them.
        if (n == 0)
            return;
        // Rounds up so that a part-filled last row counts: 7 knobs in 3 columns need 3 rows. The
        // return above for no knobs keeps rows from being 0 in the division below.
        const int rows = (n + columns - 1) / columns;
        const int cellW = avail / columns, cellH = areaHeight / rows;
        for (int i = 0; i < n; ++i)
            knobs[(size_t) i]->setBounds (x0 + cellW * (i % columns), 46 + cellH * (i / columns), cellW, cellH);
        return;
    }

    int visible = 0;
    for (auto& knob : knobs)
        visible += knob->isVisible() ? 1 : 0;
    if (visible == 0)
        return;

    // Without fixed columns, the visible knobs share the width equally in one row. Whole-pixel
    // division can leave a rest at the right: 284 px for 3 knobs gives 94 each and 2 unused.
    const int cell = avail / visible;
    int remaining = avail;
    int kx = x0;
    for (auto& knob : knobs)
    {
        if (! knob->isVisible())
            continue;
        const int width = juce::jmin (remaining, cell);
        knob->setBounds (kx, 46, width, areaHeight);
        kx += width;
        remaining -= width;
    }
}

juce::String Section::nocheLabel() const
{
    // Panel 3 shows as "03" before its title; a number below 1 means the panel is not numbered.
    if (panelNumber >= 1)
        return juce::String (panelNumber).paddedLeft ('0', 2) + " " + title;
    return title;
}

void Section::paint (juce::Graphics& g)
{
    const auto& p = getPalette (currentSkin());
    const auto bounds = getLocalBounds().toFloat();
    const int w = getWidth();
    const auto secondary = vorn::legible::reach (p.dim, p.panel, 5.0f);

    if (p.noche)
    {
        LookAndFeel::drawNochePanel (g, bounds, nocheLabel(), isOn, lamp != nullptr ? 50.0f : 26.0f);
    }
    else
    {
        LookAndFeel::drawPanel (g, bounds, 10.0f, {});
        const int titleX = lamp != nullptr ? 34 : 16;
        if (p.dark)
        {
            if (lamp == nullptr)
            {
                g.setColour (p.accent);
                g.fillRect (16, 19, 4, 4);
            }
            g.setColour (p.text.withAlpha ((juce::uint8) (isOn ? 0xBF : 0x66)));
            g.setFont (LookAndFeel::heading (11.0f));
            if (lamp != nullptr)
                g.drawText (title, 34, 10, 260, 22, juce::Justification::centredLeft, true);
            else
                g.drawText (title, 27, 10, 249, 22, juce::Justification::centredLeft, true);
        }
        else
        {
            g.setColour (secondary);
            g.setFont (LookAndFeel::font (13.5f));
            g.drawText (title, titleX, 10, 260, 22, juce::Justification::centredLeft, true);
        }
    }

    if (! isOn)
    {
        g.setColour (secondary);
        g.setFont (LookAndFeel::font (11.0f));
        g.drawText ("OFF  (SETTINGS KEPT)", 16, 31, w - 32, 14, juce::Justification::centredLeft, true);
    }
}

// Drawn after the children so that header controls or knobs cannot cover the line. A warning takes
// precedence over a note, which shows only when there is no warning.
void Section::paintOverChildren (juce::Graphics& g)
{
    // The OFF line takes this place while the Section is off.
    if (! isOn)
        return;

    const auto& p = getPalette (currentSkin());
    if (warningText.isNotEmpty())
        g.setColour (p.alert);
    else if (noteText.isNotEmpty())
        g.setColour (p.accent.withAlpha ((juce::uint8) 0xD9));
    else
        return;

    // A long text is squeezed to as little as 70 % of its width to stay on the single line.
    g.setFont (LookAndFeel::font (11.0f));
    g.drawFittedText (warningText.isNotEmpty() ? warningText : noteText, 16, 31, getWidth() - 32, 14,
                      juce::Justification::centredLeft, 1, 0.7f);
}

juce::PopupMenu Section::buildMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader (title);
    if (onIndex >= 0)
        menu.addItem (2, switchIsOn() ? "TURN OFF  (every setting stays)" : "TURN ON");
    menu.addItem (1, "RESET " + title + "  (back to the start; UNDO takes it back)");
    return menu;
}

void Section::mouseDown (const juce::MouseEvent& e)
{
    if (! isPopupClick (e.mods) || title.isEmpty())
        return;

    // The pick arrives later, when the Section may be gone, hence the safe pointer. wasOn is taken
    // as the menu opens, so the pick does what its item said even if the switch has changed since.
    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                               [safe = juce::Component::SafePointer<Section> (this), wasOn = switchIsOn()] (int id)
                               {
                                   if (safe != nullptr)
                                       safe->menuResult (id, wasOn);
                               });
}

void Section::menuResult (int id, bool wasOn)
{
    // Read at the time of the pick, so that changes made while the menu was open are not written
    // back to older values.
    auto values = processor.currentValues();
    juce::String label;

    if (id == 1)
    {
        std::vector<int> indices;
        if (resetPart.isEmpty())
        {
            // Without a named part, the reset covers the parameters of the controls inside this
            // Section, including hidden ones, as the search does not look at visibility.
            collectParams (*this, indices);
        }
        else
        {
            for (const auto& part : getResetParts())
            {
                if (part.name == resetPart)
                {
                    indices = part.indices;
                    break;
                }
            }
        }

        // Indices outside the parameter range are skipped, since they may come from a component
        // property and would write past the values.
        for (int index : indices)
            if (juce::isPositiveAndBelow (index, numParams))
                values[(size_t) index] = getParamSpec (index).defaultValue;
        label = "RESET  " + title;
    }
    else if (id == 2 && onIndex >= 0)
    {
        values[(size_t) onIndex] = wasOn ? 0.0f : 1.0f;
        label = title + (wasOn ? "  OFF" : "  ON");
    }
    else
    {
        // A menu closed without a pick reports 0 and ends here, before anything is written or
        // named in the history.
        return;
    }

    processor.setValues (values, HistoryNames::name (label));
}

// Walks the component and everything nested in it, parents before children, and appends each
// parameter index found in a "vornParam" property. An index already in the list is not added
// again, so two controls on one parameter count once, and a caller may gather several components
// into one list.
void collectParams (const juce::Component& component, std::vector<int>& list)
{
    if (const auto* property = component.getProperties().getVarPointer ("vornParam"))
    {
        const int index = (int) *property;
        if (std::find (list.begin(), list.end(), index) == list.end())
            list.push_back (index);
    }
    for (auto* child : component.getChildren())
        collectParams (*child, list);
}

} // namespace vorn::sarvel::ui
