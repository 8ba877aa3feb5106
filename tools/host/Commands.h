#pragma once

#include "tools/host/Arguments.h"

namespace brasko::host
{
// Prints what a DAW learns of a bundle: identity, buses, parameters, latency.
int runInfo (const Arguments& args);

// Renders a WAV file (or a generated test programme) through the plug-in.
int runRender (const Arguments& args);

// Opens the plug-in's window, plays audio through it and writes a PNG of it.
int runSnapshot (const Arguments& args);

// Prints a message to stderr and returns the failure exit code.
int fail (const juce::String& message);
} // namespace brasko::host
