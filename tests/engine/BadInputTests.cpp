// One bad sample from the host, on the left channel of a -12 dBFS sine,
// against a twin processor that gets the clean sine.

#include "ChainTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using chaintest::prepare;
using chaintest::run;
using chaintest::setHeat;
using chaintest::Stereo;

constexpr int blockSize = 512;
constexpr double badAtSeconds = 0.25;
constexpr double windowSeconds = 0.1;

// A NaN or infinity reaches the chain as a 0: a second later nothing of it
// is left. Huge finite samples have their own tests (AbsurdInputTests.cpp).
struct BadSample
{
    const char* name;
    float value;
    double compareAfterSeconds;
};

const BadSample badSamples[] {
    { "NaN", std::numeric_limits<float>::quiet_NaN(), 1.0 },
    { "+Inf", std::numeric_limits<float>::infinity(), 1.0 },
    { "-Inf", -std::numeric_limits<float>::infinity(), 1.0 },
};

Stereo render (double rate, float heat, const Stereo& input)
{
    KelvaneProcessor processor;
    setHeat (processor, heat);
    prepare (processor, rate, blockSize);
    return run (processor, input, blockSize);
}

class BadInputSample : public testing::TestWithParam<double>
{
};

TEST_P (BadInputSample, ChainRecoversAndOutputStaysInsideTheCeiling)
{
    const double rate = GetParam();
    const auto badAt = (size_t) (badAtSeconds * rate);
    const auto window = (size_t) (windowSeconds * rate);
    const float ceiling = 0.96605086f;

    for (const float heat : { 0.0f, 50.0f, 100.0f })
    {
        const auto clean = chaintest::sine ((size_t) ((badAtSeconds + 1.0 + windowSeconds) * rate) + 1, rate, 997.0, 0.25f);
        const auto twin = render (rate, heat, clean);
        Stereo zeroed (badAt + (size_t) (1.0 * rate) + window);
        std::copy (clean.left.begin(), clean.left.begin() + (long) zeroed.size(), zeroed.left.begin());
        std::copy (clean.right.begin(), clean.right.begin() + (long) zeroed.size(), zeroed.right.begin());
        zeroed.left[badAt] = 0.0f;
        const auto silenced = render (rate, heat, zeroed);

        for (const auto& bad : badSamples)
        {
            SCOPED_TRACE (juce::String (bad.name) + " at heat " + juce::String (heat));
            const auto start = badAt + (size_t) (bad.compareAfterSeconds * rate);
            Stereo dirty (start + window);
            std::copy (clean.left.begin(), clean.left.begin() + (long) dirty.size(), dirty.left.begin());
            std::copy (clean.right.begin(), clean.right.begin() + (long) dirty.size(), dirty.right.begin());
            dirty.left[badAt] = bad.value;

            const auto output = render (rate, heat, dirty);
            ASSERT_TRUE (chaintest::allFinite (output));
            EXPECT_LE (chaintest::peak (output), ceiling);

            const auto left = chaintest::compare (output.left, twin.left, start, window);
            const auto right = chaintest::compare (output.right, twin.right, start, window);
            EXPECT_NEAR (left.mean, 0.0, 0.01) << "no DC is held";
            EXPECT_LE (left.largestDifference, 1.0e-3);
            EXPECT_LE (right.largestDifference, 1.0e-3);

            // Exactly what a 0 in its place gives.
            ASSERT_EQ (output.size(), silenced.size());
            EXPECT_EQ (output.left, silenced.left);
            EXPECT_EQ (output.right, silenced.right);
        }
    }
}

// One rate for each oversampling order: 8x, 4x, 2x.
INSTANTIATE_TEST_SUITE_P (EachOversamplingOrder, BadInputSample, testing::Values (48000.0, 96000.0, 192000.0));

// The bypass path passes every finite sample unchanged, delayed by the
// latency; a NaN or infinity leaves it as silence, as from the chain.
TEST (BadInputSample, BypassPassesFiniteSamplesAndSilencesTheRest)
{
    KelvaneProcessor processor;
    prepare (processor, 48000.0, blockSize);
    const auto latency = (size_t) processor.getLatencySamples();

    auto input = chaintest::noise (3000, 1.0f);
    input.left[100] = std::numeric_limits<float>::quiet_NaN();
    input.left[700] = -std::numeric_limits<float>::infinity();
    input.right[1500] = std::numeric_limits<float>::infinity();
    input.right[1600] = 3.4e38f;

    const auto output = run (processor, input, blockSize, true);

    for (size_t i = latency; i < input.size(); ++i)
    {
        const auto expected = [] (float x) { return std::isfinite (x) ? x : 0.0f; };
        ASSERT_EQ (output.left[i], expected (input.left[i - latency])) << i;
        ASSERT_EQ (output.right[i], expected (input.right[i - latency])) << i;
    }
}
} // namespace
