#include "engine/Limiter.h"
#include "tests/engine/StageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

namespace
{
struct LimiterFixture
{
    explicit LimiterFixture (int window = stagefixture::window48k) { stagefixture::prepareLimiter (limiter, window); }

    // Feeds one pair; returns the processed left sample and stores the right one.
    float step (float left, float right = 0.0f)
    {
        processLimiter (limiter, left, right);
        lastRight = right;
        return left;
    }

    LookaheadLimiter limiter;
    float lastRight = 0.0f;
};

TEST (Limiter, LevelsSitTwoDecibelsApart)
{
    LimiterFixture f;
    EXPECT_NEAR (f.limiter.ceiling, 0.9660509f, 1.0e-7f);
    EXPECT_NEAR (f.limiter.threshold, 1.2161860f, 1.0e-7f);
}

TEST (Limiter, BelowThresholdOnlyDelaysAndClips)
{
    // Every window the usual host rates give; the output is the input W samples
    // late, untouched up to the ceiling and clipped between ceiling and threshold.
    for (int window : { 354, 356, 360, 384, 706, 1022 })
    {
        LimiterFixture f (window);
        std::mt19937 random (1234);
        std::uniform_real_distribution<float> level (-1.2f, 1.2f);
        std::vector<float> left, right;

        for (int n = 0; n < 5000; ++n)
        {
            left.push_back (level (random));
            right.push_back (n % 7 == 0 ? -1.2161860f : level (random) * 0.5f);

            const float outLeft = f.step (left.back(), right.back());
            const float outRight = f.lastRight;
            const float ceiling = f.limiter.ceiling;

            if (n < window)
            {
                ASSERT_EQ (outLeft, 0.0f);
                ASSERT_EQ (outRight, 0.0f);
                continue;
            }

            ASSERT_EQ (outLeft, std::clamp (left[(size_t) (n - window)], -ceiling, ceiling)) << window << " / " << n;
            ASSERT_EQ (outRight, std::clamp (right[(size_t) (n - window)], -ceiling, ceiling)) << window << " / " << n;
            ASSERT_EQ (f.limiter.gainDb, 0.0f);
        }

        EXPECT_EQ (f.limiter.minSum, (double) window);
    }
}

TEST (Limiter, SpikeLeavesTheDelayAtItsRequiredGain)
{
    LimiterFixture f;
    const int window = stagefixture::window48k;
    const float quiet = 0.1f;
    const float spike = 2.0f * f.limiter.threshold; // 2.432372, needs a gain of 0.5
    ASSERT_NEAR (spike, 2.432372f, 1.0e-6f);

    const int spikeAt = 2000;
    std::vector<float> outLeft, outRight, gains;

    for (int n = 0; n < spikeAt + 2 * window + 384000; ++n)
    {
        outLeft.push_back (f.step (n == spikeAt ? spike : quiet, quiet));
        outRight.push_back (f.lastRight);
        gains.push_back (decibelsToGain (f.limiter.gainDb));
    }

    // The spike leaves W samples later at half gain, 1.216186, and is clipped.
    const auto exit = (size_t) (spikeAt + window);
    EXPECT_NEAR (gains[exit], 0.5f, 1.0e-6f);
    EXPECT_NEAR (outRight[exit], quiet * 0.5f, 1.0e-7f);
    EXPECT_EQ (outLeft[exit], f.limiter.ceiling);

    // Before it the gain falls linearly over the W samples: the sample k ahead of
    // the spike sees W - k + 1 halved minima among W.
    for (int k = 1; k <= window; ++k)
    {
        const double expected = 1.0 - 0.5 * (window - k + 1) / window;
        ASSERT_NEAR (outLeft[exit - (size_t) k], quiet * expected, quiet * 2.0e-6) << k;
    }
    EXPECT_EQ (outLeft[exit - (size_t) window - 1], quiet);

    // After it the gain recovers slowly through the 150 ms release.
    EXPECT_NEAR (gains[exit + 1], 0.5f, 1.0e-3f);
    for (size_t n = exit + 1; n < gains.size(); ++n)
        ASSERT_GE (gains[n], gains[n - 1]) << n;
    EXPECT_NEAR (gains[exit + 57600], std::pow (0.5f, std::exp (-1.0f)), 0.02f);
    EXPECT_GT (gains.back(), 0.999f);
}

TEST (Limiter, NegativeSpikeClipsToMinusCeiling)
{
    LimiterFixture f;
    float out = 0.0f;
    for (int n = 0; n <= stagefixture::window48k; ++n)
        out = f.step (0.0f, n == 0 ? -5.0f : 0.0f);

    EXPECT_EQ (f.lastRight, -f.limiter.ceiling);
    EXPECT_EQ (out, 0.0f);
    EXPECT_NEAR (decibelsToGain (f.limiter.gainDb), f.limiter.threshold / 5.0f, 1.0e-6f);
}

TEST (Limiter, EqualGainsKeepOnlyTheNewestPosition)
{
    LimiterFixture f;
    for (int n = 0; n < 3; ++n)
        f.step (2.0f);

    ASSERT_EQ ((f.limiter.queueTail - f.limiter.queueHead) & LookaheadLimiter::ringMask, 1);
    EXPECT_EQ (f.limiter.minQueue[f.limiter.queueHead], 2);
}

// Random bursts, then a long fading overload (every required gain larger than
// the one before, so the queue fills to W + 1 entries), against a plain
// recomputation over the ring, through many wraps: the queue stays monotonic
// and within W + 1, the windowed minimum covers positions w - W .. w, the
// running sum holds the last W minima, and every sample leaves the delay with
// at most the gain it required.
void checkAgainstBruteForce (int window)
{
    LimiterFixture f (window);
    std::mt19937 random (99);
    std::uniform_real_distribution<float> uniform (0.0f, 1.0f);

    std::vector<float> required, minima;
    float burst = 0.0f;
    int largestQueue = 0;

    for (int n = 0; n < 20000; ++n)
    {
        if (uniform (random) < 0.01f)
            burst = uniform (random) * 8.0f;
        float x = uniform (random) < 0.3f ? burst : 0.1f;
        if (n >= 12000 && n < 16000)
            x = 8.0f - (float) (n - 12000) * 0.001f;
        required.push_back (x > f.limiter.threshold ? f.limiter.threshold / x : 1.0f);

        f.step (x, -0.5f * x);

        const auto& l = f.limiter;
        const int size = (l.queueTail - l.queueHead) & LookaheadLimiter::ringMask;
        ASSERT_GE (size, 1);
        ASSERT_LE (size, window + 1);
        largestQueue = std::max (largestQueue, size);

        for (int i = 1; i < size; ++i)
        {
            const int a = l.minQueue[(l.queueHead + i - 1) & LookaheadLimiter::ringMask];
            const int b = l.minQueue[(l.queueHead + i) & LookaheadLimiter::ringMask];
            ASSERT_LT (l.gainRing[a], l.gainRing[b]) << n;
        }

        const auto from = (size_t) std::max (0, n - window);
        float expectedMin = *std::min_element (required.begin() + (std::ptrdiff_t) from, required.end());
        if (n < window)
            expectedMin = std::min (expectedMin, 1.0f); // the prepared ring entries
        minima.push_back (expectedMin);
        ASSERT_EQ (l.minRing[n & LookaheadLimiter::ringMask], expectedMin) << n;

        double sum = 0.0;
        for (int i = n - window + 1; i <= n; ++i)
            sum += i < 0 ? 1.0 : minima[(size_t) i];
        ASSERT_NEAR (l.minSum, sum, 1.0e-4) << n; // differences are taken in single precision

        if (n >= window)
        {
            ASSERT_LE (decibelsToGain (l.gainDb), required[(size_t) (n - window)] * 1.00001f) << n;
        }
    }

    EXPECT_EQ (largestQueue, window + 1);
}

TEST (Limiter, SlidingMinimumAndAverageMatchABruteForceReference)
{
    // A usual window and the largest the rings hold.
    for (int window : { 360, 1022 })
    {
        SCOPED_TRACE (window);
        checkAgainstBruteForce (window);
    }
}

TEST (Alignment, DelaysByTheAlignmentAmount)
{
    for (int delay : { 0, 2, 6, 15 })
    {
        DspState dsp;
        dsp.alignDelay = delay;

        for (int n = 0; n < 100; ++n)
        {
            float left = (float) (n + 1), right = -(float) (n + 1);
            processAlignment (dsp, left, right);

            const float expected = n < delay ? 0.0f : (float) (n - delay + 1);
            ASSERT_EQ (left, expected) << delay << " / " << n;
            ASSERT_EQ (right, -expected) << delay << " / " << n;
        }
    }
}
} // namespace
