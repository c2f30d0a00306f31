// The EQ curve on the SPACE page, pressed through the window's peer as the system delivers mouse events: the
// editor's gesture naming leaves the curve's own steps alone.
#include "TopBarRig.h"

#include "catalogue/SarvelParams.h"

using namespace vorn::sarvel;

namespace
{

constexpr int left = juce::ModifierKeys::leftButtonModifier;

class EqCurveInEditor : public TopBarRig
{
protected:
    void SetUp() override
    {
        TopBarRig::SetUp();
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->showPage (4);
        editor->timerCallback();
        pump (100);
    }

    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = {};
        TopBarRig::TearDown();
    }

    void send (juce::Point<float> p, int mods)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (mods & ~left);
        now += 10;
        editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p,
                                             juce::ModifierKeys (mods), juce::MouseInputSource::defaultPressure, 0.0f,
                                             now);
    }

    void drag (juce::Point<float> a, juce::Point<float> b)
    {
        send (a, 0);
        send (a, left);
        for (int i = 1; i <= 8; ++i)
            send (a + (b - a) * (float) i / 8.0f, left);
        send (b, 0);
        juce::ModifierKeys::currentModifiers = {};
    }

    void click (juce::Point<float> a)
    {
        send (a, 0);
        send (a, left);
        send (a, 0);
        juce::ModifierKeys::currentModifiers = {};
    }

    // A handle of the curve in the editor's coordinates.
    juce::Point<float> handle (int h)
    {
        auto& curve = editor->spacePage.eqCurve;
        return editor->getLocalPoint (&curve, curve.handleCentre (h));
    }

    juce::int64 now = juce::Time::currentTimeMillis();
};

} // namespace

TEST_F (EqCurveInEditor, TheCurvesStepsKeepTheirNames)
{
    set (P::eq_on, 0.0f);
    set (P::eq_mid, 0.0f);
    clearHistory();

    // A drag of MID with the EQ off: one step "EQ", the switch and both values in it.
    const auto mid = handle (2);
    drag (mid, mid + juce::Point<float> (30.0f, -20.0f));
    pump (400); // past the editor's second naming
    EXPECT_EQ (labels(), juce::StringArray ("EQ"));
    EXPECT_EQ (value (P::eq_on), 1.0f);
    EXPECT_NEAR (value (P::eq_mid), 5.0f, 0.01f); // 20 px of 60 for 15 dB
    const float movedTo = value (P::eq_mid_freq);
    EXPECT_GT (movedTo, 1000.0f);

    // A double-click on it: "EQ FLAT", the gain back to 0 and the frequency kept.
    const auto moved = handle (2);
    click (moved);
    click (moved);
    pump (400);
    EXPECT_EQ (labels(), juce::StringArray ({ "EQ FLAT", "EQ" }));
    EXPECT_EQ (value (P::eq_mid), 0.0f);
    EXPECT_EQ (value (P::eq_mid_freq), movedTo);

    processor.undoManager.undo();
    EXPECT_NEAR (value (P::eq_mid), 5.0f, 0.01f);
    processor.undoManager.undo();
    EXPECT_EQ (value (P::eq_on), 0.0f);
    EXPECT_EQ (value (P::eq_mid), 0.0f);
}
