#pragma once

#include "processor/VornSarvelProcessor.h"

#include <memory>
#include <vector>

namespace vorn::test
{

// The 318 host parameters, made the way the processor makes them but owned here, so that the MIDI map can
// be tested without a processor.
struct CatalogueParams
{
    CatalogueParams()
    {
        for (int i = 0; i < vorn::sarvel::numParams; ++i)
        {
            owned.push_back (VornSarvelProcessor::makeParameter (vorn::sarvel::getParamSpec (i)));
            pointers.push_back (owned.back().get());
        }
    }

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> owned;
    std::vector<juce::RangedAudioParameter*> pointers;
};

} // namespace vorn::test
