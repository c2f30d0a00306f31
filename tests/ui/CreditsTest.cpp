/*
 * Tests the credits page from its entry table down to painted pixels. Most tests size a Page,
 * which lays out its items, then read items, contentHeight or scrollY directly; some call build
 * afterwards with entries of their own. Keys, clicks and painting are plain method calls, so no
 * window has to be on screen. The fixture makes its own look the default first, and the engraved
 * font is expected to share that look's typeface.
 */
#include "ui/credits/Credits.h"
#include "ui/kit/LookAndFeel.h"

#include <gtest/gtest.h>

using vorn::thanks::Entry;
using vorn::thanks::Page;

namespace
{

// JUCE starts before the look is built and stops after it is gone, because gui is declared first.
// The destructor body runs before either member goes, so the default look is cleared while lnf
// still exists.
class CreditsTest : public ::testing::Test
{
protected:
    CreditsTest() { juce::LookAndFeel::setDefaultLookAndFeel (&lnf); }
    ~CreditsTest() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    static int count (const Page& page, Page::Style style)
    {
        int n = 0;
        for (auto& item : page.items)
            n += item.style == style ? 1 : 0;
        return n;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    vorn::sarvel::LookAndFeel lnf;
};

juce::KeyPress key (int code, juce::ModifierKeys mods = {})
{
    return juce::KeyPress (code, mods, 0);
}

} // namespace

TEST_F (CreditsTest, TheTableHasItsShape)
{
    // Runs of equal kinds in table order, 84 entries in all: headings fall at 1, 34, 57 and 61 and
    // the closing at 83, the indices used below. Adding a name shifts what follows it, so run
    // lengths and indices change together.
    const std::pair<Entry::Kind, int> runs[] = { { Entry::dedication, 1 }, { Entry::heading, 1 }, { Entry::name, 32 },
                                                 { Entry::heading, 1 },    { Entry::name, 22 },   { Entry::heading, 1 },
                                                 { Entry::name, 3 },       { Entry::heading, 1 }, { Entry::name, 21 },
                                                 { Entry::closing, 1 } };
    size_t i = 0;
    for (auto [kind, n] : runs)
        for (int k = 0; k < n; ++k, ++i)
        {
            SCOPED_TRACE (i);
            // Ends the test before an index past the end is read; the size comparison after the
            // loop catches a table that is too long.
            ASSERT_LT (i, vorn::thanks::entries.size());
            EXPECT_EQ (vorn::thanks::entries[i].kind, kind);
            if (kind == Entry::name)
                EXPECT_STREQ (vorn::thanks::entries[i].note, "");
        }
    EXPECT_EQ (i, vorn::thanks::entries.size());
    EXPECT_EQ (juce::String::fromUTF8 (vorn::thanks::entries[0].note).length(), 109);
    EXPECT_EQ (juce::String::fromUTF8 (vorn::thanks::entries[83].text).length(), 49);
    EXPECT_EQ (juce::String::fromUTF8 (vorn::thanks::entries[83].note).length(), 52);
    EXPECT_STREQ (vorn::thanks::entries[1].text, "FAMILY");
    EXPECT_STREQ (vorn::thanks::entries[34].text, "FRIENDS");
    EXPECT_STREQ (vorn::thanks::entries[57].text, "COMMUNITY");
    EXPECT_STREQ (vorn::thanks::entries[61].text, "INSPIRATION");
}

TEST_F (CreditsTest, TheShippedCreditsFitTheCanvasAtTheLargestNameSize)
{
    Page page ("VORN FERROLUMINE");
    page.setSize (1000, 640);
    ASSERT_FALSE (page.items.empty());
    EXPECT_EQ (Page::engraved (12, 0.5f).getTypefaceName(), lnf.font (14).getTypefaceName());

    const auto& title = page.items.front();
    EXPECT_EQ (title.style, Page::Style::title);
    // 78 is 32 + 22 + 3 + 21 from the table. The page shows one heading more than the table's
    // four.
    EXPECT_EQ (count (page, Page::Style::name), 78);
    EXPECT_EQ (count (page, Page::Style::heading), 5);

    // Every name lies inside the 920-wide column, and the name size is the largest whose layout fits 610.
    const float nameSize = [&]
    {
        for (auto& item : page.items)
            if (item.style == Page::Style::name)
                return item.font.getHeight();
        return 0.0f;
    }();
    for (auto& item : page.items)
        if (item.style == Page::Style::name)
        {
            // A name's box may stand 2 px outside the column on either side, so that much is taken
            // off before comparing with 40 and 960.
            EXPECT_GE (item.x + 2, 40.0f - 0.01f);
            EXPECT_LE (item.x + item.width - 2, 960.0f + 0.01f);
        }
    EXPECT_TRUE (page.contentHeight <= 610 || nameSize == 11.0f) << page.contentHeight;
    // The second setSize lays the page out again with 400 px more height. Names that grow for it
    // show that height was what held them down.
    if (nameSize < 17)
    {
        Page larger ("VORN FERROLUMINE");
        larger.setSize (1000, 640);
        // One step larger would not have fitted: a taller canvas keeps the larger size.
        larger.setSize (1000, 640 + 400);
        float largerSize = 0;
        for (auto& item : larger.items)
            if (item.style == Page::Style::name)
                largerSize = item.font.getHeight();
        EXPECT_GT (largerSize, nameSize);
    }

    // Reveal orders run 0, 1, 2 ... in the order the items were made.
    for (size_t i = 0; i < page.items.size(); ++i)
        EXPECT_EQ (page.items[i].order, (float) i);
}

TEST_F (CreditsTest, ShortContentIsCentredAndAnExactFitStaysOnItsRow)
{
    Page page ("VORN FERROLUMINE");
    page.setSize (1000, 640);

    const auto font = Page::engraved (17, 0.1f);
    const float a = font.getStringWidthFloat ("AB"), gap = 30;
    // A column of exactly two names and a gap: 1000 - 80 = 920 wide.
    const float colW = 920;
    // If AB were 30 wide, this would be 920 - 30 - 30 = 860. The loop adds letters until one more
    // would pass that, so the row is nearly full but never over.
    const float bWidth = colW - a - gap;
    juce::String b = "M";
    while (font.getStringWidthFloat (b + "M") <= bWidth)
        b << "M";

    page.build ({ { Entry::name, "AB", "" }, { Entry::name, b.toRawUTF8(), "" } });
    ASSERT_EQ (count (page, Page::Style::name), 2);
    // Three items, the title first, come before those made from the entries.
    const auto& first = page.items[3];
    const auto& second = page.items[4];
    EXPECT_EQ (first.y, second.y) << "two names that fit share a row";

    // The content is far shorter than 610: it moves down by half the room left.
    const float k = 1;
    const float unshiftedTitleY = 34 * k;
    // contentHeight leaves the shift out. A height of 210 would give a shift of 200 and put the
    // title at 234 instead of 34.
    const float shift = (610 - page.contentHeight) / 2;
    EXPECT_NEAR (page.items.front().y, unshiftedTitleY + shift, 0.01f);

    // A name one pixel too wide for the row goes to the next.
    page.build ({ { Entry::name, "AB", "" }, { Entry::name, (b + "MMMMMMMM").toRawUTF8(), "" } });
    ASSERT_EQ (count (page, Page::Style::name), 2);
    EXPECT_LT (page.items[3].y, page.items[4].y);
}

TEST_F (CreditsTest, KeysScrollAndCloseOnlyWithoutModifiers)
{
    // Declared before the page so that it outlives it. Of its 300 px the content gets 270, as it
    // gets 610 of 640 above, so scrolling ends at contentHeight - 270.
    juce::Component parent;
    parent.setSize (1000, 300);
    Page page ("VORN FERROLUMINE");
    int closes = 0;
    page.onClose = [&] { ++closes; };
    page.showOver (parent);
    ASSERT_GT (page.contentHeight, 270.0f);
    const float most = page.contentHeight - 270;

    EXPECT_FALSE (page.keyPressed (key (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier)));
    EXPECT_EQ (closes, 0);

    // Down moves by 120 and page down by 500, both held at most. With content 700 high, most is
    // 430, so the two presses give 120 and then 430, not 620.
    EXPECT_TRUE (page.keyPressed (key (juce::KeyPress::downKey)));
    EXPECT_FLOAT_EQ (page.scrollY, std::min (120.0f, most));
    EXPECT_TRUE (page.keyPressed (key (juce::KeyPress::pageDownKey)));
    EXPECT_FLOAT_EQ (page.scrollY, std::min (620.0f, most));
    for (int i = 0; i < 10; ++i)
        page.keyPressed (key (juce::KeyPress::pageDownKey));
    EXPECT_FLOAT_EQ (page.scrollY, most);
    for (int i = 0; i < 20; ++i)
        page.keyPressed (key (juce::KeyPress::upKey));
    EXPECT_FLOAT_EQ (page.scrollY, 0.0f);
    EXPECT_FALSE (page.keyPressed (key ('a')));

    for (int code :
         { (int) juce::KeyPress::returnKey, (int) juce::KeyPress::escapeKey, (int) juce::KeyPress::spaceKey })
        EXPECT_TRUE (page.keyPressed (key (code)));
    EXPECT_EQ (closes, 3);
    // onClose only counts here and hides nothing, so the timer has to be stopped by the page's own
    // closing path.
    EXPECT_FALSE (page.isTimerRunning());
}

TEST_F (CreditsTest, AnyClickClosesAndTheDefaultCloseHides)
{
    juce::Component parent;
    parent.setSize (1000, 640);
    Page page ("VORN FERROLUMINE");
    page.showOver (parent);
    EXPECT_TRUE (page.isVisible());
    EXPECT_TRUE (page.isTimerRunning());
    EXPECT_EQ (page.getBounds(), parent.getLocalBounds());

    const juce::MouseEvent up (juce::Desktop::getInstance().getMainMouseSource(), { 10, 10 },
                               juce::ModifierKeys::rightButtonModifier, 0, 0, 0, 0, 0, &page, &page,
                               juce::Time::getCurrentTime(), { 10, 10 }, juce::Time::getCurrentTime(), 1, false);
    page.mouseUp (up);
    EXPECT_FALSE (page.isVisible());
    EXPECT_FALSE (page.isTimerRunning());
}

TEST_F (CreditsTest, TitleWords)
{
    // A leading VORN matches in either case and comes out in capitals, with the rest kept as
    // written. An empty rest, a second VORN or a name without the prefix gives plain VORN.
    const std::pair<const char*, const char*> cases[] = { { "VORN FERROLUMINE", "VORN FERROLUMINE" },
                                                          { "VORN ", "VORN" },
                                                          { "VORN VORN", "VORN" },
                                                          { "vorn tide", "VORN tide" },
                                                          { "OTHER", "VORN" } };
    for (auto [name, word] : cases)
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (vorn::thanks::titleWord (name), word);
    }
}

TEST_F (CreditsTest, FooterAndBackdrop)
{
    Page page ("VORN FERROLUMINE");
    page.setSize (1000, 640);
    page.elapsed = 0;

    juce::Image image (juce::Image::ARGB, 1000, 640, true);
    {
        // The inner scope ends the Graphics before any pixel is read back.
        juce::Graphics g (image);
        page.paint (g);
    }
    // At time 0 nothing has faded in and the light stands in the middle: (500, 224) is its centre, on the
    // middle engraved rule (black at 0x59).
    const float y = 224;
    // 224 of 640 is 35% down, so red, going from 22 to 12, stands near 18.5. The light lifts it to
    // about 35 and the black rule lowers it to about 23. Blend order matters, and rounding
    // explains the tolerance of 2.
    const auto gradient = juce::Colour (0xFF161615).interpolatedWith (juce::Colour (0xFF0C0C0B), y / 640.0f);
    const auto want = gradient.overlaidWith (juce::Colour (0xFFFFF4DC).withAlpha ((juce::uint8) 0x12))
                          .overlaidWith (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    const auto probe = image.getPixelAt (500, (int) y);
    EXPECT_NEAR (probe.getRed(), want.getRed(), 2);
    EXPECT_NEAR (probe.getGreen(), want.getGreen(), 2);
    EXPECT_NEAR (probe.getBlue(), want.getBlue(), 2);

    // The shipped credits fit the canvas, so nothing scrolls.
    EXPECT_LE (page.contentHeight, 610.0f);
}

TEST_F (CreditsTest, AccentedLettersAreUpperCasedToo)
{
    Page page ("VORN FERROLUMINE");
    page.setSize (1000, 640);
    // The e is written \x65 because a hex escape would swallow it as another digit. The division
    // sign \xc3\xb7 lies among the lower-case accented letters but has no capital; moving it by
    // 0x20 like them would make it a multiplication sign.
    page.build ({ { Entry::dedication, "Ren\xc3\xa9\x65 \xc3\xb8", "" },
                  { Entry::name, "Esm\xc3\xa9 \xc3\xa7\xc3\xa0 \xc3\xb7", "" },
                  { Entry::closing, "d\xc3\xa9j\xc3\xa0", "" } });
    std::vector<juce::String> texts;
    for (const auto& item : page.items)
        if (item.style == Page::Style::large || item.style == Page::Style::name)
            texts.push_back (item.text);
    const std::vector<juce::String> expected{ juce::String::fromUTF8 ("REN\xc3\x89\x45 \xc3\x98"),
                                              juce::String::fromUTF8 ("ESM\xc3\x89 \xc3\x87\xc3\x80 \xc3\xb7"),
                                              juce::String::fromUTF8 ("D\xc3\x89J\xc3\x80") };
    EXPECT_EQ (texts, expected);
}
