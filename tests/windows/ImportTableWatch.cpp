// The counting replacements of tests/support/RealtimeWatch.h for the Windows
// module. A DLL calls the C runtime's allocator and the system's locks
// through its import address table, so replacing the program's own functions
// (as on Linux) would not see them: instead the loaded module's table entries
// for the allocator (malloc, calloc, realloc, free and the aligned forms, which
// operator new and delete use too) and for the locks (critical sections and
// slim reader/writer locks) are pointed at counting functions that forward to
// the originals. They count only while a watch is alive on the calling thread.

#include "tests/support/RealtimeWatch.h"

#include <windows.h>

#include <cstddef>
#include <cstring>

using brasko::realtime::noteAllocation;
using brasko::realtime::noteLock;

namespace
{
// The originals, filled in when the table entries are replaced.
void* (__cdecl* realMalloc) (size_t) = nullptr;
void* (__cdecl* realCalloc) (size_t, size_t) = nullptr;
void* (__cdecl* realRealloc) (void*, size_t) = nullptr;
void (__cdecl* realFree) (void*) = nullptr;
void* (__cdecl* realAlignedMalloc) (size_t, size_t) = nullptr;
void (__cdecl* realAlignedFree) (void*) = nullptr;
void (WINAPI* realEnterCriticalSection) (LPCRITICAL_SECTION) = nullptr;
void (WINAPI* realAcquireSRWLockExclusive) (PSRWLOCK) = nullptr;
void (WINAPI* realAcquireSRWLockShared) (PSRWLOCK) = nullptr;

void* __cdecl countingMalloc (size_t size) { noteAllocation(); return realMalloc (size); }
void* __cdecl countingCalloc (size_t count, size_t size) { noteAllocation(); return realCalloc (count, size); }
void* __cdecl countingRealloc (void* p, size_t size) { noteAllocation(); return realRealloc (p, size); }

void __cdecl countingFree (void* p)
{
    if (p != nullptr)
        noteAllocation();

    realFree (p);
}

void* __cdecl countingAlignedMalloc (size_t size, size_t alignment) { noteAllocation(); return realAlignedMalloc (size, alignment); }

void __cdecl countingAlignedFree (void* p)
{
    if (p != nullptr)
        noteAllocation();

    realAlignedFree (p);
}

void WINAPI countingEnterCriticalSection (LPCRITICAL_SECTION section) { noteLock(); realEnterCriticalSection (section); }
void WINAPI countingAcquireSRWLockExclusive (PSRWLOCK lock) { noteLock(); realAcquireSRWLockExclusive (lock); }
void WINAPI countingAcquireSRWLockShared (PSRWLOCK lock) { noteLock(); realAcquireSRWLockShared (lock); }

struct Replacement
{
    const char* name;
    void* function;
    void** original;
};

template <typename Function>
Replacement replace (const char* name, Function counting, Function& original)
{
    return { name, reinterpret_cast<void*> (counting), reinterpret_cast<void**> (&original) };
}

// Points every import of the module named like a replacement at it.
void replaceImports (HMODULE module)
{
    const Replacement replacements[] {
        replace ("malloc", &countingMalloc, realMalloc),
        replace ("calloc", &countingCalloc, realCalloc),
        replace ("realloc", &countingRealloc, realRealloc),
        replace ("free", &countingFree, realFree),
        replace ("_aligned_malloc", &countingAlignedMalloc, realAlignedMalloc),
        replace ("_aligned_free", &countingAlignedFree, realAlignedFree),
        replace ("EnterCriticalSection", &countingEnterCriticalSection, realEnterCriticalSection),
        replace ("AcquireSRWLockExclusive", &countingAcquireSRWLockExclusive, realAcquireSRWLockExclusive),
        replace ("AcquireSRWLockShared", &countingAcquireSRWLockShared, realAcquireSRWLockShared),
    };

    auto* base = reinterpret_cast<unsigned char*> (module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*> (base + dos->e_lfanew);
    const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];

    if (directory.VirtualAddress == 0)
        return;

    for (auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*> (base + directory.VirtualAddress);
         library->Name != 0;
         ++library)
    {
        if (library->OriginalFirstThunk == 0)
            continue;

        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*> (base + library->OriginalFirstThunk);
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*> (base + library->FirstThunk);

        for (; names->u1.AddressOfData != 0; ++names, ++addresses)
        {
            if (IMAGE_SNAP_BY_ORDINAL (names->u1.Ordinal))
                continue;

            const auto* import = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*> (base + names->u1.AddressOfData);

            for (const auto& r : replacements)
            {
                if (std::strcmp (reinterpret_cast<const char*> (import->Name), r.name) != 0)
                    continue;

                DWORD oldProtection = 0;
                VirtualProtect (&addresses->u1.Function, sizeof (addresses->u1.Function), PAGE_READWRITE, &oldProtection);

                if (*r.original == nullptr)
                    *r.original = reinterpret_cast<void*> (addresses->u1.Function);

                addresses->u1.Function = reinterpret_cast<ULONG_PTR> (r.function);
                VirtualProtect (&addresses->u1.Function, sizeof (addresses->u1.Function), oldProtection, &oldProtection);
            }
        }
    }
}
} // namespace

// Replaces the plug-in module's imports once it is loaded.
void brasko::realtime::installCounters() noexcept
{
    static bool replaced = false;

    if (replaced)
        return;

    if (auto* module = GetModuleHandleA ("Brasko.vst3"))
    {
        replaceImports (module);
        replaced = true;
    }
}
