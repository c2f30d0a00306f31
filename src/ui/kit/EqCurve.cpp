/*
 * Turns the EQ parameters into up to five biquad sections, plots their summed gain, and turns
 * pointer drags back into parameter writes. Values are read from the processor whenever they are
 * needed, so the state kept here is just the grabbed and the hovered handle. A press opens an undo
 * transaction and a change gesture on the handle's parameters, drags write values, and the release
 * ends those same gestures. Flushes before and after a step keep each value in the transaction it
 * belongs to.
 */
#include "ui/kit/EqCurve.h"

#include "processor/VornSarvelProcessor.h"
#include "ui/kit/Controls.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

#include <cmath>
#include <complex>

namespace vorn::sarvel::ui
{

namespace
{

constexpr double sampleRate = 48000.0;
constexpr double twoPi = 6.283185307179586476925;
constexpr float pickDistance = 12.0f; // px: a pointer this far from every handle picks none
// The literal 16 in the geometry methods and in paint is twice this margin, so the two have to
// change together.
constexpr float inset = 8.0f;
// Wider than the 12 dB a drag can set, so a handle at full gain still sits inside the plot.
// Sections can add up to more than this; yOf then holds the curve at the edge.
constexpr double dbRange = 15.0;

const double log2Low = std::log2 (20.0);    // the plot's left edge
const double log2Span = std::log2 (1000.0); // 20 Hz .. 20 kHz

// The parameters a handle moves, in the order their gestures begin and end.
struct HandleParams
{
    // How many entries of index are real. The 0 that pads a one-parameter row is never visited,
    // because end() stops at count.
    int count;
    int index[2];
    const int* begin() const noexcept { return index; }
    const int* end() const noexcept { return index + count; }
};

// Rows are in handle order, the same order as handleLabels and the switches in handleCentre and
// mouseDrag. mouseDown, mouseUp and mouseDoubleClick all walk this table, which keeps the begin
// and end of gestures matched.
constexpr HandleParams handleParams[5] = {
    { 1, { P::eq_low_cut, 0 } }, { 1, { P::eq_low, 0 } },      { 2, { P::eq_mid_freq, P::eq_mid } },
    { 1, { P::eq_high, 0 } },    { 1, { P::eq_high_cut, 0 } },
};

const HandleParams& paramsOf (int handle)
{
    return handleParams[juce::jlimit (0, 4, handle)];
}

const char* handleLabels[] = { "LOW CUT", "LOW", "MID", "HIGH", "HIGH CUT" };

struct Trig
{
    double cs, sn;
};

// A section's corner taken from a parameter is held where the biquad stays well behaved at 48 kHz.
Trig trigAt (double hz, bool fromParameter)
{
    // The upper limit is 0.45 of the sample rate. At 24000 Hz, as at 0 Hz, the sine would be 0 and
    // alpha with it, leaving the filter no damping. The shelves pass fixed corners of 120 and 6000
    // Hz and skip the limit.
    if (fromParameter)
        hz = juce::jlimit (10.0, 21600.0, hz);
    const double w = twoPi * hz / sampleRate;
    return { std::cos (w), std::sin (w) };
}

EqCurve::Response::Biquad normalised (double b0, double b1, double b2, double a0, double a1, double a2)
{
    // Divides in double and narrows last. a0 is not stored: it becomes 1, which is why the
    // denominator in db() starts from 1.0.
    return { (float) (b0 / a0), (float) (b1 / a0), (float) (b2 / a0), (float) (a1 / a0), (float) (a2 / a0) };
}

// Butterworth high-pass or low-pass (Q 0.7071).
EqCurve::Response::Biquad cut (double hz, bool highPass)
{
    const auto [cs, sn] = trigAt (hz, true);
    // alpha is sin(w) / (2Q), and 2 x 0.7071 is 1.4142.
    const double alpha = sn / 1.4142;
    // b2 equals b0 in both forms. The high-pass numerators add up to 0, so 0 Hz is blocked; the
    // low-pass ones add up to the denominator's sum, so 0 Hz passes at unity.
    const double b0 = highPass ? (1.0 + cs) / 2.0 : (1.0 - cs) / 2.0;
    const double b1 = highPass ? -(1.0 + cs) : 1.0 - cs;
    return normalised (b0, b1, b0, 1.0 + alpha, -2.0 * cs, 1.0 - alpha);
}

// Shelf of slope 1.
EqCurve::Response::Biquad shelf (double hz, double db, bool high)
{
    const auto [cs, sn] = trigAt (hz, false);
    // The square root of the wanted linear gain, hence 40 and not 20: the shelf settles at A
    // squared. For 12 dB, A is about 1.995 and A squared about 3.98, which is 12 dB again.
    const double A = std::pow (10.0, db / 40.0);
    const double alpha = sn / std::sqrt (2.0);
    const double sq = 2.0 * std::sqrt (A) * alpha;
    // The high form is unity at 0 Hz and reaches A squared at the top; the low form has the signs
    // of the cosine terms flipped and does the reverse.
    if (high)
        return normalised (A * ((A + 1.0) + (A - 1.0) * cs + sq), -2.0 * A * ((A - 1.0) + (A + 1.0) * cs),
                           A * ((A + 1.0) + (A - 1.0) * cs - sq), (A + 1.0) - (A - 1.0) * cs + sq,
                           2.0 * ((A - 1.0) - (A + 1.0) * cs), (A + 1.0) - (A - 1.0) * cs - sq);
    return normalised (A * ((A + 1.0) - (A - 1.0) * cs + sq), 2.0 * A * ((A - 1.0) - (A + 1.0) * cs),
                       A * ((A + 1.0) - (A - 1.0) * cs - sq), (A + 1.0) + (A - 1.0) * cs + sq,
                       -2.0 * ((A - 1.0) + (A + 1.0) * cs), (A + 1.0) + (A - 1.0) * cs - sq);
}

EqCurve::Response::Biquad peak (double hz, double db)
{
    const auto [cs, sn] = trigAt (hz, true);
    const double A = std::pow (10.0, db / 40.0);
    // A fixed Q of 0.9 (1.8 is 2Q). At the centre frequency the response is alpha * A over alpha /
    // A, so A squared, the full db.
    const double alpha = sn / 1.8;
    return normalised (1.0 + alpha * A, -2.0 * cs, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * cs, 1.0 - alpha / A);
}

} // namespace

//==================================================================================================
EqCurve::Response::Response (float lowCutHz, float lowDb, float midDb, float midHz, float highDb,
                             float highCutHz) noexcept
{
    // Sections are packed from the front in the order they are tested, and active counts them, so
    // db() can stop there. A cut resting at its end of the range (20 or 20000 Hz) or a gain within
    // 0.01 dB of zero adds no section, so a flat EQ sums to exactly 0 dB.
    if (lowCutHz > 20.5f)
        sections[(size_t) active++] = cut (lowCutHz, true);
    if (std::abs (lowDb) > 0.01f)
        sections[(size_t) active++] = shelf (120.0, lowDb, false);
    if (std::abs (midDb) > 0.01f)
        sections[(size_t) active++] = peak (midHz, midDb);
    if (std::abs (highDb) > 0.01f)
        sections[(size_t) active++] = shelf (6000.0, highDb, true);
    if (highCutHz < 19900.0f)
        sections[(size_t) active++] = cut (highCutHz, false);
}

double EqCurve::Response::db (double hz) const noexcept
{
    // Evaluates each section on the unit circle at the angle of hz. Adding decibels equals
    // multiplying the magnitudes of sections run in series.
    const double w = twoPi * hz / sampleRate;
    const std::complex<double> z1 = std::polar (1.0, -w); // z^-1
    const std::complex<double> z2 = z1 * z1;
    double sum = 0.0;
    for (int i = 0; i < active; ++i)
    {
        const auto& s = sections[(size_t) i];
        const auto num = (double) s.b0 + (double) s.b1 * z1 + (double) s.b2 * z2;
        const auto den = 1.0 + (double) s.a1 * z1 + (double) s.a2 * z2;
        // The floor keeps log10 away from 0, which a high-pass would give it at 0 Hz; one section
        // then bottoms out at -180 dB.
        sum += 20.0 * std::log10 (juce::jmax (std::abs (num / den), 1.0e-9));
    }
    return sum;
}

//==================================================================================================
EqCurve::EqCurve (VornSarvelProcessor& p) : processor (p)
{
    setTooltip ("THE MASTER EQ: drag a point. LOW CUT and HIGH CUT slide sideways, LOW and HIGH go up and down, MID "
                "goes anywhere (where, and how much). Double-click a point: flat. Each drag is one UNDO step.");
}

EqCurve::~EqCurve() = default;

float EqCurve::value (int index) const noexcept
{
    return processor.raw[(size_t) index]->load();
}

bool EqCurve::isOn() const noexcept
{
    return readBool (value (P::eq_on));
}

EqCurve::Response EqCurve::response() const noexcept
{
    // A value that is not a number (a host may send one) reads as flat, as the sound engine reads it.
    const auto finiteOr = [this] (int index, float flat)
    {
        // Read once, so the value tested is the value returned even if the parameter changes in
        // between.
        const float v = value (index);
        return std::isfinite (v) ? v : flat;
    };
    // Each fallback is the setting that leaves its section out of the Response, except the MID
    // frequency, which has no effect while the MID gain is 0. The gain of MID goes before its
    // frequency here, the reverse of the handle table.
    return Response (finiteOr (P::eq_low_cut, 20.0f), finiteOr (P::eq_low, 0.0f), finiteOr (P::eq_mid, 0.0f),
                     finiteOr (P::eq_mid_freq, 1000.0f), finiteOr (P::eq_high, 0.0f),
                     finiteOr (P::eq_high_cut, 20000.0f));
}

float EqCurve::xOf (double hz) const noexcept
{
    // A component narrower than 16 px gives width 0, and every frequency then maps to the left
    // margin.
    const double w = juce::jmax (0, getWidth() - 16);
    const double f = juce::jlimit (20.0, 20000.0, std::isfinite (hz) ? hz : 20.0);
    // Equal octaves take equal widths. In a component 316 wide, w is 300 and 1000 Hz lies 5.64 of
    // 9.97 octaves along, at about 8 + 170 = 178.
    return (float) (inset + w * (std::log2 (f) - log2Low) / log2Span);
}

float EqCurve::yOf (double db) const noexcept
{
    // Half the plot height, the distance from 0 dB to either edge. In a component 116 high it is
    // 50, so 15 dB is at y 8, 0 dB at 58 and -6 dB at 78.
    const double h2 = juce::jmax (0, getHeight() - 16) / 2.0;
    const double g = juce::jlimit (-dbRange, dbRange, std::isfinite (db) ? db : 0.0);
    return (float) (inset + h2 - g * h2 / dbRange);
}

double EqCurve::frequencyAt (float x) const noexcept
{
    const double w = juce::jmax (0, getWidth() - 16);
    // The inverse of xOf. Positions beyond the plot stick to 20 or 20000 Hz, and a plot without
    // width answers 20 Hz instead of dividing by zero.
    const double t = w > 0.0 ? juce::jlimit (0.0, 1.0, (x - inset) / w) : 0.0;
    return std::exp2 (t * log2Span + log2Low);
}

double EqCurve::gainAt (float y) const noexcept
{
    const double h2 = juce::jmax (0, getHeight() - 16) / 2.0;
    // Not clamped, unlike frequencyAt: above or below the plot the result passes 15 dB, and
    // mouseDrag does the limiting.
    return h2 > 0.0 ? (inset + h2 - y) / h2 * dbRange : 0.0;
}

juce::Point<float> EqCurve::handleCentre (int handle) const noexcept
{
    switch (handle)
    {
        case 0:
            // The cuts have no gain to show, so their handles ride on a fixed -6 dB line and only
            // x follows the parameter.
            return { xOf (value (P::eq_low_cut)), yOf (-6.0) };
        case 1:
            return { xOf (120.0), yOf (value (P::eq_low)) };
        case 2:
            return { xOf (value (P::eq_mid_freq)), yOf (value (P::eq_mid)) };
        case 3:
            return { xOf (6000.0), yOf (value (P::eq_high)) };
        case 4:
            return { xOf (value (P::eq_high_cut)), yOf (-6.0) };
        default:
            return {};
    }
}

int EqCurve::handleAt (juce::Point<float> position) const noexcept
{
    int best = -1;
    // Starting from the limit makes one comparison serve both purposes: a handle exactly 12 px
    // away is not picked.
    float bestDistance = pickDistance;
    for (int i = 0; i < 5; ++i)
    {
        const float d = handleCentre (i).getDistanceFrom (position);
        if (d < bestDistance) // strictly nearer: on a tie the lower handle stays
        {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void EqCurve::set (int index, float realValue)
{
    auto* p = processor.params[(size_t) index];
    // The host side works in 0..1, so the real value (Hz, dB or the switch's 1) is converted
    // first. Callers wrap this in a change gesture.
    p->setValueNotifyingHost (p->convertTo0to1 (realValue));
}

// The copy is thrown away; copyState() is called because it first writes pending parameter values
// into the tree.
void EqCurve::flush()
{
    (void) processor.apvts.copyState();
}

void EqCurve::mouseMove (const juce::MouseEvent& e)
{
    const int now = handleAt (e.position);
    if (now != hovered)
    {
        hovered = now;
        repaint();
    }
}

void EqCurve::mouseDown (const juce::MouseEvent& e)
{
    // Cleared before the early returns, so a popup click or a press on empty plot does not keep
    // the true of an earlier press.
    getProperties().set (namedPress, false);
    if (isPopupClick (e.mods))
    {
        grabbed = -1;
        return;
    }
    grabbed = handleAt (e.position);
    if (grabbed < 0)
        return;

    // What changed just before belongs to the step before this one.
    flush();
    processor.undoManager.beginNewTransaction ("EQ");
    getProperties().set (namedPress, true);

    // The switch gets a complete gesture of its own, but within the transaction just opened, so
    // one undo takes back both the drag and the switching on.
    if (! isOn())
    {
        auto* p = processor.params[(size_t) P::eq_on];
        p->beginChangeGesture();
        set (P::eq_on, 1.0f);
        p->endChangeGesture();
    }
    // These stay open for the whole drag; mouseUp closes them by looking up the same grabbed
    // value.
    for (int index : paramsOf (grabbed))
        processor.params[(size_t) index]->beginChangeGesture();
    repaint();
}

void EqCurve::mouseDrag (const juce::MouseEvent& e)
{
    if (grabbed < 0 || grabbed > 4)
        return;

    const auto frequency = (float) frequencyAt (e.position.x);
    // A pointer at the very top of the plot reads 15 dB and is held at 12.
    const auto gain = (float) juce::jlimit (-12.0, 12.0, gainAt (e.position.y));
    switch (grabbed)
    {
        case 0:
            set (P::eq_low_cut, juce::jlimit (20.0f, 400.0f, frequency));
            break;
        case 1:
            set (P::eq_low, gain);
            break;
        case 2:
            set (P::eq_mid_freq, juce::jlimit (150.0f, 8000.0f, frequency));
            set (P::eq_mid, gain);
            break;
        case 3:
            set (P::eq_high, gain);
            break;
        case 4:
            set (P::eq_high_cut, juce::jlimit (1500.0f, 20000.0f, frequency));
            break;
        default:
            break;
    }
    repaint();
}

void EqCurve::mouseUp (const juce::MouseEvent&)
{
    if (grabbed < 0 || grabbed > 4)
        return;
    for (int index : paramsOf (grabbed))
        processor.params[(size_t) index]->endChangeGesture();
    // Cleared only after the loop above, which needs it to find the open gestures. From here on,
    // stray drags and releases return early.
    grabbed = -1;
    // The drag's last values land in "EQ" now, not in whatever step the next press opens.
    flush();
    repaint();
}

void EqCurve::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Looked up from the pointer, not from grabbed, which may already be -1.
    const int handle = handleAt (e.position);
    if (handle < 0)
        return;

    flush();
    processor.undoManager.beginNewTransaction ("EQ FLAT");
    for (int index : paramsOf (handle))
    {
        if (index == P::eq_mid_freq) // MID keeps its place and only loses its gain
            continue;
        auto* p = processor.params[(size_t) index];
        p->beginChangeGesture();
        // The default value serves as the flat position, so a cut handle goes back to its default
        // frequency.
        set (index, getParamSpec (index).defaultValue);
        p->endChangeGesture();
    }
    // The tree takes the values into "EQ FLAT" at once; left to its timer they would reach the undo history
    // only after the release, and a press soon after would take them into its own step.
    flush();
    repaint();
}

void EqCurve::paint (juce::Graphics& g)
{
    const auto& palette = getPalette (currentSkin());
    const int w = getWidth(), h = getHeight();
    const float W = (float) juce::jmax (0, w - 16);
    const float H = (float) juce::jmax (0, h - 16);
    const float H2 = H / 2.0f;

    LookAndFeel::drawField (g, { 0.5f, 0.5f, (float) juce::jmax (0, w - 1), (float) juce::jmax (0, h - 1) }, false);

    // Grid.
    g.setColour (palette.line);
    // Positions are cut to whole numbers so that the one-unit lines stay sharp. The dB list below
    // leaves out 0, which gets its own colour further down.
    const double decades[] = { 100.0, 1000.0, 10000.0 };
    if (H > 0.0f)
        for (double f : decades)
            g.fillRect ((float) (int) xOf (f), inset, 1.0f, H);
    if (W > 0.0f)
        for (double db : { -12.0, -6.0, 6.0, 12.0 })
            g.fillRect (inset, (float) (int) yOf (db), W, 1.0f);

    // The 0 dB line and the frequency labels.
    const float zero = yOf (0.0);
    g.setColour (palette.dim.withAlpha ((juce::uint8) 0x99));
    if (W > 0.0f)
        g.fillRect (inset, (float) (int) zero, W, 1.0f);
    g.setFont (LookAndFeel::font (9.5f));
    const char* names[] = { "100", "1k", "10k" };
    for (int i = 0; i < 3; ++i)
        g.drawText (names[i],
                    juce::Rectangle<float> ((float) (int) xOf (decades[i]) + 2.0f, (float) (int) (inset + H) - 11.0f,
                                            30.0f, 10.0f),
                    juce::Justification::centredLeft, true);

    // The response, every other pixel.
    const auto eq = response();
    juce::Path curve;
    // x starts as exactly inset, so the equality test holds for the first point alone and opens
    // the path. With an odd W of 301 the last sample is at 308, one short of the edge at 309.
    for (float x = inset; x <= inset + W; x += 2.0f)
    {
        const float y = yOf (eq.db (frequencyAt (x)));
        if (x == inset)
            curve.startNewSubPath (x, y);
        else
            curve.lineTo (x, y);
    }

    // The curve is worked out from the settings whatever the switch says; switched off, it is
    // drawn dimmed.
    const auto colour = isOn() ? palette.accent : palette.dim;
    // The copy is closed along the 0 dB line, so boosts fill down to it and cuts fill up to it.
    // The open original is stroked, which keeps that baseline without an outline.
    auto filled = curve;
    filled.lineTo (inset + W, zero);
    filled.lineTo (inset, zero);
    filled.closeSubPath();
    g.setColour (colour.withAlpha ((juce::uint8) 0x24));
    g.fillPath (filled);
    g.setColour (colour);
    g.strokePath (curve, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // Handles.
    for (int i = 0; i < 5; ++i)
    {
        const auto centre = handleCentre (i);
        const auto dot = juce::Rectangle<float> (10.0f, 10.0f).withCentre (centre);
        const bool lit = i == grabbed || i == hovered;
        g.setColour (palette.well);
        g.fillEllipse (dot);
        g.setColour (lit ? palette.text : colour);
        g.drawEllipse (dot, 1.4f);
        if (lit)
        {
            // Labels go below handles in the upper half and above the others, so that they point
            // toward the middle of the plot.
            const float labelY = centre.y < inset + H2 ? centre.y + 12.0f : centre.y - 12.0f;
            g.setColour (palette.text);
            g.setFont (LookAndFeel::font (10.5f));
            g.drawText (handleLabels[i], juce::Rectangle<float> (70.0f, 12.0f).withCentre ({ centre.x, labelY }),
                        juce::Justification::centred, true);
        }
    }
}

} // namespace vorn::sarvel::ui
