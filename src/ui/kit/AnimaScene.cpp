/*
 * Builds the landscape's geometry from the inputs and paints it as a stack of layers. The build
 * step fills a flat list of strand points and the rows of terrain; the paint step reads them
 * without changing them, so one build can serve many frames. Choices come from hashes of indices,
 * seeds and the fault counter, and smooth shapes from value noise over the same hash. Sky and
 * hills are kept as images under text keys, while strands and ridges go through the light buffer,
 * limited by masks that hold one height per light column.
 */
#include "ui/kit/AnimaScene.h"

#include <algorithm>
#include <cmath>

namespace vorn::anima
{

namespace
{
// The position in the table is also the index into puffLevel. Offsets are relative: the first
// entry lands at x = 0.5 W - 0.42 W * 0.78 = 0.172 W and y = 0.42 H + 0.3 H * 0.25 = 0.495 H.
constexpr Scene::Puff puffs[Scene::puffCount] = {
    { -0.78f, 0.25f, 0.55f }, { -0.55f, -0.1f, 0.75f }, { -0.3f, 0.3f, 0.7f },   { -0.18f, -0.35f, 0.85f },
    { 0.05f, 0.15f, 0.95f },  { 0.22f, -0.3f, 0.8f },   { 0.42f, 0.22f, 0.75f }, { 0.62f, -0.08f, 0.65f },
    { 0.82f, 0.28f, 0.5f },   { -0.66f, 0.45f, 0.45f }, { -0.05f, 0.5f, 0.6f },  { 0.35f, 0.48f, 0.55f },
    { -0.4f, -0.45f, 0.55f }, { 0.08f, -0.55f, 0.6f },  { 0.52f, -0.4f, 0.5f },  { 0.7f, 0.42f, 0.4f },
};

// Seeds of the scene's hashed choices. Any values do; they pick which landscape is drawn.
enum : std::uint32_t
{
    seedTurn = 0x3C6EF372u,
    seedAcross = 0x5851F42Du,
    seedAcross2 = 0x14057B7Eu,
    seedAlong = 0x9E3779B9u,
    seedTilt = 0x7F4A7C15u,
    seedBend = 0xBB67AE85u,
    seedTear = 0xA54FF53Au,
    seedTearStep = 0x510E527Fu,
    seedFlow = 0x1F83D9ABu,
    seedRidge = 0x5BE0CD19u,
    seedBump = 0x6A09E667u,
    seedHills = 0x243F6A88u,
};

// Ridges and hills sample their noise on one fixed plane of the lattice.
constexpr float ridgeDepth = 3.3f;
constexpr float hillsDepth = 7.9f;

// The two seeds of the sideways tear, shared with the pool's lake.
constexpr std::uint32_t tearGateSeed = 0xA9728941u;
constexpr std::uint32_t tearShiftSeed = 0x91C35F65u;

// Conversion to unsigned wraps modulo 2^32, so negative indices are valid (-1 becomes 4294967295)
// and the hash products wrap instead of overflowing a signed int.
std::uint32_t bits (int v) noexcept
{
    return (std::uint32_t) v;
}

// Different multipliers keep (a, b) and (b, a) apart, and a different seed gives the same pair an
// unrelated value. That is how one strand draws its place, tilt and tear from the same p and j.
float hashOf (int a, int b, std::uint32_t seed) noexcept
{
    return hash (seed + bits (a) * 0x165667B1u + bits (b) * 0x27D4EB2Fu);
}

// A lattice coordinate; far-off or non-finite positions fold onto a bounded range instead of overflowing.
int cell (float v) noexcept
{
    // The negated test also catches NaN, which fails every comparison. The limit stays well inside
    // the int range, so the cast is defined and the i + 1 of the neighbouring corner cannot
    // overflow.
    if (! (std::abs (v) < 1.0e9f))
        return 0;
    return (int) v;
}

// The value depends only on the corner and the seed, so neighbouring cells read the same value at
// a shared corner and the noise has no seams.
float lattice (int i, int j, int k, std::uint32_t seed) noexcept
{
    return hash (bits (i) * 374761393u + bits (j) * 668265263u + bits (k) * 2246822519u + seed);
}

float smooth (float f) noexcept
{
    return f * f * (3.0f - 2.0f * f);
}

// Blends the eight corners of the cell around the point: along x, then y, then z. Using floor
// instead of truncation keeps the fractions right below zero: -0.3 lies in cell -1 at 0.7.
float valueNoise (float x, float y, float z, std::uint32_t seed) noexcept
{
    const float fx = std::floor (x), fy = std::floor (y), fz = std::floor (z);
    const int i = cell (fx), j = cell (fy), k = cell (fz);
    const float u = smooth (x - fx), v = smooth (y - fy), w = smooth (z - fz);
    auto along = [&] (int jj, int kk)
    {
        const float a = lattice (i, jj, kk, seed), b = lattice (i + 1, jj, kk, seed);
        return a + (b - a) * u;
    };
    auto plane = [&] (int kk)
    {
        const float a = along (j, kk), b = along (j + 1, kk);
        return a + (b - a) * v;
    };
    const float near = plane (k), far = plane (k + 1);
    return near + (far - near) * w;
}

// Octaves of value noise with weights 1/2, 1/4, ...; each octave samples at the previous plane coordinates
// x 2.03 + (17.1, 3.7), and at the depth z times depthStep.
float octaves (float x, float y, float z, int count, float depthStep, std::uint32_t seed) noexcept
{
    float sum = 0.0f, weights = 0.0f, weight = 0.5f;
    for (int n = 0; n < count; ++n)
    {
        sum += weight * valueNoise (x, y, z, seed);
        weights += weight;
        weight *= 0.5f;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 3.7f;
        z *= depthStep;
    }
    // Dividing by the weights brings the result back to 0..1; three octaves sum to 0.875. The
    // count must be at least 1, or this is 0 / 0.
    return sum / weights;
}

// Lowers mask (one value per light column) to a polyline sampled by linear interpolation between its
// points, the points scaled by q into light pixels.
void lowerTo (std::vector<float>& mask, const std::vector<juce::Point<float>>& line, float q)
{
    const float columns = (float) mask.size();
    for (size_t n = 1; n < line.size(); ++n)
    {
        auto a = line[n - 1] * q, b = line[n] * q;
        if (b.x < a.x)
            std::swap (a, b);
        // Only whole columns inside the segment are touched: one from x = 2.4 to 5.7 covers
        // columns 3 to 5.
        const float from = std::max (std::ceil (a.x), 0.0f);
        const float to = std::min (std::floor (b.x), columns - 1.0f);
        // Skips segments that fall between two columns or outside the mask, and those with a NaN
        // end, since the comparison is then false.
        if (! (from <= to))
            continue;
        const float span = b.x - a.x;
        for (int x = (int) from; x <= (int) to; ++x)
        {
            const float t = span > 0.0f ? ((float) x - a.x) / span : 0.0f;
            const float y = a.y + t * (b.y - a.y);
            // Y grows downward, so the minimum keeps the highest point on screen.
            mask[(size_t) x] = std::min (mask[(size_t) x], y);
        }
    }
}

// Limits the scale to 1..2, which bounds the size of the cached images: 3 gives 2, and anything
// below 1 or NaN gives 1.
float deviceScale (juce::Graphics& g)
{
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    return s >= 1.0f ? std::min (s, 2.0f) : 1.0f;
}

juce::String pixelSize (float W, float H, float s)
{
    // The rounding must match that in cached, so that the key changes whenever the image would get
    // another pixel size.
    const int pw = std::max (1, juce::roundToInt (W * s)), ph = std::max (1, juce::roundToInt (H * s));
    return juce::String (pw) + "x" + juce::String (ph);
}

// Renders an image of the area at device scale s and draws it at 1 / s; the painter works in area units.
// Only the band of rows the content can reach is composited: the rest of the image is transparent.
void cached (juce::Graphics& g, juce::Image& image, juce::String& key, const juce::String& newKey, float W, float H,
             float s, juce::Rectangle<float> reach, const std::function<void (juce::Graphics&)>& content)
{
    // The key must name everything the content depends on; an input left out of it would leave a
    // stale image on screen.
    if (! image.isValid() || key != newKey)
    {
        const int pw = std::max (1, juce::roundToInt (W * s)), ph = std::max (1, juce::roundToInt (H * s));
        image = juce::Image (juce::Image::ARGB, pw, ph, true, juce::SoftwareImageType());
        juce::Graphics ig (image);
        ig.addTransform (juce::AffineTransform::scale (s));
        content (ig);
        key = newKey;
    }
    juce::Graphics::ScopedSaveState band (g);
    // An empty clip means nothing of the band is visible, and the draw is skipped.
    if (g.reduceClipRegion (reach.getSmallestIntegerContainer()))
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / s));
}

// The colour is multiplied by the weight, which also serves as alpha; the colour's own alpha is
// ignored. The shift is added after scaling, so it is in light pixels, and it moves x only.
void addLight (Light& light, juce::Point<float> a, juce::Point<float> b, float q, juce::Colour c, float weight,
               float shift = 0.0f)
{
    light.line (a.x * q + shift, a.y * q, b.x * q + shift, b.y * q, c.getFloatRed() * weight,
                c.getFloatGreen() * weight, c.getFloatBlue() * weight, weight);
}
} // namespace

const Scene::Puff& Scene::puff (int i)
{
    return puffs[juce::jlimit (0, puffCount - 1, i)];
}

// Splits the height into 24 bands and returns the sideways offset of the band at y, often 0. With
// drive 0.5 and no burst, q is 0.04: a band tears with a chance of 0.034, by up to 8 units. At the
// limit of 1.5 the chance is 0.545 and the reach 81.
float Scene::tearShift (float y, float H) const
{
    const float position = y / std::max (H, 1.0f) * 24.0f;
    // Clamped before the cast, so positions outside the area use the first or last band and NaN
    // uses band 0.
    const int band = position > 0.0f ? (position < 23.0f ? (int) position : 23) : 0;
    const float q = juce::jlimit (0.0f, 1.5f, faults.drive * 0.08f + faults.burst);
    const auto row = bits (band) * 374761393u;
    // Halving the counter keeps a band torn or whole for two updates, while the offset below
    // changes at every update.
    if (hash (bits (faults.count / 2) * 668265263u + row + tearGateSeed) > 0.35f * q + 0.02f)
        return 0.0f;
    return (2.0f * hash (bits (faults.count) * 668265263u + row + tearShiftSeed) - 1.0f) * (6.0f + 50.0f * q);
}

void Scene::build()
{
    const float W = area.getWidth(), H = area.getHeight();
    // Returns before anything is cleared, so the previous geometry survives a tiny or NaN area.
    if (! (W >= 4.0f && H >= 4.0f))
        return;
    // Strands refer to points by index, so both lists have to be emptied together.
    points.clear();
    strands.clear();
    if (drawStrands)
        buildStrands (W, H);
    buildRidges (W, H);
}

void Scene::buildStrands (float W, float H)
{
    // One noise cell is 0.22 W wide, so the flow pattern grows with the area.
    const float flowScale = 1.0f / (0.22f * W);
    for (int p = 0; p < puffCount; ++p)
    {
        const float v = puffLevel[(size_t) p];
        const auto& [px, py, size] = puffs[p];
        const juce::Point<float> centre (0.5f * W + 0.42f * W * px, 0.42f * H + 0.3f * H * py);
        const float theta =
            (hash (seedTurn + bits (p) * 0x165667B1u) - 0.5f) * 1.4f + 0.15f * std::sin (0.1f * time + (float) p);
        const juce::Point<float> along (std::cos (theta), std::sin (theta)), across (-along.y, along.x);
        const float spread = (0.7f * v + 0.5f) * (0.45f * size + 0.1f) * 0.3f * H;
        // A level of 0 gives 6 strands of 16 steps, a level of 1 gives 40 strands of 30 steps.
        // Both feed the point count, which sets the cost of the build and of the light pass.
        const int steps = (int) (14.0f * v) + 16;
        // The offset per puff puts each on its own plane of the noise, and time moves that plane
        // slowly, so the strands drift without jumping.
        const float slice = 0.08f * time + 0.37f * (float) p;
        const int count = (int) (34.0f * v) + 6;

        for (int j = 0; j < count; ++j)
        {
            const float r1 = hashOf (p, j, seedAcross), r2 = hashOf (p, j, seedAcross2), u = hashOf (p, j, seedAlong);
            // The sum of two draws minus 1 lies in -1..1 and gathers near 0, making the cloud
            // denser along its axis. Starting 2 * steps back, half of the 4 units per step,
            // centres the strand on the puff.
            auto at = centre + across * ((r1 + r2 - 1.0f) * spread) +
                      along * (-2.0f * (float) steps + (u - 0.5f) * 0.21f * W * size);
            const float angle = theta + (hashOf (p, j, seedTilt) - 0.5f) * 0.35f;
            const float alpha = j % 9 == 0 ? 0.55f * v + 0.3f : 0.3f * v + 0.08f;
            const bool bends = swell > 0.05f && hashOf (p, j, seedBend) < 0.3f * swell;
            // About half the strands get a tear, at a step from 0 to steps - 1; -1 never matches
            // k.
            const int tearStep =
                hashOf (p, j, seedTear) < 0.5f ? (int) (hashOf (p, j, seedTearStep) * (float) steps) : -1;

            Strand strand;
            strand.start = (int) points.size();
            strand.length = steps + 1;
            strand.alpha = alpha;
            float d = 0.0f;
            for (int k = 0; k <= steps; ++k)
            {
                // The offset is taken once, from the band at this height, and kept for the rest of
                // the strand. It is added only to the stored point, so the walk through the noise
                // is the same with or without a tear.
                if (k == tearStep)
                    d = tearShift (at.y, H);
                points.push_back ({ at.x + d, at.y });
                // The last point needs no further step, which gives steps + 1 points, as stored in
                // the length.
                if (k == steps)
                    break;
                const float n = octaves (at.x * flowScale, 1.6f * at.y * flowScale, slice, 2, 1.7f, seedFlow);
                float phi = angle + 3.2f * (n - 0.5f);
                // Turns the heading toward -pi/2, straight up on screen, by 55 % of the way at
                // full swell.
                if (bends)
                    phi += (-phi - juce::MathConstants<float>::halfPi) * 0.55f * swell;
                at += juce::Point<float> (std::cos (phi), std::sin (phi)) * 4.0f;
            }
            strand.torn = std::abs (d) > 4.0f;
            strands.push_back (strand);
        }
    }
}

void Scene::buildRidges (float W, float H)
{
    ridges.resize ((size_t) ridgeCount);
    const float S = 0.6f * time;
    const float F = std::floor (S);
    const float depth = H - horizonY;
    for (int l = 0; l < ridgeCount; ++l)
    {
        // Rows slide nearer as the fraction of S grows. When S passes a whole number, row l + 1
        // takes over the place that row l had reached, and identity carries the same value along,
        // so no jump shows: with S just under 4, row 0 has t near 1/24 and identity -3; at S = 4,
        // row 1 has exactly these.
        const float t = (S - F + (float) l) / 24.0f;
        const float y0 = horizonY + (H - horizonY + 30.0f) * t * t; // rows crowd at the horizon
        const float A = (0.55f * t + 0.05f) * depth;
        const float m = 1.6f * t + 0.9f;
        const float identity = (float) l - F; // a row keeps its shape while it comes closer
        const int row = cell (identity);
        const float d = tearShift (y0, H);

        auto& ridge = ridges[(size_t) l];
        ridge.resize ((size_t) ridgePoints);
        for (int i = 0; i < ridgePoints; ++i)
        {
            // The divisor is ridgePoints - 1, so the last point reaches u = 1; change the two
            // together.
            const float u = (float) i / 63.0f;
            const float x0 = W / 2.0f + (u - 0.5f) * W * m;
            const float e = std::min (std::abs (2.0f * x0 / W - 1.0f), 1.0f);
            const float n = octaves (4.0f * u, 0.3f * identity, ridgeDepth, 3, 1.0f, seedRidge);
            // The factor rises from 0.06 at the centre to 1.56 at the sides, which leaves a valley
            // in the middle.
            const float hill = (1.5f * std::pow (e, 1.8f) + 0.06f) * std::pow (n, 1.6f);
            // Spreads the 16 levels across the width: 0 to 7 from the centre to the left, 8 to 15
            // from the centre to the right. With e = 0.5625, c is 4 on the left and 12 on the
            // right. At the right edge c is 15.5, hence the limit below.
            const float c = 8.0f * e - 0.5f + (x0 >= W / 2.0f ? 8.0f : 0.0f);
            const int k = juce::jlimit (0, 15, juce::roundToInt (c));
            // The bump peaks where c is a whole number and falls to 0.29 of that halfway to the
            // next. The hash on the row's identity keeps its height steady as the row approaches.
            const float bump = puffLevel[(size_t) k] * 0.5f * std::exp (-5.0f * (c - (float) k) * (c - (float) k)) *
                               (0.8f * e + 0.2f) * (0.6f * hashOf (k, row, seedBump) + 0.4f);
            ridge[(size_t) i] = { x0 + d, y0 - (bump + hill) * A };
        }
    }
}

void Scene::paint (juce::Graphics& g, juce::Rectangle<float> where, const Ink& ink, float alpha,
                   const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& foregroundPainter)
{
    juce::Graphics::ScopedSaveState saved (g);
    // The clip is given in the caller's coordinates, so it comes before the translation;
    // everything after it is drawn from the origin.
    g.reduceClipRegion (where.toNearestInt());
    g.addTransform (juce::AffineTransform::translation (where.getX(), where.getY()));
    const float W = where.getWidth(), H = where.getHeight();
    const juce::Rectangle<float> whole (0.0f, 0.0f, W, H);

    const auto m = ink.ink.interpolatedWith (ink.soft, 0.35f * swell);
    // In a negative frame line and ground colours trade places. Both are part of the image keys,
    // so the cached layers follow.
    const bool negative = faults.glitch > 0.5f;
    const auto B = negative ? m : ink.paper;
    const auto A = negative ? ink.paper : m;
    g.setColour (B);
    g.fillRect (whole);

    const float s = deviceScale (g);
    // The key and the gradient use the same rounded swell, 0.52 becoming 0.5, so the image always
    // matches its key.
    const float twelfths = std::round (swell * 12.0f) / 12.0f;
    const auto colours = A.toString() + B.toString() + juce::String (horizonY);
    cached (g, skyImage, skyKey, colours + "/" + juce::String (twelfths) + "|" + pixelSize (W, H, s), W, H, s,
            { 0.0f, 0.0f, W, horizonY + 1.0f },
            [&] (juce::Graphics& ig)
            {
                ig.setGradientFill (juce::ColourGradient (B, 0.0f, 0.0f, B.interpolatedWith (A, 0.1f + 0.1f * twelfths),
                                                          0.0f, horizonY, false));
                ig.fillRect (0.0f, 0.0f, W, horizonY);
            });

    const float r = sunSize * H * (0.85f + 0.3f * swell);
    // Also protects the fmod below, which would give NaN for a zero radius.
    if (r > 0.0f)
    {
        juce::Graphics::ScopedSaveState sun (g);
        juce::Path half;
        half.addCentredArc (sunX, sunY, r, r, 0.0f, -juce::MathConstants<float>::halfPi,
                            juce::MathConstants<float>::halfPi, true);
        half.closeSubPath();
        // The clip keeps the bands inside the half disc; the lowest one starts at sunY and would
        // otherwise show below it.
        g.reduceClipRegion (half);
        const auto colour = ink.soft.interpolatedWith (ink.accent, 0.25f);
        g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) (negative ? 0x80 : 0xE0)), 0.0f,
                                                 sunY - r, colour.withAlpha ((juce::uint8) 0x40), 0.0f, sunY, false));
        g.fillRect (juce::Rectangle<float> (sunX - r, sunY - r, 2.0f * r, r));
        g.setColour (B);
        // The wrap length is close to the band spacing of 0.62 r / 8 = 0.0775 r, so at the wrap
        // the bands land about where their neighbours were.
        const float creep = std::fmod (3.0f * time, 0.078f * r); // the bands creep downward with time
        for (int k = 0; k <= 8; ++k)
            g.fillRect (juce::Rectangle<float> (sunX - r, sunY - 0.62f * r + (float) k * 0.62f * r / 8.0f + creep,
                                                2.0f * r, 0.8f + (float) k * r / 180.0f));
    }

    // The reach of 0.4 H holds the highest possible peak, 0.32 H * 1.2 = 0.384 H. Raising the
    // hills means raising it too, or their tops are cut off.
    if (drawHills)
        cached (g, hillsImage, hillsKey, colours + "|" + pixelSize (W, H, s), W, H, s,
                { 0.0f, horizonY - 0.4f * H - 2.0f, W, 0.4f * H + 4.0f },
                [&] (juce::Graphics& ig)
                {
                    juce::Path outline, body; // the hill line, and the hills down to the horizon
                    body.startNewSubPath (0.0f, horizonY);
                    float x = 0.0f;
                    for (; x <= W + 4.0f; x += 4.0f)
                    {
                        const float t = x / W;
                        const float n = std::pow (octaves (6.0f * t, 9.0f, hillsDepth, 4, 1.0f, seedHills), 1.4f);
                        const juce::Point<float> top (x, horizonY - 0.32f * H * n *
                                                                        (0.3f + 0.9f * std::abs (2.0f * t - 1.0f)));
                        body.lineTo (top);
                        if (outline.isEmpty())
                            outline.startNewSubPath (top);
                        else
                            outline.lineTo (top);
                    }
                    // The loop has already stepped past its last point, so x - 4 is that point's x
                    // and the side drops vertically to the horizon.
                    body.lineTo (x - 4.0f, horizonY);
                    body.closeSubPath();
                    ig.setColour (B);
                    ig.fillPath (body);
                    {
                        juce::Graphics::ScopedSaveState inside (ig);
                        ig.reduceClipRegion (body);
                        const float top = horizonY - 0.4f * H;
                        for (float y = top; y <= horizonY; y += 2.0f) // denser toward the horizon
                        {
                            // Opacity runs from 0.16 at the top of the band to 0.46 at the
                            // horizon.
                            const float a = 0.16f + 0.3f * (1.0f - (horizonY - y) / (0.4f * H));
                            ig.setColour (A.withAlpha (juce::jlimit (0.0f, 1.0f, a)));
                            ig.fillRect (juce::Rectangle<float> (0.0f, y, W + 4.0f, 0.5f));
                        }
                    }
                    ig.setColour (A.withAlpha ((juce::uint8) 0x99));
                    ig.strokePath (outline, juce::PathStrokeType (0.6f));
                });

    if (drawStrands || drawRidges)
        paintLight (g, W, H, ink, alpha, A, B, negative);

    g.setColour (A.withAlpha ((juce::uint8) 0x59));
    g.fillRect (juce::Rectangle<float> (0.0f, horizonY, W, 0.6f));

    if (foregroundPainter)
        foregroundPainter (g, whole);

    faults.paintOver (g, whole, ink);

    juce::RectangleList<float> scan;
    // Drawn last, so the lines also cover the foreground and the glitch bars. The rows never
    // touch, so merging them would gain nothing.
    for (float y = 0.0f; y < H; y += 2.0f)
        scan.addWithoutMerging ({ 0.0f, y, W, 1.0f });
    g.setColour (ink.flag ? juce::Colours::white.withAlpha ((juce::uint8) 0x1C)
                          : juce::Colours::black.withAlpha ((juce::uint8) 0x38));
    g.fillRectList (scan);
}

void Scene::paintLight (juce::Graphics& g, float W, float H, const Ink& ink, float alpha, juce::Colour A,
                        juce::Colour B, bool negative)
{
    // Has to come first: it sets the buffer width that sizes the masks and the scale q that the
    // coordinates need.
    const float q = light.begin (g, { 0.0f, 0.0f, W, H });
    const auto columns = (size_t) light.bufferWidth;
    // One pixel below the bottom edge, so a column that no ridge crosses hides nothing.
    const float floor = H * q + 1.0f;
    const bool masked = drawRidges && ! ridges.empty();

    if (masked)
    {
        skyline.assign (columns, floor);
        for (const auto& ridge : ridges)
            lowerTo (skyline, ridge, q);
        // The ground hides the sun and the hills below the nearest ridges.
        juce::Path ground;
        ground.startNewSubPath (0.0f, H + 40.0f);
        // Skyline heights are light pixels and are divided by q to return to area units; every
        // second column is enough for the outline.
        for (size_t x = 0; x < columns; x += 2)
            ground.lineTo ((float) x / q, std::min (skyline[x] / q + 0.5f, H + 40.0f));
        ground.lineTo (W, H + 40.0f);
        ground.closeSubPath();
        g.setColour (B);
        g.fillPath (ground);
    }

    if (drawStrands)
    {
        // With this mask strands show only above the highest ridge of their column.
        light.columnMask = masked ? skyline.data() : nullptr;
        const float fringe = 0.55f * alpha;
        // The fringes sit 2 units to either side, 5 at a full burst; q converts this to light
        // pixels.
        const float shift = q * (3.0f * faults.burst + 2.0f);
        for (const auto& strand : strands)
        {
            // A line needs two points, and the range must lie inside the list before the pointer
            // below is formed.
            if (strand.length < 2 || strand.start < 0 || (size_t) strand.start + (size_t) strand.length > points.size())
                continue;
            const float a = strand.alpha * alpha * 0.85f;
            const auto* pt = points.data() + strand.start;
            for (int n = 1; n < strand.length; ++n)
            {
                addLight (light, pt[n - 1], pt[n], q, A, a);
                if (strand.torn)
                {
                    addLight (light, pt[n - 1], pt[n], q, ink.red, fringe, -shift);
                    addLight (light, pt[n - 1], pt[n], q, ink.cyan, fringe, shift);
                }
            }
        }
    }

    if (! ridges.empty())
    {
        cover.assign (columns, floor);
        light.columnMask = cover.data();
        // Goes from near to far. A row is drawn while the mask holds only the rows in front of it
        // and is added to the mask afterwards; adding it first would make it hide itself.
        for (int i = (int) ridges.size() - 1; i >= 0; --i)
        {
            const auto& ridge = ridges[(size_t) i];
            const float w = (0.3f + 0.7f * (float) i / 24.0f) * (0.6f + 0.4f * alpha);
            for (size_t n = 1; n < ridge.size(); ++n)
                addLight (light, ridge[n - 1], ridge[n], q, A, w);
            lowerTo (cover, ridge, q); // farther rows are hidden behind nearer ones
            if (i > 0)
            {
                const auto& behind = ridges[(size_t) i - 1];
                // Joins every third point to the row behind. The current row is already in the
                // mask, so only the parts rising above it show.
                for (size_t k = 0; k < std::min (ridge.size(), behind.size()); k += 3)
                    addLight (light, ridge[k], behind[k], q, A, 0.8f * w);
            }
        }
    }

    // The mask belongs to this scene and may be reallocated at the next paint, so the light must
    // not keep the pointer.
    light.columnMask = nullptr;
    light.show (g, B, negative, ink.flag);
}

} // namespace vorn::anima
