#pragma once

#include "pluginterfaces/base/ipluginbase.h"

#include <string>

namespace brasko::factorytest
{
// The built module, loaded as a host loads a VST3 binary: the library inside
// the bundle, its platform entry called once after loading and its exit once
// before unloading. The only platform-specific code of these tests lives in
// ModuleLoader.cpp.
class LoadedModule final
{
public:
    // Loads <bundle>/Contents/<architecture>/<binary> and calls the entry function.
    explicit LoadedModule (const std::string& bundlePath);

    // Calls the exit function and unloads the library.
    ~LoadedModule();

    LoadedModule (const LoadedModule&) = delete;
    LoadedModule& operator= (const LoadedModule&) = delete;

    // Whether the library loaded and its entry function returned true.
    bool isReady() const { return ready; }

    // Why loading failed, or empty.
    const std::string& getError() const { return error; }

    // The address of an exported function, or null.
    void* findSymbol (const char* name) const;

    // Calls GetPluginFactory: a new factory with one reference, owned by the caller.
    Steinberg::IPluginFactory* getFactory() const;

    // Names of the platform's entry and exit functions.
    static const char* entryName();
    static const char* exitName();

private:
    void* handle = nullptr;
    bool ready = false;
    std::string error;
};

// The bundle these tests load: $BRASKO_VST3_BUNDLE if set, else the one this build made.
std::string bundleUnderTest();

// The shared module, loaded once for the whole test program.
LoadedModule& sharedModule();
} // namespace brasko::factorytest
