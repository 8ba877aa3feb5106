#pragma once

#include <pluginterfaces/base/ipluginbase.h>

#include <windows.h>

#include <string>

// The plug-in module loaded the way a Windows host loads it (LoadLibraryW on
// the DLL inside the bundle), unloaded again when this goes out of scope.
class LoadedModule final
{
public:
    explicit LoadedModule (const std::wstring& dllPath);
    ~LoadedModule();

    LoadedModule (const LoadedModule&) = delete;
    LoadedModule& operator= (const LoadedModule&) = delete;

    // The module's handle, or null if it failed to load.
    HMODULE handle() const noexcept { return module; }

    // The address of an exported function, or null if the module does not export it.
    FARPROC exported (const char* name) const noexcept;

    // Calls the module's GetPluginFactory; the caller owns the reference it returns.
    Steinberg::IPluginFactory* createFactory() const;

private:
    HMODULE module = nullptr;
};
