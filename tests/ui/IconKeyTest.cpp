/*
 * Checks how icon keys paint by drawing them into a Picture and probing single points for colour.
 * The two painted structs let a test call paintButton with hover and down chosen by hand, while
 * toggle and enabled states are set on the components. A test takes its palette from use() before
 * painting and builds its expected colours from the same palette. Probe points are in the key's
 * own units; the icon box is 14 wide and centred, so its corner is (8, 8) on a key 30 square.
 */
#include "ui/kit/IconKey.h"

#include "WidgetLook.h"

using namespace vorn::sarvel;
using namespace vorn::test;

namespace
{

// Paints a key as the framework would, with the hover and down flags given.
struct PaintedKey : ui::IconKey
{
    // The probe points assume this 30 square size, so changing it moves the marks away from them.
    explicit PaintedKey (int type)
    {
        iconType = type;
        setSize (30, 30);
    }

    Picture picture (const Palette& p, bool hover, bool down)
    {
        // The size is read at painting time, so a test may resize the key first.
        return Picture (
            getWidth(), getHeight(), p.ground, [&] (juce::Graphics& g) { paintButton (g, hover, down); }, 4.0f);
    }
};

struct PaintedSkinKey : SkinButton
{
    PaintedSkinKey() { setSize (30, 30); }

    Picture picture (const Palette& p, bool hover)
    {
        return Picture (
            30, 30, p.ground, [&] (juce::Graphics& g) { paintButton (g, hover, false); }, 4.0f);
    }
};

juce::Colour backing (const Palette& p)
{
    // An icon on a backed key must be mixed with this result and not with the bare ground.
    return on (p.ground, at (p.accent, p.dark ? 0x24 : 0x33));
}

} // namespace

TEST_F (WidgetLook, IconKeyBackingFollowsTheSkin)
{
    // A toggled key 30 square: the backing (1, 1, 28, 28) is a pill on VORN, square on PARAISO and rounded
    // by 3 on the other skins.
    struct Case
    {
        Skin skin;
        bool cornerCovered;
    };
    const Case cases[] = {
        { Skin::VORN, false }, { Skin::SPACE, true }, { Skin::PARAISO, true }, { Skin::NOCHE, true }
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (skinName (c.skin));
        const auto& p = use (c.skin);
        PaintedKey key (0);
        key.setToggleState (true, juce::dontSendNotification);
        const auto picture = key.picture (p, false, false);
        EXPECT_TRUE (sameColour (picture.at (15, 3), backing (p))) << "top middle";
        EXPECT_TRUE (sameColour (picture.at (2.5f, 15), backing (p))) << "left middle";
        // The pill has radius 14 about (15, 15), and (3, 3) is about 17 from there, so it stays
        // bare. Rounded by 3, the corner's circle is centred on (4, 4), only 1.4 away, so the
        // point is covered.
        EXPECT_TRUE (sameColour (picture.at (3, 3), c.cornerCovered ? backing (p) : p.ground)) << "corner";
        EXPECT_TRUE (sameColour (picture.at (0.5f, 15), p.ground)) << "outside the backing";
        if (c.skin == Skin::PARAISO)
        {
            // This point is about 4 from (4, 4), so a corner rounded by 3 would leave it bare.
            EXPECT_TRUE (sameColour (picture.at (1.2f, 1.2f), backing (p))) << "square corner";
        }
    }
}

TEST_F (WidgetLook, IconKeyColours)
{
    // Probed on the die's middle dot, o + (7, 7) = (15, 15), and beside it on the backing.
    struct Case
    {
        bool toggled, hover, down, enabled;
        bool backed;
        juce::Colour (*icon) (const Palette&);
        const char* what;
    };
    // Down alone brings the backing, even with the pointer gone, but the icon needs hover to take
    // the text colour. Toggled outranks hover, and disabled outranks both for the icon, while a
    // toggled key keeps its backing.
    const Case cases[] = {
        { false, false, false, true, false, [] (const Palette& p) { return p.dim; }, "at rest" },
        { false, true, false, true, false, [] (const Palette& p) { return p.text; }, "hovered" },
        { false, true, true, true, true, [] (const Palette& p) { return p.text; }, "pressed under the pointer" },
        { false, false, true, true, true, [] (const Palette& p) { return p.dim; }, "pressed, pointer gone" },
        { true, true, false, true, true, [] (const Palette& p) { return p.accent; }, "toggled" },
        { true, false, false, false, true, [] (const Palette& p) { return at (p.dim, 0x59); }, "toggled, disabled" },
        { false, true, false, false, false, [] (const Palette& p) { return at (p.dim, 0x59); }, "disabled" },
    };
    for (auto skin : allSkins)
    {
        const auto& p = use (skin);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (skinName (skin)) + " " + c.what);
            juce::Component parent;
            PaintedKey key (0);
            parent.addAndMakeVisible (key);
            key.setToggleState (c.toggled, juce::dontSendNotification);
            // The key's own flag stays enabled; isEnabled() also asks the parents, so this still
            // disables it.
            parent.setEnabled (c.enabled);
            const auto picture = key.picture (p, c.hover, c.down);
            const auto under = c.backed ? backing (p) : p.ground;
            EXPECT_TRUE (sameColour (picture.at (15, 15), on (under, c.icon (p)))) << "icon";
            EXPECT_TRUE (sameColour (picture.at (15, 3), under)) << "backing";
        }
    }
}

TEST_F (WidgetLook, DisabledToggledHistoryKey)
{
    const auto& p = use (Skin::NOCHE);
    juce::Component parent;
    PaintedKey key (3);
    parent.addAndMakeVisible (key);
    key.setToggleState (true, juce::dontSendNotification);
    parent.setEnabled (false);
    const auto picture = key.picture (p, false, false);
    EXPECT_TRUE (sameColour (picture.at (15, 3), backing (p)));
    EXPECT_TRUE (sameColour (picture.at (15, 13), on (backing (p), at (p.dim, 0x59)))) << "the hand to twelve";
}

TEST_F (WidgetLook, EachIconDrawsItsMarks)
{
    // Points inside each icon's marks, and points each leaves empty, from the icon box's corner o = (8, 8).
    const float t = 1.9f;
    // The arcs lie on an ellipse about (15, 16.5), reaching 5.5 sideways and 5 up, with angles
    // clockwise from twelve. At t = 1.9 the undo tip is near (9.8, 18.1) and the redo tip mirrors
    // it near (20.2, 18.1).
    const juce::Point<float> undoTip (15.0f + 5.5f * std::sin (-t), 16.5f - 5.0f * std::cos (-t));
    const juce::Point<float> redoTip (15.0f + 5.5f * std::sin (t), 16.5f - 5.0f * std::cos (t));
    const float pi = juce::MathConstants<float>::pi;
    auto around = [] (float angle, float r)
    { return juce::Point<float> (15.0f + r * std::sin (angle), 15.0f - r * std::cos (angle)); };
    struct Case
    {
        int type;
        std::vector<juce::Point<float>> inked, empty;
    };
    // Undo and redo share the top of the arc at (15, 11.5), so that point cannot tell them apart;
    // listing the other's arrowhead as empty does.
    const Case cases[] = {
        { 0, { { 11.92f, 11.92f }, { 18.08f, 18.08f }, { 15, 15 }, { 8, 15 } }, { { 15, 11.92f }, { 11.92f, 15 } } },
        { 1,
          { undoTip + juce::Point<float> (-1.8f, 0.4f), { 15, 11.5f } },
          { redoTip + juce::Point<float> (1.8f, 0.4f) } },
        { 2,
          { redoTip + juce::Point<float> (1.8f, 0.4f), { 15, 11.5f } },
          { undoTip + juce::Point<float> (-1.8f, 0.4f) } },
        { 3, { { 15, 12 }, { 17, 15.8f }, { 8, 15 } }, { { 13, 15 }, { 15, 18 } } },
        { 4, { around (-2.4f, 2.5f), around (-2.4f, 7.4f), { 10, 15 } }, { around (2.4f, 2.5f), { 8, 15 } } },
        { 5,
          { around (pi, 4), around (pi - 2.2f, 4), around (pi + 1.1f, 4), { 15, 9.6f }, { 8, 15 } },
          { around (0.5f * pi, 4), { 15, 15 } } },
    };
    for (auto skin : allSkins)
    {
        const auto& p = use (skin);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (skinName (skin)) + " icon " + juce::String (c.type));
            PaintedKey key (c.type);
            // Hover without toggle or down gives the text colour and no backing, so an empty point
            // shows bare ground.
            const auto picture = key.picture (p, true, false);
            for (auto q : c.inked)
                EXPECT_TRUE (sameColour (picture.at (q.x, q.y), p.text)) << q.x << ", " << q.y;
            for (auto q : c.empty)
                EXPECT_TRUE (sameColour (picture.at (q.x, q.y), p.ground)) << q.x << ", " << q.y;
        }
    }
}

TEST_F (WidgetLook, SmallKeyCentresItsIconAndOverflows)
{
    const auto& p = use (Skin::VORN);
    PaintedKey key (3);
    key.setSize (10, 10);
    // o = (-2, -2): the clock's ring runs outside the key, its twelve o'clock hand through (5, 2).
    const auto picture = key.picture (p, true, false);
    EXPECT_TRUE (sameColour (picture.at (5, 2), p.text));
}

TEST_F (WidgetLook, SkinKeyFillsItsRightHalf)
{
    for (auto skin : allSkins)
    {
        SCOPED_TRACE (skinName (skin));
        const auto& p = use (skin);
        PaintedSkinKey key;
        for (bool hover : { false, true })
        {
            const auto colour = hover ? p.text : p.dim;
            const auto picture = key.picture (p, hover);
            EXPECT_TRUE (sameColour (picture.at (18, 15), colour)) << "right half";
            EXPECT_TRUE (sameColour (picture.at (12, 15), p.ground)) << "left half";
            EXPECT_TRUE (sameColour (picture.at (8, 15), colour)) << "ring";
        }
        // Unlike IconKey, a toggled SkinButton keeps the bare ground here.
        key.setToggleState (true, juce::dontSendNotification);
        EXPECT_TRUE (sameColour (key.picture (p, false).at (15, 3), p.ground)) << "no backing";
    }
}
