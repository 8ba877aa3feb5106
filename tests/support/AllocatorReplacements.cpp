// The counting replacements for Linux test programs: the global allocation
// functions and pthread's locks, for the program and every module it loads.
#include "RealtimeWatch.h"

#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

using brasko::realtime::noteAllocation;
using brasko::realtime::noteLock;

namespace
{
using MutexLock = int (*) (pthread_mutex_t*);
using ReadWriteLock = int (*) (pthread_rwlock_t*);

// The C library's own lock functions, looked up before main() so that no
// lookup runs while a watch counts.
struct NextDefinitions
{
    MutexLock mutexLock = reinterpret_cast<MutexLock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    ReadWriteLock readLock = reinterpret_cast<ReadWriteLock> (dlsym (RTLD_NEXT, "pthread_rwlock_rdlock"));
    ReadWriteLock writeLock = reinterpret_cast<ReadWriteLock> (dlsym (RTLD_NEXT, "pthread_rwlock_wrlock"));
};

const NextDefinitions& next()
{
    static const NextDefinitions definitions;
    return definitions;
}

[[maybe_unused]] const bool lookedUpBeforeMain = (next(), true);
} // namespace

// The replacements are in place from the start.
void brasko::realtime::installCounters() noexcept {}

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
    noteLock();
    return next().mutexLock (mutex);
}

extern "C" int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
{
    noteLock();
    return next().readLock (lock);
}

extern "C" int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
{
    noteLock();
    return next().writeLock (lock);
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
