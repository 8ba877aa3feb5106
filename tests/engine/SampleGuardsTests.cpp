#include "engine/SampleGuards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <iterator>
#include <vector>

namespace
{
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float ceiling = 0.96605086f;

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

// NaN, both infinities and a signalling NaN become 0; every finite value,
// the largest, the smallest subnormal and a negative zero included, keeps its
// exact bits.
TEST (SampleGuards, NonFiniteInputBecomesSilence)
{
    struct Case { float in; float out; };
    const Case cases[] {
        { nan, 0.0f }, { -nan, 0.0f }, { std::numeric_limits<float>::signaling_NaN(), 0.0f },
        { inf, 0.0f }, { -inf, 0.0f },
        { 0.25f, 0.25f }, { -0.0f, -0.0f }, { 3.4e38f, 3.4e38f }, { -std::numeric_limits<float>::max(), -std::numeric_limits<float>::max() },
        { std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min() }, { 1.0e30f, 1.0e30f },
    };

    std::vector<float> samples;

    for (const auto& c : cases)
        samples.push_back (c.in);

    replaceNonFiniteSamples (samples.data(), (int) samples.size());

    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_TRUE (sameBits (samples[i], cases[i].out)) << "case " << i << ": " << samples[i];
}

// The chain's input: NaN and the infinities become 0 as above; a finite
// sample beyond +-16 (+24 dBFS) is held there with its sign; everything up
// to the bound keeps its exact bits.
TEST (SampleGuards, InputIsHeldWithinTheBound)
{
    // Written out: every input within +24 dBFS must reach the chain exactly.
    const float bound = 16.0f;
    const float largest = std::numeric_limits<float>::max();

    struct Case { float in; float out; };
    const Case cases[] {
        { nan, 0.0f }, { -nan, 0.0f }, { std::numeric_limits<float>::signaling_NaN(), 0.0f }, { inf, 0.0f }, { -inf, 0.0f },
        { 0.25f, 0.25f }, { -0.0f, -0.0f }, { std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min() },
        { 15.85f, 15.85f }, { -12.5f, -12.5f }, { std::nextafter (bound, 0.0f), std::nextafter (bound, 0.0f) },
        { bound, bound }, { -bound, -bound },
        { std::nextafter (bound, 2000.0f), bound }, { -std::nextafter (bound, 2000.0f), -bound },
        { 50.0f, bound }, { -1000.0f, -bound }, { 1.0e15f, bound }, { 1.0e30f, bound }, { -1.0e37f, -bound },
        { largest, bound }, { -largest, -bound },
    };

    // Several of each so that the vector loop and its scalar tail both see every case.
    std::vector<float> samples;

    for (int copy = 0; copy < 5; ++copy)
        for (const auto& c : cases)
            samples.push_back (c.in);

    boundInputSamples (samples.data(), (int) samples.size());

    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto& c = cases[i % std::size (cases)];
        EXPECT_TRUE (sameBits (samples[i], c.out)) << "sample " << i << ": " << c.in << " gave " << samples[i];
    }
}

// Within the ceiling nothing changes, bit for bit; beyond it the sample sits
// on the ceiling with its sign; a NaN becomes 0. Only NaN and the infinities
// report a failed chain.
TEST (SampleGuards, ClipHoldsTheCeiling)
{
    const float justAbove = std::nextafter (ceiling, 2.0f);
    const float justBelow = std::nextafter (ceiling, 0.0f);

    struct Case { float in; float out; bool finite; };
    const Case cases[] {
        { 0.0f, 0.0f, true }, { -0.0f, -0.0f, true }, { 0.5f, 0.5f, true }, { -0.7f, -0.7f, true },
        { justBelow, justBelow, true }, { ceiling, ceiling, true }, { -ceiling, -ceiling, true },
        { justAbove, ceiling, true }, { -justAbove, -ceiling, true }, { 1.18f, ceiling, true }, { -3.4e38f, -ceiling, true },
        { inf, ceiling, false }, { -inf, -ceiling, false }, { nan, 0.0f, false }, { -nan, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        float sample = c.in;
        EXPECT_EQ (clipToCeiling (&sample, 1, ceiling), c.finite) << c.in;
        EXPECT_TRUE (sameBits (sample, c.out)) << c.in << " gave " << sample;
    }

    // One bad sample anywhere in a run reports the whole run.
    std::vector<float> run (100, 0.25f);
    run[57] = nan;
    EXPECT_FALSE (clipToCeiling (run.data(), (int) run.size(), ceiling));
    EXPECT_EQ (run[57], 0.0f);
    EXPECT_EQ (run[99], 0.25f);
}
} // namespace
