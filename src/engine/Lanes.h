#pragma once

// The engine's hottest loops come in two builds of the same source: one for SSE2, which every x86-64
// processor has, and one for AVX2, whose eight lanes carry the loops that vectorise twice as far. The
// AVX2 build uses no fused multiply-add, so both give the same numbers sample for sample. It runs only
// where the processor reports AVX2, and only while allowed (the tests compare the two).
//
// A hot function is written once as an always-inlined body; a VORN_WIDE_LANES wrapper compiles that body
// for AVX2, and the function itself takes the wrapper when lanes::wide () holds:
//
//     VORN_INLINE void Effect::body (...) noexcept { ... }
//     VORN_WIDE_LANES void Effect::bodyWide (...) noexcept { body (...); }
//     void Effect::process (...) noexcept { lanes::wide() ? bodyWide (...) : body (...); }

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VORN_WIDE_LANES __attribute__ ((target ("avx2")))
#else
#define VORN_WIDE_LANES
#endif

#define VORN_INLINE inline __attribute__ ((always_inline))

namespace vorn::lanes
{

// Whether the processor runs the AVX2 build.
bool available() noexcept;

// Allows or forbids the AVX2 build for the whole program (allowed at start). Safe from any thread; a
// render in progress changes builds at its next call.
void allowWide (bool allowed) noexcept;

// Whether the hot loops take the AVX2 build now: available and allowed.
bool wide() noexcept;

} // namespace vorn::lanes
