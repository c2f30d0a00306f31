/*
 * Drives the whole editor's top bar: where its keys sit, what they say, what clicks and key
 * presses do, and what gets drawn and repainted. The rig has stopped the editor's timer, so a
 * state that follows the tick, such as a lit key, changes when a test calls timerCallback().
 * Clicks sent with triggerClick() arrive through the message loop and need a pump() before their
 * effect can be checked, while keyPressed() and onClick() act at once. Tests that count undo steps
 * call clearHistory() after their setup, so that the setup is not counted.
 */
#include "TopBarRig.h"

#include "processor/HistoryNames.h"

#include <climits>
#include <cstdlib>

using namespace vorn::sarvel;

namespace
{

using TopBar = TopBarRig;

// The text character is 0, which JUCE's comparison of key presses takes as matching any character,
// so the key code and the modifiers decide.
juce::KeyPress key (int code, int mods = 0)
{
    return juce::KeyPress (code, juce::ModifierKeys (mods), 0);
}

// commandModifier is Ctrl on Windows and Linux and Cmd on macOS.
constexpr int ctrl = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier;
// The index of the STILL parameter in processor.params and processor.raw, as set() and value() use
// it.
constexpr int stillIndex = 242;

// Lets each colour channel differ by up to 24, so that the softened edges of letters still count;
// alpha is ignored. The channels are promoted to int before the subtraction, so a negative
// difference is no problem.
bool near (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 24 && std::abs (a.getGreen() - b.getGreen()) <= 24 &&
           std::abs (a.getBlue() - b.getBlue()) <= 24;
}

} // namespace

// All bounds are relative to the editor's content component, which is why the parent is checked as
// well. The pages share one rectangle, ending at x = 976 and y = 616.
TEST_F (TopBar, EverythingSitsWhereTheCanvasPutsIt)
{
    struct Case
    {
        const char* what;
        juce::Component* c;
        juce::Rectangle<int> bounds;
    };
    auto& e = *editor;
    const Case cases[] = {
        { "name spot", &e.nameSpot, { 20, 12, 234, 32 } },  { "previous", &e.previousKey, { 264, 16, 24, 26 } },
        { "preset", &e.presetKey, { 314, 14, 92, 30 } },    { "next", &e.nextKey, { 408, 16, 24, 26 } },
        { "SAVE", &e.saveKey, { 440, 17, 46, 24 } },        { "RANDOM", &e.randomKey, { 490, 16, 26, 26 } },
        { "UNDO", &e.undoKey, { 514, 16, 26, 26 } },        { "REDO", &e.redoKey, { 538, 16, 26, 26 } },
        { "HISTORY", &e.historyKey, { 562, 16, 26, 26 } },  { "RESET", &e.resetKey, { 586, 16, 26, 26 } },
        { "MIDI", &e.midiKey, { 610, 16, 26, 26 } },        { "skin", &e.skinKey, { 635, 16, 26, 26 } },
        { "STOP", &e.stopKey, { 667, 15, 60, 28 } },        { "STILL", &e.stillKey, { 730, 49, 50, 14 } },
        { "LINE page", &e.linePage, { 24, 64, 952, 552 } }, { "SPACE page", &e.spacePage, { 24, 64, 952, 552 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (c.c->getBounds(), c.bounds);
        EXPECT_EQ (c.c->getParentComponent(), &e.content);
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (e.tabs[(size_t) i].getBounds(), juce::Rectangle<int> (730 + 50 * i, 12, 50, 36));

    // The dock and the panels, laid out while open.
    e.toggleRandomDock();
    // The dock and the RESET panel both end at the pages' lower edge: 440 + 176 and 410 + 206 are
    // 616.
    EXPECT_EQ (e.randomDock->getBounds(), juce::Rectangle<int> (24, 440, 600, 176));
    e.toggleResetPanel();
    EXPECT_EQ (e.resetPanel->getBounds(), juce::Rectangle<int> (24, 410, 600, 206));
    e.toggleHistory();
    // The panel lines up with the pages' right edge and top: 656 + 320 = 976.
    EXPECT_EQ (e.historyPanel->getBounds(), juce::Rectangle<int> (656, 64, 320, 400));
}

// A nullptr text or tip skips that check for the key, while an empty style is compared. A property
// that was never set reads as an empty string, so "" also stands for a key without a style.
TEST_F (TopBar, KeysCarryTheirTextsStylesTargetsAndTips)
{
    auto& e = *editor;
    struct Case
    {
        juce::Button* key;
        const char* text; // nullptr: not a text key
        const char* style;
        int target; // -1 none
        const char* tip;
    };
    const Case cases[] = {
        { &e.previousKey, "<", "icon", 100002, "The previous preset (one undo step)" },
        { &e.nextKey, ">", "icon", 100001, "The next preset (one undo step)" },
        { &e.presetKey, "", "preset", -1,
          "PRESETS: click for the list. A preset is one undo step: UNDO brings back what you had" },
        { &e.saveKey, "SAVE", "pill", -1,
          "SAVE this sound as one of MY PRESETS (Music / Pellwick / VORN SARVEL / Presets)" },
        { &e.randomKey, nullptr, "", 100000,
          "RANDOM: pick what changes (LINES, SHAPE, FILTER, TIME ...) and how much, then ROLL. ORIGINAL takes you "
          "back" },
        { &e.undoKey, nullptr, "", -1, "UNDO (ctrl-Z)" },
        { &e.redoKey, nullptr, "", -1, "REDO (ctrl-shift-Z)" },
        { &e.stopKey, nullptr, "", 279, nullptr },
        { &e.stillKey, "STILL", "", -1, "STILL: the room is held (POOL page). Click (or Esc) to let go" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key->getName() + " " + c.key->getButtonText());
        if (c.text != nullptr)
            EXPECT_EQ (c.key->getButtonText(), juce::String (c.text));
        EXPECT_EQ (c.key->getProperties()["style"].toString(), juce::String (c.style));
        // The default of -1 makes a key without a midiTarget match the -1 in the table.
        EXPECT_EQ ((int) c.key->getProperties().getWithDefault ("midiTarget", -1), c.target);
        if (c.tip != nullptr)
            EXPECT_EQ (c.key->getTooltip(), juce::String (c.tip));
    }
    // The icon keys are named after their tips and drawn with icons 0 to 5.
    EXPECT_EQ (e.undoKey.getName(), "UNDO (ctrl-Z)");
    EXPECT_EQ (e.midiKey.getName(), "MIDI");
    EXPECT_EQ (e.skinKey.getName(), "skin");
    EXPECT_EQ (e.stopKey.getName(), "STOP");
    EXPECT_EQ ((int) e.stopKey.getProperties()["vornParam"], 279);
    // Counts up along the list below, so the keys have to stay in the order of their icons.
    int icon = 0;
    for (auto* k : { &e.randomKey, &e.undoKey, &e.redoKey, &e.historyKey, &e.resetKey })
        EXPECT_EQ (k->iconType, icon++);
    EXPECT_EQ (e.midiKey.iconType, 5);
    // The bytes c3 8d are one accented letter in UTF-8. A juce::String made from a plain char
    // pointer expects ASCII, hence the CharPointer_UTF8.
    EXPECT_EQ (e.skinKey.getTooltip(),
               juce::String (juce::CharPointer_UTF8 ("SKIN (SPACE / VORN / PARA\xc3\x8dSO) and SIZE (70 to 175 %). "
                                                     "You can also drag the bottom-right corner.")));

    const char* tabs[] = { "POOL", "LINE", "FIELD", "MOVE", "SPACE" };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (e.tabs[(size_t) i].getButtonText(), tabs[i]);
        EXPECT_EQ (e.tabs[(size_t) i].getProperties()["style"].toString(), "tab");
        EXPECT_TRUE (e.tabs[(size_t) i].getTooltip().startsWith (juce::String (tabs[i]) + ": "));
    }
    // The click is delivered later by the message loop; without the pump the page would still be
    // the old one.
    e.tabs[2].triggerClick();
    pump (20);
    EXPECT_EQ (e.currentPage, 2);
}

// Each Esc may undo one thing, the first that applies in a fixed order: a pending learn, the dock,
// the HISTORY panel, STILL, then the page. The checks between the presses show that the later
// links have not been touched.
TEST_F (TopBar, EscLetsGoOfOneThingAtATime)
{
    auto& e = *editor;
    clearHistory();
    const auto esc = key (juce::KeyPress::escapeKey);

    // A pending learn comes first.
    processor.midiMap->startLearn (5);
    // Away from page 0, so that an Esc falling through to the last link would show as a change of
    // page.
    e.showPage (1);
    EXPECT_TRUE (e.keyPressed (esc));
    // -1 means that no learn is pending.
    EXPECT_EQ (processor.midiMap->learnTarget.load(), -1);
    EXPECT_EQ (e.statusText, "MIDI LEARN CANCELLED");
    EXPECT_EQ (e.currentPage, 1);

    // Then the dock, then the HISTORY panel.
    e.toggleRandomDock();
    EXPECT_TRUE (e.keyPressed (esc));
    EXPECT_TRUE (e.randomDock == nullptr);
    e.toggleHistory();
    EXPECT_TRUE (e.keyPressed (esc));
    EXPECT_TRUE (e.historyPanel == nullptr);

    // Then STILL, as one step.
    set (stillIndex, 1.0f);
    // Turning STILL on must not stay in the history, since the label check below expects the one
    // step made by Esc.
    clearHistory();
    e.timerCallback();
    EXPECT_TRUE (e.stillKey.isVisible());
    EXPECT_TRUE (e.keyPressed (esc));
    EXPECT_EQ (value (stillIndex), 0.0f);
    EXPECT_EQ (labels(), juce::StringArray ("STILL  LET GO"));
    EXPECT_EQ (e.statusText, "STILL  |  LET GO");
    EXPECT_FALSE (e.stillKey.isVisible());
    EXPECT_EQ (e.currentPage, 1);

    // Then the page, then nothing, still consumed.
    EXPECT_TRUE (e.keyPressed (esc));
    EXPECT_EQ (e.currentPage, 0);
    EXPECT_TRUE (e.keyPressed (esc));
    EXPECT_EQ (e.currentPage, 0);
    // Still the one step from STILL: going back to the first page and an Esc with nothing left to
    // close add none.
    EXPECT_EQ (labels().size(), 1);

    // The credits page closes on Esc too.
    e.nameSpot.onClick();
    EXPECT_TRUE (e.thanksPage.isVisible());
    EXPECT_TRUE (e.keyPressed (esc));
    EXPECT_FALSE (e.thanksPage.isVisible());
    // The credits page must also stop its timer, or it would go on ticking while hidden.
    EXPECT_FALSE (e.thanksPage.isTimerRunning());

    // Esc with a modifier is not the chain's.
    e.showPage (2);
    // Returning false leaves the key press to others, such as a parent component.
    EXPECT_FALSE (e.keyPressed (key (juce::KeyPress::escapeKey, shift)));
    EXPECT_EQ (e.currentPage, 2);
}

// The cases run as one sequence on two preset loads, each expecting the state the case before it
// left: back to the third preset, forward to the fourth, and so on. The three refused presses come
// last, with the third preset loaded and a redo still waiting, so ctrl-shift-Y taken for a redo
// would show up as the fourth.
TEST_F (TopBar, UndoAndRedoKeys)
{
    auto& e = *editor;
    clearHistory();
    processor.loadFactoryPreset (3);
    // A copy, so it keeps this name when the next load changes presetName.
    const auto third = processor.presetName;
    processor.loadFactoryPreset (4);
    const auto fourth = processor.presetName;

    struct Case
    {
        juce::KeyPress press;
        bool consumed;
        const juce::String* after; // the preset loaded afterwards
    };
    const Case cases[] = {
        { key ('z', ctrl), true, &third },
        { key ('Z', ctrl | shift), true, &fourth },
        { key ('Z', ctrl), true, &third },
        { key ('y', ctrl), true, &fourth },
        { key ('Z', ctrl), true, &third },
        { key ('Y', ctrl | shift), false, &third },
        { key ('z', ctrl | juce::ModifierKeys::altModifier), false, &third },
        { key ('z'), false, &third },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.press.getTextDescription());
        EXPECT_EQ (e.keyPressed (c.press), c.consumed);
        EXPECT_EQ (processor.presetName, *c.after);
    }

    // The table ends on the third preset with one redo left, so the REDO key has to be tried
    // before UNDO.
    e.redoKey.triggerClick();
    pump (20);
    EXPECT_EQ (processor.presetName, fourth);
    e.undoKey.triggerClick();
    pump (20);
    EXPECT_EQ (processor.presetName, third);
}

// The step is taken modulo 93 and brought back into 0 to 92 even from a program number outside the
// list. From -1 the previous preset is -2 + 93 = 91, and from 93 the next one is 94 - 93 = 1.
TEST_F (TopBar, PresetStepsWrapRoundTheFactoryList)
{
    const int n = processor.getNumPrograms();
    ASSERT_EQ (n, 93);
    struct Case
    {
        int program;
        bool next;
        int expected;
    };
    // The sums for the extreme values use long long, since INT_MAX + 1 does not fit an int. They
    // come to 2 after INT_MAX and 0 before it. After INT_MIN the remainder is -1, which the added
    // 93 turns into 92.
    const Case cases[] = {
        { 0, false, 92 },
        { 92, true, 0 },
        { 5, true, 6 },
        { 5, false, 4 },
        { -1, true, 0 },
        { -1, false, 91 },
        { 93, true, 1 },
        { 93, false, 92 },
        { INT_MAX, true, (int) ((INT_MAX + 1LL) % 93) },
        { INT_MAX, false, (int) ((INT_MAX - 1LL) % 93) },
        { INT_MIN, true, (int) (((INT_MIN + 1LL) % 93 + 93) % 93) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.program) + (c.next ? " next" : " previous"));
        // Written straight into the field, without loading a preset, so that numbers outside the
        // list can be tried too.
        processor.program = c.program;
        clearHistory();
        (c.next ? editor->nextKey : editor->previousKey).triggerClick();
        pump (10);
        EXPECT_EQ (processor.program, c.expected);
        EXPECT_EQ (processor.presetName, processor.getProgramName (c.expected));
        // A step to another preset is exactly one undo step, whether or not it wraps.
        EXPECT_EQ (labels().size(), 1);
    }
    // With 0 presets there is nothing to step to and the answer is -1; a remainder by 0 would be
    // undefined.
    EXPECT_EQ (VornSarvelEditor::stepPreset (4, 1, 0), -1);
}

// Opening the credits also closes the dock and puts out the RANDOM key, so that neither is left
// over behind the page.
TEST_F (TopBar, TheWordmarkOpensTheCreditsAndTheLineOpensItsPage)
{
    auto& e = *editor;
    e.toggleRandomDock();
    e.nameSpot.onClick();
    EXPECT_TRUE (e.randomDock == nullptr);
    EXPECT_FALSE (e.randomKey.getToggleState());
    EXPECT_TRUE (e.thanksPage.isVisible());
    EXPECT_EQ (e.thanksPage.getParentComponent(), &e.content);
    EXPECT_EQ (e.nameSpot.getTooltip(), "THANK YOU: the people behind this");

    // Calling an empty std::function throws, so the test stops here if the page's callback was
    // never connected.
    ASSERT_TRUE (e.poolPage.onOpenLine != nullptr);
    e.poolPage.onOpenLine (3);
    EXPECT_EQ (e.linePage.getShownLine(), 3);
    EXPECT_EQ (e.currentPage, 1);
    EXPECT_TRUE (e.tabs[1].getToggleState());
}

// The key must do the same as Esc does for STILL: the same value, undo label and status text. The
// tick comes before the click because it is what brings the key up.
TEST_F (TopBar, TheStillKeyLetsGo)
{
    set (stillIndex, 1.0f);
    editor->showPage (2);
    editor->timerCallback();
    ASSERT_TRUE (editor->stillKey.isVisible());
    clearHistory();
    editor->stillKey.triggerClick();
    pump (20);
    EXPECT_EQ (value (stillIndex), 0.0f);
    EXPECT_EQ (labels(), juce::StringArray ("STILL  LET GO"));
    EXPECT_EQ (editor->statusText, "STILL  |  LET GO");
    EXPECT_FALSE (editor->stillKey.isVisible());
}

// The keys follow the processor at the next tick, in both directions: parameter 279 for STOP, a
// pending learn for MIDI.
TEST_F (TopBar, TheTickLightsTheStopAndMidiKeys)
{
    auto& e = *editor;
    e.timerCallback();
    EXPECT_FALSE (e.stopKey.getToggleState());
    EXPECT_FALSE (e.midiKey.getToggleState());
    set (279, 1.0f);
    processor.midiMap->startLearn (7);
    e.timerCallback();
    EXPECT_TRUE (e.stopKey.getToggleState());
    EXPECT_TRUE (e.midiKey.getToggleState());
    processor.midiMap->cancelLearn();
    set (279, 0.0f);
    e.timerCallback();
    EXPECT_FALSE (e.stopKey.getToggleState());
    EXPECT_FALSE (e.midiKey.getToggleState());

    // No line in DRONE: the STOP key knows.
    EXPECT_TRUE (e.stopKey.droneLine);
    for (int line = 0; line < 6; ++line)
        set (12 + 35 * line + 26, 1.0f);
    e.timerCallback();
    EXPECT_FALSE (e.stopKey.droneLine);
}

// The corner pixel lies right of the pages, which end at x = 976, and on row 601, between the
// SPACE skin's scan lines on rows 600 and 603, so it shows the plain ground.
TEST_F (TopBar, TheHeaderIsDrawnOnEverySkin)
{
    struct Case
    {
        Skin skin;
        juce::Colour corner; // (990, 601), outside every page
    };
    const Case cases[] = {
        { Skin::VORN, juce::Colour (0xFF1A1917) },
        { Skin::SPACE, juce::Colour (0xFF050908) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.skin);
        editor->applySkin (c.skin);
        EXPECT_EQ (canvas().getPixelAt (990, 601), c.corner);
    }

    // The preset field between the previous key and the preset key.
    for (Skin s : { Skin::VORN, Skin::NOCHE })
    {
        SCOPED_TRACE ((int) s);
        editor->applySkin (s);
        // x = 300 falls between the previous key, which ends at 288, and the preset key, which
        // starts at 314.
        EXPECT_EQ (canvas().getPixelAt (300, 29), getPalette (s).well);
    }

    // The wordmark's last letter is lit; "VORN" is not.
    for (Skin s : { Skin::VORN, Skin::SPACE, Skin::PARAISO, Skin::NOCHE })
    {
        SCOPED_TRACE ((int) s);
        editor->applySkin (s);
        // One drawing per skin serves both counts.
        const auto image = canvas();
        const auto& p = getPalette (s);
        int lit = 0, plain = 0;
        for (int y = 20; y < 36; ++y)
            for (int x = 20; x < 70; ++x)
                plain += near (image.getPixelAt (x, y), p.accent) ? 1 : 0;
        for (int y = 20; y < 36; ++y)
            for (int x = 200; x < 260; ++x)
                lit += near (image.getPixelAt (x, y), p.accent) ? 1 : 0;
        EXPECT_EQ (plain, 0);
        EXPECT_GT (lit, 3);
    }
}

// A component is painted by the system only while it is in a window, so the editor goes on the
// desktop here. One counter lies inside the status strip and the other well below it: a change of
// text must reach the first and leave the second alone.
TEST_F (TopBar, TheStatusLineShowsAndRepaintsOnlyItsStrip)
{
    auto& e = *editor;
    e.addToDesktop (0);
    e.setVisible (true);
    // Above the POOL page's line strips, which follow the meters at every tick; the pool's own clock is held.
    e.poolPage.pool.stopTimer();
    CanvasPaintCounter strip, elsewhere;
    strip.setBounds (300, 50, 100, 10);
    elsewhere.setBounds (0, 100, 1000, 210);
    e.content.addAndMakeVisible (strip);
    e.content.addAndMakeVisible (elsewhere);
    pump (200);

    // One clean round in three (see IdleTicksPaintNothing: the virtual display can expose the window).
    bool onlyTheStrip = false;
    for (int round = 0; round < 3 && ! onlyTheStrip; ++round)
    {
        // settle() waits for quiet and resets its own counter alone, so the strip's has to be
        // reset separately.
        elsewhere.settle();
        strip.paints = 0;
        // The text alternates, so that every round really changes what is shown.
        e.showStatus (round % 2 == 0 ? "A  |  B" : "A  |  C");
        pump (200);
        onlyTheStrip = strip.paints > 0 && elsewhere.paints == 0;
    }
    EXPECT_TRUE (onlyTheStrip);
    EXPECT_TRUE (e.statusText.startsWith ("A  |  "));

    // Drawn in the accent colour inside (200, 49, 520, 13).
    e.content.removeChildComponent (&strip);
    e.content.removeChildComponent (&elsewhere);
    e.showStatus ("MIDI LEARN CANCELLED  |  MIDI LEARN CANCELLED");
    const auto image = canvas();
    int accent = 0;
    // Here the match is exact, so softened letter edges do not count. The long text leaves enough
    // fully covered pixels to pass 10.
    for (int y = 49; y < 62; ++y)
        for (int x = 200; x < 720; ++x)
            accent += image.getPixelAt (x, y) == getPalette (currentSkin()).accent ? 1 : 0;
    EXPECT_GT (accent, 10);
}

// Both counters must stay at 0 on page 0, while on page 1 the header's alone counts.
TEST_F (TopBar, IdleTicksPaintNothing)
{
    auto& e = *editor;
    e.addToDesktop (0);
    e.setVisible (true);
    // The canvas above the POOL page's line strips, and the header band alone (the LINE page's views move with
    // every tick; so do the strips, and the pool on its own clock, which is held here).
    e.poolPage.pool.stopTimer();
    CanvasPaintCounter canvas, header;
    canvas.setBounds (0, 0, 1000, 310);
    header.setBounds (0, 0, 1000, 64);
    e.content.addAndMakeVisible (canvas);
    e.content.addAndMakeVisible (header);

    for (int page : { 0, 1 })
    {
        SCOPED_TRACE (page);
        e.showPage (page);
        e.timerCallback(); // the first tick takes the preset name and the links hash
        pump (300);
        // Proves that the counter does see paints on this page; without it, the zeros below would
        // mean nothing.
        ASSERT_GT (header.paints, 0);
        // The virtual display now and then exposes the whole window on its own (a window of an earlier
        // test going away): an editor that repaints on its ticks paints in every round, so one quiet round
        // of 100 ticks in three is the proof.
        bool quiet = false;
        for (int round = 0; round < 3 && ! quiet; ++round)
        {
            // settle() resets the header's counter, and the canvas counter follows by hand, so
            // both start from 0 after the wait.
            header.settle();
            canvas.paints = 0;
            for (int i = 0; i < 100; ++i)
            {
                // A repaint request is carried out by the message loop, so every tenth tick lets
                // it run, and the longer pump after the loop catches what the last ticks asked
                // for.
                e.timerCallback();
                if (i % 10 == 0)
                    pump (5);
            }
            pump (100);
            quiet = header.paints == 0 && (page != 0 || canvas.paints == 0);
        }
        EXPECT_TRUE (quiet);
    }
    e.content.removeChildComponent (&canvas);
    e.content.removeChildComponent (&header);
}
