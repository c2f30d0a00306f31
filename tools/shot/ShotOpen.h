#pragma once

#include "ui/editor/VornSarvelEditor.h"

#include <functional>
#include <map>
#include <string>

// What vorn_shot can open before it draws (--open NAME): each tools/shot/*.cpp registers its names, e.g.
//
//     VORN_SHOT_OPEN (openRandom, "RANDOM") { editor.toggleRandomDock(); }
//
// The opener runs on the message thread after the page is shown and before the audio is played.
namespace vorn::shot
{

using Opener = std::function<void (VornSarvelEditor&)>;

inline std::map<std::string, Opener>& openers()
{
    static std::map<std::string, Opener> table;
    return table;
}

struct OpenerRegistrar
{
    OpenerRegistrar (const std::string& name, Opener opener) { openers()[name] = std::move (opener); }
};

} // namespace vorn::shot

#define VORN_SHOT_OPEN(id, name)                                                                                       \
    static void id (VornSarvelEditor& editor);                                                                         \
    static const ::vorn::shot::OpenerRegistrar id##Registrar{ name, id };                                              \
    static void id ([[maybe_unused]] VornSarvelEditor& editor)
