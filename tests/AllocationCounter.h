#pragma once

#include <cstddef>

namespace vorn::test
{

// Counts the global operator new calls made on the calling thread while an instance is alive, so that a
// test can show that audio-thread code allocates nothing. The replacement operators live in
// AllocationCounter.cpp and serve the whole test binary.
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
