#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <vector>

namespace vorn::sarvel
{

// How a value in the value array is read.
enum Kind : int
{
    Float = 0,
    Int = 1,
    Bool = 2,
    Choice = 3
};

struct ParamSpec
{
    juce::String id;
    juce::String name;
    juce::String unit;
    int kind = Float;
    float min = 0.0f;
    float max = 1.0f;
    float defaultValue = 0.0f;
    float centre = 0.0f;
    juce::StringArray choices;
};

constexpr int numParams = 318;
constexpr int numLines = 6;
constexpr int lineBlockSize = 35;
constexpr int firstLineParam = 12;

// Offsets inside a line block, named by the id suffix.
enum LineParam : int
{
    on, source, ratio, octave, detune, lock, hz, twin, beat, split,
    char_a, char_b, char_c, level, pan, attack, decay, sustain, release, curve,
    filter, cutoff, track, reso, drive, env, play, rate, steps, pulses,
    rotate, prob, follow, echo_send, space_send
};

#define VORN_LINE_PARAMS(x)                                                                          \
    x##_on, x##_source, x##_ratio, x##_octave, x##_detune, x##_lock, x##_hz, x##_twin, x##_beat,     \
        x##_split, x##_char_a, x##_char_b, x##_char_c, x##_level, x##_pan, x##_attack, x##_decay,    \
        x##_sustain, x##_release, x##_curve, x##_filter, x##_cutoff, x##_track, x##_reso, x##_drive, \
        x##_env, x##_play, x##_rate, x##_steps, x##_pulses, x##_rotate, x##_prob, x##_follow,        \
        x##_echo_send, x##_space_send

// Every parameter by its index, each enumerator named by the parameter's id.
enum P : int
{
    root = 0, fine, glide, ratio_set, spread, keys_mode, keys_latch, bend_range,
    surf_beat, surf_density, surf_tarnish, surf_distance,
    VORN_LINE_PARAMS (a), VORN_LINE_PARAMS (b), VORN_LINE_PARAMS (c),
    VORN_LINE_PARAMS (d), VORN_LINE_PARAMS (e), VORN_LINE_PARAMS (f),
    sub_on, sub_level, sub_octave, sub_follow, sub_drive,
    echo_on, echo_mix, echo_type, echo_div, echo_feedback, echo_tone, echo_wow, echo_pingpong,
    space_on, space_mix, space_type, space_size, space_decay, space_damp, space_pre,
    still,
    air_on, air_level, air_colour, air_breath, air_width,
    move1_wave, move1_rate, move1_sync, move1_div,
    move2_wave, move2_rate, move2_sync, move2_div,
    mat1_src, mat1_dst, mat1_amt, mat2_src, mat2_dst, mat2_amt, mat3_src, mat3_dst, mat3_amt,
    mat4_src, mat4_dst, mat4_amt, mat5_src, mat5_dst, mat5_amt, mat6_src, mat6_dst, mat6_amt,
    stir_x, stir_y,
    out_tilt, out_width, out_level,
    hush,
    break_on, break_feedback, break_time, break_fold, break_bits, break_rate, break_stutter,
    break_slice, break_mix,
    eq_on, eq_low_cut, eq_low, eq_mid, eq_mid_freq, eq_high, eq_high_cut,
    bowl_on, bowl_body, bowl_tuned, bowl_ratio, bowl_hz, bowl_modes, bowl_damp, bowl_bright,
    bowl_doublet, bowl_position, bowl_hammer, bowl_bow, bowl_sing, bowl_spread, bowl_space,
    bowl_level,
    a_bowl_send, b_bowl_send, c_bowl_send, d_bowl_send, e_bowl_send, f_bowl_send
};

#undef VORN_LINE_PARAMS

static_assert (a_on == 12 && b_on == 47 && f_space_send == 221 && sub_on == 222);
static_assert (still == 242 && mat1_src == 256 && hush == 279 && bowl_level == 311);
static_assert (a_bowl_send == 312 && f_bowl_send == 317);

// Index of offset k of line 0..5.
constexpr int lineIndex (int line, int offset) noexcept { return firstLineParam + lineBlockSize * line + offset; }

// The description of an index clamped to 0..317; the first call builds the catalogue.
const ParamSpec& getParamSpec (int index);

// The 16 tempo divisions shared by line rates, MOVE sync, ECHO time and BREAK slice.
extern const juce::StringArray syncNames;
extern const std::array<double, 16> syncBeats;

extern const juce::StringArray sources;
extern const juce::StringArray plays;
extern const juce::StringArray filterTypes;
extern const juce::StringArray moveWaves;
extern const juce::StringArray matSources;
extern const juce::StringArray surfaceTargets;

// Skew of a float parameter's control: the centre sits at position 0.5; 1 means linear.
float getSkew (const ParamSpec& spec) noexcept;
float toNormalised (const ParamSpec& spec, float value) noexcept;
float fromNormalised (const ParamSpec& spec, float position) noexcept;

// Choices and integers are read by rounding halves to even; switches are on at 0.5 or more.
inline int readInt (float value) noexcept
{
    // A value that is not finite (or absurdly large) reads as 0 rather than an undefined conversion.
    return std::abs (value) < 1.0e9f ? (int) std::nearbyint (value) : 0;
}
inline bool readBool (float value) noexcept { return value >= 0.5f; }

// Ratio of a PLACE (clamped to 1..64) in one of the eleven RATIO SETs, and its text.
double getRatio (int set, int place) noexcept;
juce::String getRatioText (int set, int place);

} // namespace vorn::sarvel
