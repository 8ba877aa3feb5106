/*
 * Counts the allocations and locks that the replacement hooks report, but only on a thread that
 * holds a Watch. The counts are shared by all threads, so each new Watch resets those of any
 * earlier one.
 */
#include "RealtimeWatch.h"

#include <atomic>

namespace
{
thread_local bool watching = false;
std::atomic<int> allocationCount { 0 };
std::atomic<int> lockCount { 0 };
} // namespace

namespace brasko::realtime
{
void noteAllocation() noexcept
{
    if (watching)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
}

void noteLock() noexcept
{
    if (watching)
        lockCount.fetch_add (1, std::memory_order_relaxed);
}

Watch::Watch() noexcept
{
    installCounters();
    allocationCount = 0;
    lockCount = 0;
    watching = true;
}

Watch::~Watch() noexcept
{
    // The counts stay readable until the next Watch resets them.
    watching = false;
}

int Watch::allocations() const noexcept
{
    return allocationCount.load();
}

int Watch::locks() const noexcept
{
    return lockCount.load();
}
} // namespace brasko::realtime
