/*
 * Loads the built module through JUCE's VST3 host the way a DAW does, and reports each failure to
 * GoogleTest with ADD_FAILURE, so the test is marked failed but keeps running and callers must
 * check for a null instance.
 */
#include "HostedModule.h"
#include "ModulePath.h"

#include <gtest/gtest.h>

#include <cmath>

juce::String hostedModulePath()
{
    // Converts the path from moduleDllPath through its C string into a juce::String.
    return juce::String (moduleDllPath().c_str());
}

std::unique_ptr<juce::AudioPluginInstance> loadHostedModule (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, hostedModulePath());

    if (descriptions.isEmpty())
    {
        ADD_FAILURE() << "no audio component in " << hostedModulePath();
        // An empty pointer; the failure is already recorded, so callers only need to stop.
        return {};
    }

    juce::String error;
    // Only the first description is used, and the rate and block size are handed to the new
    // instance.
    auto instance = format.createInstanceFromDescription (*descriptions.getFirst(), sampleRate, blockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << "no instance: " << error;

    return instance;
}

// Stops at the first NaN or infinity; a buffer without channels or samples counts as finite.
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}
