/*
 * Tests the dock where a player ticks parts, sets an amount and rolls. Ticks come from chip
 * clicks, quick sets, pick or a state text, and leave through onRoll or getState, in chip order
 * whatever order they were made in. Key presses are handed directly to the dock and act at once,
 * while triggerClick only posts a message, so the message loop has to run before a click can be
 * checked. The exact layout numbers hold for the default dock size of the fixture, and state texts
 * are also compared with the processor's own parser.
 */
#include "ui/editor/RandomDock.h"
#include "catalogue/SarvelParts.h"
#include "processor/VornSarvelProcessor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace vorn::sarvel;
using vorn::sarvel::ui::RandomDock;

namespace
{

// Keeps the order of getRandomParts, which becomes the chip order that the expected key lists and
// the indexes below rely on: chip 0 is FIELD and chip 4 is TIME.
std::vector<RandomDock::Chip> randomChips()
{
    std::vector<RandomDock::Chip> chips;
    // The names and help texts are read as UTF-8 explicitly, since a juce::String built from a
    // plain char pointer expects ASCII.
    for (const auto& part : getRandomParts())
        chips.push_back ({ juce::String::fromUTF8 (part.name), juce::String::fromUTF8 (part.help) });
    return chips;
}

// ALL is gathered from the chips, so a new part joins it by itself. The other three are fixed
// lists that do not cover every chip: BOWL, for one, is reached only through ALL.
std::vector<RandomDock::Quick> quickSets()
{
    juce::StringArray all;
    for (const auto& c : randomChips())
        all.add (c.key);
    return { { "TONE", { "FIELD", "LINES", "SHAPE", "FILTER" } },
             { "TIME", { "TIME" } },
             { "ROOM", { "SURFACE", "SUB", "ECHO", "SPACE", "AIR" } },
             { "ALL", all } };
}

// The JUCE initialiser is a member, so it outlives the docks that the test bodies create.
class RandomDockTest : public ::testing::Test
{
protected:
    // A component starts without a size, so setBounds is what triggers the first layout. The dock
    // opens with the four TONE keys ticked, which tests on ticks must replace or take into
    // account.
    std::unique_ptr<RandomDock> makeDock (int width = 600, int height = 176)
    {
        auto dock = std::make_unique<RandomDock> (randomChips(), quickSets(),
                                                  juce::StringArray{ "FIELD", "LINES", "SHAPE", "FILTER" });
        dock->setBounds (0, 0, width, height);
        return dock;
    }

    // Walks the chips from first to last, so the text is in chip order and can be compared with a
    // literal.
    static juce::String ticked (const RandomDock& dock)
    {
        juce::StringArray keys;
        for (const auto& c : dock.chips)
            if (c.button->getToggleState())
                keys.add (c.key);
        return keys.joinIntoString (" ");
    }

    // Calls the handler without a window or focus. The result tells whether the dock consumed the
    // key or lets it pass on.
    static bool press (RandomDock& dock, int code, int mods = 0)
    {
        return dock.keyPressed (juce::KeyPress (code, juce::ModifierKeys (mods), 0));
    }

    juce::ScopedJuceInitialiser_GUI gui;
};

} // namespace

TEST_F (RandomDockTest, TheEditorsDockLaysOutSevenColumnsAndTheBottomRowFromTheRight)
{
    auto dock = makeDock();
    ASSERT_EQ (dock->chips.size(), 13u);
    for (size_t i = 0; i < dock->chips.size(); ++i)
    {
        SCOPED_TRACE (dock->chips[i].key);
        // A column step is 76 wide plus a gap of 6, a row step 24 high plus 6. Chip 8 is in column
        // 1 of row 1, at x 16 + 82 = 98 and y 38 + 30 = 68. The seventh column ends at 16 + 492 +
        // 76 = 584, which leaves the same margin of 16 on the right.
        EXPECT_EQ (dock->chips[i].button->getBounds(),
                   juce::Rectangle<int> (16 + 82 * (int) (i % 7), 38 + 30 * (int) (i / 7), 76, 24));
        EXPECT_EQ (dock->chips[i].button->getButtonText(), dock->chips[i].key);
        EXPECT_EQ (dock->chips[i].button->getProperties()["style"].toString(), "pill");
    }
    // Two rows of chips, then the quick row.
    for (const auto& q : dock->quickSets)
    {
        // Two rows of chips end the grid at 98, and 4 more give y 102.
        EXPECT_EQ (q.button->getY(), 38 + 30 * 2 + 4);
        EXPECT_GE (q.button->getWidth(), 66);
    }
    EXPECT_TRUE (dock->wide);
    EXPECT_EQ (dock->amount.getX(), dock->quickSets.back().button->getRight() + 6 + 70);
    EXPECT_EQ (dock->amount.getY(), 38 + 30 * 2 + 4);
    // The slider stops growing at 160 and otherwise keeps 96 free to its right. At x 400 it would
    // get 600 - 400 - 96 = 104.
    EXPECT_EQ (dock->amount.getWidth(), std::min (160, 600 - dock->amount.getX() - 96));

    // The row is placed from the right margin with gaps of 6: ROLL ends at 584 and starts at 496,
    // CLOSE ends at 490 and starts at 414, ORIGINAL ends at 408 and starts at 316. The y of 140 is
    // 176 less the height of 24 and 12 below.
    EXPECT_EQ (dock->rollButton.getBounds(), juce::Rectangle<int> (496, 140, 88, 24));
    EXPECT_EQ (dock->closeButton.getBounds(), juce::Rectangle<int> (414, 140, 76, 24));
    EXPECT_EQ (dock->originalButton.getBounds(), juce::Rectangle<int> (316, 140, 92, 24));
    EXPECT_FALSE (dock->originalButton.isVisible());

    // BACK TO RANDOM is wider and keeps its right edge 6 from CLOSE.
    dock->setOriginal (true, true);
    // The right edge stays at 408, so a width of 128 starts at 280.
    EXPECT_EQ (dock->originalButton.getBounds(), juce::Rectangle<int> (280, 140, 128, 24));
    EXPECT_TRUE (dock->originalButton.isVisible());
    EXPECT_TRUE (dock->originalButton.getToggleState());
    EXPECT_EQ (dock->originalButton.getButtonText(), "BACK TO RANDOM");
    EXPECT_EQ (dock->originalButton.getTooltip(), "BACK TO RANDOM: the last roll again (one undo step)");

    // The first argument shows the button, the second switches it to the way back. Clearing the
    // second must restore text, width and tooltip.
    dock->setOriginal (true, false);
    EXPECT_EQ (dock->originalButton.getButtonText(), "ORIGINAL");
    EXPECT_FALSE (dock->originalButton.getToggleState());
    EXPECT_EQ (dock->originalButton.getX(), 316);
    EXPECT_EQ (dock->originalButton.getTooltip(),
               "ORIGINAL: the sound you had before you rolled (one undo step). Click again: back to the roll");
}

TEST_F (RandomDockTest, NarrowDocksDropTheAmountWordAndShrinkThePills)
{
    struct Case
    {
        int width;
        bool wide;
        int leastPill;
    };
    // 539 and 540 are the two sides of the switch to the wide form; 420 tries a much narrower
    // dock.
    for (const auto& c : { Case{ 539, false, 56 }, Case{ 540, true, 66 }, Case{ 420, false, 56 } })
    {
        SCOPED_TRACE (c.width);
        auto dock = makeDock (c.width, 240);
        EXPECT_EQ (dock->wide, c.wide);
        // Follows the pills from the left margin, each starting 6 after the one before, and ends
        // where the slider's own offset begins.
        int x = 16;
        for (const auto& q : dock->quickSets)
        {
            EXPECT_EQ (q.button->getX(), x);
            EXPECT_GE (q.button->getWidth(), c.leastPill);
            x = q.button->getRight() + 6;
        }
        // x already includes the gap of 6 after the last pill, so 70 here matches the 6 + 70 of
        // the full-width test.
        EXPECT_EQ (dock->amount.getX(), x + (c.wide ? 70 : 4));
        // Every chip inside the content area.
        for (const auto& chip : dock->chips)
            EXPECT_LE (chip.button->getRight(), c.width - 16);
    }
}

TEST_F (RandomDockTest, AnEmptyDockLaysOutNothing)
{
    // Without chips the layout must leave the roll button at its empty bounds, even though the
    // dock itself has a size.
    RandomDock dock ({}, {}, {});
    dock.setBounds (0, 0, 600, 176);
    EXPECT_TRUE (dock.rollButton.getBounds().isEmpty());
    EXPECT_FALSE (dock.rollButton.isEnabled());
    // Called directly, past the disabled button, with no chips and no onRoll set: it must simply
    // return.
    dock.roll();
}

TEST_F (RandomDockTest, RollHandsOverTheTickedKeysInChipOrderAndTheAmount)
{
    auto dock = makeDock();
    juce::StringArray got;
    float amount = -1.0f;
    int rolls = 0;
    dock->onRoll = [&] (const juce::StringArray& keys, float a)
    {
        got = keys;
        amount = a;
        ++rolls;
    };

    // pick replaces the ticks, so LINES, SHAPE and FILTER go off. The keys are given out of order
    // on purpose, as the roll must report them in chip order.
    dock->pick ({ "TIME", "BOWL", "FIELD" });
    // The click arrives as a posted message, so the roll happens only while the loop below runs.
    dock->rollButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (rolls, 1);
    EXPECT_EQ (got.joinIntoString (" "), "FIELD TIME BOWL");
    // The slider counts in percent and onRoll gets a fraction: the initial 60 becomes 0.6.
    EXPECT_FLOAT_EQ (amount, 0.6f);

    // Return rolls too; modified Return is passed on.
    dock->amount.setValue (35.0);
    EXPECT_TRUE (press (*dock, juce::KeyPress::returnKey));
    EXPECT_EQ (rolls, 2);
    EXPECT_FLOAT_EQ (amount, 0.35f);
    EXPECT_FALSE (press (*dock, juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (rolls, 2);

    // Nothing ticked: the roll button is off, and Return is consumed without a roll.
    dock->pick ({});
    EXPECT_FALSE (dock->rollButton.isEnabled());
    EXPECT_TRUE (press (*dock, juce::KeyPress::returnKey));
    EXPECT_EQ (rolls, 2);

    // A chip click ticks it and lets the roll button on again.
    dock->chips[4].button->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (dock->chips[4].button->getToggleState());
    EXPECT_TRUE (dock->rollButton.isEnabled());
    EXPECT_TRUE (dock->rollButton.getToggleState()); // drawn lit, never toggled by a click
}

TEST_F (RandomDockTest, QuickSetsTickTheirGroupAndSaySo)
{
    auto dock = makeDock();
    ASSERT_EQ (dock->quickSets.size(), 4u);
    // The tooltip lists the keys of the set, except where the set holds every chip, which reads as
    // everything.
    EXPECT_EQ (dock->quickSets[0].button->getTooltip(), "Tick FIELD, LINES, SHAPE, FILTER");
    EXPECT_EQ (dock->quickSets[2].button->getTooltip(), "Tick SURFACE, SUB, ECHO, SPACE, AIR");
    EXPECT_EQ (dock->quickSets[3].button->getTooltip(), "Tick everything");

    dock->quickSets[2].button->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // A quick set replaces the ticks and does not add to them: the four keys ticked at the start
    // are gone.
    EXPECT_EQ (ticked (*dock), "SURFACE SUB ECHO SPACE AIR");
    dock->pick ({ "field", "TIME", "NOPE" }); // case-sensitive; unknown keys are ignored
    EXPECT_EQ (ticked (*dock), "TIME");
}

TEST_F (RandomDockTest, StateTextsReadAsTheMidiRandomReadsThem)
{
    struct Case
    {
        const char* text;
        int amount;
        const char* ticked;
    };
    // Each from the state 30|LINES.
    const Case cases[] = {
        { "150|FIELD TIME", 100, "FIELD TIME" },
        { "abc|", 0, "" },
        { "60", 30, "LINES" }, // no bar: unchanged
        { " +7|TIME", 7, "TIME" },
        { "99999999999|", 100, "" },
        { "60|FIELD  TIME", 60, "FIELD TIME" },
        { "-20|BOWL SUB", 0, "SUB BOWL" },
        { "45|field LINES|TIME", 45, "" }, // keys are the rest after the first bar, split at blanks
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto dock = makeDock();
        // Starts from a state unlike that of a new dock, 60 with the TONE keys, so that an
        // unchanged state can be told from a reset to the defaults.
        dock->setState ("30|LINES");
        dock->setState (c.text);
        EXPECT_EQ ((int) dock->amount.getValue(), c.amount);
        EXPECT_EQ (ticked (*dock), juce::String (c.ticked));

        // Without a bar the dock keeps its earlier state, which the parser is not given, so there
        // is nothing to compare.
        if (juce::String (c.text).containsChar ('|'))
        {
            // One reading: the processor's, for a MIDI RANDOM with the dock closed.
            const auto setting = VornSarvelProcessor::parseRandomSetting (c.text);
            EXPECT_EQ (setting.percent, c.amount);
            EXPECT_FLOAT_EQ (setting.amount, (float) c.amount / 100.0f);
            // Runs the parsed keys through the dock, which drops unknown ones and sorts the rest,
            // so both readings must end in the same ticks.
            dock->pick (setting.parts);
            EXPECT_EQ (ticked (*dock), juce::String (c.ticked));
        }
    }

    // The state text lists the ticks in chip order, whatever order they were ticked in.
    auto dock = makeDock();
    dock->pick ({});
    // Set without a notification and in reverse order, so getState has to read the buttons
    // themselves and cannot rely on a list kept by clicks.
    dock->chips[4].button->setToggleState (true, juce::dontSendNotification); // TIME
    dock->chips[0].button->setToggleState (true, juce::dontSendNotification); // FIELD
    EXPECT_EQ (dock->getState(), "60|FIELD TIME");
    dock->pick ({});
    // The bar stays even with no ticks. Without it setState would ignore the text, and an empty
    // choice could not be restored.
    EXPECT_EQ (dock->getState(), "60|");
}

TEST_F (RandomDockTest, AmountWords)
{
    struct Case
    {
        int percent;
        const char* word;
    };
    // The pairs 24 and 25, 49 and 50, 79 and 80 stand on both sides of each change of word; 0 and
    // 100 are the ends.
    for (const auto& c : { Case{ 0, "SUBTLE" }, Case{ 24, "SUBTLE" }, Case{ 25, "MILD" }, Case{ 49, "MILD" },
                           Case{ 50, "BOLD" }, Case{ 79, "BOLD" }, Case{ 80, "WILD" }, Case{ 100, "WILD" } })
    {
        SCOPED_TRACE (c.percent);
        EXPECT_EQ (RandomDock::amountWord (c.percent), c.word);
    }

    auto dock = makeDock();
    EXPECT_EQ (dock->amount.getValue(), 60.0);
    EXPECT_EQ (dock->amount.getDoubleClickReturnValue(), 60.0);
    EXPECT_TRUE (dock->amount.isVisible());
    EXPECT_EQ (dock->amount.getTextBoxPosition(), juce::Slider::NoTextBox);
    // Whole percents only, so the int in the state text loses nothing.
    EXPECT_EQ (dock->amount.getInterval(), 1.0);
}

TEST_F (RandomDockTest, SetOriginalWithUnchangedArgumentsDoesNothing)
{
    auto dock = makeDock();
    dock->setOriginal (true, false);
    // The state is remembered as one number, and shown without the way back is 2.
    EXPECT_EQ (dock->originalState, 2);
    // Moved aside: a second identical call must neither lay out nor touch the button.
    dock->originalButton.setBounds (1, 2, 3, 4);
    dock->originalButton.setTooltip ("kept");
    for (int i = 0; i < 25; ++i)
        dock->setOriginal (true, false);
    EXPECT_EQ (dock->originalButton.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
    EXPECT_EQ (dock->originalButton.getTooltip(), "kept");
    // A changed argument runs the layout again, so the button returns from the test position to x
    // 316 although it is now hidden.
    dock->setOriginal (false, false);
    EXPECT_FALSE (dock->originalButton.isVisible());
    EXPECT_EQ (dock->originalButton.getX(), 316);
}

TEST_F (RandomDockTest, EscClosesReturnRollsOtherKeysPassOn)
{
    auto dock = makeDock();
    EXPECT_TRUE (press (*dock, juce::KeyPress::escapeKey)); // nothing set: still consumed
    int closes = 0;
    dock->onClose = [&] { ++closes; };
    EXPECT_TRUE (press (*dock, juce::KeyPress::escapeKey));
    EXPECT_EQ (closes, 1);
    // Each modifier alone is enough to make the dock leave both keys to others.
    for (int mods :
         { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
    {
        EXPECT_FALSE (press (*dock, juce::KeyPress::escapeKey, mods));
        EXPECT_FALSE (press (*dock, juce::KeyPress::returnKey, mods));
    }
    EXPECT_EQ (closes, 1);
    EXPECT_FALSE (press (*dock, 'a'));
    EXPECT_TRUE (press (*dock, juce::KeyPress::returnKey)); // rolls with onRoll unset: harmless

    // The button uses the same onClose as Esc, so the count goes from 1 to 2.
    dock->closeButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (closes, 2);
    EXPECT_TRUE (dock->getWantsKeyboardFocus());
    EXPECT_FALSE (dock->rollButton.getWantsKeyboardFocus()); // Return always reaches the dock
}

TEST_F (RandomDockTest, WordsOfTheDockAndItsButtons)
{
    auto dock = makeDock();
    EXPECT_EQ (dock->words.title, "RANDOM");
    EXPECT_EQ (dock->rollButton.getButtonText(), "ROLL");
    EXPECT_EQ (dock->rollButton.getTooltip(), "ROLL (RETURN): roll again. Every roll is one undo step");
    EXPECT_EQ (dock->closeButton.getButtonText(), "CLOSE");
    EXPECT_EQ (dock->closeButton.getTooltip(), "Close RANDOM (ESC; the RANDOM key opens it again)");
    EXPECT_EQ (dock->words.hint, "TICK WHAT CHANGES, THEN ROLL");
    EXPECT_EQ (dock->chips[0].button->getTooltip(), juce::String::fromUTF8 (getRandomParts()[0].help));

    // Back to front: chips, pills, slider, roll, close, ORIGINAL.
    std::vector<juce::Component*> order;
    for (auto& c : dock->chips)
        order.push_back (c.button.get());
    for (auto& q : dock->quickSets)
        order.push_back (q.button.get());
    for (juce::Component* c : { (juce::Component*) &dock->amount, (juce::Component*) &dock->rollButton,
                                (juce::Component*) &dock->closeButton, (juce::Component*) &dock->originalButton })
        order.push_back (c);
    // JUCE keeps children from back to front. Comparing the count first catches an extra child,
    // which the loop would not see.
    ASSERT_EQ (dock->getNumChildComponents(), (int) order.size());
    for (int i = 0; i < (int) order.size(); ++i)
        EXPECT_EQ (dock->getChildComponent (i), order[(size_t) i]) << i;

    // The amount can be switched off through the words. This dock also has no quick sets, so it
    // must lay out without any pills.
    RandomDock::Words quiet;
    quiet.showAmount = false;
    RandomDock plain (randomChips(), {}, {}, quiet);
    EXPECT_FALSE (plain.amount.isVisible());
}
