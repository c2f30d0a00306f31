/*
 * Binds the kit's controls to the processor's parameters and paints them in the palette of the
 * current skin. Input mostly travels through a JUCE attachment to the parameter, and a change from
 * the host or elsewhere comes back through the same attachment, which updates the control and
 * repaints it. The STOP key has no attachment: it writes its parameter or wakes the engine itself,
 * and relies on the editor to correct its state. Every control stores its parameter index as the
 * midiTarget and vornParam properties, and popup clicks pass without changing a value.
 */
#include "ui/kit/Controls.h"

#include "catalogue/SarvelParams.h"
#include "catalogue/SarvelTexts.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

#include <cmath>

namespace vorn::sarvel::ui
{

namespace
{
// Looked up again at each paint, so a skin change shows at the next repaint without the controls
// keeping any colours.
const Palette& palette()
{
    return getPalette (currentSkin());
}

juce::Colour secondary (const Palette& p)
{
    return vorn::legible::reach (p.dim, p.panel, 5.0f);
}

// Sets a parameter to a real value as one host gesture of its own.
void setAsGesture (juce::RangedAudioParameter& parameter, float value)
{
    // The begin and end calls bracket the change so that a host can record it as one touch. The
    // host side works in 0 to 1, hence the conversion from the real value.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    parameter.endChangeGesture();
}

juce::RangedAudioParameter& parameterOf (VornSarvelProcessor& processor, int index)
{
    // An index out of range is clamped to the first or last parameter, so the reference always
    // comes from a valid slot number.
    return *processor.params[(size_t) juce::jlimit (0, numParams - 1, index)];
}

juce::String choiceName (const juce::StringArray& names, int i)
{
    return juce::isPositiveAndBelow (i, names.size()) ? names[i] : juce::String();
}
} // namespace

void markLearnable (juce::Component& control, int index)
{
    control.getProperties().set ("midiTarget", index);
    control.getProperties().set ("vornParam", index);
    // Only controls that can hold a tooltip get the help text; the two properties are set on any
    // component.
    if (auto* tip = dynamic_cast<juce::SettableTooltipClient*> (&control))
        tip->setTooltip (getHelp (index));
}

//==================================================================================================
Knob::Knob (VornSarvelProcessor& p, int index, const juce::String& label, bool isBig)
    : processor (p), paramIndex (index), baseLabel (label), shownLabel (label), big (isBig)
{
    const auto& spec = getParamSpec (index);
    parameter = &parameterOf (processor, index);

    getProperties().set ("midiTarget", index);
    getProperties().set ("vornParam", index);

    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The angles run clockwise from the top: 1.25 pi is 225 degrees, at the lower left, and 2.75
    // pi comes round to 135, at the lower right. That leaves a sweep of 270 degrees, and true
    // stops the drag at its ends.
    slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
    // Pixels of drag for the full range, so a big knob moves more finely than a small one.
    slider.setMouseDragSensitivity (big ? 320 : 220);
    slider.getProperties().set ("bipolar", spec.min < 0.0f);
    slider.setPopupDisplayEnabled (false, false, nullptr);
    // The slider covers part of the knob and takes the mouse there, so the knob listens to it in
    // order to repaint when hovering starts or ends.
    slider.addMouseListener (this, false);
    // The value can be on show under the knob, so each change of it has to redraw the knob and not
    // just the slider.
    slider.onValueChange = [this] { repaint(); };
    addAndMakeVisible (slider);

    // Declared after the slider, the attachment is destroyed before it and can still unregister
    // from a living slider. Keep that member order.
    attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, spec.id, slider);
    // Set after the attachment, which installs its own double-click value without the alt-click.
    slider.setDoubleClickReturnValue (true, spec.defaultValue, juce::ModifierKeys::altModifier);
    slider.setTooltip (getHelp (index));
}

Knob::~Knob()
{
    slider.removeMouseListener (this);
}

void Knob::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}
void Knob::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void Knob::resized()
{
    const int w = getWidth(), h = getHeight();
    const int s4 = big ? 0 : 4;
    // The dial takes the largest square that leaves 10 pixels of width and room for the text line,
    // up to its limit. A small knob of 64 by 80 gives min (54, 54, 58) = 54, placed at x 5 and y
    // (84 - 54 - 22) / 2 = 4. It ends at 58, and the 16 pixel text line from 59 still fits.
    const int size = juce::jmin (big ? 80 : 54, w - 10, h + s4 - 26);
    slider.setBounds (w / 2 - size / 2, (h + s4 - size - 22) / 2, size, size);
}

bool Knob::isHovered() const
{
    return slider.isMouseOverOrDragging();
}

juce::String Knob::currentText (bool hovered) const
{
    // Learning comes before everything else, hovered or not, so the prompt stays while the user
    // reaches for the hardware. currentTextColour tests in the same order, which keeps text and
    // colour in step.
    if (processor.midiMap != nullptr && processor.midiMap->learnTarget.load() == paramIndex)
        return "MOVE A CONTROL";
    if (! hovered)
        return shownLabel;
    // A provider replaces the parameter's own text completely, including the unit added below.
    if (valueText)
        return valueText();

    auto text = parameter->getCurrentValueAsText();
    if (getParamSpec (paramIndex).kind == Int)
        text << " " << parameter->getLabel();
    return text;
}

juce::Colour Knob::currentTextColour (bool hovered) const
{
    const auto& p = palette();
    if (processor.midiMap != nullptr && processor.midiMap->learnTarget.load() == paramIndex)
        return p.accent;
    if (hovered)
        return p.text;
    return big ? p.text.withAlpha ((juce::uint8) 0xD9) : secondary (p);
}

juce::String Knob::badgeText() const
{
    if (processor.midiMap == nullptr)
        return {};
    // The first link in the map's order wins, whatever its source.
    for (const auto& link : processor.midiMap->getLinks())
        if (link.target == paramIndex)
            return "CC " + juce::String (link.number);
    return {};
}

void Knob::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const auto& p = palette();

    const bool hovered = isHovered();
    g.setColour (currentTextColour (hovered));
    g.setFont (LookAndFeel::font (big ? 15.5f : 12.5f));
    // The trim drops the space that currentText leaves behind when an Int parameter has an empty
    // unit label.
    g.drawFittedText (currentText (hovered).trim(), { 0, slider.getBottom() + 1, w, big ? 20 : 16 },
                      juce::Justification::centredTop, 1, 0.75f);

    const auto badge = badgeText();
    if (badge.isNotEmpty())
    {
        g.setColour (p.accent.withAlpha ((juce::uint8) 0xCC));
        g.setFont (LookAndFeel::font (10.0f));
        // The badge sits at the dial's upper right corner but is pulled left to stay inside the
        // knob. At a width of 64 with the dial ending at 59, min (30, 55) puts its 34 pixels at 30
        // to 64.
        g.drawText (badge, juce::jmin (w - 34, slider.getRight() - 4), juce::jmax (slider.getY(), 4) - 4, 34, 12,
                    juce::Justification::centredLeft, true);
    }
}

//==================================================================================================
HushKey::HushKey (VornSarvelProcessor& p) : Learnable<juce::Button> ("STOP"), processor (p)
{
    markLearnable (*this, hush);
}

// A click has three outcomes. With HUSH on it turns HUSH off; with HUSH off and the engine stopped
// it only asks the engine to release; otherwise it turns HUSH on. The parameter is tested first,
// so a stopped engine with HUSH on is handled by clearing HUSH.
void HushKey::clicked()
{
    auto& parameter = parameterOf (processor, hush);
    if (processor.raw[hush]->load() >= 0.5f)
        setAsGesture (parameter, 0.0f);
    else if (processor.engine.meters.stopped.load())
        processor.engine.releaseRequest.exchange (true); // wakes a stopped instrument; HUSH stays off
    else
        setAsGesture (parameter, 1.0f);

    // Shown at once; the editor's next tick sets the true state.
    setToggleState (! getToggleState(), juce::dontSendNotification);
}

void HushKey::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& p = palette();
    const float w = (float) getWidth(), h = (float) getHeight();
    const bool on = getToggleState();

    const juce::Rectangle<float> body (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));
    const float corner = (p.noche || p.paraiso) ? 1.0f : (p.dark ? 3.0f : body.getHeight() / 2.0f);

    // The alert look is left for one case: sound can be stopped now, with the key off and some
    // line on DRONE. Without such a line the ink is dimmed whether the key is on or off.
    const bool lit = on || ! droneLine;
    const juce::Colour ink =
        droneLine ? (on ? (highlighted ? p.text : p.accent) : p.alert) : p.dim.withAlpha ((juce::uint8) 0x80);

    if (! lit)
    {
        g.setColour (p.alert.withAlpha ((juce::uint8) (down ? 0xBF : highlighted ? 0x52 : 0x38)));
        g.fillRoundedRectangle (body, corner);
        g.setColour (ink);
        g.drawRoundedRectangle (body, corner, 1.4f);
    }
    else
    {
        if (down)
        {
            g.setColour (p.accent.withAlpha ((juce::uint8) 0x33));
            g.fillRoundedRectangle (body, corner);
        }
        g.setColour (ink);
        g.drawRoundedRectangle (body, corner, 1.0f);
    }

    // The symbol has a slot of up to 10 pixels after a 7.5 pixel margin, and keeps its full size
    // when the slot shrinks. At a width of 20 the slot is 5, so x0 becomes 7.5 - 2.5 = 5 and the
    // symbol stays centred on the slot.
    const float s = juce::jmin (juce::jmax (w - 15.0f, 0.0f), 10.0f);
    const float x0 = 7.5f + (s - 10.0f) / 2.0f, y0 = (h - 10.0f) / 2.0f;
    g.setColour (ink);
    if (on)
    {
        juce::Path triangle;
        triangle.addTriangle (x0 + 1.0f, y0, x0 + 1.0f, y0 + 10.0f, x0 + 10.0f, y0 + 5.0f);
        g.fillPath (triangle);
    }
    else
    {
        g.fillRect (x0 + 0.5f, y0 + 0.5f, 9.0f, 9.0f);
    }

    const juce::String word = on ? "DRONE" : "STOP";
    // What remains after both margins and the slot goes first to a gap of up to 5 pixels, then to
    // the word. A width of 60 gives 45 - 10 = 35, so a gap of 5 and 30 for the word; the clamps
    // keep a very narrow key from producing a negative width.
    const float room = juce::jmax (w - 15.0f, 0.0f) - s;
    const float gap = juce::jmin (room, 5.0f);
    const float width = room - gap;

    // The heading steps down by half a point until the word fits; 9 is the floor.
    auto font = LookAndFeel::heading (13.0f);
    if (font.getStringWidthFloat (word) > width)
    {
        bool fits = false;
        for (float size = 12.5f; size >= 9.5f; size -= 0.5f)
        {
            font = LookAndFeel::heading (size);
            if (font.getStringWidthFloat (word) <= width)
            {
                fits = true;
                break;
            }
        }
        if (! fits)
            font = LookAndFeel::heading (9.0f);
    }

    g.setFont (font);
    // A word still too wide at the smallest heading may be squeezed here to three quarters of its
    // width.
    g.drawFittedText (word, juce::roundToInt (7.5f + s + gap), 0, juce::roundToInt (width), juce::roundToInt (h - 1.0f),
                      juce::Justification::centredLeft, 1, 0.75f);
}

//==================================================================================================
Light::Light (VornSarvelProcessor& processor, int index) : Learnable<juce::Button> ("on")
{
    getProperties().set ("midiTarget", index);
    // The attachment writes the button's toggle state on a click, so the click has to flip that
    // state first; without this the parameter would never change.
    setClickingTogglesState (true);
    getProperties().set ("vornParam", index);
    setTooltip (getHelp (index));
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processor.apvts, getParamSpec (index).id, *this);
}

Light::~Light() = default;

void Light::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto& p = palette();
    const bool on = getToggleState();
    // The corner of a 10 pixel square centred in the button, from which each skin's shapes are
    // offset. Some reach beyond it: the lit halo further down spans 16 pixels, and a smaller
    // button would clip it.
    const float x0 = ((float) getWidth() - 10.0f) / 2.0f, y0 = ((float) getHeight() - 10.0f) / 2.0f;

    if (p.noche)
    {
        const juce::Rectangle<float> box (x0 - 2.0f, y0 - 2.0f, 14.0f, 14.0f);
        const juce::Rectangle<float> dot (x0 + 3.0f, y0 + 3.0f, 4.0f, 4.0f);
        if (on)
        {
            g.setColour (p.accent.withAlpha ((juce::uint8) 0xD9));
            g.fillRoundedRectangle (box, 2.5f);
            // When lit, the dot is a dark hole in the accent box; when off, the colours swap roles
            // and a faint accent dot sits in the well.
            g.setColour (p.well);
            g.fillEllipse (dot);
        }
        else
        {
            g.setColour (highlighted ? p.field.brighter (0.06f) : p.well);
            g.fillRoundedRectangle (box, 2.5f);
            g.setColour (highlighted ? p.text.withAlpha ((juce::uint8) 0x73) : p.edge.brighter (0.15f));
            g.drawRoundedRectangle (box, 2.5f, 1.0f);
            g.setColour (p.accent.withAlpha ((juce::uint8) 0x66));
            g.fillEllipse (dot);
        }
        return;
    }

    if (p.paraiso)
    {
        const juce::Rectangle<float> box (x0 + 0.5f, y0 + 0.5f, 9.0f, 9.0f);
        g.setColour (p.ground.withAlpha ((juce::uint8) 0xCC));
        g.fillRect (box);
        g.setColour (on ? p.accent.withAlpha ((juce::uint8) 0xE6)
                        : p.text.withAlpha ((juce::uint8) (highlighted ? 0x99 : 0x52)));
        g.drawRect (box, 0.8f);
        if (on)
        {
            g.setColour (p.accent.withAlpha ((juce::uint8) 0x4C));
            g.fillRect (x0 + 1.0f, y0 + 1.0f, 8.0f, 8.0f);
            g.setColour (p.accent.brighter (0.4f));
            g.fillRect (x0 + 3.0f, y0 + 3.0f, 4.0f, 4.0f);
        }
        return;
    }

    const juce::Rectangle<float> lamp (x0, y0, 10.0f, 10.0f);
    if (on)
    {
        g.setColour (p.accent.withAlpha ((juce::uint8) 0x40));
        g.fillRoundedRectangle (x0 - 3.0f, y0 - 3.0f, 16.0f, 16.0f, 3.0f);
        g.setColour (p.accent);
        g.fillRoundedRectangle (lamp, 2.0f);
    }
    else
    {
        g.setColour (p.well);
        g.fillRoundedRectangle (lamp, 2.0f);
        g.setColour (highlighted ? p.text : p.dim);
        g.drawRoundedRectangle (lamp, 2.0f, 1.0f);
    }
}

//==================================================================================================
Pill::Pill (VornSarvelProcessor& processor, int index, const juce::String& buttonText)
    : Learnable<juce::TextButton> (buttonText)
{
    getProperties().set ("midiTarget", index);
    setClickingTogglesState (true);
    // The look and feel picks its drawing by this property, as Pill has no paint code of its own.
    getProperties().set ("style", "pill");
    getProperties().set ("vornParam", index);
    setTooltip (getHelp (index));
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processor.apvts, getParamSpec (index).id, *this);
}

Pill::~Pill() = default;

//==================================================================================================
ChoiceControl::ChoiceControl (VornSarvelProcessor& processor, int index)
    : parameter (&parameterOf (processor, index)), attachment (
                                                       *parameter,
                                                       [this] (float value)
                                                       {
                                                           // The attachment passes the real value, which for a
                                                           // choice parameter is its index. This is the one
                                                           // place that sets selected, so clicks, undo and host
                                                           // automation all end here.
                                                           selected = readInt (value);
                                                           repaint();
                                                       },
                                                       &processor.undoManager),
      choiceNames (getParamSpec (index).choices)
{
    // Called in the body because selected is declared after the attachment: an update during the
    // attachment's construction would be overwritten by selected's initial 0.
    attachment.sendInitialUpdate();
    markLearnable (*this, index);
}

ChoiceControl::~ChoiceControl() = default;

//==================================================================================================
Chip::Chip (VornSarvelProcessor& processor, int index) : ChoiceControl (processor, index) {}

Chip::~Chip() = default;

juce::String Chip::textOf (int i) const
{
    return itemText ? itemText (i) : choiceName (choiceNames, i);
}

juce::PopupMenu Chip::buildMenu() const
{
    juce::PopupMenu menu;
    for (int i = 0; i < choiceNames.size(); ++i)
        menu.addItem (i + 1, textOf (i), true, i == selected);
    return menu;
}

void Chip::menuResult (int id)
{
    if (id >= 1)
        attachment.setValueAsCompleteGesture ((float) (id - 1));
}

void Chip::mouseDown (const juce::MouseEvent& e)
{
    // ChoiceControl does not derive from Learnable, so its subclasses must turn popup clicks away
    // themselves.
    if (isPopupClick (e.mods))
        return;

    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (getWidth()),
                               [safe = juce::Component::SafePointer<Chip> (this)] (int id)
                               {
                                   if (safe != nullptr)
                                       safe->menuResult (id);
                               });
}

void Chip::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}
void Chip::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void Chip::paint (juce::Graphics& g)
{
    const auto& p = palette();
    const float w = (float) getWidth(), h = (float) getHeight();

    LookAndFeel::drawField (g, { 0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f) }, isMouseOver());

    // isEnabled is false when any parent is disabled too.
    g.setColour (isEnabled()
                     ? p.text
                     : vorn::legible::reach (p.dim.withAlpha ((juce::uint8) 0xFF).interpolatedWith (p.panel, 0.35f),
                                             p.panel, 3.0f));
    g.setFont (LookAndFeel::font (12.5f));
    // The text keeps 8 pixels free on the left and 17 on the right for the arrow. At a width of
    // 100 it ends at 83, and the arrow spans 85.5 to 92.5.
    g.drawFittedText (textOf (selected), 8, 0, juce::jmax (getWidth() - 25, 0), getHeight(),
                      juce::Justification::centred, 1, 0.8f);

    const float t = (getWidth() > 16 ? w - 8.0f : 8.0f) - 3.0f, u = h / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (t - 3.5f, u - 1.5f, t + 3.5f, u - 1.5f, t, u + 2.5f);
    g.setColour (p.dim);
    g.fillPath (arrow);
}

//==================================================================================================
Segmented::Segmented (VornSarvelProcessor& processor, int index) : ChoiceControl (processor, index) {}

Segmented::~Segmented() = default;

int Segmented::segmentAt (int x) const noexcept
{
    const int n = choiceNames.size();
    // Multiplying before the integer division keeps the split even. With 3 choices over 90 pixels,
    // x 29 gives 87 / 90 = 0, x 30 gives 1, and x 90 gives 3, which is clamped to 2. A width of
    // zero divides by 1 instead.
    return juce::jlimit (0, juce::jmax (n - 1, 0), n * x / juce::jmax (getWidth(), 1));
}

void Segmented::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e.mods) || choiceNames.isEmpty())
        return;
    attachment.setValueAsCompleteGesture ((float) segmentAt (e.x));
}

void Segmented::paint (juce::Graphics& g)
{
    const auto& p = palette();
    const int n = choiceNames.size();
    const float W = juce::jmax ((float) getWidth() - 1.0f, 0.0f), H = juce::jmax ((float) getHeight() - 1.0f, 0.0f);
    // The body is one pixel narrower than the control, so that outlines centred on half pixels
    // stay inside. With 3 choices and a width of 91, a segment is 30 wide and choice 1 starts at
    // 30.5. An empty list counts as one segment here to avoid dividing by zero.
    const float segW = W / (float) juce::jmax (n, 1);
    const float selX = (float) selected * segW + 0.5f;
    const juce::Rectangle<float> body (0.5f, 0.5f, W, H);
    const juce::Rectangle<float> inset (selX + 1.0f, 1.5f, juce::jmax (segW - 2.0f, 0.0f), juce::jmax (H - 2.0f, 0.0f));

    juce::Colour chosen;
    // noche and paraiso are tested before dark, so either wins if dark is set too. Each branch
    // also sets chosen to suit what it paints behind the selected name: the well colour on a
    // strong accent fill, a brighter ink on a faint one.
    if (p.noche)
    {
        LookAndFeel::drawField (g, body, false);
        g.setColour (p.accent.withAlpha ((juce::uint8) 0xD9));
        g.fillRoundedRectangle (inset, 2.5f);
        chosen = p.well;
    }
    else if (p.paraiso)
    {
        LookAndFeel::drawField (g, body, false);
        g.setColour (p.text.withAlpha ((juce::uint8) 0x29));
        for (int i = 1; i < n; ++i)
            g.fillRect ((float) i * segW + 0.1f, 4.5f, 0.8f, H - 8.0f);
        g.setColour (p.accent.withAlpha ((juce::uint8) 0x1F));
        g.fillRect (inset);
        g.setColour (p.accent);
        g.fillRect (selX + 3.0f, H - 2.0f, segW - 6.0f, 1.5f);
        chosen = p.text;
    }
    else if (p.dark)
    {
        LookAndFeel::drawField (g, body, false);
        const juce::Rectangle<float> segment (selX, 0.5f, segW, H);
        g.setColour (p.accent.withAlpha ((juce::uint8) 0x2E));
        g.fillRoundedRectangle (segment, 3.0f);
        g.setColour (p.accent);
        g.drawRoundedRectangle (segment, 3.0f, 1.2f);
        chosen = p.accent;
    }
    else
    {
        g.setColour (p.field);
        g.fillRoundedRectangle (body, H / 2.0f);
        g.setColour (p.accent);
        g.fillRoundedRectangle ({ selX, 0.5f, segW, H }, H / 2.0f);
        chosen = p.well;
    }

    const auto others = secondary (p);
    g.setFont (LookAndFeel::font (12.0f));
    // The names come last so that they lie over the fills.
    for (int i = 0; i < n; ++i)
    {
        g.setColour (i == selected ? chosen : others);
        g.drawFittedText (choiceNames[i], juce::roundToInt ((float) i * segW + 0.5f), 0, juce::roundToInt (segW),
                          juce::roundToInt (H), juce::Justification::centred, 1, 0.75f);
    }
}

} // namespace vorn::sarvel::ui
