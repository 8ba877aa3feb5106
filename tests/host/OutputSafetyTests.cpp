// What reaches the user's speakers through the built module: never more than
// the -0.3 dBFS ceiling, and no lasting damage from one bad input sample.

#include "HostTestSupport.h"
#include "tests/SignalComparison.h"
#include "tools/hosting/OfflineRender.h"

#include <limits>

namespace brasko::host::test
{
namespace
{
constexpr float ceiling = 0.96605086f;

// Generates n samples of the same signal on both channels.
template <typename Generator>
juce::AudioBuffer<float> makeStereo (int n, Generator&& sampleAt)
{
    juce::AudioBuffer<float> buffer (2, n);

    for (int i = 0; i < n; ++i)
    {
        const auto [left, right] = sampleAt (i);
        buffer.setSample (0, i, left);
        buffer.setSample (1, i, right);
    }

    return buffer;
}

juce::AudioBuffer<float> noise (int n, float level, int seed)
{
    juce::Random random (seed);
    return makeStereo (n, [&] (int) { return std::pair { level * (random.nextFloat() * 2.0f - 1.0f), level * (random.nextFloat() * 2.0f - 1.0f) }; });
}

juce::AudioBuffer<float> square (int n, double rate, double frequency, float level)
{
    return makeStereo (n, [=] (int i)
    {
        const float x = std::fmod (i * frequency / rate, 1.0) < 0.5 ? level : -level;
        return std::pair { x, x };
    });
}

juce::AudioBuffer<float> sine (int n, double rate, double frequency, float level)
{
    return makeStereo (n, [=] (int i)
    {
        const auto x = level * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate));
        return std::pair { x, x };
    });
}

float peakOf (const juce::AudioBuffer<float>& buffer)
{
    return juce::jmax (buffer.getMagnitude (0, 0, buffer.getNumSamples()), buffer.getMagnitude (1, 0, buffer.getNumSamples()));
}

// One channel of two renders over a stretch.
SignalComparison compareChannel (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel, int start, int length)
{
    return compareSignals (a.getReadPointer (channel, start), b.getReadPointer (channel, start), static_cast<size_t> (length));
}
} // namespace

// Full-scale and +24 dB noise, DC and square waves at each oversampling
// order: the down-sampling filter overshoots the oversampled clip, yet no
// sample the host receives leaves +-ceiling, and the loud ones reach it.
TEST (HostedOutput, NoSampleLeavesTheCeilingAtAnyOrder)
{
    for (const double rate : { 48000.0, 96000.0, 192000.0 })
    {
        const int n = static_cast<int> (rate / 2);
        const std::pair<const char*, juce::AudioBuffer<float>> signals[] {
            { "noise at 0 dBFS", noise (n, 1.0f, 1) },
            { "noise at +24 dB", noise (n, 15.85f, 2) },
            { "DC at 0 dBFS", makeStereo (n, [] (int) { return std::pair { 1.0f, 1.0f }; }) },
            { "1 kHz square at -6 dBFS", square (n, rate, 1000.0, 0.5f) },
            { "1 kHz square at +12 dB", square (n, rate, 1000.0, 3.98f) },
        };

        auto hosted = loadBuiltPlugin (rate, 512);
        ASSERT_NE (hosted.instance, nullptr);
        float loudest = 0.0f;

        for (const auto* heat : { "0", "100" })
        {
            setParameterFromText (heatParameter (*hosted.instance), heat);

            for (const auto& [name, input] : signals)
            {
                const auto result = renderOffline (*hosted.instance, input, rate, 512);
                ASSERT_TRUE (allFinite (result.output));
                const float peak = peakOf (result.output);
                EXPECT_LE (peak, ceiling) << name << " at " << rate << " Hz, heat " << heat;
                loudest = juce::jmax (loudest, peak);
            }
        }

        EXPECT_EQ (loudest, ceiling) << rate;
    }
}

// One NaN or infinity on the left channel of a -12 dBFS sine, against a clean
// twin render at the same heat: it is silence to the chain, so a second later
// the output equals the twin's, and no DC is left behind. Huge finite samples
// have their own tests (AbsurdInputTests.cpp).
TEST (HostedOutput, OneBadInputSampleLeavesNoLastingDamage)
{
    constexpr double rate = 48000.0;
    constexpr int badAt = 12000;
    constexpr int window = 4800;

    struct BadSample { const char* name; float value; double compareAfterSeconds; };
    const BadSample badSamples[] {
        { "NaN", std::numeric_limits<float>::quiet_NaN(), 1.0 },
        { "+Inf", std::numeric_limits<float>::infinity(), 1.0 },
        { "-Inf", -std::numeric_limits<float>::infinity(), 1.0 },
    };

    auto hosted = loadBuiltPlugin (rate, 512);
    ASSERT_NE (hosted.instance, nullptr);

    for (const auto* heat : { "0", "50", "100" })
    {
        setParameterFromText (heatParameter (*hosted.instance), heat);
        // The compared stretch ends a window before the programme does: the
        // output's last samples feel the programme's end through the linear-phase
        // resampling filters and the look-ahead.
        const auto clean = sine (badAt + static_cast<int> (1.0 * rate) + 2 * window, rate, 997.0, 0.25f);
        const auto twin = renderOffline (*hosted.instance, clean, rate, 512).output;

        for (const auto& bad : badSamples)
        {
            SCOPED_TRACE (juce::String (bad.name) + " at heat " + heat);
            const int start = badAt + static_cast<int> (bad.compareAfterSeconds * rate);
            juce::AudioBuffer<float> dirty (2, start + 2 * window);
            dirty.copyFrom (0, 0, clean, 0, 0, dirty.getNumSamples());
            dirty.copyFrom (1, 0, clean, 1, 0, dirty.getNumSamples());
            dirty.setSample (0, badAt, bad.value);

            const auto output = renderOffline (*hosted.instance, dirty, rate, 512).output;
            ASSERT_TRUE (allFinite (output));
            EXPECT_LE (peakOf (output), ceiling);

            const auto left = compareChannel (output, twin, 0, start, window);
            const auto right = compareChannel (output, twin, 1, start, window);
            EXPECT_NEAR (left.mean, 0.0, 0.01) << "no DC is held";
            EXPECT_LE (left.largestDifference, 1.0e-3);
            EXPECT_LE (right.largestDifference, 1.0e-3);

            std::printf ("%-6s heat %3s: %.1f s later, difference to the twin %.3g / %.3g, correlation %.6f / %.6f\n",
                         bad.name, heat, bad.compareAfterSeconds, (double) left.largestDifference,
                         (double) right.largestDifference, left.correlation, right.correlation);
        }
    }
}
} // namespace brasko::host::test
