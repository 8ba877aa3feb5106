#pragma once

// Counts heap allocations and lock acquisitions made on one thread while a
// Watch is alive (RealtimeWatch.cpp). The counting itself is done by
// replacements of the allocator and of the lock functions, which count only
// while a watch is active on the calling thread, so everything else runs
// exactly as before:
// - AllocatorReplacements.cpp (Linux) replaces the global allocation functions
//   (operator new and delete; malloc, calloc, realloc and free outside
//   AddressSanitizer builds), pthread_mutex_lock and the read-write locks for
//   the whole test program that links it. Code in a plug-in module loaded into
//   the program is counted too: its calls resolve to the replacements.
// - tests/windows/ImportTableWatch.cpp counts a Windows plug-in module's calls
//   in that module's import table, since a DLL's calls do not resolve to the
//   program's functions.

#if defined(__SANITIZE_ADDRESS__)
 #define BRASKO_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define BRASKO_TEST_UNDER_ASAN 1
 #endif
#endif

namespace brasko::realtime
{
// Called by the replacements for each allocation (or free) and each lock.
void noteAllocation() noexcept;
void noteLock() noexcept;

// Puts the replacements in place where that happens at run time; every Watch
// calls it first.
void installCounters() noexcept;

struct Watch
{
    Watch() noexcept;
    ~Watch() noexcept;

    Watch (const Watch&) = delete;
    Watch& operator= (const Watch&) = delete;

    // Allocations and frees counted so far.
    int allocations() const noexcept;

    // Locks taken so far (mutexes, and read-write locks for reading or writing).
    int locks() const noexcept;
};

// Whether the C allocator is watched as well as operator new (not under
// AddressSanitizer, which keeps its own allocator in place).
constexpr bool watchesMalloc()
{
#if BRASKO_TEST_UNDER_ASAN
    return false;
#else
    return true;
#endif
}
} // namespace brasko::realtime
