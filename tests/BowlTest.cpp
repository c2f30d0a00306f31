/*
 * Drives BOWL by itself, outside the engine, and measures what comes out. BowlRig holds the
 * parameter values, hands them to BOWL with 32-sample sub-chunks and gathers the four outputs,
 * which peaks and rms then turn into frequencies and levels. The usual order is to set values,
 * strike, then render: a strike is judged by the values at the moment it is offered and stays
 * pending until the next process call. The tests cover tuning, audible limits, decay, beating,
 * mode fades, strike slots, extreme settings and switching off.
 */
#include "engine/Bowl.h"
#include "catalogue/SarvelParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <vector>

using namespace vorn::sarvel;

namespace
{

constexpr double pi = 3.141592653589793;

// BOWL as the engine drives it: sub-chunks of 32 samples, line A on at full level sending all of
// itself, the lines' SING input and bow energy given per sub-chunk.
struct BowlRig
{
    // Indexed by parameter number. BOWL gets the pointer anew with each strike and sub-chunk, so a
    // test may change entries between renders.
    std::vector<float> values;
    Bowl bowl;
    double sampleRate;
    // Sets the fundamental only while bowl_tuned is 1; with it at 0 the tests expect bowl_hz to
    // set it instead.
    double rootHz = 110.0;
    float bowEnergy = 0.0f;
    // All four grow together, so left.size() is also the render position in samples.
    std::vector<float> left, right, spaceLeft, spaceRight;
    // Gets the sub-chunk's index counted from the first render, not from the current one, and may
    // change values or strike.
    std::function<void (int chunk)> beforeChunk;
    // Gets the absolute sample index, so a tone keeps its phase across sub-chunks. Left empty, the
    // SING input is silent.
    std::function<float (int sample)> sing;

    explicit BowlRig (double rate = 48000.0) : sampleRate (rate)
    {
        values.resize (numParams);
        for (int i = 0; i < numParams; ++i)
            values[(size_t) i] = getParamSpec (i).defaultValue;
        // A strike is refused if BOWL is off, the line is off or its send is 0, so all of these
        // must be set here.
        values[bowl_on] = 1.0f;
        values[lineIndex (0, on)] = 1.0f;
        values[lineIndex (0, level)] = 1.0f;
        values[a_bowl_send] = 1.0f;
        // Without detuned partners each mode shows as one spectral peak and decays without
        // beating.
        values[bowl_doublet] = 0.0f;
        bowl.prepare (rate);
    }

    // True if the strike got a slot; false if all are playing or if BOWL or line A does not let it
    // through.
    bool strike (float velocity = 1.0f) { return bowl.offerStrike (values.data(), 0, velocity); }

    // Appends n samples to left and right.
    void render (int n)
    {
        float input[32];
        for (int done = 0; done < n; done += 32)
        {
            // The last sub-chunk takes the remainder: n = 100 runs as 32, 32, 32 and 4.
            const int count = std::min (32, n - done);
            if (beforeChunk)
                beforeChunk ((int) (left.size() / 32));
            const size_t at = left.size();
            for (int i = 0; i < count; ++i)
                input[i] = sing ? sing ((int) at + i) : 0.0f;
            // All four are resized before process gets its pointers, since growing a vector can
            // move its storage.
            left.resize (at + (size_t) count, 0.0f);
            right.resize (at + (size_t) count, 0.0f);
            spaceLeft.resize (at + (size_t) count, 0.0f);
            spaceRight.resize (at + (size_t) count, 0.0f);
            bowl.process (values.data(), rootHz, input, bowEnergy, left.data() + at, right.data() + at,
                          spaceLeft.data() + at, spaceRight.data() + at, count);
        }
    }

    std::vector<float> mono() const
    {
        std::vector<float> m (left.size());
        for (size_t i = 0; i < m.size(); ++i)
            m[i] = 0.5f * (left[i] + right[i]);
        return m;
    }
};

// Spectral peaks of x[from, from + length) between lo and hi Hz (Blackman window, 1 Hz steps)
// within rangeDb of the loudest, each located to a fraction of a Hz.
std::vector<double> peaks (const std::vector<float>& x, int from, int length, double rate, double lo, double hi,
                           double rangeDb = 40.0)
{
    std::vector<double> windowed ((size_t) length);
    for (int i = 0; i < length; ++i)
    {
        // Needs length of at least 2 and from + length within x. The window falls to 0 at both
        // ends (0.42 - 0.5 + 0.08), which keeps leakage from a loud partial from passing as peaks
        // of its own.
        const double phase = 2.0 * pi * i / (length - 1);
        windowed[(size_t) i] = (0.42 - 0.5 * std::cos (phase) + 0.08 * std::cos (2.0 * phase)) * x[(size_t) (from + i)];
    }
    auto levelDb = [&] (double hz)
    {
        // One Fourier sum at an arbitrary frequency: rot turns by a fixed angle per sample, so hz
        // need not fall on an FFT bin. Each frequency tried costs a full pass over the window.
        std::complex<double> sum = 0.0, rot = 1.0;
        const auto turn = std::polar (1.0, -2.0 * pi * hz / rate);
        for (double w : windowed)
        {
            sum += w * rot;
            rot *= turn;
        }
        // The tiny offset gives silence -600 dB instead of minus infinity.
        return 20.0 * std::log10 (std::abs (sum) + 1.0e-30);
    };

    const double step = 1.0;
    std::vector<double> db;
    for (double f = lo; f <= hi; f += step)
        db.push_back (levelDb (f));
    const double top = *std::max_element (db.begin(), db.end());
    std::vector<double> found;
    // Strictly above the left neighbour but only at least the right one, so two equal top values
    // count once. The first and last frequencies are never peaks, so lo and hi must leave room
    // around the expected ones.
    for (size_t k = 1; k + 1 < db.size(); ++k)
        if (db[k] > db[k - 1] && db[k] >= db[k + 1] && db[k] > top - rangeDb)
        {
            // The top of a parabola through three levels. With -6, 0 and -2 dB the offset is 0.5 x
            // -4 / -8 = 0.25 steps upwards. The divisor is below 0 because b exceeds a and is at
            // least c.
            const double a = db[k - 1], b = db[k], c = db[k + 1];
            const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
            found.push_back (lo + step * ((double) k + offset));
        }
    return found;
}

// The range must lie inside x and length must be above 0.
double rms (const std::vector<float>& x, int from, int length)
{
    double sum = 0.0;
    for (int i = from; i < from + length; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];
    return std::sqrt (sum / length);
}

TEST (Bowl, StrikeRingsAtTheBodysPartials)
{
    // lo and hi bound the search so that only the listed partials fall inside. On HARMONIC 3 of
    // 200 Hz the fundamental is 600 Hz, and 600 x 2.71 = 1626 is the same second partial as 298.1
    // over 110.
    struct Case
    {
        const char* name;
        double rate;
        int body, set, ratioPlace, modes;
        bool tuned;
        double rootHz, freeHz, lo, hi;
        // In rising order, as peaks returns them, because the two are compared by position.
        std::vector<double> expected;
    };
    // clang-format off
    const Case cases[] = {
        { "BOWL tuned to a 110 Hz root",       48000, 1, 2, 1, 10, true,  110, 0,   50,    700,   { 110.0, 298.1, 566.5 } },
        { "TUNED on HARMONIC 3 of 200 Hz",     48000, 1, 0, 3, 10, true,  200, 0,   300,   2000,  { 600.0, 1626.0 } },
        { "GLASS on a free 330 Hz",            48000, 2, 2, 1, 10, false, 110, 330, 200,   1500,  { 330.0, 765.6, 1402.5 } },
        { "FIELD rings the HARMONIC set",      48000, 8, 0, 1, 10, true,  100, 0,   50,    450,   { 100, 200, 300, 400 } },
        { "BAR, 16 modes: 13.2 kHz at 44.1k",  44100, 3, 2, 1, 16, true,  110, 0,   12800, 13600, { 13200.0 } },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BowlRig rig (c.rate);
        rig.rootHz = c.rootHz;
        rig.values[bowl_body] = (float) c.body;
        rig.values[ratio_set] = (float) c.set;
        rig.values[bowl_ratio] = (float) c.ratioPlace;
        rig.values[bowl_modes] = (float) c.modes;
        rig.values[bowl_tuned] = c.tuned ? 1.0f : 0.0f;
        rig.values[bowl_hz] = (float) c.freeHz;
        // A long ring keeps the partials sounding, and their peaks narrow, through the one-second
        // window.
        rig.values[bowl_damp] = 8.0f;
        rig.values[bowl_bright] = 0.0f;
        ASSERT_TRUE (rig.strike());
        // The analysis skips the first 1024 samples, where the strike begins, and reads one
        // second; the extra 2048 samples keep it inside the buffer.
        rig.render ((int) c.rate + 2048);
        const auto found = peaks (rig.mono(), 1024, (int) c.rate, c.rate, c.lo, c.hi);
        // Stops here on a mismatch, which catches extra partials and keeps the loop below inside
        // expected.
        ASSERT_EQ (c.expected.size(), found.size());
        for (size_t k = 0; k < found.size(); ++k)
            EXPECT_NEAR (c.expected[k], found[k], 1.0) << "partial " << k + 1;
    }
}

// Only one mode is on, so the peak belongs to it alone. BELL at 20 Hz puts that mode at 0.5 x 20 =
// 10 Hz, which is silent, while 16 Hz still rings. The upper limit is exclusive: 3600 Hz at 8 kHz
// is silent and 3590 Hz is not.
TEST (Bowl, ModesOutsideHearingAreSilent)
{
    struct Case
    {
        const char* name;
        double rate;
        int body;
        float hz;
        bool rings;
    };
    const Case cases[] = {
        { "BELL's 0.5 partial under 20 Hz", 48000, 0, 20.0f, false },
        { "BOWL at 16 Hz", 48000, 1, 16.0f, true },
        { "BOWL at 0.45 x 8 kHz", 8000, 1, 3600.0f, false },
        { "BOWL just below 0.45 x 8 kHz", 8000, 1, 3590.0f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BowlRig rig (c.rate);
        rig.values[bowl_tuned] = 0.0f;
        rig.values[bowl_hz] = c.hz;
        rig.values[bowl_body] = (float) c.body;
        rig.values[bowl_modes] = 1.0f;
        rig.strike();
        // A quarter of a second holds four cycles of the lowest ringing case, 16 Hz.
        rig.render ((int) c.rate / 4);
        float peak = 0.0f;
        for (float x : rig.mono())
            peak = std::max (peak, std::abs (x));
        // Silence means exactly 0, not merely quiet.
        if (c.rings)
            EXPECT_GT (peak, 1.0e-3f);
        else
            EXPECT_EQ (0.0f, peak);
    }
}

// Both windows have the same length and start exactly one ring time apart, so the decay inside
// them cancels in the ratio. For RING 0.25 they start at samples 2400 and 14400, and each holds 10
// cycles of 240 Hz.
TEST (Bowl, FirstModeFallsSixtyDecibelsInTheRingTime)
{
    for (float ring : { 0.25f, 1.0f, 3.0f })
    {
        SCOPED_TRACE (testing::Message() << "RING " << ring << " s");
        BowlRig rig;
        rig.rootHz = 240.0; // 200 samples a cycle: the windows hold whole cycles
        rig.values[bowl_body] = 1.0f;
        rig.values[bowl_modes] = 1.0f;
        rig.values[bowl_damp] = ring;
        rig.strike();
        const int t1 = 2400, window = 2000, t2 = t1 + (int) std::lround (ring * 48000.0);
        rig.render (t2 + window);
        const auto m = rig.mono();
        const double drop = 20.0 * std::log10 (rms (m, t1, window) / rms (m, t2, window));
        EXPECT_NEAR (60.0, drop, 1.0);
    }
}

TEST (Bowl, DoubletBeats)
{
    // One mode at 440 Hz: DOUBLET detunes its partner by 0.4 %, a beat of 1.76 Hz, nulls every 0.568 s.
    auto envelope = [] (float doublet)
    {
        BowlRig rig;
        rig.values[bowl_tuned] = 0.0f;
        rig.values[bowl_hz] = 440.0f;
        rig.values[bowl_body] = 1.0f;
        rig.values[bowl_modes] = 1.0f;
        // A 30 s ring loses only about 2 dB over the second measured, so a deep dip can only come
        // from beating.
        rig.values[bowl_damp] = 30.0f;
        rig.values[bowl_doublet] = doublet;
        rig.strike();
        rig.render (48000 + 960);
        const auto m = rig.mono();
        std::vector<double> env; // 10 ms windows: window k is centred on (k + 0.5) x 10 ms
        for (int at = 0; at + 480 <= 48000; at += 480)
            env.push_back (rms (m, at, 480));
        return env;
    };
    // Turns a time into the nearest window: 0.284 s gives 27.9, so window 28, centred on 0.285 s.
    auto at = [] (const std::vector<double>& env, double seconds)
    { return env[(size_t) std::lround ((seconds - 0.005) * 100.0)]; };

    // The first null comes after half a beat, 0.5 / 1.76 = 0.284 s. The search covers 0.05 to 0.5
    // s, leaving out the onset and the next null at 0.852 s.
    const auto beating = envelope (1.0f);
    const auto nullAt = std::min_element (beating.begin() + 5, beating.begin() + 50) - beating.begin();
    EXPECT_NEAR (0.284, (nullAt + 0.5) / 100.0, 0.015);
    EXPECT_LT (at (beating, 0.284) / at (beating, 0.568), 0.05);

    // Without the partner only the decay remains, about 0.6 dB between the two times, a ratio near
    // 1.07.
    const auto steady = envelope (0.0f);
    EXPECT_NEAR (1.0, at (steady, 0.284) / at (steady, 0.568), 0.1);
}

TEST (Bowl, LoweringModesFadesTheDroppedOnesInTenMilliseconds)
{
    // Two bowls struck alike, one with 8 modes dropping to 4, one with 4 from the start: once the
    // 10 ms fade has run they sound the same, before that the dropped modes are still heard.
    BowlRig eight, four;
    eight.values[bowl_modes] = 8.0f;
    four.values[bowl_modes] = 4.0f;
    eight.strike();
    four.strike();
    eight.render (4800);
    four.render (4800);
    // Changed only after both bowls have run the same 4800 samples, so the fade starts at a known
    // sample.
    eight.values[bowl_modes] = 4.0f;
    eight.render (1440);
    four.render (1440);

    // The first 240 samples are half of the 10 ms fade; the second loop starts at 480 samples,
    // where it has ended, and runs to the end of the render.
    double during = 0.0, after = 0.0;
    for (int i = 4800; i < 4800 + 240; ++i)
        during = std::max (during, (double) std::abs (eight.left[(size_t) i] - four.left[(size_t) i]));
    for (int i = 4800 + 480; i < 4800 + 1440; ++i)
        after = std::max (after, (double) std::abs (eight.left[(size_t) i] - four.left[(size_t) i]));
    EXPECT_GT (during, 1.0e-3);
    EXPECT_LT (after, 1.0e-7);
}

TEST (Bowl, StrikeSlots)
{
    BowlRig rig;
    // Before a run every strike lands in the first slot: a pending strike is replaced.
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE (rig.strike (0.2f * (float) (k + 1)));
    // In a slot's remaining count, -1 is a pending strike, 0 a free slot and a positive number the
    // samples left to play. The amount kept is that of the last strike, velocity 0.6.
    EXPECT_EQ (-1, rig.bowl.getStrike (0).remaining);
    EXPECT_FLOAT_EQ (1.2f, rig.bowl.getStrike (0).amount);
    EXPECT_EQ (0, rig.bowl.getStrike (1).remaining);

    // A run starts each pending pulse; with all eight playing a ninth strike is not taken.
    rig.render (1);
    // One sample turns the pending strike into a playing one, so the next strike takes a new slot.
    // The whole loop runs 7 samples, too few for the first pulse to end.
    for (int k = 1; k < Bowl::numStrikes; ++k)
    {
        EXPECT_TRUE (rig.strike());
        rig.render (1);
    }
    for (int k = 0; k < Bowl::numStrikes; ++k)
        EXPECT_GT (rig.bowl.getStrike (k).remaining, 0);
    EXPECT_FALSE (rig.strike());
    rig.render (64); // pulses at HAMMER 0.5 last 45 samples
    EXPECT_TRUE (rig.strike());

    // A GONG restarts its glide even when no slot is free; other bodies leave it alone.
    BowlRig gong;
    gong.values[bowl_body] = 6.0f;
    for (int k = 0; k < Bowl::numStrikes; ++k)
    {
        gong.strike();
        gong.render (1);
    }
    // The glide has left 1 during the samples rendered; the refused strike must still put it back.
    EXPECT_LT (gong.bowl.getGongGlide(), 1.0f);
    EXPECT_FALSE (gong.strike());
    EXPECT_EQ (1.0f, gong.bowl.getGongGlide());
    BowlRig bell;
    bell.strike();
    EXPECT_EQ (0.0f, bell.bowl.getGongGlide());

    // Nothing reaches BOWL when it is off, the line is off or sends nothing.
    for (int param : { (int) bowl_on, lineIndex (0, on), (int) a_bowl_send })
    {
        BowlRig off;
        off.values[(size_t) param] = 0.0f;
        EXPECT_FALSE (off.strike()) << "parameter " << param;
    }
}

// Checks that all outputs stay finite and below a fixed bound, so a slow runaway fails too, well
// before it overflows.
TEST (Bowl, OutputStaysFiniteUnderExtremeSettings)
{
    struct Case
    {
        const char* name;
        double rate;
        std::function<void (BowlRig&)> setUp;
    };
    // Shared base of the cases; each calls it first so that its own values win.
    auto hard = [] (BowlRig& r)
    {
        r.values[bowl_modes] = 16.0f;
        r.values[bowl_damp] = 60.0f;
        r.values[bowl_bright] = 0.0f;
        r.values[bowl_doublet] = 1.0f;
        r.values[bowl_hammer] = 1.0f;
        r.values[bowl_level] = 1.0f;
        r.values[bowl_position] = 0.0f;
    };
    const Case cases[] = {
        { "a line tone sitting on the fundamental, SING full", 48000,
          [&] (BowlRig& r)
          {
              hard (r);
              r.values[bowl_sing] = 1.0f;
              r.rootHz = 20.0;
              r.values[bowl_body] = 3.0f;
              r.sing = [] (int i) { return (float) std::sin (2.0 * pi * 20.0 * i / 48000.0); };
          } },
        { "BOW full with too much energy at 192 kHz", 192000,
          [&] (BowlRig& r)
          {
              hard (r);
              r.values[bowl_bow] = 1.0f;
              r.bowEnergy = 6.0f;
          } },
        { "GONG struck every sub-chunk, spread and modes jumping", 48000,
          [&] (BowlRig& r)
          {
              hard (r);
              r.values[bowl_body] = 6.0f;
              // Holds the rig by reference, so the rig must outlive the render; both live in one
              // pass of the loop below.
              r.beforeChunk = [&r] (int chunk)
              {
                  r.strike();
                  r.values[bowl_spread] = (float) (chunk % 2);
                  r.values[bowl_modes] = chunk % 3 == 0 ? 4.0f : 16.0f;
              };
          } },
        { "a free fundamental jumping 20 Hz to 4 kHz", 8000,
          [&] (BowlRig& r)
          {
              hard (r);
              r.values[bowl_tuned] = 0.0f;
              r.beforeChunk = [&r] (int chunk)
              {
                  // Ten sub-chunks at each pitch, 40 ms at 8 kHz. 4 kHz lies above the 3600 Hz
                  // limit, so the first mode keeps crossing it, and the strikes at chunks 0, 50
                  // and 100 land on 20 Hz, 4 kHz and 20 Hz.
                  r.values[bowl_hz] = chunk % 20 < 10 ? 20.0f : 4000.0f;
                  if (chunk % 50 == 0)
                      r.strike();
              };
          } },
        { "non-finite input, energy and frequency", 48000,
          [&] (BowlRig& r)
          {
              hard (r);
              r.values[bowl_sing] = 1.0f;
              r.values[bowl_bow] = 1.0f;
              r.bowEnergy = NAN;
              r.sing = [] (int i) { return i % 3 == 0 ? NAN : INFINITY; };
              r.beforeChunk = [&r] (int chunk)
              {
                  r.values[bowl_tuned] = 0.0f;
                  // The frequency is NAN for a single sub-chunk in each hundred, then 220 Hz
                  // again, so BOWL must also carry on after it.
                  r.values[bowl_hz] = chunk % 100 == 50 ? NAN : 220.0f;
                  r.strike();
              };
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BowlRig rig (c.rate);
        c.setUp (rig);
        // Excites the cases that have no strike of their own.
        rig.strike();
        rig.render ((int) c.rate * 2);
        for (size_t i = 0; i < rig.left.size(); ++i)
        {
            const float values[] = { rig.left[i], rig.right[i], rig.spaceLeft[i], rig.spaceRight[i] };
            for (float v : values)
                ASSERT_TRUE (std::isfinite (v) && std::abs (v) < 1.0e4f) << "sample " << i << ": " << v;
        }
    }
}

TEST (Bowl, OffFadesOutAndSpaceFollowsTheSend)
{
    BowlRig rig;
    rig.values[bowl_space] = 0.25f;
    rig.strike();
    rig.render (4800);
    for (size_t i = 0; i < rig.left.size(); ++i)
        ASSERT_FLOAT_EQ (0.25f * rig.left[i], rig.spaceLeft[i]);

    rig.values[bowl_on] = 0.0f;
    rig.render (14400); // a 20 ms one-pole fade down to -80 dB, then nothing at all
    // Falling to -80 dB takes 9.2 time constants of 20 ms, about 8840 samples, so 9600 after
    // switching off the output must be exactly 0.
    for (size_t i = 4800 + 9600; i < rig.left.size(); ++i)
        ASSERT_EQ (0.0f, rig.left[i]) << "sample " << i;
    EXPECT_LE (rig.bowl.getFade(), 0.0001f);
}

} // namespace
