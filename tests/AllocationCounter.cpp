#include "AllocationCounter.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace
{

thread_local bool counting = false;
thread_local std::size_t allocations = 0;

inline void noteAllocation() noexcept
{
    if (counting)
        ++allocations;
}

} // namespace

// In a sanitizer build the blocks must come from the sanitizer's own allocator, whose free the rest of the
// program calls: its malloc family is reached under the interceptor names (a weak malloc aliases them).
#if defined(VORN_SANITIZED)
#define VORN_REAL_ALLOC(name) __interceptor_##name
#else
#define VORN_REAL_ALLOC(name) __libc_##name
#endif

extern "C"
{
void* VORN_REAL_ALLOC (malloc) (std::size_t);
void* VORN_REAL_ALLOC (calloc) (std::size_t, std::size_t);
void* VORN_REAL_ALLOC (realloc) (void*, std::size_t);

void* malloc (std::size_t size)
{
    noteAllocation();
    return VORN_REAL_ALLOC (malloc) (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return VORN_REAL_ALLOC (calloc) (count, size);
}

void* realloc (void* p, std::size_t size)
{
    noteAllocation();
    return VORN_REAL_ALLOC (realloc) (p, size);
}
}

namespace
{

// Counted once, by the malloc above.
void* allocate (std::size_t size)
{
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    void* p = nullptr;
    if (posix_memalign (&p, std::max ((std::size_t) alignment, sizeof (void*)), size == 0 ? 1 : size) == 0)
        return p;
    throw std::bad_alloc();
}

void* allocateOrNull (std::size_t size) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}

} // namespace

namespace vorn::test
{

AllocationCounter::AllocationCounter() noexcept : start (allocations), wasCounting (counting) { counting = true; }

AllocationCounter::~AllocationCounter() { counting = wasCounting; }

std::size_t AllocationCounter::count() const noexcept { return allocations - start; }

} // namespace vorn::test

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
