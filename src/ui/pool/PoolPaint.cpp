/*
 * Paints the pool in whichever form is current: the PARAISO scene, ESPEJO, SOL or WATER.
 * Pool::paint first advances the state itself when the pool is hidden, then hands over to one
 * painter, which reads the levels, phases and the fire and grain rings without changing them.
 * WATER also keeps images on the pool: the glow and rim layers, rebuilt when their key changes,
 * and the layer into which the water picture is enlarged. The painters work from back to front, so
 * the order of their steps decides what covers what. With the NOCHE palette SOL and WATER end in
 * the full HUD, otherwise in the chooser alone, to which WATER adds the root readout.
 */
#include "ui/kit/LookAndFeel.h"
#include "ui/pool/Pool.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace vorn::sarvel::ui
{

namespace
{

constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float halfPi = juce::MathConstants<float>::halfPi;

juce::Colour opaque (LineRgb c)
{
    return juce::Colour::fromFloatRGBA (c.r, c.g, c.b, 1.0f);
}

// Colour c at a: its alpha set to a, clamped to 0..1.
juce::Colour at (juce::Colour c, float a)
{
    return c.withAlpha (juce::jlimit (0.0f, 1.0f, a));
}

// The outline of a circle of radius r round centre with the given thickness, filled as the ring it covers:
// the same pixels as a stroke, without building the stroke's outline.
// path is the caller's scratch path, reused so that a frame's many rings and dots allocate once.
void ring (juce::Graphics& g, juce::Path& path, juce::Colour colour, juce::Point<float> centre, float r,
           float thickness)
{
    if (colour.getAlpha() == 0)
        return;
    g.setColour (colour);
    // The stroke straddles r: radius 10 and thickness 3 cover 8.5 to 11.5.
    const float outer = r + 0.5f * thickness, inner = r - 0.5f * thickness;
    // Written as a negation so that a NaN radius leaves here too.
    if (! (outer > 0.0f))
        return;
    path.clear();
    // Clearing a path keeps its winding rule, so the even-odd setting left by an earlier ring has
    // to be undone.
    path.setUsingNonZeroWinding (true);
    path.addEllipse (centre.x - outer, centre.y - outer, 2.0f * outer, 2.0f * outer);
    // Under the even-odd rule the inner ellipse cuts a hole in the outer one. When the stroke is
    // thicker than the circle there is no hole, and a solid disc remains.
    if (inner > 0.0f)
    {
        path.addEllipse (centre.x - inner, centre.y - inner, 2.0f * inner, 2.0f * inner);
        path.setUsingNonZeroWinding (false);
    }
    g.fillPath (path);
}

// Takes three whole-pixel rectangles inside the circle out of the clip, about four fifths of its area.
void excludeDisc (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    // The angles are 22.5, 45 and 67.5 degrees. Each rectangle has its corners on the circle: for
    // radius 100 the first reaches 92.4 sideways and 38.3 up and down.
    for (float angle : { 0.3927f, 0.7854f, 1.1781f })
    {
        const float halfWidth = radius * std::cos (angle), halfHeight = radius * std::sin (angle);
        // Edges are rounded inwards, so no pixel outside the circle is lost from the clip.
        const int left = (int) std::ceil (centre.x - halfWidth), right = (int) std::floor (centre.x + halfWidth);
        const int top = (int) std::ceil (centre.y - halfHeight), bottom = (int) std::floor (centre.y + halfHeight);
        // A tiny radius can round to an empty rectangle, which is skipped.
        if (right > left && bottom > top)
            g.excludeClipRegion ({ left, top, right - left, bottom - top });
    }
}

// Takes a diameter, where ring takes a radius. The winding rule is reset because both share the
// caller's scratch path.
void fillCircle (juce::Graphics& g, juce::Path& path, juce::Colour colour, juce::Point<float> centre, float diameter)
{
    if (colour.getAlpha() == 0)
        return;
    g.setColour (colour);
    path.clear();
    path.setUsingNonZeroWinding (true);
    path.addEllipse (centre.x - 0.5f * diameter, centre.y - 0.5f * diameter, diameter, diameter);
    g.fillPath (path);
}

juce::Path roundedFrame (float W, float H, float corner)
{
    juce::Path path;
    path.addRoundedRectangle (0.0f, 0.0f, W, H, corner);
    return path;
}

// NOCHE's finish over WATER and SOL: scan lines, the HUD, the frame line.
void nocheFinish (Pool& pool, juce::Graphics& g, const Palette& palette, juce::Colour scan, juce::Colour ink,
                  juce::Colour plate)
{
    const float W = (float) pool.getWidth(), H = (float) pool.getHeight();
    // The scan lines go down before the HUD, so they darken the picture but not the text.
    g.setColour (scan);
    for (int y = 0; (float) y < H; y += 2)
        g.fillRect (0.0f, (float) y, W, 1.0f);
    // paintHud draws the chooser as well, which is why the painters call paintChooser themselves
    // only outside NOCHE.
    pool.paintHud (g, { 0.0f, 0.0f, W, H }, ink, plate);
    g.setColour (palette.edge.brighter (0.1f));
    // The half-pixel inset puts the 1-pixel stroke wholly on the outermost pixels instead of half
    // outside the component.
    g.drawRoundedRectangle (0.5f, 0.5f, W - 1.0f, H - 1.0f, 4.0f, 1.0f);
}

// The WATER picture enlarged into the disc as the framework's high-quality draw enlarges it: each device
// pixel samples the picture at its centre, between four pixels with 8-bit sub-pixel weights, and the border
// (transparent in the picture) gives nothing. Written into a layer that is then copied, which costs half of
// the framework's own transformed draw. False, drawing nothing, when the disc does not lie on whole device
// pixels of a scale from 1 to 4.
bool drawEnlarged (Pool& pool, juce::Graphics& g, juce::Rectangle<float> disc)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! (scale >= 1.0f && scale <= 4.0f))
        return false;
    const auto device = disc * scale;
    // Allows for float error of a thousandth of a pixel. A disc at x = 10.5 passes at scale 2
    // (device 21) but not at scale 1.
    const auto whole = [] (float v) { return std::abs (v - std::round (v)) < 1.0e-3f; };
    if (! (whole (device.getX()) && whole (device.getY()) && whole (device.getWidth()) && whole (device.getHeight())))
        return false;
    const int width = juce::roundToInt (device.getWidth()), height = juce::roundToInt (device.getHeight());
    if (width < 1 || height < 1)
        return false;

    auto& layer = pool.pictureLayer;
    // The new image is left uncleared because the loops below write every pixel of it, the
    // transparent ones included.
    if (! layer.isValid() || layer.getWidth() != width || layer.getHeight() != height)
        layer = juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());

    // Pixels are read as packed 32-bit words below, so the picture has to be in ARGB format.
    const juce::Image::BitmapData source (pool.water, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (layer, juce::Image::BitmapData::writeOnly);
    const int last = std::min (source.width, source.height) - 1;
    // Blending needs at least two pixels a side, and the index last must stay inside the 1024
    // entries of rows.
    if (last < 1 || last >= 1024)
        return false;
    const float kx = (float) source.width / (float) width, ky = (float) source.height / (float) height;

    // The four weights separate into a blend of two rows, then of two columns, with the same integers. The
    // rows' blend keeps the four channels in 16-bit lanes of one 64-bit word (B, G, R, A from the bottom);
    // the columns' blend splits them into 32-bit lanes, B and R, then G and A.
    const auto spread = [] (juce::uint32 p) -> juce::uint64
    {
        const juce::uint64 q = p;
        // Leaves a zero byte above each channel as headroom: 0xAABBCCDD becomes
        // 0x00AA00BB00CC00DD.
        return (q & 0xFFu) | ((q & 0xFF00u) << 8) | ((q & 0xFF0000u) << 16) | ((q & 0xFF000000u) << 24);
    };
    // Holds one source line already blended vertically. It is made once per output row and then
    // read for every column of that row.
    juce::uint64 rows[1024];
    // half is 0.5 in 16.16 fixed point in both lanes, so the later shift by 16 rounds to nearest
    // instead of down.
    constexpr juce::uint64 lanes = 0x0000FFFF0000FFFFull, half = 0x0000800000008000ull;
    for (int row = 0; row < height; ++row)
    {
        auto* out = reinterpret_cast<juce::uint32*> (target.getLinePointer (row));
        // The source position in 1/256 pixel, less half a pixel because pixel centres lie at .5.
        // Enlarging 256 rows to 512, row 3 gives 448 - 128 = 320: source row 1 with weight 192 and
        // row 2 with weight 64.
        const int hy = (int) (((float) row + 0.5f) * ky * 256.0f) - 128;
        // The shift rounds down for negative values too. In the same example row 0 gives -64,
        // hence -1, and is cleared as border, where a division would have given 0.
        const int ly = hy >> 8;
        const juce::uint64 sy = (juce::uint64) (hy & 255);
        if (ly < 0 || ly >= last)
        {
            std::fill (out, out + width, 0u);
            continue;
        }
        const auto* above = reinterpret_cast<const juce::uint32*> (source.getLinePointer (ly));
        const auto* below = reinterpret_cast<const juce::uint32*> (source.getLinePointer (ly + 1));
        // The weights add up to 256, so a lane reaches at most 255 x 256 = 65280 and cannot carry
        // into its neighbour.
        for (int column = 0; column <= last; ++column)
            rows[column] = (256 - sy) * spread (above[column]) + sy * spread (below[column]);

        for (int column = 0; column < width; ++column)
        {
            const int hx = (int) (((float) column + 0.5f) * kx * 256.0f) - 128;
            const int lx = hx >> 8;
            if (lx < 0 || lx >= last)
            {
                out[column] = 0;
                continue;
            }
            const juce::uint64 sx = (juce::uint64) (hx & 255);
            const juce::uint64 left = rows[lx], right = rows[lx + 1];
            // A 32-bit lane peaks at 65280 x 256 + 32768, which fits, and comes back as 255 after
            // the shift.
            const juce::uint64 even = half + (256 - sx) * (left & lanes) + sx * (right & lanes);
            const juce::uint64 odd = half + (256 - sx) * ((left >> 16) & lanes) + sx * ((right >> 16) & lanes);
            // Interleaves the lanes again: B and R from even, G and A from odd.
            out[column] = (juce::uint32) (((even >> 16) & 0xFFu) | (((odd >> 16) & 0xFFu) << 8) |
                                          (((even >> 48) & 0xFFu) << 16) | (((odd >> 48) & 0xFFu) << 24));
        }
    }

    // Undoing the scale maps one layer pixel to one device pixel, so this draw copies without
    // resampling.
    g.drawImageTransformed (layer, juce::AffineTransform::scale (1.0f / scale).translated (disc.getX(), disc.getY()));
    return true;
}

void paintSol (Pool& pool, juce::Graphics& g, const Palette& palette)
{
    juce::Path scratch;
    const float W = (float) pool.getWidth(), H = (float) pool.getHeight();
    juce::Graphics::ScopedSaveState saved (g);
    // Everything below is cut to the frame's rounded corners; saved lifts the clip on return.
    g.reduceClipRegion (roundedFrame (W, H, palette.noche ? 4.0f : 6.0f));

    const float b = juce::jlimit (0.0f, 1.0f, pool.skyBrightness);
    const float o = std::min (pool.outLevel, 1.0f);
    const float yh = 0.68f * H;
    const auto top = hourColour (b, true), bottom = hourColour (b, false);

    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, yh, false));
    g.fillRect (0.0f, 0.0f, W, yh);

    const float r = (0.1f + 0.05f * b) * H * (1.0f + 0.06f * o);
    // At b = 0 the centre lies 0.9 r below the horizon, so only a sliver shows; at b = 1 it has
    // climbed to 0.38 yh - 0.1 r. With H = 300 and no output level that is y = 231 and then about
    // 73.
    const float cx = 0.5f * W, cy = yh + 0.9f * r - b * (0.62f * yh + r);
    const juce::Point<float> sun (cx, cy);
    const auto S = juce::Colour (0xFFFFB35C).interpolatedWith (juce::Colour (0xFFFFFBEA), b);

    {
        juce::ColourGradient glow (at (S, 0.35f + 0.25f * o), cx, cy, at (S, 0.0f), cx + 4.0f * r, cy, true);
        g.setGradientFill (glow);
        g.fillEllipse (cx - 4.0f * r, cy - 4.0f * r, 8.0f * r, 8.0f * r);
    }

    // Rays of fixed, hashed lengths.
    g.setColour (at (S, 0.1f + 0.2f * b));
    for (juce::uint32 i = 0; i < 72; ++i)
    {
        // Unsigned arithmetic wraps, so ray i gets the same length in every frame; only sunPhase
        // turns the rays and the output level stretches them.
        juce::uint32 h = 0xBF6AA758u + i * 0x165667B1u;
        h ^= h >> 13;
        h *= 0x4BF19F61u;
        // Both operands fit in 24 bits, so u is at least 0 and below 1.
        const float u = (float) ((h >> 16) ^ (h & 0xFFFFFFu)) / 16777216.0f;
        const float length = (1.6f + 0.9f * u + 1.2f * o) * r;
        const float a = (float) i * twoPi / 72.0f + pool.sunPhase;
        const juce::Point<float> direction (std::cos (a), std::sin (a));
        g.drawLine ({ sun + direction * (1.15f * r), sun + direction * length }, 0.6f);
    }

    // Three beams of five strokes for every line loud enough.
    for (int i = 0; i < numLines; ++i)
    {
        const float v = std::min (pool.lineLevels[i], 1.0f);
        // Skips quiet lines, and a NaN level as well.
        if (! (v >= 0.02f))
            continue;
        const auto M = opaque (lineColour (palette, i)).interpolatedWith (S, 0.25f);
        const float s = 0.3f + 0.7f * v;
        const auto thin = at (M, 0.25f * s), bright = at (M, 0.75f * s);
        const float reach = (1.8f + 3.2f * v) * r;
        const float speed = 1.0f + 0.15f * (float) i;
        for (int k = 0; k < 3; ++k)
        {
            // A line's three beams stand 120 degrees apart, and each further line starts 20
            // degrees on. The speed factor makes higher lines turn faster, so the beams drift
            // through one another.
            const float a = pool.sunPhase * speed + ((float) k / 3.0f + (float) i / 18.0f) * twoPi;
            const struct
            {
                // Offsets are in radians: one bright stroke in the middle with two thin ones on
                // either side, spreading slightly with distance.
                float offset;
                bool bright;
            } strokes[] = {
                { -0.024f, false }, { -0.012f, false }, { 0.0f, true }, { 0.012f, false }, { 0.024f, false }
            };
            for (const auto& stroke : strokes)
            {
                const juce::Point<float> direction (std::cos (a + stroke.offset), std::sin (a + stroke.offset));
                g.setColour (stroke.bright ? bright : thin);
                g.drawLine ({ sun + direction * (1.2f * r), sun + direction * reach }, stroke.bright ? 1.2f : 0.5f);
            }
        }
    }

    {
        juce::Graphics::ScopedSaveState disc (g);
        juce::Path clip;
        clip.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
        g.reduceClipRegion (clip);
        g.setGradientFill (juce::ColourGradient (
            S, 0.0f, cy - r, S.interpolatedWith (juce::Colour (0xFFFF8A4C), 0.5f * (1.0f - b)), 0.0f, cy + r, false));
        g.fillRect (cx - r, cy - r, 2.0f * r, 2.0f * r);
        // The bands take the horizon's sky colour, so they read as gaps in the sun. Each pair is
        // the distance below the centre in radii and the thickness in pixels; the circular clip
        // trims their ends.
        g.setColour (bottom.withAlpha ((juce::uint8) 0xCC));
        static constexpr float bands[6][2] = { { 0.15f, 0.8f }, { 0.31f, 1.4f }, { 0.47f, 2.0f },
                                               { 0.63f, 2.6f }, { 0.79f, 3.2f }, { 0.95f, 3.8f } };
        for (const auto& band : bands)
            g.fillRect (cx - r, cy + band[0] * r, 2.0f * r, band[1]);
    }

    for (const auto& fire : pool.fireRing)
    {
        // Spent entries, and those with a NaN age, draw nothing.
        if (! (fire.age < 0.9f))
            continue;
        const float t = fire.age / 0.9f;
        // The square root makes the ring leave fast and slow down. At age 0.225 t is 0.25: radius
        // 4.2 r, alpha 0.45 x amp, thickness 2.5.
        ring (g, scratch, at (S, 0.8f * fire.amp * (1.0f - t) * (1.0f - t)), sun, (1.2f + 6.0f * std::sqrt (t)) * r,
              1.0f + 2.0f * (1.0f - t));
    }

    juce::Path hills;
    hills.startNewSubPath (0.0f, H);
    // The ridge is low in the middle and high at the sides. The loop runs up to 4 pixels past W so
    // that the last step still covers the right edge. Being filled after the sun, the hills hide
    // its lower part.
    for (float x = 0.0f; x <= W + 4.0f; x += 4.0f)
        hills.lineTo (x, yh - 0.05f * H * (std::abs (2.0f * x / W - 1.0f) + 0.4f) *
                                  (0.6f + 0.4f * std::sin (7.0f * x / W + 1.3f)));
    hills.lineTo (W, H);
    hills.closeSubPath();
    // The product is worked out in int, so c x 5 does not wrap before the division: 90 gives 50.
    const auto shade = [] (juce::uint8 c) { return (juce::uint8) (c * 5 / 9); };
    g.setColour (juce::Colour (shade (top.getRed()), shade (top.getGreen()), shade (top.getBlue()), top.getAlpha()));
    g.fillPath (hills);

    {
        juce::Graphics::ScopedSaveState reflection (g);
        g.reduceClipRegion (hills);
        // The stripes start a little above the horizon to catch the ridge, where the clamp holds
        // them at full strength, and fade to nothing at the bottom edge. The clip keeps them on
        // the hills.
        for (float y = yh - 0.06f * H; y < H; y += 3.0f)
        {
            g.setColour (at (S, (0.08f + 0.3f * b) * juce::jlimit (0.0f, 1.0f, 1.0f - (y - yh) / (H - yh))));
            g.fillRect (0.0f, y, W, 0.6f);
        }
    }

    for (const auto& grain : pool.grainRing)
    {
        if (! (grain.age <= 0.7f))
            continue;
        // Grain positions of -1 to 1 map to 5 to 95 percent of the width and of the sky's height,
        // so such grains stay above the horizon.
        fillCircle (g, scratch, at (S, 1.0f - grain.age / 0.7f),
                    { cx + 0.45f * grain.x * W, 0.5f * yh + 0.45f * grain.y * yh }, 2.4f);
    }

    // Dark text once the sky is bright, light text before that.
    const auto label = juce::Colour (b > 0.62f ? 0xD91B2129 : 0xD9DFE4E8);
    g.setFont (LookAndFeel::heading (12.0f));
    g.setColour (label);
    g.drawText (Pool::hourLabel (b), juce::Rectangle<float> (14.0f, 25.0f, W - 28.0f, H - 34.0f),
                juce::Justification::topLeft, true);

    if (palette.noche)
        nocheFinish (pool, g, palette, juce::Colour (0x1A000000), juce::Colour (0xFFDFE4E8), juce::Colour (0xFF090B0F));
    else
        pool.paintChooser (g, label.withAlpha (1.0f));
}

void paintRootReadout (Pool& pool, juce::Graphics& g, const Palette& palette, bool paraisoForm)
{
    const float W = (float) pool.getWidth(), H = (float) pool.getHeight();
    g.setFont (LookAndFeel::font (12.0f));
    g.setColour (vorn::legible::reach (palette.dim, palette.panel, 5.0f));
    // The PARAISO form sits 4 pixels above the bottom edge, the other one flush with it.
    g.drawText (pool.rootReadout (paraisoForm),
                juce::Rectangle<float> (0.0f, H - (paraisoForm ? 18.0f : 14.0f), W, 14.0f),
                juce::Justification::centred, true);
}

void paintWater (Pool& pool, juce::Graphics& g, const Palette& palette)
{
    juce::Path scratch;
    const float W = (float) pool.getWidth(), H = (float) pool.getHeight();
    juce::Graphics::ScopedSaveState saved (g);
    const float o = std::min (pool.outLevel, 1.0f);
    const auto disc = pool.circle();
    const float x = disc.getX(), y = disc.getY(), w = disc.getWidth(), h = disc.getHeight();
    const float cx = disc.getCentreX(), cy = disc.getCentreY();
    const auto ground = palette.well.darker (0.7f);

    if (palette.noche)
    {
        g.reduceClipRegion (roundedFrame (W, H, 4.0f));
        g.fillAll (ground);
    }

    // The glow and the rim come from layers made once per skin, size and pixel scale; the glow breathes by
    // the opacity it is drawn with.
    const float scale = std::min (std::max (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f), 4.0f);
    // Whole-pixel origin at least 16 pixels outside the disc, which leaves room for the glow.
    const juce::Point<float> origin (std::floor (x - 16.0f), std::floor (y - 16.0f));
    // The key has to name whatever the layers' look depends on. A new dependency that is left out
    // here would keep stale layers on screen.
    const auto key = juce::String ((int) currentSkin()) + "|" + juce::String (W) + "x" + juce::String (H) + "@" +
                     juce::String (scale);
    if (key != pool.layersKey || ! pool.glowLayer.isValid() || ! pool.rimLayer.isValid())
    {
        // The extra pixel is a margin past the rounded-up size.
        const int pw = (int) std::ceil ((x + w + 16.0f - origin.x) * scale) + 1;
        const int ph = (int) std::ceil ((y + h + 16.0f - origin.y) * scale) + 1;
        const auto toLayer = juce::AffineTransform::translation (-origin.x, -origin.y).scaled (scale);

        pool.glowLayer = juce::Image (juce::Image::ARGB, pw, ph, true, juce::SoftwareImageType());
        {
            juce::Graphics lg (pool.glowLayer);
            lg.addTransform (toLayer);
            const float reach = 0.5f * w + 16.0f;
            juce::ColourGradient glow (at (palette.accent, 0.0f), cx, cy, at (palette.accent, 0.0f), cx + reach, cy,
                                       true);
            // The glow is clear at the centre, full at the disc's edge and clear again 16 pixels
            // outside. For w = 200 the peak sits at 100 / 116 of the reach.
            glow.addColour (0.5f * w / reach, palette.accent);
            lg.setGradientFill (glow);
            lg.fillEllipse (x - 16.0f, y - 16.0f, w + 32.0f, h + 32.0f);
        }

        pool.rimLayer = juce::Image (juce::Image::ARGB, pw, ph, true, juce::SoftwareImageType());
        {
            juce::Graphics lg (pool.rimLayer);
            lg.addTransform (toLayer);
            lg.setGradientFill (
                juce::ColourGradient (palette.raised.brighter (0.35f), x, y, palette.well, x + w, y + h, false));
            lg.fillEllipse (x - 8.0f, y - 8.0f, w + 16.0f, h + 16.0f);
            // Covers the middle of the shaded ellipse, leaving a bevelled band 6 pixels wide.
            lg.setColour (palette.well);
            lg.fillEllipse (x - 2.0f, y - 2.0f, w + 4.0f, h + 4.0f);
        }
        // Stored only after both layers are finished.
        pool.layersKey = key;
    }
    const auto fromLayer = juce::AffineTransform::scale (1.0f / scale).translated (origin.x, origin.y);
    // Images are drawn with the current fill's opacity, so a plain colour is set first; the black
    // itself does not show.
    g.setColour (juce::Colours::black);
    // Breathes between 0.04 and 0.09, with up to 0.1 more from the output level.
    g.setOpacity (juce::jlimit (0.0f, 1.0f, 0.04f + 0.05f * (0.5f + 0.5f * std::sin (pool.glowPhase)) + 0.1f * o));
    // Each layer is drawn only where the next one does not cover it: the rim is opaque within w/2 + 6 of
    // the centre, the picture within 0.97 w/2.
    {
        juce::Graphics::ScopedSaveState under (g);
        excludeDisc (g, { cx, cy }, 0.5f * w + 6.0f);
        g.drawImageTransformed (pool.glowLayer, fromLayer);
    }
    // Without this reset the rim would be drawn as faintly as the glow.
    g.setOpacity (1.0f);
    {
        juce::Graphics::ScopedSaveState under (g);
        // With no picture to cover it, the middle of the rim layer must be drawn too, or a hole
        // would show.
        if (pool.water.isValid())
            excludeDisc (g, { cx, cy }, 0.97f * 0.5f * w);
        g.drawImageTransformed (pool.rimLayer, fromLayer);
    }

    // The validity test comes first because drawEnlarged reads the picture's pixels. When it
    // declines, the framework's slower draw takes over.
    if (pool.water.isValid() && ! drawEnlarged (pool, g, disc))
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (pool.water, juce::AffineTransform::scale (w / (float) pool.water.getWidth(),
                                                                          h / (float) pool.water.getHeight())
                                                .translated (x, y));
    }

    g.setColour (at (palette.accent, 0.08f + 0.16f * o));
    g.drawEllipse (x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f, 1.0f);

    // The clamp keeps a fire's or grain's line number within the six colours.
    const auto lineShade = [&palette] (int line) { return opaque (lineColour (palette, juce::jlimit (0, 5, line))); };
    const auto highlight = juce::Colour (0xFFF2F8F4);
    {
        juce::Graphics::ScopedSaveState rings (g);
        juce::Path clip;
        clip.addEllipse (x + 1.0f, y + 1.0f, w - 2.0f, h - 2.0f);
        g.reduceClipRegion (clip);
        for (const auto& fire : pool.fireRing)
        {
            if (! (fire.age < 0.9f))
                continue;
            const float t = fire.age / 0.9f;
            const float A = (1.0f - t) * (1.0f - t) * fire.amp;
            const float R = (0.04f + 0.75f * std::sqrt (t)) * 0.5f * w;
            const juce::Point<float> centre (cx + fire.x * 0.5f * w, cy + fire.y * 0.5f * h);
            const auto M = lineShade (fire.line);
            const float k = 1.0f - 0.5f * t;
            // Three strokes of one radius, each narrower and stronger than the last, add up to a
            // soft-edged ring; the thin highlight gives it a crisp core. At t = 0.25 they are
            // 12.25, 6.125 and 2.625 pixels wide.
            ring (g, scratch, at (M, 0.08f * A), centre, R, 14.0f * k);
            ring (g, scratch, at (M, 0.15f * A), centre, R, 7.0f * k);
            ring (g, scratch, at (M, 0.25f * A), centre, R, 3.0f * k);
            ring (g, scratch, at (highlight, 0.3f * A), centre, R, 0.8f);
        }
    }

    for (const auto& grain : pool.grainRing)
    {
        if (! (grain.age <= 0.7f))
            continue;
        const float e = 1.0f - grain.age / 0.7f;
        const juce::Point<float> p (cx + grain.x * 0.5f * w, cy + grain.y * 0.5f * h);
        // A wide faint spot in the line's colour goes under a small bright one.
        fillCircle (g, scratch, at (lineShade (grain.line), 0.4f * e), p, 8.0f);
        fillCircle (g, scratch, at (highlight, 0.95f * e), p, 2.6f);
    }

    // The line letters round the rim, A at the top, then clockwise.
    const auto& m = pool.processor.engine.meters;
    g.setFont (LookAndFeel::heading (11.0f));
    const auto letterOn = vorn::legible::reach (palette.dim, palette.panel, 5.0f);
    const auto letterOff =
        vorn::legible::reach (palette.dim.interpolatedWith (palette.panel, 0.35f), palette.panel, 3.0f);
    for (int i = 0; i < numLines; ++i)
    {
        const float a = (float) i * twoPi / 6.0f - halfPi;
        const juce::Point<float> direction (std::cos (a), std::sin (a));
        // The same measure as the bars in paintHud's lines box, so letters and bars rise together.
        const float e = juce::jlimit (
            0.0f, 1.0f, std::max (pool.lineLevels[i], 0.6f * m.lines[i].envelope.load (std::memory_order_relaxed)));
        const bool on =
            readBool (pool.processor.raw[(size_t) lineIndex (i, LineParam::on)]->load (std::memory_order_relaxed));
        const auto colour = lineShade (i);
        // An active line keeps at least 35 percent of its colour even when silent, which sets it
        // apart from one switched off.
        g.setColour (on ? letterOn.interpolatedWith (colour, std::max (e, 0.35f)) : letterOff);
        const auto letterAt = disc.getCentre() + direction * (0.5f * w + 20.0f);
        g.drawText (juce::String::charToString ((juce::juce_wchar) ('A' + i)),
                    juce::Rectangle<float> (letterAt.x - 12.0f, letterAt.y - 8.0f, 24.0f, 16.0f),
                    juce::Justification::centred, true);
        const auto dot = disc.getCentre() + direction * (0.5f * w + 5.0f);
        if (on && e > 0.05f)
        {
            fillCircle (g, scratch, at (colour, 0.3f * e), dot, 12.0f);
        }
        // The dot of an active line stays at alpha 0.35 in silence, while the halo needs a level
        // above 0.05. The halo is drawn first so that the dot lies on top.
        if (on)
        {
            fillCircle (g, scratch, at (colour, 0.35f + 0.65f * e), dot, 4.5f);
        }
    }

    // The NOCHE overlay already shows the ratio set and root, so the separate root readout belongs
    // to the other skins.
    if (palette.noche)
        nocheFinish (pool, g, palette, juce::Colour (0x1F000000), palette.text, ground);
    else
    {
        pool.paintChooser (g, palette.text);
        paintRootReadout (pool, g, palette, false);
    }
}

} // namespace

// From 100 Hz the two forms differ: for 130.8128 PARAISO shows 131, while the other form prints
// the stream's default six significant digits, 130.813.
juce::String Pool::rootReadout (bool paraisoForm) const
{
    float hz = processor.engine.meters.rootHz.load (std::memory_order_relaxed);
    if (! std::isfinite (hz))
        hz = 0.0f;
    juce::String frequency;
    if (hz < 100.0f)
        frequency = juce::String (hz, 1);
    else if (paraisoForm)
        frequency = juce::String (juce::roundToInt (hz));
    else
    {
        std::ostringstream stream;
        // The classic locale keeps a point as decimal mark and no digit grouping, whatever the
        // global locale is.
        stream.imbue (std::locale::classic());
        stream << hz;
        frequency = stream.str();
    }
    const bool still = processor.engine.meters.still.load (std::memory_order_relaxed);
    return ratioSetNames()[readInt (live (ratio_set))] + "  |  ROOT " + frequency + " Hz" + (still ? "  |  STILL" : "");
}

void Pool::paint (juce::Graphics& g)
{
    const bool paraiso = onParaiso();

    // A pool painted while hidden (into a snapshot) moves as its clock would have moved it.
    if (! isShowing())
    {
        // While stepCount is 0 the pool is run for 120 steps, two seconds at 1/60 s, so a first
        // snapshot does not show a pool at rest. Later hidden paints add one step each.
        const int steps = stepCount == 0 ? 120 : 1;
        for (int n = 0; n < steps; ++n)
        {
            step();
            if (paraiso || view == View::SOL)
                tickScene (1.0f / 60.0f);
            if (! paraiso && view == View::ESPEJO)
                tickAnima (1.0f / 60.0f);
        }
        // Comes after the steps, so the picture shows the state they reached. Only WATER draws
        // from it.
        if (! paraiso && view == View::WATER)
            render();
    }

    const auto& palette = getPalette (currentSkin());
    if (! paraiso && view == View::ESPEJO)
        paintAnima (g);
    else if (paraiso)
    {
        const vorn::anima::Ink ink{ juce::Colour (0xFF07090C),
                                    juce::Colour (0xFFDFE4E8),
                                    juce::Colour (0xFF3FE0B5).interpolatedWith (juce::Colour (0xFFDFE4E8), 0.3f),
                                    juce::Colour (0xFF3FE0B5),
                                    juce::Colour (0xFFFF3A4A),
                                    juce::Colour (0xFF3AE6FF),
                                    false,
                                    juce::Colour (0xFFE8A456) };
        const auto disc = circle();
        juce::Graphics::ScopedSaveState saved (g);
        const float level = std::min (outLevel, 1.0f);

        // Ties keep the lower line; nothing above 0.05 leaves -1.
        int loudest = -1;
        for (int i = 0; i < numLines; ++i)
            if (lineLevels[i] > 0.05f && (loudest < 0 || lineLevels[i] > lineLevels[loudest]))
                loudest = i;

        const auto& meters = processor.engine.meters;
        // The lambda holds references to locals of this block, so it may only run before
        // scene.paint returns.
        scene.paint (g, getLocalBounds().toFloat(), ink, 1.0f,
                     [&] (juce::Graphics& sg, juce::Rectangle<float> area)
                     { paintParaisoForeground (sg, area, ink, disc, level, meters, loudest); });
        paintChooser (g, ink.ink);
        paintRootReadout (*this, g, palette, true);
    }
    else if (view == View::SOL)
        paintSol (*this, g, palette);
    else
        paintWater (*this, g, palette);
}

} // namespace vorn::sarvel::ui
