/*
 * Draws JUCE's on-screen MIDI keyboard in the colours of the current skin. setUp sets the key size
 * and range and turns the base class's white fill, separators and shadow transparent, leaving the
 * look to drawWhiteNote and drawBlackNote. Both fetch the palette on each call, so a new skin
 * shows at the next repaint, and both split into flat outlined keys for paraiso and rounded keys
 * for the rest.
 */
#include "ui/kit/Keyboard.h"

#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

namespace vorn::sarvel::ui
{

Keyboard::Keyboard (juce::MidiKeyboardState& keyState)
    : juce::MidiKeyboardComponent (keyState, juce::MidiKeyboardComponent::horizontalKeyboard)
{
}

Keyboard::~Keyboard() = default;

void Keyboard::setUp (float keyWidth, int lowestNote, int highestNote, int lowestVisibleKey)
{
    setKeyWidth (keyWidth);
    setAvailableRange (lowestNote, highestNote);
    // Comes after the range, because the base class limits this key to the range in force.
    setLowestVisibleKey (lowestVisibleKey);
    setColour (juce::MidiKeyboardComponent::whiteNoteColourId, juce::Colours::transparentBlack);
    setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, juce::Colours::transparentBlack);
    setColour (juce::MidiKeyboardComponent::shadowColourId, juce::Colours::transparentBlack);
    // The base class can play notes from the computer keyboard; without focus it leaves those keys
    // to others.
    setWantsKeyboardFocus (false);
}

void Keyboard::drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                              juce::Colour, juce::Colour)
{
    const auto& palette = getPalette (currentSkin());
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (palette.paraiso)
    {
        const juce::Rectangle<float> key (x + 1.0f, y + 0.5f, w - 2.0f, juce::jmax (h - 1.0f, 0.0f));
        g.setColour (palette.ground.withAlpha ((juce::uint8) 0xB8));
        g.fillRect (key);
        if (isDown)
        {
            // A translucent accent over the ground fill. Each branch also leaves its colour set
            // for the outline drawn after it.
            g.setColour (palette.accent.withAlpha ((juce::uint8) 0x47));
            g.fillRect (key);
            g.setColour (palette.accent);
        }
        else
        {
            g.setColour (palette.text.withAlpha ((juce::uint8) (isOver ? 0x8C : 0x42)));
        }
        g.drawRect (key, 0.8f);
    }
    else
    {
        // Down is tested first, so a held key under the pointer shows as held.
        if (isDown)
            g.setColour (palette.accent);
        else if (isOver)
            g.setColour (palette.raised.darker (0.3f));
        else
            g.setColour (palette.field.brighter (palette.dark ? 0.16f : 0.12f));
        // Drawn 4 px taller than the key so that only its bottom corners are rounded on screen.
        g.fillRoundedRectangle (x + 1.0f, y - 4.0f, w - 2.0f, h + 4.0f, 3.0f);
    }

    // Multiples of 12 are the Cs. With middle C counted as octave 3, note 60 reads C3 and note 36
    // reads C1. A held key drops its label.
    if (note % 12 == 0 && ! isDown)
    {
        const juce::Rectangle<float> key (x + 1.0f, y, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h, 0.0f));
        g.setColour (vorn::legible::reach (palette.dim, palette.panel, 5.0f));
        g.setFont (LookAndFeel::font (10.5f));
        // The label takes the bottom 14 units: a key 60 high is trimmed by 46, and one shorter
        // than 14 is used whole.
        g.drawText (juce::MidiMessage::getMidiNoteName (note, true, true, 3),
                    key.withTrimmedTop (key.getHeight() - juce::jmin (h, 14.0f)), juce::Justification::centred, false);
    }
}

void Keyboard::drawBlackNote (int, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                              juce::Colour)
{
    const auto& palette = getPalette (currentSkin());
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // Serves both styles as a surround slightly wider than the key, which parts it from the white
    // keys beneath.
    g.setColour (palette.ground);
    if (palette.paraiso)
    {
        g.fillRect (x - 1.0f, y - 1.0f, w + 2.0f, h + 1.0f);
        g.setColour (isDown ? palette.accent.withAlpha ((juce::uint8) 0x80) : palette.well);
        g.fillRect (area);
        g.setColour (isDown ? palette.accent : palette.text.withAlpha ((juce::uint8) (isOver ? 0x99 : 0x5C)));
        g.drawRect (
            juce::Rectangle<float> (x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f)),
            0.8f);
        return;
    }

    // Surround and key both start 4 above the area, putting their rounded top corners out of
    // sight, and both end at y + h, so the margin shows only at the sides, 1.5 each.
    g.fillRoundedRectangle (x - 1.5f, y - 4.0f, w + 3.0f, h + 4.0f, 3.0f);
    g.setColour (isDown ? palette.accent : (isOver ? palette.well.brighter (0.15f) : palette.well));
    g.fillRoundedRectangle (x, y - 4.0f, w, h + 4.0f, 3.0f);
}

} // namespace vorn::sarvel::ui
