/*
 * Pins how VornSarvelProcessor turns its parameter catalogue into host parameters, and what a
 * fresh processor reports to its host. The fixture builds a whole processor in a temporary home,
 * and its tests compare params, raw and apvts with the getParamSpec entry of the same index. The
 * plain TEST cases need no processor: they call the static makeParameter and floatValueText,
 * partly with entries made up on the spot. Many checks cross between real units and the normalised
 * 0 to 1 form, so they carry a tolerance where that trip may round.
 */
#include "processor/VornSarvelProcessor.h"

#include "TempHome.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

using namespace vorn::sarvel;

namespace
{

// Members are built top to bottom and destroyed in reverse, so the temporary home and the JUCE
// set-up are in place before the processor starts and outlive it. Moving processor up would break
// that. GoogleTest makes a new fixture for each test, so no test sees what another did to the
// processor.
class Processor : public ::testing::Test
{
protected:
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;
};

// EXPECT_NE stands here because a fatal ASSERT returns without a value and would not compile in a
// function that returns a reference. The index must belong to an entry of kind Float, or the cast
// gives null.
juce::AudioParameterFloat& floatParam (VornSarvelProcessor& p, int index)
{
    auto* f = dynamic_cast<juce::AudioParameterFloat*> (p.params[(size_t) index]);
    EXPECT_NE (f, nullptr) << getParamSpec (index).id;
    return *f;
}

} // namespace

TEST_F (Processor, HostParametersFollowTheCatalogueInIndexOrder)
{
    const auto& hostParams = processor.getParameters();
    // Fatal, because the loop below indexes hostParams up to numParams.
    ASSERT_EQ (hostParams.size(), numParams);

    for (int i = 0; i < numParams; ++i)
    {
        const auto& spec = getParamSpec (i);
        SCOPED_TRACE (spec.id);

        auto* p = dynamic_cast<juce::RangedAudioParameter*> (hostParams[i]);
        ASSERT_NE (p, nullptr);
        // One index has to mean the same entry in the catalogue, the host's list, params and raw.
        // An entry inserted into one order alone would shift those after it.
        EXPECT_EQ (p->getParameterIndex(), i);
        EXPECT_EQ (p->getParameterID(), spec.id);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getName (100), spec.name);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());

        EXPECT_EQ (processor.params[(size_t) i], p);
        // Compares addresses, not values: raw must point at the very atomic the tree updates, or
        // reads through it would go stale.
        EXPECT_EQ (processor.raw[(size_t) i], processor.apvts.getRawParameterValue (spec.id));
        // The tree keeps the value through its normalised form: a skewed default comes back within rounding.
        EXPECT_NEAR (processor.raw[(size_t) i]->load(), spec.defaultValue, 1.0e-6f * (spec.max - spec.min));
        // getDefaultValue is normalised, so it is converted back first. The allowance scales with
        // the range: 0.00001 for one 10 units wide.
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), spec.defaultValue, 1.0e-6f * (spec.max - spec.min));

        const auto& range = p->getNormalisableRange();
        EXPECT_EQ (range.start, spec.min);
        EXPECT_EQ (range.end, spec.max);

        switch (spec.kind)
        {
            case Float:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
                // An interval of 0 means the range does not snap to steps.
                EXPECT_EQ (range.interval, 0.0f);
                EXPECT_EQ (range.skew, getSkew (spec));
                EXPECT_FALSE (range.symmetricSkew);
                EXPECT_EQ (p->getLabel(), spec.unit);
                break;
            case Int:
                EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (p), nullptr);
                EXPECT_EQ (p->getLabel(), spec.unit);
                break;
            case Bool:
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
                EXPECT_EQ (p->getLabel(), "");
                break;
            case Choice:
            {
                // The braces around this case give c its own scope, since the jump to default may
                // not cross its initialisation.
                auto* c = dynamic_cast<juce::AudioParameterChoice*> (p);
                ASSERT_NE (c, nullptr);
                EXPECT_EQ (c->choices, spec.choices);
                EXPECT_EQ (p->getLabel(), "");
                break;
            }
            default:
                ADD_FAILURE() << "unknown kind";
        }
    }
}

// The skew is the exponent that puts the centre at half travel: ((centre - min) / (max - min)) ^
// skew = 0.5. The 0.5 of surf_beat means a centre a quarter of the way up, since 0.25 ^ 0.5 = 0.5.
// The 1.1027 of out_level puts its centre a little above the midpoint.
TEST_F (Processor, FloatRangesAreSkewedAroundTheCentre)
{
    struct Case
    {
        int index;
        float skew;
    };
    const Case cases[] = {
        { root, 0.1926f }, { surf_beat, 0.5f }, { a_cutoff, 0.2299f }, { break_time, 0.1504f },
        { out_level, 1.1027f }, { out_width, 1.0f }, { fine, 1.0f }, { surf_tarnish, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto& spec = getParamSpec (c.index);
        SCOPED_TRACE (spec.id);
        auto& p = floatParam (processor, c.index);
        EXPECT_NEAR (p.range.skew, c.skew, 1.0e-4f);
        // A centre on or outside the limits leaves the range linear, so half travel need not land
        // on it.
        if (spec.centre > spec.min && spec.centre < spec.max)
        {
            EXPECT_NEAR (p.convertTo0to1 (spec.centre), 0.5f, 1.0e-5f);
        }
    }

    // A point away from the centre catches a curve that is right at half travel but bent wrongly
    // elsewhere.
    EXPECT_NEAR (floatParam (processor, root).convertTo0to1 (110.0f), 0.437f, 1.0e-3f);
}

TEST (ProcessorParameter, RangesDefaultsAndConversionsOfSingleEntries)
{
    // Entries the catalogue does not have, to pin the layout rules themselves.
    auto makeSpec = [] (int kind, float min, float max, float def, float centre) {
        ParamSpec s;
        s.id = "probe";
        s.name = "Probe";
        s.kind = kind;
        s.min = min;
        s.max = max;
        s.defaultValue = def;
        s.centre = centre;
        // Three choices give indices 0 to 2, which matches the range passed in for the Choice
        // probe below.
        if (kind == Choice)
            s.choices = { "ONE", "TWO", "THREE" };
        return s;
    };

    struct SkewCase
    {
        const char* what;
        float centre;
        float skew;
    };
    const SkewCase skewCases[] = {
        { "centre at min", 10.0f, 1.0f },      { "centre at max", 20.0f, 1.0f },
        { "centre below min", 5.0f, 1.0f },    { "centre above max", 25.0f, 1.0f },
        { "centre at the midpoint", 15.0f, 1.0f }, { "centre low", 12.5f, 0.5f },
    };
    // In a range of 10 to 20, a centre of 12.5 gives ln 0.5 / ln 0.25 = 0.5, and 15 gives ln 0.5 /
    // ln 0.5 = 1. At or beyond a limit the formula has no usable answer, so the skew falls back to
    // 1.
    for (const auto& c : skewCases)
    {
        SCOPED_TRACE (c.what);
        const auto spec = makeSpec (Float, 10.0f, 20.0f, 12.0f, c.centre);
        auto p = VornSarvelProcessor::makeParameter (spec);
        EXPECT_NEAR (p->getNormalisableRange().skew, c.skew, 1.0e-6f);
        EXPECT_EQ (p->getParameterID(), "probe");
        EXPECT_EQ (p->getVersionHint(), 1);
    }

    struct BoolCase
    {
        float def;
        bool on;
    };
    const BoolCase boolCases[] = { { 0.0f, false }, { 0.49f, false }, { 0.5f, true }, { 1.0f, true } };
    // A default counts as on from 0.5 upwards: 0.49 stays off.
    for (const auto& c : boolCases)
    {
        SCOPED_TRACE (c.def);
        auto p = VornSarvelProcessor::makeParameter (makeSpec (Bool, 0.0f, 1.0f, c.def, 0.0f));
        EXPECT_EQ (p->getDefaultValue() >= 0.5f, c.on);
    }

    // Integers and choice indices truncate toward zero.
    auto i = VornSarvelProcessor::makeParameter (makeSpec (Int, -2.7f, 5.9f, 3.9f, 0.0f));
    auto* intParam = dynamic_cast<juce::AudioParameterInt*> (i.get());
    ASSERT_NE (intParam, nullptr);
    // Rounding to nearest would give -3 and 6 here, and rounding down would give -3 and 5.
    EXPECT_EQ (intParam->getRange().getStart(), -2);
    EXPECT_EQ (intParam->getRange().getEnd(), 5);
    EXPECT_EQ ((int) i->convertFrom0to1 (i->getDefaultValue()), 3);

    auto c = VornSarvelProcessor::makeParameter (makeSpec (Choice, 0.0f, 2.0f, 1.9f, 0.0f));
    // 1.9 becomes index 1, hence TWO; rounding would pick THREE.
    EXPECT_EQ (c->getText (c->getDefaultValue(), 100), "TWO");
}

TEST (ProcessorParameter, ValueTexts)
{
    struct Case
    {
        int index;
        float value;
        const char* text;
    };
    const Case cases[] = {
        { root, 4.0f, "4.00 Hz" },
        { root, 55.0f, "55.0 Hz" },
        { root, 440.0f, "440 Hz" },
        { root, 999.6f, "1000 Hz" },
        { root, 1500.0f, "1.50 kHz" },
        { root, 9.996f, "10.00 Hz" },
        { glide, 0.005f, "5.0 ms" },
        { glide, 0.0125f, "12.5 ms" },
        { glide, 0.0333333f, "33.3333 ms" },
        { glide, 0.25f, "250 ms" },
        { glide, 1.5f, "1.50 s" },
        { glide, 0.0f, "0.0 ms" },
        { space_pre, 12.4f, "12 ms" },
        { space_pre, 12.5f, "13 ms" }, // halves away from zero, not to even
        { fine, 12.5f, "+12.5 ct" },
        { fine, -3.0f, "-3.0 ct" },
        { fine, 0.0f, "0.0 ct" },
        { spread, 0.25f, "+25%" },
        { spread, -0.4f, "-40%" },
        { spread, 0.0f, "0%" },
        { spread, -0.125f, "-13%" },
        { a_level, 0.125f, "13%" },
        { out_level, 0.8f, "80%" },
        { break_feedback, 1.2f, "120%" },
        { out_width, 1.0f, "1.00" },
        { break_bits, 24.0f, "24.00" },
        { eq_low, 3.0f, "3.00" },
        { eq_low, -12.0f, "-12.00" },
    };

    // A lambda, so that the same table runs once under the starting locale and once under the
    // comma-decimal one.
    auto check = [&cases] {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (getParamSpec (c.index).id) + " at " + juce::String (c.value));
            EXPECT_EQ (VornSarvelProcessor::floatValueText (getParamSpec (c.index), c.value), c.text);
        }
    };
    check();

    // A comma-decimal process locale changes nothing.
    const std::locale before;
    // setlocale returns null and changes nothing when the locale is not installed, so a French one
    // is tried after the German one.
    const char* applied = std::setlocale (LC_ALL, "de_DE.UTF-8");
    if (applied == nullptr)
        applied = std::setlocale (LC_ALL, "fr_FR.UTF-8");
    if (applied == nullptr)
    {
        std::setlocale (LC_ALL, "C");
        VORN_SKIP_OR_FAIL ("no comma-decimal locale installed");
    }
    // setlocale reaches the C functions alone. The global C++ locale is what newly made streams
    // pick up, so setting it too covers both ways of formatting a number.
    std::locale::global (std::locale (applied));
    check();
    // Both locales belong to the process and would leak into later tests. check uses EXPECT, so a
    // mismatch does not skip this restore.
    std::locale::global (before);
    std::setlocale (LC_ALL, "C");
}

TEST_F (Processor, HostParametersShowTheirTexts)
{
    struct Case
    {
        int index;
        float value;
        const char* text;
        const char* label;
    };
    const Case cases[] = {
        { root, 440.0f, "440 Hz", "Hz" },
        { a_release, 3.0f, "3.00 s", "s" },
        { eq_mid, 0.0f, "0.00", "dB" },
        { bend_range, 2.0f, "2", "st" },
        { ratio_set, 2.0f, "JUST", "" },
        { a_on, 1.0f, "On", "" },
        { e_play, 0.0f, "DRONE", "" },
    };

    for (const auto& c : cases)
    {
        auto* p = processor.params[(size_t) c.index];
        SCOPED_TRACE (p->getParameterID());
        // getText takes a normalised position, so the real value is converted first. The label is
        // a separate string: eq_mid reads 0.00 and leaves dB to its label, while root has Hz in
        // both.
        EXPECT_EQ (p->getText (p->convertTo0to1 (c.value), 100), c.text);
        EXPECT_EQ (p->getLabel(), c.label);
    }
}

// The verdict rests on the first output bus alone, which must be exactly stereo. Inputs and a
// second output do not change it: stereo plus mono passes, and mono plus stereo fails.
TEST_F (Processor, AcceptsOnlyAStereoMainOutput)
{
    ASSERT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabledByDefault());
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());

    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* what;
        juce::Array<Set> inputs, outputs;
        bool accepted;
    };
    const Case cases[] = {
        { "stereo out", {}, { Set::stereo() }, true },
        { "stereo out, mono in", { Set::mono() }, { Set::stereo() }, true },
        { "stereo out, stereo in", { Set::stereo() }, { Set::stereo() }, true },
        { "stereo out, disabled in", { Set::disabled() }, { Set::stereo() }, true },
        { "stereo main out and a mono second out", {}, { Set::stereo(), Set::mono() }, true },
        { "mono out", {}, { Set::mono() }, false },
        { "5.1 out", {}, { Set::create5point1() }, false },
        { "disabled out", { Set::stereo() }, { Set::disabled() }, false },
        { "no output bus", { Set::stereo() }, {}, false },
        { "nothing at all", {}, {}, false },
        { "mono main out and a stereo second out", {}, { Set::mono(), Set::stereo() }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = c.inputs;
        layout.outputBuses = c.outputs;
        // This asks about a layout without applying it, so the cases cannot affect one another.
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted);
    }
}

TEST_F (Processor, FreshProcessorFields)
{
    EXPECT_EQ (processor.getName(), "VORN FERROLUMINE");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTailLengthSeconds(), 12.0);
    EXPECT_EQ (processor.getNumPrograms(), 93);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    EXPECT_FALSE (processor.onStatus);
    EXPECT_EQ (processor.apvts.state.getType().toString(), "VORN_SARVEL");
    EXPECT_EQ (processor.apvts.undoManager, &processor.undoManager);
    EXPECT_EQ (processor.blockSize, 512);
    EXPECT_FALSE (processor.bypassed);
    EXPECT_EQ (processor.presetName, "INIT");
    EXPECT_FALSE (processor.valuesBeforeRandom.has_value());
    EXPECT_FALSE (processor.comparing);
    EXPECT_EQ (processor.program, 0);
    // program is 0 but factory is -1: INIT is shown as the current program although no factory
    // preset has been loaded yet.
    EXPECT_EQ (processor.factory, -1);
    EXPECT_EQ (processor.channel.load(), 0);
    EXPECT_EQ (processor.outChannel.load(), 1);
    EXPECT_TRUE (processor.programChange.load());
    EXPECT_FALSE (processor.thru.load());
    EXPECT_EQ (processor.midiScratch.getNumEvents(), 0);
    EXPECT_FALSE (processor.randomRequested);
    EXPECT_TRUE (processor.isTimerRunning());
    EXPECT_EQ (processor.getTimerInterval(), 100);

    for (int i = 0; i < numParams; ++i)
    {
        SCOPED_TRACE (getParamSpec (i).id);
        // Exact, unlike the check on raw: values must hold the catalogue's default without the
        // rounding of the normalised trip.
        EXPECT_EQ (processor.values[(size_t) i], getParamSpec (i).defaultValue);
        EXPECT_EQ (processor.lastRandom[(size_t) i], 0.0f);
    }

    for (int note = 0; note < 128; ++note)
        EXPECT_FALSE (processor.keyboardState.isNoteOnForChannels (0xffff, note)) << note;
}

TEST_F (Processor, EditorCanBeOpenedAndClosed)
{
    // The host asks through createEditorIfNeeded, which keeps the editor as the active one.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getAudioProcessor(), &processor);
    EXPECT_EQ (processor.getActiveEditor(), editor.get());
    // Once the editor is deleted, the processor must not go on handing out its pointer.
    editor.reset();
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}

TEST (ParameterLayout, AValueSurvivesTheTripThroughItsNormalisedPosition)
{
    // A saved state restores each value through its normalised position: a value the parameter can hold
    // must come back as itself, or a restored sound drifts a float step from the one that was saved.
    juce::Random random (318);
    for (int i = 0; i < vorn::sarvel::numParams; ++i)
    {
        const auto& spec = vorn::sarvel::getParamSpec (i);
        if (spec.kind != vorn::sarvel::Float)
            continue;
        SCOPED_TRACE (spec.id);
        const auto parameter = VornSarvelProcessor::makeParameter (spec);
        for (int k = 0; k < 2000; ++k)
        {
            // Drawing a position and converting it makes held a value the parameter can really
            // take. The fixed seed repeats the same draws on each run, so a failure can be
            // reproduced.
            const float held = parameter->convertFrom0to1 (random.nextFloat());
            // Compared without tolerance, and fatal, so a broken range stops at its first bad
            // value instead of reporting up to 2000.
            ASSERT_EQ (parameter->convertFrom0to1 (parameter->convertTo0to1 (held)), held);
        }
    }
}
