/*
 * Loads the plug-in's shared library from inside a VST3 bundle, runs its platform entry function,
 * and gives access to exported symbols and the plug-in factory. Three anonymous helpers wrap
 * LoadLibrary/dlopen, GetProcAddress/dlsym and FreeLibrary/dlclose, so the LoadedModule members
 * themselves contain no platform calls. The constructor records any failure in error and leaves
 * ready false. The destructor calls the exit function only when the entry succeeded, and it always
 * unloads a handle that was opened. sharedModule keeps one instance as a function-local static,
 * built on its first call and destroyed at program exit.
 */
#include "ModuleLoader.h"

#include <cstdlib>

#if defined(_WIN32)
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

namespace brasko::factorytest
{
namespace
{
#if defined(_WIN32)
constexpr const char* binaryInsideBundle = "/Contents/x86_64-win/Brasko.vst3";
#else
constexpr const char* binaryInsideBundle = "/Contents/x86_64-linux/Brasko.so";
#endif

void* openLibrary (const std::string& path, std::string& error)
{
#if defined(_WIN32)
    auto* module = static_cast<void*> (LoadLibraryA (path.c_str()));

    if (module == nullptr)
        error = "LoadLibrary failed with error " + std::to_string (GetLastError());

    return module;
#else
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here with dlerror's
    // message instead of partway through a test. RTLD_LOCAL keeps the module's symbols out of the
    // global namespace.
    auto* module = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (module == nullptr)
        error = dlerror();

    return module;
#endif
}

void* lookUp (void* module, const char* name)
{
#if defined(_WIN32)
    return reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (module), name));
#else
    return dlsym (module, name);
#endif
}

void closeLibrary (void* module)
{
#if defined(_WIN32)
    FreeLibrary (static_cast<HMODULE> (module));
#else
    dlclose (module);
#endif
}
} // namespace

const char* LoadedModule::entryName()
{
#if defined(_WIN32)
    return "InitDll";
#else
    return "ModuleEntry";
#endif
}

const char* LoadedModule::exitName()
{
#if defined(_WIN32)
    return "ExitDll";
#else
    return "ModuleExit";
#endif
}

LoadedModule::LoadedModule (const std::string& bundlePath)
{
    // For example, the bundle "/tmp/Brasko.vst3" on Linux gives
    // "/tmp/Brasko.vst3/Contents/x86_64-linux/Brasko.so". If opening fails, openLibrary has
    // already filled error and handle stays null.
    handle = openLibrary (bundlePath + binaryInsideBundle, error);

    if (handle == nullptr)
        return;

    // Linux hosts pass the library handle to the entry; Windows' InitDll takes nothing.
#if defined(_WIN32)
    using EntryFunction = bool (PLUGIN_API*)();
    if (auto entry = reinterpret_cast<EntryFunction> (findSymbol (entryName())))
        ready = entry();
#else
    using EntryFunction = bool (PLUGIN_API*) (void*);
    if (auto entry = reinterpret_cast<EntryFunction> (findSymbol (entryName())))
        ready = entry (handle);
#endif

    // This covers both a missing entry symbol and an entry that returned false. Because ready
    // stays false, the destructor skips the exit call but still closes the library.
    if (! ready)
        error = std::string (entryName()) + " is missing or returned false";
}

LoadedModule::~LoadedModule()
{
    if (handle == nullptr)
        return;

    using ExitFunction = bool (PLUGIN_API*)();

    // The exit function is paired only with a successful entry call.
    if (ready)
        if (auto exitFunction = reinterpret_cast<ExitFunction> (findSymbol (exitName())))
            exitFunction();

    closeLibrary (handle);
}

void* LoadedModule::findSymbol (const char* name) const
{
    return handle != nullptr ? lookUp (handle, name) : nullptr;
}

Steinberg::IPluginFactory* LoadedModule::getFactory() const
{
    using GetFactoryFunction = Steinberg::IPluginFactory* (PLUGIN_API*)();
    auto getPluginFactory = reinterpret_cast<GetFactoryFunction> (findSymbol ("GetPluginFactory"));
    // The result is null both when the symbol is absent and when GetPluginFactory itself returns
    // null.
    return getPluginFactory != nullptr ? getPluginFactory() : nullptr;
}

std::string bundleUnderTest()
{
    // The environment variable takes precedence over the path compiled into this build.
    if (const auto* fromEnvironment = std::getenv ("BRASKO_VST3_BUNDLE"))
        return fromEnvironment;

    return BRASKO_VST3_BUNDLE_PATH;
}

LoadedModule& sharedModule()
{
    // C++11 initialises a local static once, even across threads, so every test shares one loaded
    // library until static destruction.
    static LoadedModule module (bundleUnderTest());
    return module;
}
} // namespace brasko::factorytest
