#pragma once

#include "processor/VornPaths.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

// Points HOME and the XDG folders at a fresh temporary folder for the life of the object, so nothing a
// test writes reaches the real user's files; restores the environment and deletes the folder afterwards.
class TempHome
{
public:
    TempHome() : folder (makeFolder())
    {
        vorn::paths::setHomeOverride ({});
        for (auto& v : saved)
            v.keep();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", folder.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CACHE_HOME", folder.getChildFile (".cache").getFullPathName().toRawUTF8(), 1);
    }

    ~TempHome()
    {
        for (auto& v : saved)
            v.restore();
        vorn::paths::setHomeOverride ({});
        folder.deleteRecursively();
    }

    const juce::File folder;

private:
    // mkdtemp makes the folder atomically under a fresh name: tests run in parallel processes, and
    // two of them must never share (and delete) one home.
    static juce::File makeFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("vorn-home-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (mkdtemp (pattern.data()) == nullptr)
            return {};
        return juce::File (pattern);
    }

    struct Saved
    {
        const char* name;
        std::optional<std::string> value;

        void keep()
        {
            if (const char* current = std::getenv (name))
                value = current;
        }

        void restore() const
        {
            if (value)
                setenv (name, value->c_str(), 1);
            else
                unsetenv (name);
        }
    };

    Saved saved[4] { { "HOME", {} }, { "XDG_CONFIG_HOME", {} }, { "XDG_DATA_HOME", {} }, { "XDG_CACHE_HOME", {} } };

    JUCE_DECLARE_NON_COPYABLE (TempHome)
};
