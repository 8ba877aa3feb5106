#include "ModulePath.h"

#include <cstdlib>

namespace
{
std::wstring widen (const std::string& text)
{
    return std::wstring (text.begin(), text.end());
}

// A path of the build machine's file system as Wine maps it: Z: is its root.
std::wstring fromBuildMachinePath (const std::string& path)
{
    std::wstring result = L"Z:" + widen (path);

    for (auto& c : result)
        if (c == L'/')
            c = L'\\';

    return result;
}
} // namespace

std::wstring moduleBundlePath()
{
    if (const char* overridePath = std::getenv ("BRASKO_VST3_BUNDLE"); overridePath != nullptr && *overridePath != 0)
        return widen (overridePath);

    return fromBuildMachinePath (BRASKO_VST3_BUNDLE_ON_BUILD_MACHINE);
}

std::wstring moduleDllPath()
{
    return moduleBundlePath() + L"\\Contents\\x86_64-win\\Brasko.vst3";
}
