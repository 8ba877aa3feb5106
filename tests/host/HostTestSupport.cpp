/*
 * Finds the VST3 bundle under test, loads it at a chosen rate and block size, picks out the two
 * hosted parameters by position, and checks a buffer for non-finite samples.
 */
#include "HostTestSupport.h"

#include <cmath>
#include <cstdlib>

namespace brasko::host::test
{
juce::File builtBundle()
{
    // A set but empty variable counts as unset, so the build-time path is used.
    if (const auto* other = std::getenv ("BRASKO_VST3_BUNDLE"); other != nullptr && *other != 0)
        return juce::File (other);

    return juce::File (BRASKO_VST3_BUNDLE_PATH);
}

HostedPlugin loadBuiltPlugin (double sampleRate, int blockSize)
{
    juce::String error;
    auto hosted = loadPlugin (builtBundle(), sampleRate, blockSize, error);
    // EXPECT rather than ASSERT keeps the test running, so each caller checks the instance itself
    // before using it.
    EXPECT_NE (hosted.instance, nullptr) << error;
    return hosted;
}

juce::AudioProcessorParameter& heatParameter (juce::AudioPluginInstance& plugin)
{
    // Relies on the order Heat, then Bypass, which the HostedParameters fixture checks.
    return *plugin.getParameters()[0];
}

juce::AudioProcessorParameter& bypassParameter (juce::AudioPluginInstance& plugin)
{
    return *plugin.getParameters()[1];
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;

    return true;
}
} // namespace brasko::host::test
