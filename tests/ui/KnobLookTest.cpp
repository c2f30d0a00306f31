/*
 * Checks what the look and feel draws for rotary knobs and linear sliders by comparing probed
 * points with colours worked out separately. A knob's Setting goes two ways: KnobProbes computes
 * the geometry and lists points with their expected colours, and KnobLook::knob() paints the same
 * setting through drawRotarySlider. The main knob test then reads the picture at each probe. A
 * change to the drawn geometry therefore has to be matched in the KnobProbes method for that skin.
 * The linear slider test uses fixed points instead.
 */
#include "WidgetLook.h"

#include <vector>

using namespace vorn::sarvel;
using namespace vorn::test;

namespace
{

constexpr float pi = juce::MathConstants<float>::pi;
// Angles run clockwise from twelve o'clock: 270 degrees from lower left to lower right, with the
// middle at 2 pi, straight up. The end is not wrapped below the start, so plain comparisons of
// angles work across twelve.
constexpr float startAngle = 1.25f * pi, endAngle = 2.75f * pi;

struct Setting
{
    int size;
    float position;
    bool bipolar = false, enabled = true;
};

juce::String describe (Skin skin, const Setting& s)
{
    return juce::String (skinName (skin)) + " " + juce::String (s.size) + " square at " + juce::String (s.position) +
           (s.bipolar ? " bipolar" : "") + (s.enabled ? "" : " disabled");
}

struct Probe
{
    juce::Point<float> at;
    juce::Colour expected;
    juce::String what;
};

// Where a knob of the setting must show which colour: the middles of its ticks, the centre line of its
// value arc (or of the bare track where no arc may be), along its pointer, and its body.
struct KnobProbes
{
    KnobProbes (const Palette& palette, const Setting& setting) : p (palette), s (setting)
    {
        // Size 60 gives d = 56 and R = 28 and is not big, since 56 is not above 56; size 90 gives
        // d = 86 and R = 43 and is big. The arc runs between the pointer's angle a and its origin
        // f, and lo and hi put the two in order, as a bipolar pointer can be on either side.
        d = (float) s.size - 4.0f;
        R = d / 2.0f;
        M = { s.size / 2.0f, s.size / 2.0f };
        big = d > 56.0f;
        a = startAngle + s.position * (endAngle - startAngle);
        f = s.bipolar ? (startAngle + endAngle) / 2.0f : startAngle;
        lo = std::min (a, f);
        hi = std::max (a, f);
        arc = s.enabled ? p.accent : p.dim;
    }

    juce::Point<float> P (float angle, float r) const
    {
        return M + juce::Point<float> (r * std::sin (angle), -r * std::cos (angle));
    }
    // False with the pointer at the arc's origin: position 0, or 0.5 on a bipolar knob.
    bool hasArc() const { return std::abs (a - f) > 0.01f; }
    void add (float angle, float r, juce::Colour c, const juce::String& what)
    {
        // Probes pile up and are not cleared, so a model serves one skin method call.
        probes.push_back ({ P (angle, r), c, what });
    }

    std::vector<Probe> noche()
    {
        const int n = d > 44.0f ? 28 : 20;
        for (int i = 0; i < n; ++i)
        {
            // Ticks sit in the middle of n equal slots, so none falls on an end. With 28 ticks and
            // position 0.5 from the start, ticks 0 to 13 are lit, the last at 13.5 / 28.
            const float angle = startAngle + (i + 0.5f) * (endAngle - startAngle) / n;
            if (s.enabled && lo <= angle && angle <= hi)
                add (angle, R - 3.5f, on (p.ground, big ? p.accent : at (p.text, 0xCC)),
                     "lit tick " + juce::String (i));
            else
                add (angle, R - 2.25f, on (p.ground, p.line.brighter (0.3f)), "tick " + juce::String (i));
        }
        const float rb = R - 9.0f;
        add (a, 0.58f * rb, on (p.well, at (p.text, s.enabled ? 0xF2 : 0x59)), "pointer");
        add (a + pi, 0.5f * rb, p.well, "body");
        return probes;
    }

    std::vector<Probe> paraiso()
    {
        const int n = big ? 20 : 10;
        const float step = (endAngle - startAngle) / n;
        // The loop includes n, giving n + 1 ticks. The stronger alpha falls on both ends and the
        // middle: 0, 5 and 10 when n is 10.
        for (int i = 0; i <= n; ++i)
        {
            const float alpha = (i % (n / 2) == 0 ? 0.6f : 0.3f) * (s.enabled ? 1.0f : 0.4f);
            add (startAngle + i * step, R - 1.2f, on (p.ground, p.text.withAlpha (alpha)), "tick " + juce::String (i));
        }
        const float rb = big ? R - 6.0f : R - 4.5f;
        // Half a step off the ticks, near the middle of the arc.
        const float between = startAngle + (std::floor (((lo + hi) / 2.0f - startAngle) / step) + 0.5f) * step;
        // At 60 square and position 0.5 the arc covers 5 of the 10 steps, so its middle, and the
        // probe, are 2.5 steps in. Without an arc the same radius must show bare ground, as no
        // track is expected on this skin.
        if (hasArc())
            add (between, rb + 1.6f, on (p.ground, at (p.accent, s.enabled ? 0xF2 : 0x59)), "arc");
        else
            add (f + step / 2.0f, rb + 1.6f, p.ground, "no arc");
        add (a, (0.25f * rb + rb - 1.5f) / 2.0f, s.enabled ? p.accent : on (p.ground, at (p.text, 0x4C)), "pointer");
        return probes;
    }

    std::vector<Probe> space()
    {
        const int n = big ? 36 : 24;
        for (int i = 0; i <= n; ++i)
        {
            const float angle = startAngle + i * (endAngle - startAngle) / n;
            // A tick can fall right on lo or hi, such as tick 12 of 24 at position 0.5, and the
            // 0.001 keeps rounding from dropping it. Ticks are at least 0.13 apart, far more than
            // that. A bipolar knob at rest therefore still lights its middle tick here.
            const bool lit = s.enabled && lo - 0.001f <= angle && angle <= hi + 0.001f;
            add (angle, R - 2.5f, on (p.ground, lit ? at (p.accent, 0xE6) : p.line.brighter (0.25f)),
                 (lit ? "lit tick " : "tick ") + juce::String (i));
        }
        const float ra = big ? R - 11.0f : R - 9.0f;
        if (hasArc())
            add ((lo + hi) / 2.0f, ra, arc, "arc");
        else
            add (f + 0.3f, ra, on (p.ground, p.line), "track");
        const float rb = big ? ra - 8.0f : ra - 6.0f;
        const auto body = on (p.ground, at (p.well, 0xE6));
        add (a, 0.8f * rb, s.enabled ? p.text : on (body, at (p.text, 0x66)), "pointer");
        add (a + pi, 0.5f * rb, body, "body");
        return probes;
    }

    std::vector<Probe> vorn()
    {
        const float w = big ? 3.0f : 2.0f;
        if (hasArc())
            add ((lo + hi) / 2.0f, R - 1.5f, arc, "arc");
        // Too short a rest of the track is not probed, and at position 1 there is none.
        if (endAngle - hi > 0.4f)
            add ((hi + endAngle) / 2.0f, R - 1.5f, p.line, "track after the arc");
        const float rb = R - w - 4.0f;
        const juce::ColourGradient shade (p.field.brighter (0.1f), 0.0f, M.y - rb, p.well, 0.0f, M.y + rb, false);
        // The body is shaded from top to bottom, so the expected colour depends on the probe's
        // height. At 90 square rb is 36, and a pointer straight up is probed at y = 23.4, which is
        // (23.4 - 9) / 72 = 0.2 of the way down.
        auto body = [&] (juce::Point<float> q) { return shade.getColourAtPosition ((q.y - (M.y - rb)) / (2.0f * rb)); };
        const auto pointer = P (a, 0.6f * rb);
        probes.push_back ({ pointer, on (body (pointer), at (p.text, s.enabled ? 0xF2 : 0x66)), "pointer" });
        const auto opposite = P (a + pi, 0.5f * rb);
        probes.push_back ({ opposite, body (opposite), "body" });
        return probes;
    }

    const Palette& p;
    Setting s;
    float d, R, a, f, lo, hi;
    juce::Point<float> M;
    bool big;
    juce::Colour arc;
    std::vector<Probe> probes;
};

} // namespace

class KnobLook : public WidgetLook
{
protected:
    Picture knob (const Palette& p, const Setting& s)
    {
        juce::Component parent;
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        parent.addAndMakeVisible (slider);
        slider.setRotaryParameters (startAngle, endAngle, true);
        // The bipolar flag travels as a property of the slider, while the position goes straight
        // to drawRotarySlider; the slider's own value is not set.
        slider.getProperties().set ("bipolar", s.bipolar);
        parent.setEnabled (s.enabled);
        return Picture (
            s.size, s.size, p.ground,
            [&] (juce::Graphics& g)
            { lnf.drawRotarySlider (g, 0, 0, s.size, s.size, s.position, startAngle, endAngle, slider); },
            4.0f);
    }
};

TEST_F (KnobLook, TicksArcPointerAndBodyPerSkin)
{
    // Sizes 60 and 90 fall on either side of the big limit, and 48 gives d = 44, which is not
    // above 44 and so has 20 NOCHE ticks.
    const Setting settings[] = {
        { 60, 0.0f },
        { 60, 0.5f },
        { 60, 1.0f },
        { 90, 0.0f },
        { 90, 0.5f },
        { 90, 1.0f },
        { 60, 0.5f, true },
        { 90, 0.5f, true },
        { 60, 0.85f, true },
        { 90, 0.15f, true },
        { 60, 0.7f, false, false },
        { 90, 0.7f, true, false },
        { 48, 0.3f },
    };
    for (auto skin : allSkins)
    {
        const auto& p = use (skin);
        for (const auto& s : settings)
        {
            SCOPED_TRACE (describe (skin, s));
            KnobProbes model (p, s);
            // dark is asked last, so a dark palette with noche or paraiso set still gets its own
            // model.
            const auto probes = p.noche     ? model.noche()
                                : p.paraiso ? model.paraiso()
                                : p.dark    ? model.space()
                                            : model.vorn();
            const auto picture = knob (p, s);
            for (const auto& probe : probes)
                EXPECT_TRUE (sameColour (picture.at (probe.at.x, probe.at.y), probe.expected, 3)) << probe.what;
        }
    }
}

TEST_F (KnobLook, BipolarAtRestLightsNothing)
{
    // The NOCHE ticks sit half a step off the middle, so a bipolar knob at 0.5 lights none.
    const auto& p = use (Skin::NOCHE);
    const auto picture = knob (p, { 90, 0.5f, true });
    // R - 5 = 38 is further in than an unlit tick reaches, yet outside the body's radius of R - 9
    // = 34, so a lit tick is the one thing that could show there.
    const float R = 43.0f;
    for (int i = 0; i < 28; ++i)
    {
        const float angle = startAngle + (i + 0.5f) * (endAngle - startAngle) / 28.0f;
        const juce::Point<float> q (45.0f + (R - 5.0f) * std::sin (angle), 45.0f - (R - 5.0f) * std::cos (angle));
        EXPECT_TRUE (sameColour (picture.at (q.x, q.y), p.ground)) << "tick " << i << " reaches inward";
    }
}

TEST_F (KnobLook, SmallNocheTicksAreTextAndDisabledLightsNone)
{
    const auto& p = use (Skin::NOCHE);
    // 60 square: d = 56, small, yet 28 ticks (d above 44).
    KnobProbes lit (p, { 60, 1.0f });
    const auto small = knob (p, { 60, 1.0f });
    const auto first = lit.P (startAngle + 0.5f * (endAngle - startAngle) / 28.0f, lit.R - 5.0f);
    EXPECT_TRUE (sameColour (small.at (first.x, first.y), on (p.ground, at (p.text, 0xCC))));

    const auto off = knob (p, { 60, 1.0f, false, false });
    EXPECT_TRUE (sameColour (off.at (first.x, first.y), p.ground)) << "a disabled knob's tick is short";
}

TEST_F (KnobLook, LinearSliderBarRunsFromTheMiddleWhenTheRangeStartsBelowZero)
{
    struct Case
    {
        double minimum;
        float thumb, onBar, offBar;
    };
    // With a range from -1 to 1 the bar runs between x = 100 and the thumb, so a thumb at 150
    // covers 125 and leaves 60 bare. With a range from 0, a thumb at 130 covers 20 and leaves 170
    // bare.
    const Case cases[] = {
        { -1.0, 150.0f, 125.0f, 60.0f }, // right of the middle
        { -1.0, 50.0f, 75.0f, 140.0f },  // left of the middle
        { 0.0, 130.0f, 20.0f, 170.0f },  // from the left end
    };
    for (auto skin : allSkins)
    {
        const auto& p = use (skin);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (skinName (skin)) + " from " + juce::String (c.minimum) + " thumb at " +
                          juce::String (c.thumb));
            juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
            slider.setRange (c.minimum, 1.0);
            const Picture picture (
                200, 20, p.ground,
                [&] (juce::Graphics& g) {
                    lnf.drawLinearSlider (g, 0, 0, 200, 20, c.thumb, 0.0f, 200.0f, juce::Slider::LinearVertical,
                                          slider);
                },
                4.0f);

            // cy = 10. The bar over the track, and the bare track on the other side.
            juce::Colour bar, track;
            float barY = 10.0f;
            if (p.noche)
            {
                bar = on (p.ground, at (p.text, 0xCC));
                track = on (p.ground, p.line);
                barY = 9.0f; // above the one-unit track
            }
            else if (p.paraiso)
            {
                bar = p.accent;
                track = on (p.ground, at (p.text, 0x40));
            }
            else
            {
                bar = p.accent;
                track = p.line;
            }
            EXPECT_TRUE (sameColour (picture.at (c.onBar, barY), bar));
            EXPECT_TRUE (sameColour (picture.at (c.offBar, 10.0f), track));
            if (p.dark && ! p.paraiso && ! p.noche)
            {
                EXPECT_TRUE (sameColour (picture.at (c.onBar, 7.0f), on (p.ground, at (p.accent, 0x33)))) << "glow";
                EXPECT_TRUE (sameColour (picture.at (c.offBar, 7.0f), p.ground)) << "no glow";
            }
        }
    }
}
