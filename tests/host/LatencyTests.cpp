// JUCE's VST3 host sets up the rate, reads the module's latency and only then
// activates the module (VST3PluginInstance::prepareToPlay). Hosts built on it
// compensate by what it read, and an offline one runs no message loop that
// could bring a later correction. The value it reads must be that of the new
// rate at once, for a fresh instance and for one that last ran at another rate.

#include "HostTestSupport.h"
#include "tools/hosting/OfflineRender.h"

#include <algorithm>
#include <cmath>

namespace brasko::host::test
{
namespace
{
struct RateLatency
{
    double rate;
    int latency;
};

constexpr RateLatency rates[] {
    { 44100.0, 110 }, { 48000.0, 113 }, { 96000.0, 156 }, { 192000.0, 241 }, { 352800.0, 402 },
};

constexpr int blockSize = 512;

int indexOfPeak (const juce::AudioBuffer<float>& buffer, int channel)
{
    const auto* samples = buffer.getReadPointer (channel);
    return static_cast<int> (std::max_element (samples, samples + buffer.getNumSamples(),
                                               [] (float a, float b) { return std::abs (a) < std::abs (b); })
                             - samples);
}
} // namespace

TEST (HostedLatency, JucesHostReadsTheLatencyOfTheNewRateAtOnce)
{
    for (const auto& r : rates)
    {
        SCOPED_TRACE ("fresh instance at " + juce::String (r.rate).toStdString() + " Hz");
        auto hosted = loadBuiltPlugin (r.rate, blockSize);
        ASSERT_NE (hosted.instance, nullptr);
        hosted.instance->prepareToPlay (r.rate, blockSize);
        EXPECT_EQ (hosted.instance->getLatencySamples(), r.latency);
        hosted.instance->releaseResources();
    }

    auto hosted = loadBuiltPlugin (44100.0, blockSize);
    ASSERT_NE (hosted.instance, nullptr);

    for (const auto& r : { rates[0], rates[3], rates[1], rates[4], rates[2], rates[0] })
    {
        SCOPED_TRACE ("one instance moved to " + juce::String (r.rate).toStdString() + " Hz");
        hosted.instance->prepareToPlay (r.rate, blockSize);
        EXPECT_EQ (hosted.instance->getLatencySamples(), r.latency);
        hosted.instance->releaseResources();
    }
}

// A click through the processed chain comes out where it went in, after the
// compensation a host makes from the latency it read on preparing: for a fresh
// instance and for one that first ran at 44.1 kHz, with no warm-up call.
TEST (HostedLatency, ARenderAt96kHzLinesUpWithItsInput)
{
    constexpr double rate = 96000.0;
    constexpr int clickAt = 4800;
    juce::AudioBuffer<float> input (2, static_cast<int> (rate / 2));
    input.clear();
    input.setSample (0, clickAt, 0.25f);
    input.setSample (1, clickAt, 0.25f);

    for (const bool ranAt44k : { false, true })
    {
        SCOPED_TRACE (ranAt44k ? "after a run at 44.1 kHz" : "fresh instance");
        auto hosted = loadBuiltPlugin (rate, blockSize);
        ASSERT_NE (hosted.instance, nullptr);

        if (ranAt44k)
        {
            juce::AudioBuffer<float> silence (2, 4410);
            silence.clear();
            renderOffline (*hosted.instance, silence, 44100.0, blockSize);
        }

        const auto result = renderOffline (*hosted.instance, input, rate, blockSize);
        EXPECT_EQ (result.latencySamples, 156);
        EXPECT_TRUE (allFinite (result.output));
        EXPECT_EQ (indexOfPeak (result.output, 0), clickAt);
        EXPECT_EQ (indexOfPeak (result.output, 1), clickAt);
    }
}
} // namespace brasko::host::test
