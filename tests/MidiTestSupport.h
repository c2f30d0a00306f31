#pragma once

#include "catalogue/SarvelParams.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace vorn::test
{

// The 318 host parameters built from the catalogue the way the processor builds them, owned here so that
// the MIDI map can be tested without a processor.
struct CatalogueParams
{
    CatalogueParams()
    {
        using namespace vorn::sarvel;
        for (int i = 0; i < numParams; ++i)
        {
            const auto& s = getParamSpec (i);
            const juce::ParameterID id { s.id, 1 };
            std::unique_ptr<juce::RangedAudioParameter> p;
            if (s.kind == Float)
            {
                juce::NormalisableRange<float> range (s.min, s.max);
                range.skew = getSkew (s);
                p = std::make_unique<juce::AudioParameterFloat> (id, s.name, range, s.defaultValue);
            }
            else if (s.kind == Int)
                p = std::make_unique<juce::AudioParameterInt> (id, s.name, (int) s.min, (int) s.max,
                                                               (int) s.defaultValue);
            else if (s.kind == Bool)
                p = std::make_unique<juce::AudioParameterBool> (id, s.name, s.defaultValue >= 0.5f);
            else
                p = std::make_unique<juce::AudioParameterChoice> (id, s.name, s.choices, (int) s.defaultValue);
            pointers.push_back (p.get());
            owned.push_back (std::move (p));
        }
    }

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> owned;
    std::vector<juce::RangedAudioParameter*> pointers;
};

} // namespace vorn::test
