#include "engine/Glue.h"
#include "tests/engine/StageFixture.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
TEST (GlueAmount, ThresholdAndLimitFollowTheAmount)
{
    struct Case { float o, thresholdDb, maxReductionDb, idleGain; };
    const Case cases[] {
        { 0.5f, -24.0f, 1.5f, 1.0901845f },  // heat 0: +0.75 dB without reduction
        { 0.75f, -27.0f, 2.25f, 1.1382823f },
        { 1.0f, -30.0f, 3.0f, 1.1885022f },  // heat 100: +1.5 dB without reduction
    };

    for (const auto& c : cases)
    {
        auto dsp = stagefixture::makePreparedState();
        auto amount = computeGlueAmount (*dsp, c.o);
        EXPECT_FLOAT_EQ (amount.thresholdDb, c.thresholdDb) << c.o;
        EXPECT_FLOAT_EQ (amount.maxReductionDb, c.maxReductionDb) << c.o;

        // Quiet signal: no reduction, only the fixed makeup of half the limit.
        for (int i = 0; i < 100; ++i)
            EXPECT_NEAR (processGlue (*dsp, amount, 0.001f, -0.001f), c.idleGain, 2.0e-6f) << c.o;
        EXPECT_EQ (dsp->glueReductionDb, 0.0f);
    }
}

TEST (GlueTarget, KneeEdgesRatioAndTanhBound)
{
    auto dsp = stagefixture::makePreparedState();
    const GlueAmount full { -30.0f, 3.0f };

    // over = level - threshold; the reference is tanh (r / E) * E in double.
    auto reference = [] (double over)
    {
        const double r = over >= 3.0 ? 0.5 * over : 0.5 * (over + 3.0) * (over + 3.0) / 12.0;
        return std::tanh (r / 3.0) * 3.0;
    };

    struct Case { float over; double expected; };
    const Case cases[] {
        { -40.0f, 0.0 },
        { -3.0f, 0.0 },                      // lower knee edge: nothing yet
        { -2.5f, reference (-2.5) },
        { 0.0f, reference (0.0) },           // centre of the knee: 0.375 dB before the bound
        { 2.9f, reference (2.9) },
        { 3.0f, std::tanh (0.5) * 3.0 },     // upper edge takes the straight branch, r = 1.5
        { 6.0f, 2.2847824 },
        { 10.0f, 2.7933288 },
        { 60.0f, 3.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (glueTargetReductionDb (*dsp, full, -30.0f + c.over), c.expected, 2.0e-5) << c.over;

    // The knee joins the straight line without a step.
    EXPECT_NEAR (glueTargetReductionDb (*dsp, full, -27.0001f), glueTargetReductionDb (*dsp, full, -27.0f), 1.0e-4f);

    // No limit, no reduction.
    EXPECT_EQ (glueTargetReductionDb (*dsp, { -30.0f, 0.0001f }, 0.0f), 0.0f);
    EXPECT_EQ (glueTargetReductionDb (*dsp, { -30.0f, 0.0f }, 0.0f), 0.0f);
}

TEST (GluePeakHold, HoldsThenDecaysNeverBelowTheCurrentPeak)
{
    auto dsp = stagefixture::makePreparedState();
    auto amount = computeGlueAmount (*dsp, 1.0f);

    processGlue (*dsp, amount, 0.0f, -0.5f); // one-channel spike still drives the link
    EXPECT_EQ (dsp->peakHold, 0.5f);

    for (int i = 0; i < stagefixture::peakHoldSamples48k; ++i)
    {
        processGlue (*dsp, amount, 0.01f, 0.0f);
        ASSERT_EQ (dsp->peakHold, 0.5f) << "held sample " << i;
    }

    processGlue (*dsp, amount, 0.01f, 0.0f);
    EXPECT_EQ (dsp->peakHold, 0.5f * dsp->peakDecayCoeff);

    // A 10 ms decay per step, stopping at the current peak.
    for (int i = 0; i < 3840; ++i)
        processGlue (*dsp, amount, 0.01f, 0.0f);
    EXPECT_NEAR (dsp->peakHold / 0.5f, std::exp (-1.0f), 1.0e-3f);

    for (int i = 0; i < 384000; ++i)
        processGlue (*dsp, amount, 0.01f, 0.0f);
    EXPECT_EQ (dsp->peakHold, 0.01f);

    // A peak equal to the held one restarts the hold.
    dsp->peakHoldCounter = 3;
    processGlue (*dsp, amount, -0.01f, 0.0f);
    EXPECT_EQ (dsp->peakHoldCounter, stagefixture::peakHoldSamples48k);
}

TEST (GlueSmoothing, RisesWithEightyMillisecondsFallsWithTen)
{
    auto dsp = stagefixture::makePreparedState();
    auto amount = computeGlueAmount (*dsp, 1.0f);
    const float level = 0.1f; // -20 dBFS: 10 dB over a -30 dB threshold
    const float target = glueTargetReductionDb (*dsp, amount, gainToDecibels (level));

    for (int i = 0; i < 30720; ++i) // 80 ms
        processGlue (*dsp, amount, level, level);
    EXPECT_NEAR (dsp->glueReductionDb / target, 1.0f - std::exp (-1.0f), 1.0e-3f);

    // In single precision the one-pole settles within a few thousandths of a dB.
    for (int i = 0; i < 384000; ++i)
        processGlue (*dsp, amount, level, -level);
    EXPECT_NEAR (dsp->glueReductionDb, target, 5.0e-3f);
    EXPECT_LT (dsp->glueReductionDb, amount.maxReductionDb);

    // Silence: the 20 ms hold and the peak's decay down to the knee come first,
    // then the reduction falls by 1/e every 10 ms.
    float g = 0.0f;
    int samplesToKnee = 0;
    while (glueTargetReductionDb (*dsp, amount, gainToDecibels (std::max (dsp->peakHold, 1.0e-9f))) > 0.0f)
    {
        g = processGlue (*dsp, amount, 0.0f, 0.0f);
        ++samplesToKnee;
    }
    EXPECT_GT (samplesToKnee, stagefixture::peakHoldSamples48k);
    EXPECT_LT (samplesToKnee, stagefixture::peakHoldSamples48k + 384 * 80);

    const float atKnee = dsp->glueReductionDb;
    for (int i = 0; i < 3840; ++i)
        g = processGlue (*dsp, amount, 0.0f, 0.0f);
    EXPECT_NEAR (dsp->glueReductionDb / atKnee, std::exp (-1.0f), 1.0e-3f);

    for (int i = 0; i < 384000; ++i)
        g = processGlue (*dsp, amount, 0.0f, 0.0f);
    EXPECT_NEAR (g, 1.1885022f, 1.0e-6f);
}

TEST (GlueGain, CarriesReductionAndStaysBelowTheLargestLimit)
{
    auto dsp = stagefixture::makePreparedState();
    auto full = computeGlueAmount (*dsp, 1.0f);
    auto idle = computeGlueAmount (*dsp, 0.5f);

    // Far over the threshold: the reduction approaches but never reaches 3 dB.
    float g = 0.0f;
    for (int i = 0; i < 384000; ++i)
        g = processGlue (*dsp, full, 8.0f, 8.0f);
    EXPECT_LT (dsp->glueReductionDb, 3.0f);
    EXPECT_GT (dsp->glueReductionDb, 2.99f);
    EXPECT_NEAR (g, decibelsToGain (1.5f - dsp->glueReductionDb), 1.0e-6f);

    // The limit drops to 1.5 dB: the reduction exceeds it briefly while it
    // falls, always staying below 3 dB.
    float largest = 0.0f;
    for (int i = 0; i < 384; ++i)
    {
        g = processGlue (*dsp, idle, 8.0f, 8.0f);
        largest = std::max (largest, dsp->glueReductionDb);
    }
    EXPECT_GT (dsp->glueReductionDb, 1.5f);
    EXPECT_LT (largest, 3.0f);
    EXPECT_LT (g, decibelsToGain (0.75f));

    for (int i = 0; i < 384000; ++i)
        processGlue (*dsp, idle, 8.0f, 8.0f);
    EXPECT_NEAR (dsp->glueReductionDb, 1.5f, 1.0e-3f);
}
TEST (GlueGain, CachedTargetGivesTheSameResultsAsWorkingItOutEverySample)
{
    // A plain per-sample evaluation of the detector against the stage, bit for
    // bit, through bursts, holds, decays, silence and changes of the amount.
    auto dsp = stagefixture::makePreparedState();
    auto reference = stagefixture::makePreparedState();
    std::mt19937 random (7);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);

    GlueAmount amount;
    for (int n = 0; n < 200000; ++n)
    {
        if (n % 25000 == 0)
            amount = computeGlueAmount (*dsp, 0.5f + (float) (n / 25000) * 0.0625f);

        const float level = (n / 9000) % 3 == 0 ? 0.0f : ((n / 9000) % 3 == 1 ? 0.05f : 0.9f);
        const float left = uniform (random) * level, right = uniform (random) * level * 0.5f;

        const float g = processGlue (*dsp, amount, left, right);

        auto& r = *reference;
        const float peak = std::max (std::abs (left), std::abs (right));
        if (peak >= r.peakHold)
        {
            r.peakHold = peak;
            r.peakHoldCounter = r.peakHoldSamples;
        }
        else if (r.peakHoldCounter > 0)
            --r.peakHoldCounter;
        else
            r.peakHold = std::max (r.peakHold * r.peakDecayCoeff, peak);

        const float target = glueTargetReductionDb (r, amount, std::log (std::max (r.peakHold, 1.0e-9f)) * 8.685889f);
        const float coeff = target > r.glueReductionDb ? r.glueAttackCoeff : r.glueReleaseCoeff;
        r.glueReductionDb = (r.glueReductionDb - target) * coeff + target;
        const float expected = std::exp ((amount.maxReductionDb * 0.5f - r.glueReductionDb) * 0.115129255f);

        ASSERT_EQ (dsp->peakHold, r.peakHold) << n;
        ASSERT_EQ (dsp->glueReductionDb, r.glueReductionDb) << n;
        ASSERT_EQ (g, expected) << n;
    }
}
} // namespace
