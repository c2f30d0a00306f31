/*
 * Builds a whole pool page on a real processor and checks its layout, its controls and what it
 * draws and repaints. The fixture sets the skin, the default look and the page's size; tests then
 * change the skin, a parameter or the bounds and call resized, refresh or paint directly. Skin and
 * default look are global, so the fixture puts both back afterwards. Positions are relative to a
 * control's parent: the STILL pill is placed within the SURFACE panel and the strips within the
 * LINES panel.
 */
#include "ui/editor/pages/PoolPage.h"

#include "TempHome.h"
#include "processor/VornSarvelProcessor.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorn::sarvel;

namespace
{

class PoolPageTest : public ::testing::Test
{
protected:
    PoolPageTest()
    {
        currentSkin() = Skin::NOCHE;
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        page.setBounds (24, 64, 952, 552);
    }
    ~PoolPageTest() override
    {
        // This body runs before the members are destroyed, so the default look is let go while
        // lookAndFeel still exists.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        currentSkin() = Skin::NOCHE;
    }

    void set (int index, float v)
    {
        auto* p = processor.params[(size_t) index];
        // The host-facing call takes 0..1, so the real value is converted through the parameter's
        // own range first.
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }

    juce::MouseEvent press (juce::Component& c, juce::Point<float> at)
    {
        const auto now = juce::Time::getCurrentTime();
        // A single left click at a point in the component's own coordinates. Tests hand it
        // straight to mouseDown, so JUCE's search for the component under the mouse plays no part.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &c, &c, now, at, now, 1, false);
    }

    // The order matters: members are built from the top and destroyed from the bottom. JUCE must
    // be up before the look, the processor and the page exist, and must outlast them.
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    LookAndFeel lookAndFeel;
    VornSarvelProcessor processor;
    ui::PoolPage page{ processor };
};

// Records what a component is asked to repaint, without painting anything.
struct RepaintProbe : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    // JUCE calls this for a repaint of the whole component and invalidate for a part, so both
    // count. Returning true lets the repaint travel on to the parent as it would without the
    // probe.
    bool invalidateAll() override
    {
        ++count;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return true;
    }
    void releaseResources() override {}
    int count = 0;
};

} // namespace

TEST_F (PoolPageTest, EverythingTakesItsPlace)
{
    struct Case
    {
        Skin skin;
        juce::Rectangle<int> pool;
    };
    // NOCHE draws a panel round the pool, so the pool is inset by 10 at the sides and bottom and
    // 34 at the top: 500 - 34 - 10 = 456. The other skins give it the full square.
    for (const auto& c : { Case{ Skin::NOCHE, { 10, 34, 480, 456 } }, Case{ Skin::VORN, { 0, 0, 500, 500 } },
                           Case{ Skin::SPACE, { 0, 0, 500, 500 } }, Case{ Skin::PARAISO, { 0, 0, 500, 500 } } })
    {
        SCOPED_TRACE ((int) c.skin);
        currentSkin() = c.skin;
        // The page's size has not changed, so setting the same bounds again would not lay it out;
        // resized is called directly to pick up the new skin.
        page.resized();
        EXPECT_EQ (page.pool.getBounds(), c.pool);
        EXPECT_EQ (page.poolArea, juce::Rectangle<int> (0, 0, 500, 500));
        EXPECT_EQ (page.keyboard.getBounds(), juce::Rectangle<int> (0, 508, 952, 44));
        EXPECT_EQ (page.surfaceSection->getBounds(), juce::Rectangle<int> (508, 0, 444, 242));
        EXPECT_EQ (page.stillPill.getBounds(), juce::Rectangle<int> (362, 10, 70, 22));
        EXPECT_EQ (page.stillPill.getParentComponent(), page.surfaceSection);
        EXPECT_EQ (page.linesSection->getBounds(), juce::Rectangle<int> (508, 250, 444, 250));
        ASSERT_EQ (page.lineStrips.size(), 6u);
        for (int i = 0; i < 6; ++i)
        {
            // Six strips of 34 from y = 40 end at 244, within the panel's 250.
            EXPECT_EQ (page.lineStrips[(size_t) i]->getBounds(), juce::Rectangle<int> (12, 40 + 34 * i, 420, 34));
            EXPECT_EQ (page.lineStrips[(size_t) i]->getParentComponent(), page.linesSection);
        }
    }
}

TEST_F (PoolPageTest, ANarrowPageCollapsesTheRightColumn)
{
    page.setBounds (0, 0, 300, 552);
    // The pool keeps the full height and takes what width there is. The right column then starts
    // at the page's edge, 300, with no width, not at 508 outside it.
    EXPECT_EQ (page.poolArea, juce::Rectangle<int> (0, 0, 300, 500));
    EXPECT_EQ (page.pool.getBounds(), juce::Rectangle<int> (10, 34, 280, 456));
    EXPECT_EQ (page.surfaceSection->getWidth(), 0);
    EXPECT_EQ (page.linesSection->getWidth(), 0);
    EXPECT_EQ (page.surfaceSection->getX(), 300);
    for (auto& strip : page.lineStrips)
        EXPECT_EQ (strip->getWidth(), 0);

    // An empty page must give empty children, not negative sizes once the gaps and the keyboard's
    // height are taken off.
    page.setBounds (0, 0, 0, 0);
    EXPECT_TRUE (page.pool.getBounds().isEmpty());
    EXPECT_EQ (page.keyboard.getHeight(), 0);
}

TEST_F (PoolPageTest, SurfaceHoldsTheSixKnobsAndTheStillNote)
{
    auto& surface = *page.surfaceSection;
    const int indices[] = { root, spread, surf_beat, surf_density, surf_tarnish, surf_distance };
    const char* labels[] = { "ROOT", "SPREAD", "BEAT", "DENSITY", "TARNISH", "DISTANCE" };
    ASSERT_EQ (surface.knobs.size(), 6u);
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ (surface.knobs[(size_t) k]->paramIndex, indices[k]);
        EXPECT_EQ (surface.knobs[(size_t) k]->baseLabel, labels[k]);
        EXPECT_TRUE (surface.knobs[(size_t) k]->big);
    }
    EXPECT_EQ (surface.columns, 3);
    EXPECT_EQ (surface.panelNumber, 2);
    EXPECT_EQ (surface.title, "SURFACE");
    EXPECT_EQ (surface.resetPart, "SURFACE");
    EXPECT_EQ (surface.onIndex, -1);
    EXPECT_EQ (page.linesSection->title, "LINES");
    EXPECT_EQ (page.linesSection->panelNumber, 3);
    EXPECT_TRUE (page.linesSection->knobs.empty());
    EXPECT_EQ (page.stillPill.getButtonText(), "STILL");

    page.refresh();
    EXPECT_TRUE (surface.noteText.isEmpty());
    set (still, 1.0f);
    // The note follows the parameter when the page is refreshed, both when STILL comes on and when
    // it goes off.
    page.refresh();
    EXPECT_EQ (surface.noteText, "STILL: THE ROOM IS HELD. CLICK STILL OR ESC TO LET GO");
    set (still, 0.0f);
    page.refresh();
    EXPECT_TRUE (surface.noteText.isEmpty());
}

TEST_F (PoolPageTest, StripsOpenTheirLineAndLampsOnlyToggle)
{
    std::vector<int> opened;
    auto& strip = *page.lineStrips[2];
    strip.mouseDown (press (strip, { 200.0f, 17.0f }));
    EXPECT_TRUE (opened.empty()) << "with no handler nothing happens";

    page.onOpenLine = [&opened] (int line) { opened.push_back (line); };
    strip.mouseDown (press (strip, { 200.0f, 17.0f }));
    EXPECT_EQ (opened, std::vector<int> ({ 2 }));
    EXPECT_EQ (strip.getTooltip(),
               "LINE C: click to open it on the LINE page. The lamp turns it on or off (every setting stays).");

    // The lamp takes its own click.
    const bool wasOn = processor.raw[(size_t) lineIndex (2, LineParam::on)]->load() >= 0.5f;
    // A real click at this point reaches the lamp and not the strip beneath, so it can't open the
    // line as well.
    EXPECT_EQ (strip.getComponentAt (11, 17), &strip.lamp);
    strip.lamp.triggerClick();
    // JUCE's triggerClick only posts a message, so the loop has to run for a moment before the
    // parameter changes.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_NE (processor.raw[(size_t) lineIndex (2, LineParam::on)]->load() >= 0.5f, wasOn);
    EXPECT_EQ (opened.size(), 1u);
}

TEST_F (PoolPageTest, TheKeysAreSetUp)
{
    // This is the width of a white key. Notes 24 to 108 are seven octaves and a top C, 7 * 7 + 1 =
    // 50 white keys, so the keys take 800 of the page's 952.
    EXPECT_EQ (page.keyboard.getKeyWidth(), 16.0f);
    EXPECT_EQ (page.keyboard.getRangeStart(), 24);
    EXPECT_EQ (page.keyboard.getRangeEnd(), 108);
    EXPECT_FALSE (page.keyboard.getWantsKeyboardFocus());
    EXPECT_EQ (page.keyboard.findColour (juce::MidiKeyboardComponent::whiteNoteColourId), juce::Colour (0x00000000));
    EXPECT_EQ (page.keyboard.findColour (juce::MidiKeyboardComponent::shadowColourId), juce::Colour (0x00000000));
    // Children in the order made: the pool, the two panels, the keys.
    ASSERT_EQ (page.getNumChildComponents(), 4);
    // The order is also the stacking order: index 0 lies at the back.
    EXPECT_EQ (page.getChildComponent (0), &page.pool);
    EXPECT_EQ (page.getChildComponent (3), &page.keyboard);
}

TEST_F (PoolPageTest, OnNocheThePagePaintsThePoolsPanel)
{
    // The image starts fully transparent, so any alpha means that something was painted there.
    juce::Image image (juce::Image::ARGB, 952, 552, true);
    {
        // The Graphics object ends before the pixels are read, so the drawing is finished by then.
        // paint draws the page alone, without its children.
        juce::Graphics g (image);
        page.paint (g);
    }
    // Something is drawn inside the pool's square, nothing right of it.
    bool drawn = false;
    for (int y = 0; y < 500 && ! drawn; y += 3)
        for (int x = 0; x < 500 && ! drawn; x += 3)
            drawn = image.getPixelAt (x, y).getAlpha() > 0;
    EXPECT_TRUE (drawn);
    EXPECT_EQ (image.getPixelAt (700, 300).getAlpha(), 0);

    currentSkin() = Skin::SPACE;
    juce::Image other (juce::Image::ARGB, 952, 552, true);
    {
        juce::Graphics g (other);
        page.paint (g);
    }
    for (int y = 0; y < 552; y += 7)
        for (int x = 0; x < 952; x += 7)
            ASSERT_EQ (other.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

TEST_F (PoolPageTest, ARefreshWithNothingChangingRepaintsOnlyTheStrips)
{
    // The first refresh settles the texts and values, so the second one has nothing new to show.
    page.refresh();
    // The page and the LINES panel see their strips' repaints; everything else stays quiet.
    std::vector<juce::Component*> watched{ &page.pool, page.surfaceSection, &page.keyboard, &page.stillPill };
    for (auto& knob : page.surfaceSection->knobs)
        watched.push_back (knob.get());
    std::vector<RepaintProbe*> probes;
    for (auto* c : watched)
    {
        auto* probe = new RepaintProbe();
        // The component takes ownership of the probe; the vectors only point to it and must not
        // delete it.
        c->setCachedComponentImage (probe);
        probes.push_back (probe);
    }
    std::vector<RepaintProbe*> stripProbes;
    for (auto& strip : page.lineStrips)
    {
        auto* probe = new RepaintProbe();
        strip->setCachedComponentImage (probe);
        stripProbes.push_back (probe);
    }
    // Installing a probe repaints its component.
    for (auto* probe : probes)
        probe->count = 0;
    for (auto* probe : stripProbes)
        probe->count = 0;
    page.refresh();
    for (size_t i = 0; i < probes.size(); ++i)
        EXPECT_EQ (probes[i]->count, 0) << i;
    // Each strip repaints exactly once on a refresh, even with nothing changed.
    for (auto* probe : stripProbes)
        EXPECT_EQ (probe->count, 1);
}
