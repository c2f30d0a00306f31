#pragma once

// Small helpers the tests share.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace vorn::test
{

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
