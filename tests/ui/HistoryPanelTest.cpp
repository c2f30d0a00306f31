/*
 * Drives the panel that lists an undo manager's steps, newest at the top: those that can be
 * redone, then the present marked NOW, then older ones down to OPENED, the state before the first
 * step. A click on a row undoes or redoes up to that row. A step's name carries its label and,
 * after a separator, a time in milliseconds that is shown as local time, so the fixture sets the
 * zone to UTC. The tests call the list's callbacks directly and read back labels, times, pixels
 * and scroll positions.
 */
#include "ui/editor/HistoryPanel.h"
#include "TempHome.h"
#include "catalogue/FactoryPresets.h"
#include "catalogue/Randomiser.h"
#include "processor/VornSarvelProcessor.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <ctime>

using namespace vorn::sarvel;
using vorn::sarvel::ui::HistoryPanel;

namespace
{

// Counts the list's reads of its rows: every updateContent asks for them.
struct CountingPanel : public HistoryPanel
{
    using HistoryPanel::HistoryPanel;
    int getNumRows() override
    {
        ++rowReads;
        return HistoryPanel::getNumRows();
    }
    int rowReads = 0;
};

// Laid over the panel to count repaints: it is not opaque, so when the panel below it is redrawn
// this one is painted too. Clicks pass through it.
struct PaintCounter : public juce::Component
{
    PaintCounter() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

// An undoable step that does nothing but carry its name.
struct Mark : public juce::UndoableAction
{
    // An undo manager drops an action whose perform() returns false and clears its history when
    // undo() does, so both have to report success.
    bool perform() override { return true; }
    bool undo() override { return true; }
};

class HistoryPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Local times are read in a fixed zone.
        const char* tz = std::getenv ("TZ");
        // Copied, since setenv may invalidate the text the pointer refers to. If TZ was not set
        // the optional stays empty, and TearDown removes the variable again instead of leaving a
        // value behind.
        if (tz != nullptr)
            savedZone = tz;
        setenv ("TZ", "UTC", 1);
        tzset();
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    }

    void TearDown() override
    {
        // The default must be let go before the fixture's lookAndFeel member is destroyed.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        if (savedZone.has_value())
            setenv ("TZ", savedZone->c_str(), 1);
        else
            unsetenv ("TZ");
        tzset();
        // One test walks through the skins, and the shared value must not leak into the next test.
        currentSkin() = Skin::NOCHE;
    }

    void step (const juce::String& name)
    {
        // beginNewTransaction only announces a step; the manager creates it with the first action
        // performed, and it owns that action from then on.
        undo.beginNewTransaction (name);
        undo.perform (new Mark());
    }

    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // The row is passed to the handler separately, so the positions in the event can stay zero.
    juce::MouseEvent click (juce::Component& c)
    {
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 {},
                 {},
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 &c,
                 &c,
                 juce::Time::getCurrentTime(),
                 {},
                 juce::Time::getCurrentTime(),
                 1,
                 false };
    }

    static juce::StringArray rows (std::initializer_list<juce::String> texts)
    {
        juce::StringArray out;
        for (const auto& t : texts)
            out.add (t);
        return out;
    }

    static juce::StringArray labels (HistoryPanel& panel)
    {
        juce::StringArray out;
        for (int r = 0; r < panel.getNumRows(); ++r)
            out.add (panel.rowLabel (r));
        return out;
    }

    std::optional<std::string> savedZone;
    juce::ScopedJuceInitialiser_GUI gui;
    TempHome home;
    vorn::sarvel::LookAndFeel lookAndFeel;
    juce::UndoManager undo;
};

} // namespace

TEST_F (HistoryPanelTest, TheLayoutOfTheEditorsPanel)
{
    HistoryPanel panel (undo);
    panel.setBounds (656, 64, 320, 400);
    // 12 px at each side leave 320 - 24 = 296 for the width, and 40 above and 44 below leave 316
    // of 400. At 10 x 50 both differences are negative and are held at 0, while the corner stays
    // at (12, 40).
    EXPECT_EQ (panel.list.getBounds(), juce::Rectangle<int> (12, 40, 296, 316));
    EXPECT_EQ (panel.closeButton.getBounds(), juce::Rectangle<int> (228, 364, 76, 24));
    EXPECT_EQ (panel.closeButton.getButtonText(), "CLOSE");
    EXPECT_EQ (panel.closeButton.getTooltip(), "Close HISTORY (ESC)");
    EXPECT_EQ (panel.closeButton.getProperties()["style"].toString(), "pill");
    EXPECT_EQ (panel.list.getRowHeight(), 24);
    EXPECT_EQ (panel.list.getModel(), &panel);
    EXPECT_TRUE (panel.getWantsKeyboardFocus());
    EXPECT_TRUE (panel.isTimerRunning());
    EXPECT_EQ (panel.getTimerInterval(), 200);

    // Too small for the list: none, never negative.
    panel.setSize (10, 50);
    EXPECT_EQ (panel.list.getBounds(), juce::Rectangle<int> (12, 40, 0, 0));
}

TEST_F (HistoryPanelTest, AnEmptyHistoryIsOneHighlightedOpenedRow)
{
    HistoryPanel panel (undo);
    EXPECT_EQ (panel.getNumRows(), 1);
    EXPECT_EQ (panel.rowLabel (0), "NOW   OPENED");
    EXPECT_EQ (panel.rowTime (0), "");

    juce::String status;
    panel.onStatus = [&] (const juce::String& s) { status = s; };
    panel.listBoxItemClicked (0, click (panel));
    EXPECT_EQ (status, "");
    EXPECT_EQ (panel.getNumRows(), 1);
}

TEST_F (HistoryPanelTest, StepsFromAProcessorClickedBackAndForward)
{
    VornSarvelProcessor processor;
    processor.undoManager.clearUndoHistory();
    processor.loadFactoryPreset (3);
    // A fixed seed gives the same random values on each run.
    juce::Random random (7);
    juce::String label;
    processor.applyRandom (randomizeParts (processor.currentValues(), { "FIELD", "LINES" }, 0.6f, random, label),
                           label);

    HistoryPanel panel (processor.undoManager);
    juce::String status;
    panel.onStatus = [&] (const juce::String& s) { status = s; };
    const auto preset = "PRESET  " + processor.presetName.toUpperCase();
    EXPECT_EQ (labels (panel), rows ({ "NOW   RANDOM  FIELD + LINES", preset, "OPENED" }));
    EXPECT_EQ (panel.rowTime (0).length(), 8);

    // OPENED: back two steps; both now wait above the present, the RANDOM step at the top.
    panel.listBoxItemClicked (2, click (panel));
    // The count is the distance between the clicked row and the NOW row: 2 - 0 here, and 2 - 1 for
    // the next click, which goes forward because its row lies above the present.
    EXPECT_EQ (status, "UNDO  |  BACK 2 STEPS");
    EXPECT_EQ (labels (panel), rows ({ "RANDOM  FIELD + LINES", preset, "NOW   OPENED" }));
    EXPECT_FALSE (processor.undoManager.canUndo());

    // The redo row just above the present.
    panel.listBoxItemClicked (1, click (panel));
    EXPECT_EQ (status, "REDO  |  FORWARD 1 STEP");
    EXPECT_EQ (labels (panel), rows ({ "RANDOM  FIELD + LINES", "NOW   " + preset, "OPENED" }));
    EXPECT_EQ (processor.presetName, getFactoryPresets()[3].name);

    panel.listBoxItemClicked (0, click (panel));
    EXPECT_EQ (status, "REDO  |  FORWARD 1 STEP");
    panel.listBoxItemClicked (2, click (panel));
    EXPECT_EQ (status, "UNDO  |  BACK 2 STEPS");
    panel.listBoxItemClicked (0, click (panel));
    EXPECT_EQ (status, "REDO  |  FORWARD 2 STEPS");
    // The status keeps its last text, so a marker that survives the click shows that no message
    // was sent.
    status = "none";
    panel.listBoxItemClicked (0, click (panel)); // the present: nothing
    EXPECT_EQ (status, "none");
}

TEST_F (HistoryPanelTest, LabelsAndTimes)
{
    struct Case
    {
        juce::String name;
        const char* label;
        const char* time;
    };
    const juce::String us = juce::String::charToString (HistoryPanel::separator);
    // 3723000 ms are 3723 s, or 1 h 2 min 3 s after midnight UTC. Zero, a negative number and
    // plain words give no time but leave the label intact, and an empty label reads CHANGE.
    const Case cases[] = {
        { "Preset  Drops" + us + "3723000", "PRESET  DROPS", "01:02:03" },
        { "pool stir", "POOL STIR", "" }, // no separator: no time
        { "", "CHANGE", "" },
        { us + "3723000", "CHANGE", "01:02:03" },
        { "ZERO" + us + "0", "ZERO", "" },
        { "LATE" + us + "-5", "LATE", "" },
        { "WORDS" + us + "abc", "WORDS", "" },
        { "EVENING" + us + "86399000", "EVENING", "23:59:59" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        undo.clearUndoHistory();
        step (c.name);
        // Pushes the step under test down to row 1, where its label stands without the NOW prefix.
        step ("NEWER");
        HistoryPanel panel (undo);
        EXPECT_EQ (panel.rowLabel (1), c.label);
        EXPECT_EQ (panel.rowTime (1), c.time);
    }

    // A step named on the processor's side shows its label and the time it was made.
    undo.clearUndoHistory();
    step (HistoryPanel::name ("ORIGINAL"));
    HistoryPanel panel (undo);
    EXPECT_EQ (panel.rowLabel (0), "NOW   ORIGINAL");
    const auto time = panel.rowTime (0);
    EXPECT_EQ (time.length(), 8);
    EXPECT_EQ (time.indexOfChar (':'), 2);
    EXPECT_EQ (time.lastIndexOfChar (':'), 5);
    EXPECT_EQ (HistoryPanel::labelOf (HistoryPanel::name ("")), "CHANGE");
    // Names can be written on the processor's side and are split in the panel, so the two
    // constants have to agree.
    EXPECT_EQ (HistoryPanel::separator, HistoryNames::separator);
}

TEST_F (HistoryPanelTest, ThePresentRowIsHighlightedAndRedoRowsFaded)
{
    const auto us = juce::String::charToString (HistoryPanel::separator);
    step ("ONE" + us + "1000");
    step ("TWO" + us + "2000");
    undo.undo();
    HistoryPanel panel (undo);
    ASSERT_EQ (panel.getNumRows(), 3); // TWO (redo), NOW ONE, OPENED

    for (auto skin : { Skin::VORN, Skin::SPACE, Skin::PARAISO, Skin::NOCHE })
    {
        SCOPED_TRACE ((int) skin);
        currentSkin() = skin;
        const auto& p = getPalette (skin);
        const auto paintRow = [&] (int row)
        {
            juce::Image image (juce::Image::ARGB, 296, 24, true);
            juce::Graphics g (image);
            g.fillAll (p.panel);
            panel.paintListBoxItem (row, g, 296, 24, false);
            return image;
        };

        const auto present = paintRow (1);
        // The highlight is a thin wash of accent over the panel, about 16 % on dark skins and 22 %
        // on light ones.
        const auto highlight = p.panel.overlaidWith (p.accent.withAlpha ((juce::uint8) (p.dark ? 0x29 : 0x38)));
        // Blending rounds each channel, hence a tolerance of 2 steps.
        const auto near = [] (juce::Colour a, juce::Colour b)
        {
            return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2 &&
                   std::abs (a.getBlue() - b.getBlue()) <= 2;
        };
        EXPECT_TRUE (near (present.getPixelAt (8, 12), highlight)) << present.getPixelAt (8, 12).toDisplayString (true);
        EXPECT_TRUE (near (present.getPixelAt (290, 3), highlight));
        EXPECT_TRUE (near (present.getPixelAt (3, 12), p.accent)) << present.getPixelAt (3, 12).toDisplayString (true);
        EXPECT_TRUE (near (present.getPixelAt (3, 3), highlight)); // the bar stops 5 from the top

        // Other rows have no highlight and no bar.
        const auto redo = paintRow (0);
        EXPECT_TRUE (near (redo.getPixelAt (8, 12), p.panel));
        EXPECT_TRUE (near (redo.getPixelAt (3, 12), p.panel));

        // The faded colour of redo rows stays legible on the panel, and their label is drawn in it.
        const auto faded = HistoryPanel::fadedColour (p.dim, p.panel);
        // Looks for one pixel of the colour within the label's area, x 12 to 119. The edges of
        // text are blended with the ground, so the pure colour is found only inside the strokes.
        const auto holds = [&] (const juce::Image& image, juce::Colour c)
        {
            for (int y = 2; y < 22; ++y)
                for (int x = 12; x < 120; ++x)
                    if (near (image.getPixelAt (x, y), c))
                        return true;
            return false;
        };
        EXPECT_TRUE (holds (redo, faded));
        EXPECT_FALSE (holds (redo, p.text));
        EXPECT_TRUE (holds (present, p.text));
        // Slightly below 3 to leave room for rounding the colour to 8 bits per channel.
        EXPECT_GE (vorn::legible::contrast (faded, p.panel), 2.99f);
        EXPECT_TRUE (faded.isOpaque());
        const auto mixed = p.dim.withAlpha (1.0f).interpolatedWith (p.panel, 0.35f);
        if (vorn::legible::contrast (mixed, p.panel) >= 3.0f)
            EXPECT_EQ (faded, mixed);
    }
}

TEST_F (HistoryPanelTest, ReloadKeepsThePresentInView)
{
    for (int i = 0; i < 40; ++i)
        step ("STEP " + juce::String (i));
    // Read before it has a size, as the editor makes it: the present is the top row, at the top.
    HistoryPanel panel (undo);
    panel.setBounds (656, 64, 320, 400);
    EXPECT_EQ (panel.list.getViewport()->getViewPositionY(), 0);

    // Back to the start: the present is the last of 41 rows, shown at the bottom.
    panel.listBoxItemClicked (40, click (panel));
    EXPECT_EQ (panel.redoNames.size(), 40);
    const int visible = panel.list.getViewport()->getMaximumVisibleHeight();
    // 41 rows of 24 px are 984 px; with the list's 316 px visible the view starts at 668, its
    // lowest position.
    EXPECT_EQ (panel.list.getViewport()->getViewPositionY(), 24 * 41 - visible);

    // Forward to the top: in view again at the top.
    panel.listBoxItemClicked (0, click (panel));
    EXPECT_EQ (panel.list.getViewport()->getViewPositionY(), 0);

    // Opened with the present far down: it shows at the bottom as soon as the panel has its size.
    undo.undo();
    for (int i = 0; i < 30; ++i)
        undo.undo();
    HistoryPanel later (undo);
    later.setBounds (656, 64, 320, 400);
    EXPECT_EQ (later.redoNames.size(), 31);
    // One undo and 30 more put 31 steps above the present, which is the 32nd row. Its lower edge
    // at 32 x 24 = 768 px meets the bottom of the view, so the view starts at 768 - 316 = 452.
    EXPECT_EQ (later.list.getViewport()->getViewPositionY(), 24 * 32 - visible);
}

TEST_F (HistoryPanelTest, AnUnchangedHistoryTouchesNothing)
{
    step ("ONE");
    juce::Component window;
    window.setSize (400, 480);
    CountingPanel panel (undo);
    // From here on the reloads are the test's own; the panel's 200 ms timer would add others
    // between the counts.
    panel.stopTimer();
    panel.setBounds (40, 40, 320, 400);
    window.addAndMakeVisible (panel);
    PaintCounter counter;
    counter.setBounds (panel.getBounds());
    window.addAndMakeVisible (counter);
    window.addToDesktop (0);
    window.setVisible (true);
    pump (300);
    ASSERT_GT (counter.paints, 0);

    // The virtual display now and then exposes a window on its own: a panel that repaints on its reloads
    // paints in every round, so one quiet round in three is the proof (rows are never read again).
    bool quiet = false;
    for (int round = 0; round < 3 && ! quiet; ++round)
    {
        // Paints still pending from before are let through first, then both counters start from
        // zero.
        pump (100);
        counter.paints = 0;
        panel.rowReads = 0;
        for (int i = 0; i < 25; ++i)
        {
            panel.reload();
            pump (5);
        }
        pump (100);
        EXPECT_EQ (panel.rowReads, 0);
        quiet = counter.paints == 0;
    }
    EXPECT_TRUE (quiet);

    // A new step is read and drawn.
    step ("TWO");
    // Called by hand because the timer is stopped.
    panel.reload();
    pump (100);
    EXPECT_GT (panel.rowReads, 0);
    EXPECT_GT (counter.paints, 0);
    EXPECT_EQ (panel.rowLabel (0), "NOW   TWO");
    window.removeFromDesktop();
}

TEST_F (HistoryPanelTest, EscAndCloseAskToClose)
{
    auto panel = std::make_unique<HistoryPanel> (undo);
    const auto esc = [&] (int mods)
    { return panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys (mods), 0)); };
    EXPECT_TRUE (esc (0)); // nothing set: consumed
    int closes = 0;
    panel->onClose = [&] { ++closes; };
    EXPECT_TRUE (esc (0));
    EXPECT_FALSE (esc (juce::ModifierKeys::shiftModifier));
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('x')));
    // The one close comes from the plain ESC after onClose was set; shift with ESC and the x key
    // return false, which leaves them to other handlers.
    EXPECT_EQ (closes, 1);
    panel->closeButton.triggerClick();
    // triggerClick() posts the click as a message, so it takes effect only while the message loop
    // runs.
    pump (20);
    EXPECT_EQ (closes, 2);
}
