/*
 * Builds the plug-in's editor, sizes it to the screen and keeps it in step with the processor by
 * polling. The constructor restores skin, pool view and scale from the settings file, adds the
 * pages hidden and starts the timer once everything stands. Each tick then compares the
 * processor's values with what the keys show, touches a key only when they differ, and carries out
 * a waiting MIDI RANDOM. resized only changes the transform of the fixed canvas, so the window's
 * size never moves anything within it.
 */
#include "ui/editor/VornSarvelEditor.h"

#include "catalogue/Randomiser.h"
#include "processor/VornPaths.h"
#include "ui/kit/Fit.h"
#include "ui/kit/Skins.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vorn::sarvel;

namespace
{

constexpr int canvasWidth = 1000, canvasHeight = 640;
// Positions in the processor's raw parameter array, through which the timer reads both; they must
// follow any change of the parameter order.
constexpr int hushIndex = 279, stillIndex = 242;

bool windowCheck()
{
    const char* v = std::getenv ("VORN_WINDOW_CHECK");
    return v != nullptr && *v != 0;
}

} // namespace

juce::AudioProcessorEditor* VornSarvelProcessor::createEditor()
{
    return new VornSarvelEditor (*this);
}

VornSarvelEditor::VornSarvelEditor (VornSarvelProcessor& p)
    : juce::AudioProcessorEditor (p), processorRef (p), content (*this), stopKey (p), poolPage (p), linePage (p),
      fieldPage (p), motionPage (p), spacePage (p)
{
    midiKey.iconType = 5;
    int icon = 0;
    // The order of this list picks the icons: random 0, undo 1, redo 2, history 3, reset 4.
    for (auto* key : { &randomKey, &undoKey, &redoKey, &historyKey, &resetKey })
        key->iconType = icon++; // named after their tooltips with the rest of the top bar
    tooltipWindow.setName ("tooltip");
    nameSpot.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    nameSpot.setTooltip ("THANK YOU: the people behind this");
    random.setSeedRandomly();

    setLookAndFeel (&lookAndFeel);
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    addAndMakeVisible (content);
    addAndMakeVisible (tooltipWindow);
    content.addAndMakeVisible (nameSpot);
    nameSpot.onClick = [this] { openCredits(); };

    setUpTopBar();

    processorRef.onStatus = [this] (const juce::String& text) { showStatus (text); };

    int skin = 3;
    int poolView = 1;
    // Without a settings path settingsFile stays null: the defaults apply, nothing is remembered,
    // and each use has to test for it.
    if (vorn::paths::editorSettingsFile() != juce::File())
        settingsFile = std::make_unique<vorn::files::SettingsFile> (vorn::paths::editorSettingsOptions());
    if (settingsFile != nullptr)
    {
        skin = settingsFile->getIntValue ("skin", 3);
        poolView = settingsFile->getIntValue ("poolView", 1);
    }
    // Whatever is not 0, 1 or 2 becomes NOCHE, the default 3 and a damaged value alike.
    currentSkin() = skin >= 0 && skin <= 2 ? static_cast<Skin> (skin) : Skin::NOCHE;
    lookAndFeel.applyColours();
    using PoolView = decltype (poolPage.pool.view);
    // Held to 0..2 before the cast, so a stored number outside that range cannot become an invalid
    // view.
    poolPage.pool.view = static_cast<PoolView> (juce::jlimit (0, 2, poolView));
    poolPage.pool.repaint();
    poolPage.pool.onView = [this] (PoolView view)
    {
        if (settingsFile == nullptr)
            return;
        settingsFile->setValue ("poolView", static_cast<int> (view));
        settingsFile->saveIfNeeded();
    };

    setUpTabs();

    for (auto* page : pages())
        content.addChildComponent (page);

    stillKey.setToggleState (true, juce::dontSendNotification);
    stillKey.setTooltip ("STILL: the room is held (POOL page). Click (or Esc) to let go");
    stillKey.onClick = [this] { releaseStill(); };
    content.addChildComponent (stillKey);

    showPage (0);

    setResizable (true, true);
    setResizeLimits (500, 320, 1750, 1120);
    if (auto* aspect = getConstrainer())
        aspect->setFixedAspectRatio ((double) canvasWidth / canvasHeight);

    addMouseListener (this, true);
    setWantsKeyboardFocus (true);

    setSize (canvasWidth, canvasHeight);

    const double stored = settingsFile != nullptr ? settingsFile->getDoubleValue ("scale", 1.0) : 1.0;
    const double scale = openingScale (stored, vorn::fit::freeArea (this));
    setSize ((int) std::lround (canvasWidth * scale), (int) std::lround (canvasHeight * scale));

    startTimer (83);
}

VornSarvelEditor::~VornSarvelEditor()
{
    // The processor outlives the editor and its callback holds this, so it is cleared first. The
    // look and feel is a member, so the default and the editor's own pointer to it must be dropped
    // before it is destroyed.
    processorRef.onStatus = nullptr;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

// With 1.5 stored and 1280 x 720 free, the width allows 1264 / 1000 = 1.264 and the height 656 /
// 640 = 1.025, so the editor opens at 1.025. An empty free area leaves the stored scale as held to
// its range.
double VornSarvelEditor::openingScale (double stored, juce::Rectangle<int> free)
{
    double scale = std::isfinite (stored) ? juce::jlimit (0.5, 1.75, stored) : 1.0;
    if (free.getWidth() >= 1 && free.getHeight() >= 1)
        scale = std::max (0.5, std::min ({ scale, (free.getWidth() - 16) / (double) canvasWidth,
                                           (free.getHeight() - 64) / (double) canvasHeight }));
    return scale;
}

std::array<ui::Page*, 5> VornSarvelEditor::pages()
{
    // This order is the page numbering: showPage, the tabs and currentPage all index by it.
    return { &poolPage, &linePage, &fieldPage, &motionPage, &spacePage };
}

void VornSarvelEditor::paint (juce::Graphics& g)
{
    g.fillAll (getPalette (currentSkin()).ground);
}

void VornSarvelEditor::resized()
{
    content.setBounds (0, 0, canvasWidth, canvasHeight);
    const int w = getWidth(), h = getHeight();
    // The smaller ratio wins: 1200 x 640 gives s 1 and moves the canvas 100 to the right. A window
    // without area uses 1, since a transform scaled by 0 cannot be inverted.
    const float s = w <= 0 || h <= 0 ? 1.0f : std::min ((float) w / canvasWidth, (float) h / canvasHeight);
    // Letterboxed, never distorted, and on whole pixels.
    content.setTransform (juce::AffineTransform::scale (s).translated (std::floor ((w - canvasWidth * s) * 0.5f),
                                                                       std::floor ((h - canvasHeight * s) * 0.5f)));
}

void VornSarvelEditor::showPage (int page)
{
    currentPage = page;
    const auto all = pages();
    for (int k = 0; k < 5; ++k)
    {
        all[(size_t) k]->setVisible (k == page);
        tabs[(size_t) k].setToggleState (k == page, juce::dontSendNotification);
    }
}

// Runs on every standalone tick, so its steps test whether their work is done. Once the native
// title bar is on, the function returns before the placing, and a window the user has moved since
// is not pulled back.
void VornSarvelEditor::fitStandaloneWindow()
{
    if (isResizable())
        if (auto* c = getConstrainer())
            if (c->getFixedAspectRatio() != 0.0 || c->getMaximumWidth() < 16384)
            {
                // The host's window may take any shape; the canvas letterboxes itself.
                c->setFixedAspectRatio (0.0);
                c->setMaximumWidth (std::max (16384, c->getMinimumWidth()));
                c->setMaximumHeight (std::max (16384, c->getMinimumHeight()));
            }

    const bool check = windowCheck();
    if (check)
        vorn::fit::freeShape (*this);

    auto* top = getTopLevelComponent();
    auto* window = dynamic_cast<juce::DocumentWindow*> (top);
    if (window == nullptr || top == this || window->isUsingNativeTitleBar() || ! window->isOnDesktop())
        return;

    auto* inside = window->getContentComponent();
    // Read before the switch to the native title bar, so the window takes over the content's place
    // and size without the title bar drawn above it.
    auto r = inside != nullptr ? inside->getScreenBounds() : window->getScreenBounds();
    window->setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, true);
    window->setUsingNativeTitleBar (true);
    window->setResizable (true, false);

    const auto free = vorn::fit::freeArea (window);
    if (free.getWidth() >= 1 && free.getHeight() > 32)
    {
        // Below a top margin of 32 for the window manager's title bar.
        const int w = std::min (r.getWidth(), free.getWidth());
        const int h = std::min (r.getHeight(), free.getHeight() - 32);
        // Pulled inside the free area: with 0..1920 free, a window 1000 wide at x 1500 moves to
        // 920. One wider than the area starts at its left edge.
        const int x = juce::jlimit (free.getX(), free.getX() + std::max (0, free.getWidth() - r.getWidth()), r.getX());
        const int top32 = free.getY() + 32;
        const int y =
            std::max (top32, std::min (r.getY(), top32 + std::max (0, free.getHeight() - 32 - r.getHeight())));
        r = { x, y, w, h };
    }
    window->setBounds (r);

    if (auto* peer = window->getPeer(); peer != nullptr && check)
    {
        const auto style = peer->getStyleFlags();
        const auto yes = [style] (int flag) { return (style & flag) != 0 ? "yes" : "no"; };
        std::printf ("VORN WINDOW  native %s  close %s  minimise %s  zoom %s  edges resize %s  bounds %s\n",
                     window->isUsingNativeTitleBar() ? "yes" : "no", yes (juce::ComponentPeer::windowHasCloseButton),
                     yes (juce::ComponentPeer::windowHasMinimiseButton),
                     yes (juce::ComponentPeer::windowHasMaximiseButton), yes (juce::ComponentPeer::windowIsResizable),
                     r.toString().toRawUTF8());
        std::fflush (stdout);
    }
}

void VornSarvelEditor::timerCallback()
{
    // In a plug-in the window belongs to the host, so it is left alone.
    if (juce::JUCEApplicationBase::isStandaloneApp())
        fitStandaloneWindow();

    // A window that is shown or activated keeps the keyboard focus itself, and none of its keys would reach
    // the shortcuts until something inside was clicked: hand the focus down to the editor.
    if (auto* top = getTopLevelComponent();
        top != this && isShowing() && juce::Component::getCurrentlyFocusedComponent() == top)
        grabKeyboardFocus();

    if (processorRef.presetName != presetKey.getButtonText())
    {
        presetKey.setButtonText (processorRef.presetName);
        presetKey.repaint();
    }

    if (randomDock != nullptr)
        randomDock->setOriginal (processorRef.valuesBeforeRandom.has_value(), processorRef.comparing);

    pages()[(size_t) juce::jlimit (0, 4, currentPage)]->refresh();

    const bool hushed = processorRef.engine.meters.hushed.load (std::memory_order_relaxed) ||
                        processorRef.raw[hushIndex]->load (std::memory_order_relaxed) >= 0.5f;
    if (stopKey.getToggleState() != hushed)
        stopKey.setToggleState (hushed, juce::dontSendNotification);
    // Six blocks of 35 parameters start at 12, and the value read lies 26 into each: index 38 for
    // the first, 213 for the last. One that rounds to 0 is enough.
    bool drone = false;
    for (int line = 0; line < 6 && ! drone; ++line)
        drone = std::lround (processorRef.raw[(size_t) (12 + 35 * line + 26)]->load (std::memory_order_relaxed)) == 0;
    if (stopKey.droneLine != drone)
    {
        stopKey.droneLine = drone;
        stopKey.repaint();
    }

    if (processorRef.randomRequested && randomDock != nullptr)
    {
        // With the dock open it rolls what the dock shows.
        processorRef.randomRequested = false;
        // The request is already cleared, so one that finds nothing ticked is spent rather than
        // kept for a later tick.
        randomDock->roll();
    }
    else if (processorRef.randomRequested)
    {
        processorRef.randomRequested = false;
        const auto setting = VornSarvelProcessor::parseRandomSetting (
            settingsFile != nullptr ? settingsFile->getValue ("random") : juce::String());
        juce::String name;
        // randomizeParts starts from the values as they stand and fills name, so it has to run
        // before applyRandom and the status line use it.
        const auto rolled = randomizeParts (processorRef.currentValues(), setting.parts, setting.amount, random, name);
        processorRef.applyRandom (rolled, name);
        showStatus ("RANDOM (MIDI)  |  " + name);
    }

    const bool still = processorRef.raw[stillIndex]->load (std::memory_order_relaxed) >= 0.5f;
    const bool historyOpen = historyPanel != nullptr;
    // The POOL page has its own STILL control, so the key is needed only on the other pages or
    // while the HISTORY panel is open.
    const bool showStill = still && (currentPage != 0 || historyOpen);
    if (stillKey.isVisible() != showStill)
        stillKey.setVisible (showStill);

    const int learnTarget = processorRef.midiMap->learnTarget.load();
    if (midiKey.getToggleState() != (learnTarget >= 0))
        midiKey.setToggleState (learnTarget >= 0, juce::dontSendNotification);
    // Unsigned, so the sum wraps instead of overflowing.
    auto hash = (std::uint64_t) (std::int64_t) (learnTarget + 1);
    // Channel and number fold into one value: channel 1 number 7 gives 7, channel 2 number 7 gives
    // 135. The factor 31 makes the order of the links count as well.
    for (const auto& link : processorRef.midiMap->getLinks())
        hash = hash * 31u + (std::uint64_t) (std::int64_t) ((link.channel * 128 - 128) + link.number) * 1000003u +
               (std::uint64_t) (std::int64_t) link.target;
    // linksHash starts at -1, while no links and no learning (-1 + 1) hash to 0, so the first tick
    // repaints once; after that the canvas is repainted here only when the hash changes.
    if ((juce::int64) hash != linksHash)
    {
        linksHash = (juce::int64) hash;
        content.repaint();
    }

    // The unsigned difference stays right when the millisecond counter wraps past zero. A waiting
    // MIDI learn keeps its text up.
    if (statusText.isNotEmpty() && learnTarget < 0 && juce::Time::getMillisecondCounter() - statusTime >= 4001u)
    {
        statusText.clear();
        content.repaint (200, 48, 520, 15);
    }
}
