#include "HostTestSupport.h"
#include "tools/hosting/AudioMeasures.h"
#include "tools/hosting/OfflineRender.h"
#include "tools/hosting/TestSignal.h"

namespace brasko::host::test
{
namespace
{
struct RateAndBlock
{
    double sampleRate;
    int blockSize;
    int latency;
};

// Up to 768 kHz, where the latency reaches its largest value.
constexpr RateAndBlock settingsTable[] { { 44100.0, 64, 110 }, { 48000.0, 512, 113 }, { 96000.0, 1000, 156 },
                                         { 352800.0, 512, 402 }, { 384000.0, 1024, 433 }, { 768000.0, 512, 560 } };
} // namespace

// With "Bypass" on the module passes the input through, delayed by exactly the
// latency it reports: after the host's latency compensation the render equals
// the input sample for sample.
TEST (HostedRender, BypassedStereoRenderEqualsTheInputAfterLatencyCompensation)
{
    for (const auto& s : settingsTable)
    {
        auto hosted = loadBuiltPlugin (s.sampleRate, s.blockSize);
        ASSERT_NE (hosted.instance, nullptr);
        setParameterFromText (heatParameter (*hosted.instance), "80");
        bypassParameter (*hosted.instance).setValueNotifyingHost (1.0f);

        const auto input = makeTestSignal (s.sampleRate, 0.5);
        const auto result = renderOffline (*hosted.instance, input, s.sampleRate, s.blockSize);
        ASSERT_TRUE (result.layoutAccepted);
        ASSERT_EQ (result.output.getNumChannels(), 2);
        ASSERT_EQ (result.output.getNumSamples(), input.getNumSamples());
        EXPECT_EQ (result.latencySamples, s.latency);

        float largestError = 0.0f;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                largestError = juce::jmax (largestError, std::abs (result.output.getSample (ch, i) - input.getSample (ch, i)));

        EXPECT_EQ (largestError, 0.0f) << s.sampleRate << " Hz, block " << s.blockSize;
    }
}

// Mono input is covered in BusTests.
TEST (HostedRender, ProcessedStereoRenderIsFiniteWhateverTheHeat)
{
    for (const auto* heat : { "0", "60", "100" })
    {
        auto hosted = loadBuiltPlugin();
        ASSERT_NE (hosted.instance, nullptr);
        setParameterFromText (heatParameter (*hosted.instance), heat);

        const auto input = makeTestSignal (48000.0, 0.5);
        const auto result = renderOffline (*hosted.instance, input, 48000.0, 480);
        ASSERT_TRUE (result.layoutAccepted);
        EXPECT_EQ (result.output.getNumChannels(), 2);
        EXPECT_EQ (result.output.getNumSamples(), input.getNumSamples());
        EXPECT_TRUE (allFinite (result.output)) << "heat " << heat;
    }
}

TEST (AudioMeasures, KnownSignalsGiveKnownFigures)
{
    const double rate = 48000.0;
    juce::AudioBuffer<float> sine (2, static_cast<int> (rate * 3));

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < sine.getNumSamples(); ++i)
            sine.setSample (ch, i, 0.5f * std::sin (juce::MathConstants<float>::twoPi * 997.0f * static_cast<float> (i / rate)));

    // A 997 Hz sine at -6.02 dBFS peak in both channels reads about -6.0 LUFS
    // on a BS.1770 meter (-3.01 dB RMS per channel, +3.01 for two channels,
    // K-weighting near 0 dB at 1 kHz, -0.691 offset, +0.69 shelf gain).
    EXPECT_NEAR (samplePeakDbfs (sine), -6.02f, 0.01f);
    EXPECT_NEAR (integratedLoudness (sine, rate), -6.02, 0.15);

    auto quieter = sine;
    quieter.applyGain (0, sine.getNumSamples() / 2, sine.getNumSamples() / 2, 0.5f);
    quieter.applyGain (1, sine.getNumSamples() / 2, sine.getNumSamples() / 2, 0.5f);
    EXPECT_NEAR (largestLevelDropDb (sine, quieter, rate), 6.02f, 0.01f);
    EXPECT_EQ (largestLevelDropDb (quieter, sine, rate), 0.0f) << "a louder output is no reduction";

    juce::AudioBuffer<float> silence (2, static_cast<int> (rate));
    silence.clear();
    EXPECT_TRUE (std::isinf (integratedLoudness (silence, rate)));
    EXPECT_EQ (largestLevelDropDb (silence, silence, rate), 0.0f);
}
} // namespace brasko::host::test
