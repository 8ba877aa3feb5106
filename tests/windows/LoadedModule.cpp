/*
 * Owns the module handle from LoadLibraryW until destruction and looks up its exports,
 * GetPluginFactory being the one a VST3 host calls first.
 */
#include "LoadedModule.h"

LoadedModule::LoadedModule (const std::wstring& dllPath)
    : module (LoadLibraryW (dllPath.c_str()))
{
}

LoadedModule::~LoadedModule()
{
    // The handle is null when loading failed, and only a loaded handle is freed.
    if (module != nullptr)
        FreeLibrary (module);
}

FARPROC LoadedModule::exported (const char* name) const noexcept
{
    return module != nullptr ? GetProcAddress (module, name) : nullptr;
}

Steinberg::IPluginFactory* LoadedModule::createFactory() const
{
    using GetFactoryFunction = Steinberg::IPluginFactory*(PLUGIN_API*)();
    // The cast goes through void* to turn the FARPROC into the factory function type; a missing
    // export yields null and no call.
    auto* proc = reinterpret_cast<GetFactoryFunction> (reinterpret_cast<void*> (exported ("GetPluginFactory")));
    return proc != nullptr ? proc() : nullptr;
}
