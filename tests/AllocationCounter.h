#pragma once

#include <cstddef>

namespace vorn::test
{

// Counts the heap blocks taken on the calling thread while an instance is alive, so that a test can show
// that audio-thread code allocates nothing. The global operator new family and, below it, the C library's
// malloc, calloc and realloc (JUCE's containers allocate with malloc) are replaced once for the whole test
// binary in AllocationCounter.cpp (a sanitizer build counts through its sanitizer's allocation hook instead);
// other threads are never counted.
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    std::size_t count() const noexcept;

private:
    std::size_t start;
    bool wasCounting;
};

} // namespace vorn::test
