/*
 * Tests the editor around its pages: page switching, canvas scaling, stored settings, the status
 * line and the work done on each timer tick. A test usually writes settings with store, builds an
 * editor with open, changes the processor or the editor's fields and calls timerCallback by hand,
 * so the result does not depend on real time. Settings have to be stored before open, since the
 * editor reads them as it is built. Only the tests about repainting and the standalone window show
 * a real window and run the message loop.
 */
#include "ui/editor/VornSarvelEditor.h"

#include "TempHome.h"
#include "catalogue/Randomiser.h"
#include "processor/VornPaths.h"
#include "ui/kit/Fit.h"
#include "ui/kit/Skins.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vorn::sarvel;

namespace
{

class EditorShell : public ::testing::Test
{
protected:
    // The skin is global to the process, so a test that changes it would otherwise hand it on to
    // the next one.
    ~EditorShell() override { currentSkin() = Skin::NOCHE; }

    // The editor's settings file as a user's earlier session left it.
    void store (const juce::String& key, const juce::var& value)
    {
        // Uses a PropertiesFile of its own, gone again before an editor opens the same file. A
        // failed save ends only this helper, not the calling test, because ASSERT returns from the
        // function it stands in.
        juce::PropertiesFile settings (vorn::paths::editorSettingsOptions());
        settings.setValue (key, value);
        ASSERT_TRUE (settings.save());
    }

    std::unique_ptr<VornSarvelEditor> open() { return std::make_unique<VornSarvelEditor> (processor); }

    // Declaration order matters: JUCE and the home are in place before the processor is built and
    // outlast it. Editors are locals of the tests, so they go before the processor they refer to.
    juce::ScopedJuceInitialiser_GUI gui;
    TempHome home;
    VornSarvelProcessor processor;
};

// Counts every paint of the canvas area it covers; it draws nothing itself.
struct PaintCounter : public juce::Component
{
    PaintCounter() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

// Runs the message loop for this long so that queued repaints are delivered. Running timers fire
// as well, including the editor's own unless it has been stopped.
void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

} // namespace

TEST_F (EditorShell, PagesSitOnTheCanvasAndOneShows)
{
    auto editor = open();
    const ui::Page* pages[] = { &editor->poolPage, &editor->linePage, &editor->fieldPage, &editor->motionPage,
                                &editor->spacePage };
    for (int k = 0; k < 5; ++k)
    {
        SCOPED_TRACE (k);
        // Leaves 24 px free at the left, right and bottom of the 1000 x 640 canvas, and 64 at the
        // top.
        EXPECT_EQ (pages[k]->getBounds(), juce::Rectangle<int> (24, 64, 952, 552));
        EXPECT_EQ (pages[k]->getParentComponent(), &editor->content);
        EXPECT_EQ (pages[k]->isVisible(), k == 0);
        EXPECT_EQ (editor->tabs[(size_t) k].getToggleState(), k == 0);
    }
    editor->showPage (3);
    EXPECT_EQ (editor->currentPage, 3);
    EXPECT_TRUE (editor->motionPage.isVisible());
    EXPECT_FALSE (editor->poolPage.isVisible());
    EXPECT_TRUE (editor->tabs[3].getToggleState());
    EXPECT_FALSE (editor->tabs[0].getToggleState());
    // Only the canvas and the tooltip window are the editor's own children.
    EXPECT_EQ (editor->getNumChildComponents(), 3); // and the host's corner resizer
    EXPECT_EQ (editor->content.getParentComponent(), editor.get());
    EXPECT_EQ (editor->tooltipWindow.getParentComponent(), editor.get());
    EXPECT_EQ (editor->tooltipWindow.getName(), "tooltip");
    EXPECT_EQ (editor->getTimerInterval(), 83);
    EXPECT_EQ (juce::Desktop::getInstance().getDefaultLookAndFeel().getTypefaceForFont (LookAndFeel::font (12)),
               editor->lookAndFeel.getTypefaceForFont (LookAndFeel::font (12)));
}

TEST_F (EditorShell, TheCanvasIsLetterboxedOnWholePixels)
{
    auto editor = open();
    struct Case
    {
        int w, h;
        juce::Rectangle<int> canvas;
    };
    // The scale is the smaller of w / 1000 and h / 640, and the room left is halved. For 2000 x
    // 640 that is min (2, 1) = 1 with (2000 - 1000) / 2 = 500 at each side. A width of 0 would
    // give scale 0, so 1 is used instead.
    const Case cases[] = {
        { 2000, 640, { 500, 0, 1000, 640 } },  { 1000, 640, { 0, 0, 1000, 640 } }, { 2000, 1280, { 0, 0, 2000, 1280 } },
        { 1000, 1000, { 0, 180, 1000, 640 } }, { 0, 640, { -500, 0, 1000, 640 } }, // s = 1, centred on nothing
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        editor->setSize (c.w, c.h);
        // The canvas keeps its own size at every scale; only its transform changes, which
        // getBoundsInParent takes into account.
        EXPECT_EQ (editor->content.getBounds(), juce::Rectangle<int> (0, 0, 1000, 640));
        EXPECT_EQ (editor->content.getBoundsInParent(), c.canvas);
    }

    // The bars beside the canvas show the skin's ground.
    for (Skin s : { Skin::VORN, Skin::PARAISO })
    {
        currentSkin() = s;
        editor->setSize (2000, 640);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        // At scale 1 the canvas covers x 500 to 1500, so 100 and 1800 lie in the left and right
        // bars.
        EXPECT_EQ (image.getPixelAt (100, 320), getPalette (s).ground);
        EXPECT_EQ (image.getPixelAt (1800, 100), getPalette (s).ground);
    }
}

TEST_F (EditorShell, SettingsAreReadAndHeldToTheirRanges)
{
    struct Case
    {
        int skin, poolView;
        Skin expectedSkin;
        int expectedView;
    };
    // The two settings treat bad values differently: a skin out of range falls back to NOCHE,
    // whether 7 or -1, while the pool view is clamped to 0..2, so 5 becomes 2 and -1 becomes 0.
    const Case cases[] = {
        { 7, 5, Skin::NOCHE, 2 },   { 1, -1, Skin::SPACE, 0 }, { 0, 1, Skin::VORN, 1 },
        { 2, 0, Skin::PARAISO, 0 }, { -1, 2, Skin::NOCHE, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.skin) + " " + juce::String (c.poolView));
        store ("skin", c.skin);
        store ("poolView", c.poolView);
        auto editor = open();
        EXPECT_EQ (currentSkin(), c.expectedSkin);
        EXPECT_EQ (editor->lookAndFeel.findColour (juce::PopupMenu::backgroundColourId),
                   getPalette (c.expectedSkin).well);
        EXPECT_EQ ((int) editor->poolPage.pool.view, c.expectedView);
    }
}

TEST_F (EditorShell, WithoutAHomeTheSettingsStayAtTheirDefaults)
{
    store ("skin", 0);
    // The file just written asks for skin 0, VORN. Opening with NOCHE therefore shows that it was
    // not read.
    unsetenv ("HOME");
    auto editor = open();
    EXPECT_EQ (editor->settingsFile, nullptr);
    EXPECT_EQ (currentSkin(), Skin::NOCHE);
    EXPECT_EQ ((int) editor->poolPage.pool.view, 1);
    editor->poolPage.pool.onView (decltype (editor->poolPage.pool.view)::SOL); // nowhere to write: nothing happens
    processor.randomRequested = true;
    editor->timerCallback();
    EXPECT_TRUE (processor.undoManager.getUndoDescription().startsWith ("RANDOM  FIELD + LINES + SHAPE + FILTER"));
}

TEST_F (EditorShell, OpeningScaleFitsTheFreeArea)
{
    struct Case
    {
        double stored;
        juce::Rectangle<int> free;
        int w, h;
    };
    const double nan = std::nan ("");
    // The scale is held to 0.5..1.75 and then to the free area: 1300 wide allows 1284, so 1.75
    // drops to 1.284 and the height to 822. The lower limit wins over the area, so 600 x 300 still
    // gives 500 x 320. An area without width or height sets no limit, and a scale that is not a
    // number counts as 1.
    const Case cases[] = {
        { 1.75, { 0, 25, 1300, 900 }, 1284, 822 }, { 1.0, { 0, 0, 1300, 900 }, 1000, 640 },
        { 0.2, { 0, 0, 1300, 900 }, 500, 320 },    { 3.0, {}, 1750, 1120 },
        { 1.5, { 0, 0, 600, 300 }, 500, 320 },     { nan, { 0, 0, 1300, 900 }, 1000, 640 },
        { 1.5, { 0, 0, 0, 900 }, 1500, 960 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        const double s = VornSarvelEditor::openingScale (c.stored, c.free);
        EXPECT_EQ (std::lround (1000 * s), c.w);
        EXPECT_EQ (std::lround (640 * s), c.h);
    }

    // Through the settings file, on the virtual display (1280 x 800): a "scale" that is no number opens at 1.
    store ("scale", "nan");
    // This editor is a temporary that is gone by the end of the statement, so whatever it saves on
    // closing cannot overwrite the scale stored next.
    EXPECT_EQ (open()->getBounds(), juce::Rectangle<int> (0, 0, 1000, 640));
    store ("scale", 0.75);
    EXPECT_EQ (open()->getBounds(), juce::Rectangle<int> (0, 0, 750, 480));
}

TEST_F (EditorShell, ClosingClearsTheStatusReceiverAndSaves)
{
    auto editor = open();
    ASSERT_TRUE (processor.onStatus != nullptr);
    processor.onStatus ("MIDI  |  HELLO");
    EXPECT_EQ (editor->statusText, "MIDI  |  HELLO");

    editor->settingsFile->setValue ("random", "35|LINES"); // not saved yet: the file waits 3 s
    editor.reset();
    // The processor outlives the editor, so a receiver left in place would call into a destroyed
    // object.
    EXPECT_TRUE (processor.onStatus == nullptr);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel() == nullptr, false);
    // A fresh PropertiesFile reads what reached the disk, not the values the editor held in
    // memory.
    juce::PropertiesFile settings (vorn::paths::editorSettingsOptions());
    EXPECT_EQ (settings.getValue ("random"), "35|LINES");
}

TEST_F (EditorShell, MidiRandomRollsTheStoredParts)
{
    struct Case
    {
        const char* random; // nullptr: no key
        juce::StringArray parts;
        float amount;
        const char* status;
    };
    // The value is a percentage, a bar and part names separated by spaces: 35 means 0.35. A
    // missing key or text that does not parse gives 0.6 and the four default parts, but an empty
    // list after the bar is valid and rolls nothing.
    const Case cases[] = {
        { nullptr, { "FIELD", "LINES", "SHAPE", "FILTER" }, 0.6f, "RANDOM (MIDI)  |  FIELD + LINES + SHAPE + FILTER" },
        { "35|LINES TIME", { "LINES", "TIME" }, 0.35f, "RANDOM (MIDI)  |  LINES + TIME" },
        { "35|", {}, 0.35f, "RANDOM (MIDI)  |  " },
        { "abc", { "FIELD", "LINES", "SHAPE", "FILTER" }, 0.6f, "RANDOM (MIDI)  |  FIELD + LINES + SHAPE + FILTER" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.random == nullptr ? "no key" : c.random);
        vorn::paths::editorSettingsFile().deleteFile();
        if (c.random != nullptr)
            store ("random", c.random);
        auto editor = open();

        // Both generators start from the same seed, so the direct call predicts the editor's roll.
        // It has to come before the tick, which changes the current values it starts from.
        editor->random.setSeed (99);
        juce::Random same (99);
        juce::String label;
        const auto expected = randomizeParts (processor.currentValues(), c.parts, c.amount, same, label);

        processor.randomRequested = true;
        editor->timerCallback();
        EXPECT_FALSE (processor.randomRequested);
        EXPECT_EQ (editor->statusText, c.status);
        EXPECT_EQ (processor.lastRandom, expected);
        // The undo description may carry more text after a \x1f separator; only the part before it
        // is compared.
        if (label.isNotEmpty()) // a roll of no part changes nothing and leaves no step
            EXPECT_EQ (processor.undoManager.getUndoDescription().upToFirstOccurrenceOf ("\x1f", false, false),
                       "RANDOM  " + label);

        // Nothing asked: the next tick rolls nothing.
        const auto undoCount = processor.undoManager.getNumActionsInCurrentTransaction();
        editor->timerCallback();
        EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), undoCount);
    }
}

TEST_F (EditorShell, TheStatusLineClearsAfter4001MsUnlessALearnWaits)
{
    auto editor = open();
    editor->showStatus ("MIDI  |  LEARNED");
    const auto now = juce::Time::getMillisecondCounter();

    // Set back by hand instead of waiting. 3990 leaves about 10 ms for the tick to read the clock
    // before 4000 is reached.
    editor->statusTime = now - 3990;
    editor->timerCallback();
    EXPECT_EQ (editor->statusText, "MIDI  |  LEARNED");

    processor.midiMap->learnTarget = 21;
    editor->statusTime = now - 5000;
    editor->timerCallback();
    EXPECT_EQ (editor->statusText, "MIDI  |  LEARNED");

    // statusTime is still 5 s old, so the text goes at the first tick after learning ends; waiting
    // does not restart the count.
    processor.midiMap->learnTarget = -1;
    editor->timerCallback();
    EXPECT_TRUE (editor->statusText.isEmpty());
}

TEST_F (EditorShell, TheStillKeyShowsOffThePoolPage)
{
    auto editor = open();
    auto* still = processor.params[242];
    still->setValueNotifyingHost (1.0f);

    struct Case
    {
        int page;
        bool on, shown;
    };
    // The key needs both the parameter on and a page other than 0, the pool page.
    const Case cases[] = { { 1, true, true }, { 0, true, false }, { 4, true, true }, { 4, false, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.page) + (c.on ? " on" : " off"));
        still->setValueNotifyingHost (c.on ? 1.0f : 0.0f);
        editor->showPage (c.page);
        editor->timerCallback();
        EXPECT_EQ (editor->stillKey.isVisible(), c.shown);
        EXPECT_EQ (editor->stillKey.getParentComponent(), &editor->content);
    }
}

TEST_F (EditorShell, ThePresetKeyFollowsThePresetName)
{
    auto editor = open();
    editor->timerCallback();
    EXPECT_EQ (editor->presetKey.getButtonText(), "INIT");
    // Nothing tells the editor about the new name; the key picks it up at the next tick.
    processor.loadFactoryPreset (3);
    editor->timerCallback();
    EXPECT_EQ (editor->presetKey.getButtonText(), processor.presetName);
}

TEST_F (EditorShell, ATickWithNothingChangingRepaintsNothing)
{
    auto editor = open();
    juce::DocumentWindow window ("VORN FERROLUMINE", juce::Colours::black, juce::DocumentWindow::allButtons);
    window.setContentNonOwned (editor.get(), true);
    window.setVisible (true);
    // The pool runs on its own clock and the line strips follow the meters at every tick: the pool's clock is
    // held and the strips and keys left out, the rest of the canvas must stay still.
    editor->poolPage.pool.stopTimer();
    PaintCounter counter;
    // Covers only the upper 310 px of the canvas, so repaints confined to the strips and keys
    // below are not counted.
    counter.setBounds (0, 0, 1000, 310);
    editor->content.addAndMakeVisible (counter);

    editor->timerCallback(); // the first tick takes the links hash
    pump (300);
    ASSERT_GT (counter.paints, 0); // the window has been drawn
    // A loaded machine can deliver the window's first paints late, and the virtual display now and then
    // exposes the whole window on its own: an editor that repaints on its ticks paints in every round, so
    // one quiet round of 24 ticks in three is the proof.
    bool quiet = false;
    for (int round = 0; round < 3 && ! quiet; ++round)
    {
        // Waits for three quiet stretches of 100 ms in a row, giving up after 50, so that late
        // first paints are not blamed on the ticks.
        for (int settled = 0, i = 0; settled < 3 && i < 50; ++i)
        {
            const int before = counter.paints;
            pump (100);
            settled = counter.paints == before ? settled + 1 : 0;
        }
        counter.paints = 0;
        for (int i = 0; i < 24; ++i)
        {
            editor->timerCallback();
            pump (20);
        }
        quiet = counter.paints == 0;
    }
    EXPECT_TRUE (quiet);

    // A new link repaints the canvas (the knobs' MIDI badges follow); a status line its strip.
    processor.midiMap->learnTarget = 5;
    editor->timerCallback();
    pump (100);
    EXPECT_GT (counter.paints, 0);
    processor.midiMap->learnTarget = -1;
    // The window and canvas own neither the editor nor the counter, so both are taken out before
    // these locals are destroyed.
    editor->content.removeChildComponent (&counter);
    window.clearContentComponent();
}

TEST_F (EditorShell, StandaloneTheTickTakesTheNativeTitleBarAndFitsTheWindow)
{
    // JUCE takes a process for a standalone application when createInstance is set, so a stub
    // returning no application is enough. The pointer is global and is put back at the end.
    auto* const before = juce::JUCEApplicationBase::createInstance;
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    setenv ("VORN_WINDOW_CHECK", "1", 1);

    auto editor = open();
    editor->stopTimer(); // ticked by hand below
    {
        juce::DocumentWindow window ("VORN FERROLUMINE", juce::Colours::black, juce::DocumentWindow::allButtons);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (40, 0); // under where a menu bar would be
        window.setVisible (true);
        pump (100);
        ASSERT_FALSE (window.isUsingNativeTitleBar());

        testing::internal::CaptureStdout();
        editor->timerCallback();
        const juce::String printed (testing::internal::GetCapturedStdout());

        EXPECT_TRUE (window.isUsingNativeTitleBar());
        auto* constrainer = editor->getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        // A ratio of 0 means none is enforced, so the window can take any shape and the canvas is
        // letterboxed inside it. The minimum of 500 x 320 is scale 0.5.
        EXPECT_EQ (constrainer->getFixedAspectRatio(), 0.0);
        EXPECT_EQ (constrainer->getMaximumWidth(), 16384);
        EXPECT_EQ (constrainer->getMaximumHeight(), 16384);
        EXPECT_EQ (constrainer->getMinimumWidth(), 500);
        EXPECT_EQ (constrainer->getMinimumHeight(), 320);

        const auto free = vorn::fit::freeArea (&window);
        const auto bounds = window.getScreenBounds();
        // A native title bar lies outside the component's bounds, so 32 px are kept free above for
        // it.
        EXPECT_GE (bounds.getY(), free.getY() + 32);
        EXPECT_LE (bounds.getBottom(), free.getBottom());
        EXPECT_TRUE (printed.contains ("VORN WINDOW  native yes  close "));
        EXPECT_TRUE (printed.contains ("  bounds " + bounds.toString() + "\n")) << printed;

        // Once native, later ticks leave the window alone.
        testing::internal::CaptureStdout();
        editor->timerCallback();
        EXPECT_FALSE (juce::String (testing::internal::GetCapturedStdout()).contains ("VORN WINDOW"));
        window.clearContentComponent();
    }
    // Destroyed while the process still counts as standalone, before the global state is put back.
    editor.reset();
    unsetenv ("VORN_WINDOW_CHECK");
    juce::JUCEApplicationBase::createInstance = before;
}
