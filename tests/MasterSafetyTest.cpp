#include "LineRig.h"
#include "engine/Break.h"

#include <gtest/gtest.h>

#include <limits>

using namespace linerig;

namespace
{

// A sine DRONE on line A through everything after the lines: BOWL bowed and sung into, BREAK, TARNISH,
// DISTANCE, ECHO, SPACE, TILT, the master EQ, WIDTH and VOLUME, each set so that it is heard.
Rig masterRig()
{
    Rig rig;
    rig.allLinesOff();
    rig.plainLine (0, 0, 0);
    rig.line (0, LineParam::level) = 0.5f;
    rig.line (0, LineParam::echo_send) = 0.3f;
    rig.line (0, LineParam::space_send) = 0.3f;
    rig.value (P::a_bowl_send) = 0.5f;
    rig.value (P::bowl_on) = 1.0f;
    rig.value (P::bowl_tuned) = 0.0f;
    rig.value (P::bowl_bow) = 0.5f;
    rig.value (P::bowl_sing) = 0.5f;
    rig.value (P::break_on) = 1.0f;
    rig.value (P::break_feedback) = 0.5f;
    rig.value (P::break_time) = 50.0f;
    rig.value (P::break_fold) = 0.2f;
    rig.value (P::break_bits) = 12.0f;
    rig.value (P::break_rate) = 24000.0f;
    rig.value (P::break_mix) = 0.7f;
    rig.value (P::surf_tarnish) = 0.3f;
    rig.value (P::surf_distance) = 0.3f;
    rig.value (P::echo_mix) = 0.3f;
    rig.value (P::space_mix) = 0.3f;
    rig.value (P::space_decay) = 0.5f;
    rig.value (P::bowl_damp) = 0.5f;
    rig.value (P::out_tilt) = 0.2f;
    rig.value (P::out_width) = 1.2f;
    rig.value (P::eq_on) = 1.0f;
    rig.value (P::eq_low_cut) = 60.0f;
    rig.value (P::eq_low) = 3.0f;
    rig.value (P::eq_mid) = 3.0f;
    rig.value (P::eq_high) = -3.0f;
    rig.value (P::eq_high_cut) = 12000.0f;
    return rig;
}

// The engine's output, block by block.
void renderOut (Rig& rig, int samples, Stereo& into)
{
    juce::AudioBuffer<float> buffer (2, rig.blockSize);
    const juce::MidiBuffer midi;
    for (int done = 0; done < samples;)
    {
        const int n = std::min (rig.blockSize, samples - done);
        buffer.setSize (2, n, false, false, true);
        rig.engine->process (buffer, midi, rig.transport);
        into.left.insert (into.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        into.right.insert (into.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + n);
        done += n;
    }
}

} // namespace

// A host may hand over a value that is not a number, or an infinite one. For the block in which it
// stands the sound may break up, but nothing that is not finite may leave the engine, and once the
// value is sane again the instrument must sound as it did: not silent, not short of a stage, not
// stuck on a setting. A second of the same render later, the output must match the undisturbed one.
TEST (MasterSafety, TheOutputComesBackAfterABlockOfANonFiniteSetting)
{
    const int settings[] = {
        // BOWL
        P::bowl_hz,
        P::bowl_damp,
        P::bowl_bright,
        P::bowl_doublet,
        P::bowl_position,
        P::bowl_hammer,
        P::bowl_bow,
        P::bowl_sing,
        P::bowl_spread,
        P::bowl_space,
        P::bowl_level,
        P::a_bowl_send,
        // BREAK
        P::break_feedback,
        P::break_time,
        P::break_fold,
        P::break_bits,
        P::break_rate,
        P::break_stutter,
        P::break_mix,
        // the output chain
        P::surf_tarnish,
        P::surf_distance,
        P::echo_mix,
        P::space_mix,
        P::out_tilt,
        P::out_width,
        P::out_level,
        P::eq_low_cut,
        P::eq_low,
        P::eq_mid,
        P::eq_mid_freq,
        P::eq_high,
        P::eq_high_cut,
        P::echo_feedback,
        P::echo_tone,
        P::echo_wow,
        P::space_size,
        P::space_decay,
        P::space_damp,
        P::space_pre,
    };

    Rig clean = masterRig();
    clean.prepare();
    Stereo reference;
    renderOut (clean, (int) (1.5 * clean.sampleRate), reference);
    const size_t tail = (size_t) (0.1 * clean.sampleRate);
    const size_t from = reference.left.size() - tail;
    const double want = rmsOf (reference.left, from);
    ASSERT_GT (want, 0.01);

    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        for (const int index : settings)
        {
            SCOPED_TRACE (getParamSpec (index).id + (std::isnan (bad) ? " NaN" : " inf"));
            Rig hurt = masterRig();
            hurt.prepare();
            Stereo heard;
            renderOut (hurt, 24 * hurt.blockSize, heard); // in the same blocks as the reference
            const float saved = hurt.value (index);
            hurt.value (index) = bad;
            renderOut (hurt, hurt.blockSize, heard);
            hurt.value (index) = saved;
            renderOut (hurt, (int) reference.left.size() - (int) heard.left.size(), heard);

            ASSERT_EQ (heard.left.size(), reference.left.size());
            EXPECT_TRUE (allFinite (heard));
            std::vector<float> difference;
            for (size_t i = from; i < reference.left.size(); ++i)
            {
                difference.push_back (heard.left[i] - reference.left[i]);
                difference.push_back (heard.right[i] - reference.right[i]);
            }
            EXPECT_LT (rmsOf (difference), 0.003 * want);
        }
    }
}

// BREAK on its own: a broken FOLD must not put samples that are not numbers into the dry bus, nor
// into the capture line, from which a stutter would play them back later.
TEST (MasterSafety, BreakLetsNothingThatIsNotFiniteThrough)
{
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (std::isnan (bad) ? "NaN" : "inf");
        std::vector<float> values ((size_t) numParams);
        for (int i = 0; i < numParams; ++i)
            values[(size_t) i] = getParamSpec (i).defaultValue;
        values[P::break_on] = 1.0f;
        values[P::break_fold] = bad;

        Break unit;
        unit.prepare (48000.0);
        juce::AudioBuffer<float> dry (2, 512), clean (2, 512);
        float mix = 1.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                dry.setSample (c, i, 0.5f * (float) std::sin (0.05 * i));
        ASSERT_TRUE (unit.processPiece (dry, clean, mix, values.data(), 512, 0.0, 1.0 / 24000.0, 48000.0));
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE (std::isfinite (dry.getSample (c, i))) << "channel " << c << " sample " << i;
    }
}
