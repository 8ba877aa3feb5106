#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The built module as JUCE's VST3 host on Windows addresses it: the DLL
// inside the bundle.
juce::String hostedModulePath();

// Loads the built module through juce::VST3PluginFormat, as a DAW does; null
// (and a failed test) if it cannot.
std::unique_ptr<juce::AudioPluginInstance> loadHostedModule (double sampleRate = 48000.0, int blockSize = 512);

// Whether every sample of a buffer is a finite number.
bool allFinite (const juce::AudioBuffer<float>& buffer);
