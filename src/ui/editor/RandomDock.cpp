/*
 * Builds, lays out and draws the tick-and-roll panel and turns its ticks into calls on the owner's
 * callbacks. The chips' toggle states are the only store of what is ticked: pick writes them for
 * the quick pills, the starting ticks and setState, and tickedKeys reads them back for roll,
 * getState and the roll button. resized places the buttons and slider and sets wide, and paint
 * then draws its texts around those bounds.
 */
#include "ui/editor/RandomDock.h"

#include "processor/VornSarvelProcessor.h"
#include "ui/kit/Keys.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

#include <algorithm>
#include <cmath>

namespace vorn::sarvel::ui
{

namespace
{

constexpr double defaultAmount = 60.0;

// Every button of the dock is a pill, and none takes the keyboard focus from the dock, so Return and Esc
// always reach its keyPressed.
void makePill (juce::TextButton& b)
{
    b.getProperties().set ("style", "pill");
    b.setWantsKeyboardFocus (false);
    b.setMouseClickGrabsKeyboardFocus (false);
}

} // namespace

RandomDock::RandomDock (const std::vector<Chip>& chipList, const std::vector<Quick>& quickList,
                        const juce::StringArray& ticked, Words dockWords)
    : words (std::move (dockWords))
{
    setWantsKeyboardFocus (true);

    for (const auto& c : chipList)
    {
        auto b = std::make_unique<juce::TextButton> (c.key);
        makePill (*b);
        b->setTooltip (c.tip);
        b->setClickingTogglesState (true);
        // By the time this runs the chip has already flipped, so tickedKeys sees the new state.
        // pick sets chips without notification and so makes these two calls itself.
        b->onClick = [this]
        {
            updateRollButton();
            repaint();
        };
        addAndMakeVisible (*b);
        chips.push_back ({ std::move (b), c.key });
    }

    for (const auto& q : quickList)
    {
        auto b = std::make_unique<juce::TextButton> (q.label);
        makePill (*b);
        b->setTooltip ("Tick " + (q.keys.size() == (int) chipList.size() ? juce::String ("everything")
                                                                         : q.keys.joinIntoString (", ")));
        // The pill keeps its own copy of the keys, since quickList may be gone by the time it is
        // clicked.
        b->onClick = [this, keys = q.keys] { pick (keys); };
        addAndMakeVisible (*b);
        quickSets.push_back ({ std::move (b), q.keys });
    }

    amount.setSliderStyle (juce::Slider::LinearHorizontal);
    amount.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    amount.setRange (0.0, 100.0, 1.0);
    amount.setValue (defaultAmount, juce::dontSendNotification);
    amount.setDoubleClickReturnValue (true, defaultAmount);
    amount.setTooltip ("AMOUNT: subtle (a nudge from where it is) .. wild (anything goes). Double-click = 60%");
    amount.setWantsKeyboardFocus (false);
    amount.setMouseClickGrabsKeyboardFocus (false);
    amount.onValueChange = [this] { repaint(); };
    addChildComponent (amount);
    // A hidden slider still holds its value, so a panel without AMOUNT rolls at 0.6 unless
    // setState changed it.
    amount.setVisible (words.showAmount);

    makePill (rollButton);
    rollButton.setButtonText (words.roll);
    rollButton.setTooltip (words.rollTip);
    rollButton.setToggleState (true, juce::dontSendNotification); // drawn lit; a click does not toggle it
    rollButton.onClick = [this] { roll(); };
    addAndMakeVisible (rollButton);

    makePill (closeButton);
    closeButton.setButtonText (words.close);
    closeButton.setTooltip (words.closeTip);
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (closeButton);

    makePill (originalButton);
    originalButton.setButtonText ("ORIGINAL");
    originalButton.onClick = [this]
    {
        if (onOriginal)
            onOriginal();
    };
    addChildComponent (originalButton);

    // originalState starts at -1, so this first call is not taken as unchanged and gives the
    // button its tooltip and place.
    setOriginal (false, false);
    pick (ticked);
}

RandomDock::RandomDock (const std::vector<Chip>& chipList, const std::vector<Quick>& quickList,
                        const juce::StringArray& ticked)
    : RandomDock (chipList, quickList, ticked, Words{})
{
}

RandomDock::~RandomDock() = default;

// Each bound belongs to the upper word: 24 is SUBTLE and 25 MILD, 49 MILD and 50 BOLD, 79 BOLD and
// 80 WILD; the default 60 reads BOLD.
juce::String RandomDock::amountWord (int percent)
{
    if (percent < 25)
        return "SUBTLE";
    if (percent < 50)
        return "MILD";
    if (percent < 80)
        return "BOLD";
    return "WILD";
}

void RandomDock::paint (juce::Graphics& g)
{
    const auto& p = getPalette (currentSkin());
    const auto bounds = getLocalBounds().toFloat();
    const auto dim = vorn::legible::reach (p.dim, p.panel, 5.0f);

    g.setColour (p.ground.withAlpha ((juce::uint8) 0xF0));
    g.fillRoundedRectangle (bounds, 3.0f);
    LookAndFeel::drawPanel (g, bounds, 3.0f, words.title);

    if (words.showAmount)
    {
        g.setFont (LookAndFeel::font (12.5f));
        const auto s = amount.getBounds();
        if (wide)
        {
            g.setColour (dim);
            g.drawText ("AMOUNT", s.getX() - 64, s.getY(), 58, s.getHeight(), juce::Justification::centredRight, false);
        }
        const int percent = (int) amount.getValue();
        g.setColour (p.text);
        g.drawText (amountWord (percent) + "  " + juce::String (percent) + "%", s.getRight() + 8, s.getY(), 90,
                    s.getHeight(), juce::Justification::centredLeft, false);
    }

    const int h = getHeight();
    // The text line ends 12 before the leftmost visible button: with CLOSE at x 414 it starts at
    // 16, is 386 wide and stops at 402.
    const int end = originalButton.isVisible() ? originalButton.getX() : closeButton.getX();
    g.setFont (LookAndFeel::font (13.0f));
    if (report.isNotEmpty())
        g.setColour (p.text.withAlpha ((juce::uint8) 0xCC));
    else
        g.setColour (dim);
    g.drawText (report.isNotEmpty() ? report : words.hint, 16, h - 36, std::max (0, end - 28), 24,
                juce::Justification::centredLeft, true);
}

bool RandomDock::keyPressed (const juce::KeyPress& key)
{
    const bool plain = isPlainKey (key);
    if (plain && key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        if (onClose)
            onClose();
        return true;
    }
    if (plain && key.getKeyCode() == juce::KeyPress::returnKey)
    {
        roll();
        return true;
    }
    return false;
}

void RandomDock::resized()
{
    const int w = getWidth(), h = getHeight();
    const int n = (int) chips.size();
    // Without chips columns would be 0 and the divisions below would fail.
    if (n == 0)
        return;

    const int left = 16, right = left + std::max (0, w - 32);
    // One gap is added because each cell is counted with the 6 after it, though the last in a row
    // needs none.
    const int room = w - 32 + 6;

    // The chip grid: rows of c cells, 30 apart from y 38.
    const int columns = std::min (std::max (1, room / 78), n);
    // At w 600 room is 574, which holds 7 columns of at least 72 + 6; cell is (574 - 42) / 7 = 76,
    // and 7 cells with 6 gaps fill the 568 between the margins. With 4 chips there are 4 columns
    // of 137.
    const int cell = std::max (0, (room - 6 * columns) / columns);
    const int rows = (n + columns - 1) / columns;
    for (int row = 0; row < rows; ++row)
    {
        const int y = 38 + 30 * row;
        int x = left;
        for (int i = row * columns; i < std::min (n, (row + 1) * columns); ++i)
        {
            // In a narrow dock a chip is cut at the right margin, down to nothing. cell is held at
            // 0 or more because std::clamp needs an upper bound not below its lower one.
            const int chip = std::clamp (right - x, 0, cell);
            chips[(size_t) i].button->setBounds (x, y, chip, std::clamp (h - y, 0, 24));
            x += chip + 6;
        }
    }

    // The quick row under the grid, the AMOUNT slider after its pills.
    const int quickY = 38 + 30 * rows + 4;
    const int least = w < 540 ? 56 : 66;
    const auto font = LookAndFeel::font (12.5f);
    int x = left;
    for (auto& q : quickSets)
    {
        const int text = (int) font.getStringWidthFloat (q.button->getButtonText());
        const int pill = std::min (std::max (text + 22, least), std::max (0, right - x));
        q.button->setBounds (x, quickY, pill, 24);
        x += pill + 6;
    }
    wide = w >= 540;
    const int sliderX = x + (wide ? 70 : 4);
    // Up to 160 wide, with 96 kept on its right for the word and percentage that paint draws; the
    // width stops at 0 when the pills take the room.
    amount.setBounds (sliderX, quickY, std::max (0, std::min (160, w - sliderX - 96)), 24);

    // The bottom row, from the right.
    rollButton.setBounds (w - 104, h - 36, 88, 24);
    closeButton.setBounds (w - 186, h - 36, 76, 24);
    // BACK TO RANDOM needs the wider button, which is why setOriginal lays out again. The right
    // edge stays at w - 192, 6 before CLOSE.
    const int originalWidth = originalButton.getToggleState() ? 128 : 92;
    originalButton.setBounds (w - 192 - originalWidth, h - 36, originalWidth, 24);
}

void RandomDock::roll()
{
    const auto keys = tickedKeys();
    // Return calls roll directly, so the disabled roll button alone would not stop an empty roll.
    if (keys.isEmpty() || ! onRoll)
        return;
    onRoll (keys, (float) amount.getValue() / 100.0f);
}

void RandomDock::setOriginal (bool visible, bool back)
{
    const int state = (back ? 1 : 0) + 2 * (visible ? 1 : 0);
    // The editor calls this on every timer tick while the dock is open; without this test each
    // tick would lay out and repaint the dock.
    if (state == originalState)
        return;
    originalState = state;
    originalButton.setVisible (visible);
    originalButton.setButtonText (back ? "BACK TO RANDOM" : "ORIGINAL");
    originalButton.setToggleState (back, juce::dontSendNotification);
    originalButton.setTooltip (back ? "BACK TO RANDOM: the last roll again (one undo step)"
                                    : "ORIGINAL: the sound you had before you rolled (one undo step). Click again: "
                                      "back to the roll");
    resized();
    repaint();
}

void RandomDock::pick (const juce::StringArray& keys)
{
    for (auto& c : chips)
        c.button->setToggleState (keys.contains (c.key), juce::dontSendNotification);
    updateRollButton();
    repaint();
}

juce::String RandomDock::getState() const
{
    return juce::String ((int) amount.getValue()) + "|" + tickedKeys().joinIntoString (" ");
}

void RandomDock::setState (const juce::String& text)
{
    if (! text.containsChar ('|'))
        return;
    // The amount is read as a MIDI RANDOM reads it with the dock closed. A key may hold blanks (the RESET
    // panel's "LINE B"), so a chip is ticked when its key stands in the list between blanks or its ends;
    // for keys without blanks that is the same as splitting the list at every blank.
    const auto setting = VornSarvelProcessor::parseRandomSetting (text);
    amount.setValue (setting.percent, juce::dontSendNotification);
    // The added blanks let the first and last keys match too: "60|FIELD LINE B" gives " FIELD LINE
    // B ", which holds both " FIELD " and " LINE B ".
    const auto list = " " + text.fromFirstOccurrenceOf ("|", false, false) + " ";
    juce::StringArray keys;
    // An empty key would look for two blanks, which the padded list of "60|" contains, so it is
    // skipped. That text ticks nothing and leaves the roll button disabled.
    for (const auto& c : chips)
        if (c.key.isNotEmpty() && list.contains (" " + c.key + " "))
            keys.add (c.key);
    pick (keys);
}

juce::StringArray RandomDock::tickedKeys() const
{
    juce::StringArray keys;
    for (const auto& c : chips)
        if (c.button->getToggleState())
            keys.add (c.key);
    return keys;
}

void RandomDock::updateRollButton()
{
    rollButton.setEnabled (! tickedKeys().isEmpty());
}

} // namespace vorn::sarvel::ui
