// The module file as Windows sees it: a 64-bit DLL whose export table holds
// the VST3 entry points, which needs no MinGW runtime DLLs, and whose version
// resource names the maker, the product and the version.
#include "LoadedModule.h"
#include "ModulePath.h"
#include "VersionResource.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Fixture that loads the module once per suite and, before each test, finds its PE headers in
// memory so each test can read the image's data directories where the loader placed them.
class ModuleImage : public ::testing::Test
{
protected:
    // Every test in the suite uses this one load, so the InitDll and ExitDll calls in one test act
    // on the same mapped image that the other tests inspect.
    static void SetUpTestSuite() { module = std::make_unique<LoadedModule> (moduleDllPath()); }

    static void TearDownTestSuite() { module.reset(); }

    void SetUp() override
    {
        // A DLL's module handle is its base address, so the headers are read straight from the
        // mapping; ASSERT ends the test before any dereference if the load failed.
        ASSERT_NE (module->handle(), nullptr) << "the module did not load";
        base = reinterpret_cast<const BYTE*> (module->handle());
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (base);
        // e_lfanew is the offset from the base to the NT headers; both signature checks must pass
        // before the 64-bit header layout is trusted, and IsA64BitDll confirms that layout through
        // Magic.
        ASSERT_EQ (dos->e_magic, IMAGE_DOS_SIGNATURE);
        headers = reinterpret_cast<const IMAGE_NT_HEADERS64*> (base + dos->e_lfanew);
        ASSERT_EQ (headers->Signature, IMAGE_NT_SIGNATURE);
    }

    // index is one of the IMAGE_DIRECTORY_ENTRY_* values; each entry's VirtualAddress is an RVA,
    // which callers add to base because a loaded image is laid out by RVA.
    const IMAGE_DATA_DIRECTORY& directory (int index) const { return headers->OptionalHeader.DataDirectory[index]; }

    static std::unique_ptr<LoadedModule> module;
    const BYTE* base = nullptr;
    const IMAGE_NT_HEADERS64* headers = nullptr;
};

std::unique_ptr<LoadedModule> ModuleImage::module;

// Passing each byte as unsigned char keeps non-ASCII bytes from reaching tolower as negative
// values.
std::string lowerCase (std::string text)
{
    std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c) { return (char)std::tolower (c); });
    return text;
}
} // namespace

TEST_F (ModuleImage, IsA64BitDll)
{
    // AMD64 and the PE32+ optional-header magic together mark a 64-bit image; the IMAGE_FILE_DLL
    // flag separates a DLL from an executable.
    EXPECT_EQ (headers->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_NE (headers->FileHeader.Characteristics & IMAGE_FILE_DLL, 0);
    EXPECT_EQ (headers->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR64_MAGIC);
    EXPECT_NE (headers->OptionalHeader.AddressOfEntryPoint, 0u) << "no DLL entry point";
}

TEST_F (ModuleImage, ExportsExactlyTheVst3EntryPoints)
{
    const auto& exports = directory (IMAGE_DIRECTORY_ENTRY_EXPORT);
    ASSERT_NE (exports.VirtualAddress, 0u);
    const auto* table = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*> (base + exports.VirtualAddress);
    // AddressOfNames is an RVA to NumberOfNames RVAs, each pointing at a NUL-terminated name;
    // exports that have only an ordinal do not appear here.
    const auto* names = reinterpret_cast<const DWORD*> (base + table->AddressOfNames);

    std::set<std::string> exported;

    for (DWORD i = 0; i < table->NumberOfNames; ++i)
        exported.insert (reinterpret_cast<const char*> (base + names[i]));

    // A set comparison ignores order but fails on any extra or missing export.
    EXPECT_EQ (exported, (std::set<std::string>{ "ExitDll", "GetPluginFactory", "InitDll" }));

    // InitDll and ExitDll only report success.
    using EntryProc = bool (*)();
    auto* initDll = reinterpret_cast<EntryProc> (reinterpret_cast<void*> (module->exported ("InitDll")));
    auto* exitDll = reinterpret_cast<EntryProc> (reinterpret_cast<void*> (module->exported ("ExitDll")));
    ASSERT_NE (initDll, nullptr);
    ASSERT_NE (exitDll, nullptr);
    // Two init/exit rounds check that the pair can be repeated on the same load.
    EXPECT_TRUE (initDll());
    EXPECT_TRUE (exitDll());
    EXPECT_TRUE (initDll());
    EXPECT_TRUE (exitDll());
}

TEST_F (ModuleImage, NeedsOnlyWindowsOwnLibraries)
{
    const auto& imports = directory (IMAGE_DIRECTORY_ENTRY_IMPORT);
    ASSERT_NE (imports.VirtualAddress, 0u);

    std::vector<std::string> dlls;

    // The import descriptor array ends with an all-zero entry, so the loop stops at the first zero
    // Name.
    for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*> (base + imports.VirtualAddress);
         entry->Name != 0; ++entry)
        dlls.push_back (lowerCase (reinterpret_cast<const char*> (base + entry->Name)));

    ASSERT_FALSE (dlls.empty());
    // Windows DLL names are case-insensitive, so the names were lowercased before this comparison.
    EXPECT_NE (std::find (dlls.begin(), dlls.end(), "kernel32.dll"), dlls.end());

    // The GCC, C++ and threads runtimes and the codecs are linked in, not loaded.
    for (const auto& dll : dlls)
    {
        // The trace puts the offending DLL's name into any failure below.
        SCOPED_TRACE (dll);
        // rfind with position 0 is 0 only for a name that begins with "lib", so a name such as
        // "libwinpthread-1.dll" fails here; the three find checks catch codec names anywhere in
        // the file name.
        EXPECT_NE (dll.rfind ("lib", 0), 0u);
        EXPECT_EQ (dll.find ("zlib"), std::string::npos);
        EXPECT_EQ (dll.find ("png"), std::string::npos);
        EXPECT_EQ (dll.find ("jpeg"), std::string::npos);
    }
}

TEST_F (ModuleImage, VersionInformationThroughTheVersionApi)
{
    const auto path = moduleDllPath();
    DWORD ignored = 0;
    // The version API reads the file on disk, not the loaded module, so this test sees the
    // resource the way any Windows tool reads it.
    const auto size = GetFileVersionInfoSizeW (path.c_str(), &ignored);
    ASSERT_GT (size, 0u);

    std::vector<BYTE> data (size);
    ASSERT_TRUE (GetFileVersionInfoW (path.c_str(), 0, size, data.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root query "\\" returns the VS_FIXEDFILEINFO structure.
    ASSERT_TRUE (VerQueryValueW (data.data(), L"\\", reinterpret_cast<void**> (&fixed), &length));
    ASSERT_EQ (length, sizeof (VS_FIXEDFILEINFO));
    EXPECT_EQ (fixed->dwSignature, 0xFEEF04BDu);
    // Version 0.9.0 packs as major<<16|minor in the MS dword and build<<16|revision in the LS
    // dword: (0<<16)|9 = 0x00000009, and (0<<16)|0 = 0.
    EXPECT_EQ (fixed->dwFileVersionMS, 0x00000009u);
    EXPECT_EQ (fixed->dwFileVersionLS, 0x00000000u);
    EXPECT_EQ (fixed->dwProductVersionMS, 0x00000009u);
    EXPECT_EQ (fixed->dwProductVersionLS, 0x00000000u);
    EXPECT_EQ (fixed->dwFileFlags, 0u);
    EXPECT_EQ (fixed->dwFileOS, 0u);
    EXPECT_EQ (fixed->dwFileType, 0u);
    EXPECT_EQ (fixed->dwFileSubtype, 0u);

    WORD* translation = nullptr;
    ASSERT_TRUE (
        VerQueryValueW (data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**> (&translation), &length));
    // Translation holds pairs of WORDs, language then code page, so exactly one pair is 4 bytes;
    // 0x0409 and 1252 (0x04E4) give the string block name 040904E4 used below.
    ASSERT_EQ (length, 4u);
    EXPECT_EQ (translation[0], 0x0409);
    EXPECT_EQ (translation[1], 1252);

    const std::pair<const wchar_t*, const wchar_t*> strings[]{
        { L"CompanyName", L"Vantor" }, { L"FileDescription", L"Brasko" }, { L"FileVersion", L"0.9.0" },
        { L"ProductName", L"Brasko" }, { L"ProductVersion", L"0.9.0" },
    };

    for (const auto& [key, expected] : strings)
    {
        const auto query = std::wstring (L"\\StringFileInfo\\040904E4\\") + key;
        wchar_t* value = nullptr;
        // Copying the wide query into a std::string narrows each character, which only reads
        // correctly for these ASCII keys.
        ASSERT_TRUE (VerQueryValueW (data.data(), query.c_str(), reinterpret_cast<void**> (&value), &length))
            << "no " << std::string (query.begin(), query.end());
        EXPECT_EQ (std::wstring (value), expected);
    }
}

TEST_F (ModuleImage, VersionResourceHoldsOneStringBlockWithFiveValues)
{
    // One version resource, in one language.
    std::vector<WORD> languages;
    // The callback appends each language of version resource 1 to the vector passed through the
    // LONG_PTR; a second localized copy would make the count 2.
    EnumResourceLanguagesW (
        module->handle(), RT_VERSION, MAKEINTRESOURCEW (1),
        [] (HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) -> BOOL
        {
            reinterpret_cast<std::vector<WORD>*> (list)->push_back (language);
            return TRUE;
        },
        reinterpret_cast<LONG_PTR> (&languages));
    ASSERT_EQ (languages.size(), 1u);

    auto* resource = FindResourceW (module->handle(), MAKEINTRESOURCEW (1), RT_VERSION);
    ASSERT_NE (resource, nullptr);
    // LockResource returns a pointer into the module's mapping, which stays valid while the suite
    // keeps the module loaded.
    const auto* bytes = static_cast<const std::uint8_t*> (LockResource (LoadResource (module->handle(), resource)));
    VersionBlock root;
    ASSERT_TRUE (parseVersionResource (bytes, SizeofResource (module->handle(), resource), root));
    EXPECT_EQ (root.key, u"VS_VERSION_INFO");
    EXPECT_EQ (root.value.size(), sizeof (VS_FIXEDFILEINFO));

    std::vector<std::u16string> sections;

    for (const auto& section : root.children)
        sections.push_back (section.key);

    // Order matters: StringFileInfo must come before VarFileInfo, and any extra section also fails
    // this check.
    EXPECT_EQ (sections, (std::vector<std::u16string>{ u"StringFileInfo", u"VarFileInfo" }));

    for (const auto& section : root.children)
    {
        if (section.key == u"StringFileInfo")
        {
            ASSERT_EQ (section.children.size(), 1u) << "more than one string block";
            const auto& table = section.children.front();
            EXPECT_EQ (table.key, u"040904E4");

            std::vector<std::pair<std::u16string, std::u16string>> values;

            for (const auto& value : table.children)
            {
                // Type 1 marks a text value, which text() decodes.
                EXPECT_TRUE (value.isText);
                values.emplace_back (value.key, value.text());
            }

            const std::vector<std::pair<std::u16string, std::u16string>> expected{
                { u"CompanyName", u"Vantor" }, { u"FileDescription", u"Brasko" }, { u"FileVersion", u"0.9.0" },
                { u"ProductName", u"Brasko" }, { u"ProductVersion", u"0.9.0" },
            };
            // The vector comparison checks both the order and that there are exactly five values.
            EXPECT_EQ (values, expected);
        }
        else
        {
            ASSERT_EQ (section.children.size(), 1u);
            const auto& translation = section.children.front();
            EXPECT_EQ (translation.key, u"Translation");
            // The same two WORDs in little-endian byte order: 0x0409, then 0x04E4.
            EXPECT_EQ (translation.value, (std::vector<std::uint8_t>{ 0x09, 0x04, 0xE4, 0x04 }));
        }
    }
}
