/*
 * Counts heap blocks per thread by sending allocations through one small function, which adds to a
 * thread-local total only while counting is switched on. A counter object notes the total at its
 * construction, switches counting on and later reports the difference, so the total never has to
 * be reset. In a sanitizer build an installed hook calls that function. Otherwise the replaced C
 * functions do, and plain operator new reaches them through malloc, while aligned requests note
 * themselves.
 */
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

#if defined(VORN_SANITIZED)

// A sanitizer build keeps the allocator, and operator new, of its sanitizer, which reports every block it
// hands out to the hook installed here, on the thread that asked for it.
#include <sanitizer/allocator_interface.h>

namespace
{

void onMalloc (const volatile void*, std::size_t) { noteAllocation(); }
void onFree (const volatile void*) {}

// Initialised for its side effect: the hooks go in during static initialisation, and the value is
// not read again.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);

} // namespace

namespace vorn::test
{

// The old flag is read before the body sets it, so counters can nest: an inner one saves true and
// puts true back, and the outer one goes on counting.
AllocationCounter::AllocationCounter() noexcept : start (allocations), wasCounting (counting) { counting = true; }

AllocationCounter::~AllocationCounter() { counting = wasCounting; }

std::size_t AllocationCounter::count() const noexcept { return allocations - start; }

} // namespace vorn::test

#else

// These definitions need C linkage to take the place of the library's symbols. They forward to
// glibc's own entry points, because calling malloc from here would recurse.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);

void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    // Counted even when the block is resized in place.
    noteAllocation();
    return __libc_realloc (p, size);
}
}

namespace
{

// Counted once, by the malloc above.
void* allocate (std::size_t size)
{
    // A request for zero bytes becomes one byte, since malloc may answer zero with null, which
    // would look like failure here.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    // posix_memalign does not pass through the malloc above, so the block is noted here.
    noteAllocation();
    void* p = nullptr;
    // posix_memalign refuses alignments smaller than a pointer: with 8-byte pointers, a request
    // for 4 is raised to 8.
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

// Memory from malloc and from posix_memalign both goes back through free, so the delete forms need
// neither size nor alignment.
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

#endif
