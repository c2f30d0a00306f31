/*
 * Draws one line's step pattern and turns mouse gestures on it into step locks. The pattern is not
 * cached: ring() reads the parameters and the component's size afresh for painting and for
 * picking, and centreOf() places the steps for both, so a press finds a step where it is drawn. A
 * press stores the step and its lock values, and the drags that follow work from those. Beat
 * position, held keys and the hushed state come from the engine's meters, while locks are read and
 * written through the processor.
 */
#include "ui/kit/RingView.h"

#include "processor/VornSarvelProcessor.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

#include <cmath>

namespace vorn::sarvel::ui
{

namespace
{

constexpr int lockedSteps = 32;       // steps that can carry a lock
constexpr float pickDistance = 14.0f; // px: a press farther from every step picks none

juce::String stepName (int line, int step)
{
    return juce::String::charToString ((juce::juce_wchar) ('A' + line)) + " STEP " + juce::String (step + 1);
}

} // namespace

RingView::RingView (VornSarvelProcessor& p, int lineIndex)
    : processor (p), line (juce::jlimit (0, numLines - 1, lineIndex))
{
}

RingView::~RingView() = default;

int RingView::play() const
{
    return readInt (processor.raw[(size_t) lineIndex (line, LineParam::play)]->load());
}

RingView::Ring RingView::ring() const
{
    const auto value = [this] (int offset)
    { return readInt (processor.raw[(size_t) lineIndex (line, offset)]->load()); };
    const float w = (float) juce::jmax (getWidth() - 16, 0);
    const float h = (float) juce::jmax (getHeight() - 16, 0);

    Ring r;
    r.cx = w / 2.0f + 8.0f;
    r.cy = h / 2.0f + 8.0f;
    // The 16 px taken off here, with the 8 px margin, leave room for the shift labels centred 14
    // px outside the ring.
    r.radius = juce::jmin (w, h) / 2.0f - 16.0f;
    // At least one step, because centreOf(), isHit() and currentStep() all divide by this count.
    r.steps = juce::jmax (value (LineParam::steps), 1);
    r.pulses = juce::jlimit (0, r.steps, value (LineParam::pulses));
    r.rotate = value (LineParam::rotate);
    return r;
}

juce::Point<float> RingView::stepCentre (int step) const
{
    return centreOf (ring(), step, 0.0f);
}

juce::Point<float> RingView::centreOf (const Ring& r, int step, float outward)
{
    // Taking off a quarter turn puts step 0 at the top. As y grows downward, rising angles run
    // clockwise.
    const float a =
        (float) step * juce::MathConstants<float>::twoPi / (float) r.steps - juce::MathConstants<float>::halfPi;
    return { r.cx + (r.radius + outward) * std::cos (a), r.cy + (r.radius + outward) * std::sin (a) };
}

// Spreads the pulses as evenly as whole steps allow. With 8 steps, 3 pulses and no rotation, k * 3
// % 8 runs 0, 3, 6, 1, 4, 7, 2, 5, and the values below 3 make steps 0, 3 and 6 hits. A rotation
// of 1 moves them to 1, 4 and 7.
bool RingView::isHit (const Ring& r, int step) const
{
    if (r.pulses < 1)
        return false;
    // The second remainder brings k into 0..steps-1 when step is less than rotate, since % keeps
    // the sign of a negative left side.
    const int k = ((step - r.rotate) % r.steps + r.steps) % r.steps;
    return (k * r.pulses) % r.steps < r.pulses;
}

// Counts whole steps since beat 0 and wraps them into the ring. With steps half a beat long, beat
// 5.25 gives 10.5, floored to 10, which is step 2 of 8.
int RingView::currentStep (const Ring& r) const
{
    const int rate = juce::jlimit (0, 15, readInt (processor.raw[(size_t) lineIndex (line, LineParam::rate)]->load()));
    const double beats = processor.engine.meters.beatPosition.load() / syncBeats[(size_t) rate];
    if (! std::isfinite (beats))
        return 0;
    // In doubles throughout: a clock far from zero must not overflow an int on its way to the step.
    double step = std::fmod (std::floor (beats), (double) r.steps);
    // fmod keeps the sign of its input, so a clock before zero needs this: -0.5 floors to -1 and
    // becomes step 7 of 8.
    if (step < 0.0)
        step += r.steps;
    return juce::jlimit (0, r.steps - 1, (int) step);
}

int RingView::stepAt (juce::Point<float> position) const
{
    const auto r = ring();
    int best = -1;
    float bestDistance = pickDistance;
    for (int i = 0; i < r.steps; ++i)
    {
        const float d = centreOf (r, i, 0.0f).getDistanceFrom (position);
        if (d < bestDistance) // strictly nearer: on a tie the lower step stays
        {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void RingView::mouseDown (const juce::MouseEvent& e)
{
    // Both are cleared before any return, so a press that finds no step neither claims an undo
    // name nor lets a drag move the step of an earlier press.
    getProperties().set (namedPress, false);
    pressedStep = -1;
    if (play() != playEuclid)
        return;

    pressedStep = stepAt (e.position);
    if (pressedStep < 0)
        return;

    // Drags add their whole distance to these starting values instead of to the last result, so
    // rounding does not build up and dragging back restores the lock.
    shiftAtPress = processor.getStepRatio (line, pressedStep);
    levelAtPress = processor.getStepLevel (line, pressedStep);
    processor.undoManager.beginNewTransaction ("LOCK  " + stepName (line, pressedStep));
    getProperties().set (namedPress, true);
}

void RingView::mouseDrag (const juce::MouseEvent& e)
{
    if (pressedStep < 0 || pressedStep >= lockedSteps)
        return;

    // Pixels moved upward; every rounding here sends halves to the even neighbour.
    const float up = -std::nearbyint (e.position.y - e.mouseDownPosition.y);
    // With shift held, 120 px covers the full level range: from 0.5, 30 px up asks for 0.75.
    // Without it, each 10 px is one place. The value not being dragged is written back as it was
    // at the press, so changing the shift key in mid-drag drops the other change.
    if (e.mods.isShiftDown())
        processor.setStepLock (line, pressedStep, shiftAtPress, levelAtPress + up / 120.0f);
    else
        processor.setStepLock (line, pressedStep, shiftAtPress + (int) std::nearbyint (up / 10.0f), levelAtPress);
    repaint();
}

void RingView::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (play() != playEuclid)
        return;
    const int step = stepAt (e.position);
    if (step < 0 || step >= lockedSteps)
        return;

    // The press of this double click has already begun a LOCK transaction; a new one gives the
    // reset its own name.
    processor.undoManager.beginNewTransaction ("UNLOCK  " + stepName (line, step));
    processor.setStepLock (line, step, 0, 1.0f);
    repaint();
}

void RingView::paint (juce::Graphics& g)
{
    const auto& palette = getPalette (currentSkin());
    const auto r = ring();
    const int mode = play();
    const float radius = juce::jmax (r.radius, 0.0f);

    if (mode == playEuclid)
    {
        const int current = currentStep (r);
        for (int i = 0; i < r.steps; ++i)
        {
            int shift = 0;
            float level = 1.0f;
            if (i < lockedSteps)
            {
                shift = processor.getStepRatio (line, i);
                level = processor.getStepLevel (line, i);
                // A file may hold any number: draw it as the engine plays it.
                level = std::isfinite (level) ? juce::jlimit (0.0f, 1.0f, level) : 1.0f;
            }

            const bool hit = isHit (r, i);
            // A hit grows from 4 px at level 0 to 8 px at full level; a rest stays at 4 px
            // whatever its level.
            const float size = hit ? 4.0f + 4.0f * level : 4.0f;
            const auto centre = centreOf (r, i, 0.0f);
            if (hit)
                g.setColour (i == current ? palette.text : palette.accent);
            else
                g.setColour (i == current ? palette.dim : palette.line.brighter (0.3f));
            g.fillEllipse (juce::Rectangle<float> (size, size).withCentre (centre));

            // The outline marks a step whose lock differs from shift 0 and level 1. Steps past the
            // lockable ones keep those defaults and never get it.
            if (shift != 0 || level < 0.999f)
            {
                g.setColour (palette.text.withAlpha ((juce::uint8) 0xCC));
                g.drawEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre (centre), 1.0f);
            }
            if (shift != 0)
            {
                const auto label = centreOf (r, i, 14.0f);
                g.setFont (LookAndFeel::font (10.0f));
                g.drawText ((shift > 0 ? "+" : "") + juce::String (shift),
                            juce::Rectangle<float> (24.0f, 12.0f).withCentre (label), juce::Justification::centred,
                            false);
            }
        }

        g.setColour (vorn::legible::reach (palette.dim, palette.panel, 5.0f));
        g.setFont (LookAndFeel::font (11.0f));
        g.drawText (juce::String (r.pulses) + " / " + juce::String (r.steps),
                    juce::Rectangle<float> (r.cx - 30.0f, r.cy - 8.0f, 60.0f, 16.0f), juce::Justification::centred,
                    false);
        return;
    }

    const auto circle = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre ({ r.cx, r.cy });
    g.setColour (palette.line.brighter (0.2f));
    g.drawEllipse (circle, 1.0f);

    const auto& meters = processor.engine.meters;
    // Each meter is read once, so the fill and the wording below agree even if the engine changes
    // it during the paint.
    const bool held = meters.heldKeys.load() > 0;
    const bool hushed = meters.hushed.load();
    auto textColour = palette.dim;
    if ((mode == playKeys && held) || (mode == playDrone && ! hushed))
    {
        g.setColour (palette.accent.withAlpha ((juce::uint8) 0x2E));
        g.fillEllipse (circle);
        textColour = palette.accent;
    }

    juce::String word;
    if (mode == playKeys)
        word = held ? "KEY HELD" : "PLAY A KEY";
    else if (mode == playDrone)
        word = ! hushed ? "ALWAYS" : (held ? "KEY HELD" : "STOPPED: KEYS PLAY IT");
    else
        word = "AFTER " + juce::String::charToString ((juce::juce_wchar) (
                              'A' + readInt (processor.raw[(size_t) lineIndex (line, LineParam::follow)]->load())));

    g.setColour (textColour);
    g.setFont (LookAndFeel::font (11.5f));
    g.drawText (word, juce::Rectangle<float> (r.cx - r.radius, r.cy - 10.0f, 2.0f * r.radius, 20.0f),
                juce::Justification::centred, true);
}

} // namespace vorn::sarvel::ui
