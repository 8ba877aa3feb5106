// Checks that the two process functions neither allocate nor lock. This file
// replaces the global allocation functions and pthread_mutex_lock for the
// whole test program; they only count while a watch is active on this thread,
// so every other test runs exactly as before.

#include "ChainTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__)
 #define BRASKO_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define BRASKO_TEST_UNDER_ASAN 1
 #endif
#endif

namespace
{
thread_local bool watching = false;
std::atomic<int> allocationCount { 0 };
std::atomic<int> lockCount { 0 };

void noteAllocation() noexcept
{
    if (watching)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
}

// Counts allocations and locks taken on this thread while it is alive.
struct Watch
{
    Watch() noexcept
    {
        allocationCount = 0;
        lockCount = 0;
        watching = true;
    }

    ~Watch() noexcept { watching = false; }

    int allocations() const noexcept { return allocationCount.load(); }
    int locks() const noexcept { return lockCount.load(); }
};
} // namespace

#if ! BRASKO_TEST_UNDER_ASAN
// Memory that JUCE takes with std::malloc (HeapBlock, AudioBuffer) never passes
// through operator new, so the C allocator is watched too (glibc only). Under
// AddressSanitizer its own allocator stays in place.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void __libc_free (void*);

void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

void free (void* p)
{
    if (p != nullptr)
        noteAllocation();

    __libc_free (p);
}
}
#endif

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using LockFunction = int (*) (pthread_mutex_t*);
    static std::atomic<LockFunction> real { nullptr };
    auto fn = real.load (std::memory_order_acquire);

    if (fn == nullptr)
    {
        fn = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        real.store (fn, std::memory_order_release);
    }

    if (watching)
        lockCount.fetch_add (1, std::memory_order_relaxed);

    return fn (mutex);
}

void* operator new (std::size_t size)
{
    noteAllocation();

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { noteAllocation(); return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { noteAllocation(); return std::malloc (size == 0 ? 1 : size); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    const auto align = static_cast<std::size_t> (alignment);

    if (auto* p = std::aligned_alloc (align, (size + align - 1) / align * align))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment) { return operator new (size, alignment); }

void operator delete (void* p) noexcept
{
    if (p != nullptr)
        noteAllocation();

    std::free (p);
}

void operator delete[] (void* p) noexcept { operator delete (p); }
void operator delete (void* p, std::size_t) noexcept { operator delete (p); }
void operator delete[] (void* p, std::size_t) noexcept { operator delete (p); }
void operator delete (void* p, std::align_val_t) noexcept { operator delete (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { operator delete (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { operator delete (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { operator delete (p); }

namespace
{
using chaintest::prepare;
using chaintest::setHeat;

// The counters see what they are meant to see: without this, a broken
// replacement would let every check below pass.
TEST (RealtimeSafety, WatchSeesAllocationsAndLocks)
{
    {
        Watch watch;
        auto vector = std::make_unique<std::vector<float>> (100);
        EXPECT_GE (watch.allocations(), 2);
    }

   #if ! BRASKO_TEST_UNDER_ASAN
    {
        Watch watch;
        juce::HeapBlock<float> block (64);
        EXPECT_EQ (watch.allocations(), 1);
    }
   #endif

    {
        Watch watch;
        juce::CriticalSection section;
        const juce::ScopedLock lock (section);
        EXPECT_EQ (watch.locks(), 1);
    }
}

// Neither process function allocates or locks, at several rates and block
// sizes (including empty and oversized blocks), while both heat ramps run.
TEST (RealtimeSafety, ProcessFunctionsNeitherAllocateNorLock)
{
    struct Case { double rate; int preparedSize; int blockSize; };
    const Case cases[] {
        { 44100.0, 512, 512 }, { 44100.0, 512, 1 }, { 48000.0, 256, 0 }, { 48000.0, 256, 1000 },
        { 96000.0, 64, 64 }, { 192000.0, 2048, 2048 }, { 768000.0, 128, 100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, block " + juce::String (c.blockSize));
        KelvaneProcessor processor;
        prepare (processor, c.rate, c.preparedSize);

        auto input = chaintest::noise ((size_t) std::max (c.blockSize, 1), 1.5f);
        juce::AudioBuffer<float> buffer (2, c.blockSize);
        juce::MidiBuffer midi;
        const float heats[] { 100.0f, 0.0f, 63.0f, 12.0f };

        for (const auto heat : heats)
        {
            setHeat (processor, heat);

            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, ch == 0 ? input.left.data() : input.right.data(), c.blockSize);

            Watch watch;
            processor.processBlock (buffer, midi);
            processor.processBlockBypassed (buffer, midi);
            processor.processBlock (buffer, midi);
            EXPECT_EQ (watch.allocations(), 0) << "heat " << heat;
            EXPECT_EQ (watch.locks(), 0) << "heat " << heat;
        }

        if (c.blockSize > 0)
        {
            EXPECT_TRUE (processor.dsp.warmthSmoothed.isSmoothing());
        }
    }
}

// Bad samples from the host, and a finite one so large that the chain fails
// and restarts, cost neither an allocation nor a lock.
TEST (RealtimeSafety, BadSamplesAndARestartNeitherAllocateNorLock)
{
    KelvaneProcessor processor;
    setHeat (processor, 100.0f);
    prepare (processor, 48000.0, 256);

    auto input = chaintest::noise (256, 0.5f);
    input.left[10] = std::numeric_limits<float>::quiet_NaN();
    input.right[20] = -std::numeric_limits<float>::infinity();
    input.left[30] = 3.4e38f;
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    for (int ch = 0; ch < 2; ++ch)
        buffer.copyFrom (ch, 0, ch == 0 ? input.left.data() : input.right.data(), 256);

    auto bypassed = buffer;

    Watch watch;
    processor.processBlock (buffer, midi);
    processor.processBlockBypassed (bypassed, midi);
    EXPECT_EQ (watch.allocations(), 0);
    EXPECT_EQ (watch.locks(), 0);

    // The restart really ran: the spoiled block came out silent.
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
}
} // namespace
