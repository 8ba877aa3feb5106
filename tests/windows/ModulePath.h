#pragma once

#include <string>

// Where the built module lies, as Windows sees it: the DLL inside the bundle,
// Brasko.vst3/Contents/x86_64-win/Brasko.vst3. The environment variable
// BRASKO_VST3_BUNDLE (a Windows path of the bundle folder) takes precedence
// over the build tree's bundle, which Wine reaches through drive Z:.
std::wstring moduleBundlePath();
std::wstring moduleDllPath();
