#pragma once

#include "tools/hosting/HostedPlugin.h"

#include <gtest/gtest.h>

namespace brasko::host::test
{
// The bundle this build produced, or $BRASKO_VST3_BUNDLE, so that the figures
// the tests print can be taken from two builds in one sitting.
juce::File builtBundle();

// Loads the built bundle at 48 kHz with 512-sample blocks; fails the test if it cannot.
HostedPlugin loadBuiltPlugin (double sampleRate = 48000.0, int blockSize = 512);

// The hosted "Heat" and "Bypass" parameters, by position.
juce::AudioProcessorParameter& heatParameter (juce::AudioPluginInstance& plugin);
juce::AudioProcessorParameter& bypassParameter (juce::AudioPluginInstance& plugin);

// Whether every sample of a buffer is a finite number.
bool allFinite (const juce::AudioBuffer<float>& buffer);
} // namespace brasko::host::test
