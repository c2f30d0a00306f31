// The skin key's SKIN and SIZE menu, skin changes and the skin backgrounds.
#include "TopBarRig.h"

#include "processor/VornPaths.h"
#include "ui/kit/LookAndFeel.h"

#include <cstdlib>
#include <cstring>

using namespace vorn::sarvel;

namespace
{

using ViewMenu = TopBarRig;

// A copy of the fields the tests compare, so that the list can outlive the menu it came from.
struct Item
{
    int id;
    juce::String text;
    bool header, enabled, ticked;
};

// Walks the top level of the menu in display order; submenus are not entered.
std::vector<Item> items (const juce::PopupMenu& menu)
{
    std::vector<Item> list;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        list.push_back ({ i.itemID, i.text, i.isSectionHeader, i.isEnabled, i.isTicked });
    }
    return list;
}

// The editor's settings as they are on disk.
juce::var stored (const juce::String& key)
{
    // A new PropertiesFile reads the file again on every call, so the tests see what was really
    // saved and not what the editor holds in memory.
    juce::PropertiesFile settings (vorn::paths::editorSettingsOptions());
    return settings.getValue (key, "missing");
}

// Counts the times it is laid out, in order with its siblings.
struct Layout : public juce::Component
{
    explicit Layout (std::vector<Layout*>& log) : order (log) {}
    void resized() override { order.push_back (this); }
    // Shared by all the Layouts of a test, which is what makes their order visible; the vector has
    // to outlive them.
    std::vector<Layout*>& order;
};

// Like a plain comparison of colours, but each channel may be off by tol. Alpha is not compared.
bool within (juce::Colour a, juce::Colour b, int tol)
{
    return std::abs (a.getRed() - b.getRed()) <= tol && std::abs (a.getGreen() - b.getGreen()) <= tol &&
           std::abs (a.getBlue() - b.getBlue()) <= tol;
}

// Drawn at 1x from the component's own corner, so a pixel's position in the image is its position
// in the component.
juce::Image render (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

} // namespace

TEST_F (ViewMenu, TheMenuListsSkinsAndTheSizesTheScreenHolds)
{
    // The skin is global state; the rig's TearDown sets it back to NOCHE for the next test.
    currentSkin() = Skin::SPACE;
    const auto list = items (VornSarvelEditor::buildViewMenu ({ 0, 0, 1300, 900 }, 1150));
    // Two headers, four skins and nine sizes.
    ASSERT_EQ (list.size(), 15u);
    EXPECT_TRUE (list[0].header);
    EXPECT_EQ (list[0].text, "SKIN");
    const char* skins[] = { "NOCHE", "SPACE", "VORN" };
    // In menu order. NOCHE is listed first but has id 4, so an id must not be taken for a
    // position.
    const int ids[] = { 4, 1, 2, 3 };
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (list[(size_t) i + 1].id, ids[i]);
        if (i < 3)
            EXPECT_EQ (list[(size_t) i + 1].text, skins[i]);
        EXPECT_TRUE (list[(size_t) i + 1].enabled);
        EXPECT_EQ (list[(size_t) i + 1].ticked, ids[i] == 1);
    }
    EXPECT_EQ (list[4].text, juce::String (juce::CharPointer_UTF8 ("PARA\xc3\x8dSO")));
    EXPECT_TRUE (list[5].header);
    EXPECT_EQ (list[5].text, "SIZE  (or drag the bottom-right corner)");

    struct Size
    {
        const char* text;
        bool enabled, ticked;
    };
    // The canvas is 1000 wide at 100 %, so a width of 1150 ticks 115 %. On a screen 1300 wide, 130
    // % is already too big although it is just 1300 wide: the next test shows that 16 pixels stay
    // free, which leaves 1284.
    const Size sizes[] = {
        { "50 %", true, false },
        { "60 %", true, false },
        { "70 %", true, false },
        { "85 %", true, false },
        { "100 %", true, false },
        { "115 %", true, true },
        { "130 %  (BIGGER THAN THIS SCREEN)", false, false },
        { "150 %  (BIGGER THAN THIS SCREEN)", false, false },
        { "175 %  (BIGGER THAN THIS SCREEN)", false, false },
    };
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE (sizes[i].text);
        // The sizes start after the two headers and the four skins, and their ids run from 10 for
        // 50 % to 18 for 175 %.
        const auto& item = list[(size_t) i + 6];
        EXPECT_EQ (item.id, 10 + i);
        EXPECT_EQ (item.text, sizes[i].text);
        EXPECT_EQ (item.enabled, sizes[i].enabled);
        EXPECT_EQ (item.ticked, sizes[i].ticked);
    }

    // Without a display every size can be chosen.
    for (const auto& item : items (VornSarvelEditor::buildViewMenu ({}, 1000)))
        EXPECT_TRUE (item.header || item.enabled) << item.text;
}

// The window is cut to the screen but the scale that was chosen is what gets stored. With 175 % on
// a width of 1300 the editor is 1300 - 16 = 1284 wide and 1284 * 0.64, rounded to 822, high, and
// 1.75 is saved.
TEST_F (ViewMenu, ASizeIsFittedToTheScreenAndRemembered)
{
    struct Case
    {
        int id;
        juce::Rectangle<int> free;
        int width, height;
        double scale;
    };
    // The 0.7f is deliberate: a float 0.7 widened to double is about 0.69999999, too far from the
    // double 0.7 for EXPECT_DOUBLE_EQ. An empty rectangle means no limit, and on a tiny screen the
    // size does not go below 50 %.
    const Case cases[] = {
        { 18, { 0, 0, 1300, 900 }, 1284, 822, 1.75 },
        { 12, { 0, 0, 1300, 900 }, 700, 448, 0.7f },
        { 18, {}, 1750, 1120, 1.75 },
        { 10, { 0, 0, 200, 100 }, 500, 320, 0.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        editor->viewMenuResult (c.id, c.free);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_DOUBLE_EQ ((double) stored ("scale"), c.scale);
    }

    // A larger screen opens at the size chosen.
    editor->viewMenuResult (18, { 0, 0, 1300, 900 });
    editor.reset();
    // 175 % is 1750 by 1120, which this screen holds, so the editor opens at the full choice and
    // not at the 1284 it had been cut to.
    EXPECT_DOUBLE_EQ (VornSarvelEditor::openingScale (stored ("scale"), { 0, 0, 2560, 1440 }), 1.75);

    // Dismissed, or anything else: nothing changes.
    editor = std::make_unique<VornSarvelEditor> (processor);
    // Set by hand because a new editor may open at the remembered scale; the check below needs a
    // known width.
    editor->setSize (1000, 640);
    // JUCE reports 0 for a dismissed menu. The others lie just outside the two id ranges, 1 to 4
    // and 10 to 18.
    for (int id : { 0, -1, 5, 9, 19 })
        editor->viewMenuResult (id, { 0, 0, 1300, 900 });
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (currentSkin(), Skin::NOCHE);
}

TEST_F (ViewMenu, ASkinRecoloursEverythingAndIsRemembered)
{
    struct Case
    {
        int id;
        Skin skin;
        // The number saved for a skin is not its menu id: VORN has id 2 but is saved as 0.
        int stored;
    };
    const Case cases[] = {
        { 1, Skin::SPACE, 1 },
        { 2, Skin::VORN, 0 },
        { 3, Skin::PARAISO, 2 },
        { 4, Skin::NOCHE, 3 },
    };

    // Every component on the canvas is laid out again, a parent before its children.
    std::vector<Layout*> order;
    // Neither component is ever given a size, so an entry in the log comes from the skin change
    // calling resized() itself, not from a change of bounds.
    Layout outer (order), inner (order);
    outer.addAndMakeVisible (inner);
    editor->content.addAndMakeVisible (outer);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        order.clear();
        editor->viewMenuResult (c.id, { 0, 0, 1300, 900 });
        EXPECT_EQ (currentSkin(), c.skin);
        EXPECT_EQ ((int) stored ("skin"), c.stored);
        EXPECT_EQ (editor->lookAndFeel.findColour (juce::PopupMenu::backgroundColourId), getPalette (c.skin).well);
        // Exactly one layout for each of the two; the test stops here otherwise, since both
        // entries are read below.
        ASSERT_EQ (order.size(), 2u);
        EXPECT_EQ (order[0], &outer);
        EXPECT_EQ (order[1], &inner);
        if (c.skin != Skin::NOCHE) // NOCHE's corner lies in its gradient
            EXPECT_EQ (render (*editor).getPixelAt (990, 610), getPalette (c.skin).ground);
    }
    editor->content.removeChildComponent (&outer);
}

// dismissAllActiveMenus() returns true if a menu was open, so it both checks that one came up and
// closes it. showViewMenu() opens it at once, while the click on the key needs a pump first.
TEST_F (ViewMenu, TheMenuOpensAtTheSkinKeyAndOutlivesNoEditor)
{
    editor->addToDesktop (0);
    editor->setVisible (true);
    editor->showViewMenu();
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    pump (50);
    editor->skinKey.triggerClick();
    pump (5);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());

    // Picked after the editor has gone: nothing happens.
    editor->showViewMenu();
    pump (50);
    editor->removeFromDesktop();
    // The editor goes while its menu is up, and closeMenus() then runs the message loop, so a
    // result still on its way arrives with no editor behind it.
    editor.reset();
    closeMenus();
    EXPECT_EQ (currentSkin(), Skin::NOCHE);
}

TEST_F (ViewMenu, TheBackgroundsOfEachSkin)
{
    const juce::Rectangle<int> area (0, 0, 1000, 640);
    // Reads the current skin when called, so the skin must be set before each draw().
    const auto draw = [&area]
    {
        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (getPalette (currentSkin()).ground);
        LookAndFeel::drawBackground (g, area);
        return image;
    };
    // Compares whole rows of bytes using the height and stride of the first image, so both must
    // have the same size and pixel format.
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly),
            db (b, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < a.getHeight(); ++y)
            if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) da.lineStride) != 0)
                return false;
        return true;
    };

    // VORN: the plain ground.
    currentSkin() = Skin::VORN;
    const auto vorn = draw();
    EXPECT_EQ (vorn.getPixelAt (990, 601), juce::Colour (0xFF1A1917));
    // The middle matches the ground as well, so this skin has neither glow nor gradient.
    EXPECT_EQ (vorn.getPixelAt (500, 320), getPalette (Skin::VORN).ground);

    // SPACE: a glow round (270, 333) fading out before the corner, scan lines every third row.
    currentSkin() = Skin::SPACE;
    const auto& space = getPalette (Skin::SPACE);
    const auto glow = draw();
    EXPECT_EQ (glow.getPixelAt (990, 601), juce::Colour (0xFF050908));
    // A scan line is the text colour at an alpha of 5 out of 255 laid over the ground. It falls on
    // the rows divisible by 3, so row 602 below stays plain.
    const auto line = space.ground.overlaidWith (space.text.withAlpha ((juce::uint8) 0x05));
    for (int y : { 597, 600, 603 })
        EXPECT_TRUE (within (glow.getPixelAt (990, y), line, 2)) << y; // the renderer rounds its own way
    EXPECT_EQ (glow.getPixelAt (990, 602), space.ground);
    // Row 334 and not the centre row 333, which is divisible by 3 and carries a scan line that
    // would brighten the pixel by itself.
    EXPECT_GT (glow.getPixelAt (270, 334).getGreen(), space.ground.getGreen() + 10);
    EXPECT_GT (glow.getPixelAt (270, 334).getGreen(), glow.getPixelAt (600, 334).getGreen());

    // NOCHE: brighter at the top than at the bottom, and the same dots in every paint.
    currentSkin() = Skin::NOCHE;
    const auto& noche = getPalette (Skin::NOCHE);
    // Drawn twice, because dots placed at random in every paint would flicker whenever a part of
    // the window is redrawn.
    const auto one = draw(), two = draw();
    EXPECT_TRUE (same (one, two));
    int dotted = 0; // pixels that stand out from the row beside them (the gradient runs down only)
    // Without a dot, pixels of one row are alike, so a dot shows as a pixel brighter than the one
    // 3 to its left and different from the one 3 to its right. Starting at 3 and ending before 997
    // keeps both neighbours inside the 1000 columns.
    for (int y = 0; y < 640; ++y)
        for (int x = 3; x < 997; ++x)
            dotted += one.getPixelAt (x, y) != one.getPixelAt (x - 3, y) &&
                              one.getPixelAt (x, y) != one.getPixelAt (x + 3, y) &&
                              one.getPixelAt (x, y).getBrightness() > one.getPixelAt (x - 3, y).getBrightness()
                          ? 1
                          : 0;
    EXPECT_GT (dotted, 140);
    // The upper bound, 1680 pixels, keeps the dots sparse; the lower one fails a background
    // without dots.
    EXPECT_LT (dotted, 140 * 12);
    EXPECT_GT (one.getPixelAt (0, 0).getBrightness(), noche.ground.getBrightness());
    EXPECT_LT (one.getPixelAt (0, 639).getBrightness(), noche.ground.getBrightness());

    // Two whole editors on NOCHE draw alike.
    editor->applySkin (Skin::NOCHE);
    // Both renders are taken back to back with no tick between them, so any difference would come
    // from the drawing itself.
    EXPECT_TRUE (same (render (editor->content), render (editor->content)));
}
