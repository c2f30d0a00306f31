#pragma once

#include "catalogue/SarvelParams.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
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

// Points HOME and the XDG folders at a fresh temporary folder for the life of the object.
class ScopedHome
{
public:
    ScopedHome()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("vorn-home", "", false))
    {
        folder.createDirectory();
        for (auto* name : { "HOME", "XDG_CONFIG_HOME", "XDG_MUSIC_DIR", "XDG_DATA_HOME" })
        {
            const char* old = std::getenv (name);
            saved.push_back ({ name, old != nullptr, old != nullptr ? old : "" });
        }
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", folder.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_MUSIC_DIR");
    }

    ~ScopedHome()
    {
        for (auto& s : saved)
        {
            if (s.wasSet)
                setenv (s.name, s.value.c_str(), 1);
            else
                unsetenv (s.name);
        }
        folder.deleteRecursively();
    }

    juce::File folder;

private:
    struct Saved
    {
        const char* name;
        bool wasSet;
        std::string value;
    };
    std::vector<Saved> saved;
};

} // namespace vorn::test
