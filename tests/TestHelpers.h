#pragma once

// Small helpers the tests share (and the fuzz targets, through OutputBounds.h: nothing here needs the
// test framework but the macro at the end, which expands where the framework is included).

#include "engine/Limiter.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace vorn::test
{

// The CEILING's ceiling, -0.3 dBFS: the largest magnitude a sample of the output may have.
constexpr float ceiling = vorn::sarvel::CeilingLimiter::ceiling;

// Two channels of samples, as the tests feed the effects and collect what the engine renders.
struct Stereo
{
    std::vector<float> left, right;

    Stereo() = default;
    explicit Stereo (size_t n, float fill = 0.0f) : left (n, fill), right (n, fill) {}
    Stereo (std::vector<float> l, std::vector<float> r) : left (std::move (l)), right (std::move (r)) {}

    size_t size() const noexcept { return left.size(); }
};

// With VORN_REQUIRE_ALL=1 (as the CI sets it) every test must run: a missing tool or locale is a
// failure there, not a skip.
inline bool everyTestMustRun() noexcept
{
    const char* value = std::getenv ("VORN_REQUIRE_ALL");
    return value != nullptr && std::strcmp (value, "1") == 0;
}

} // namespace vorn::test

// Ends the test as skipped for the reason given, or as failed when every test must run.
#define VORN_SKIP_OR_FAIL(why)                                                                                         \
    do                                                                                                                 \
    {                                                                                                                  \
        if (::vorn::test::everyTestMustRun())                                                                          \
            FAIL() << (why) << " (VORN_REQUIRE_ALL=1: every test must run)";                                           \
        GTEST_SKIP() << (why);                                                                                         \
    } while (false)
