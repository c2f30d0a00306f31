#pragma once

#include <functional>
#include <string>
#include <vector>

// A tiny registry of interface measurements. A bench file registers named set-ups; each set-up builds what
// it measures (an editor, a view) and returns the step to time, which keeps what it captured alive:
//
//     VORN_UI_BENCH (tickIdle, "editor tick, nothing changing")
//     {
//         auto rig = std::make_shared<Rig>();
//         return [rig] { rig->tick(); };
//     }
//
// vorn_ui_bench runs every step (or those whose name contains --filter) --runs times after a warm-up and
// prints the mean and the worst time of one step.
namespace vorn::uibench
{

using Step = std::function<void()>;
using Setup = std::function<Step()>;

struct Entry
{
    std::string name;
    Setup setup;
};

inline std::vector<Entry>& registry()
{
    static std::vector<Entry> entries;
    return entries;
}

struct Registrar
{
    Registrar (std::string name, Setup setup) { registry().push_back ({ std::move (name), std::move (setup) }); }
};

} // namespace vorn::uibench

#define VORN_UI_BENCH(id, name)                                                                                        \
    static ::vorn::uibench::Step id();                                                                                 \
    static const ::vorn::uibench::Registrar id##Registrar{ name, id };                                                 \
    static ::vorn::uibench::Step id()
