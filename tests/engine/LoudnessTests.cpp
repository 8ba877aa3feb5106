#include "engine/Loudness.h"
#include "tests/engine/StageFixture.h"

#include <gtest/gtest.h>

namespace
{
constexpr int oneSecond = 384000;

float sine (double frequency, int i)
{
    return (float) std::sin (2.0 * M_PI * frequency * i / stagefixture::oversampledRate);
}

// Runs the two taps for a number of samples: the input tap sees `in`, the
// output tap sees `out`; returns the last processed output left sample.
template <typename In, typename Out>
float run (DspState& dsp, int numSamples, int& clock, In in, Out out)
{
    float left = 0.0f;
    for (int n = 0; n < numSamples; ++n, ++clock)
    {
        const float x = in (clock);
        const auto weighted = tapInputLoudness (dsp, x, x);
        left = out (clock);
        float right = left;
        applyLoudnessMatch (dsp, weighted, left, right);
    }
    return left;
}

TEST (LoudnessMatch, BoundsAreMinusTwelveAndPlusFourDecibels)
{
    EXPECT_NEAR (autoGainFloor, 0.2511886f, 1.0e-7f);
    EXPECT_NEAR (autoGainCeiling, 1.5848932f, 1.0e-7f);
}

TEST (LoudnessMatch, SettlesOnTheEnergyRatioWithinBounds)
{
    struct Case { float outputScale; float expected; };
    const Case cases[] {
        { 10.0f, 0.2511886f },                  // 20 dB louder: stops at -12 dB, not 0.1
        { 2.0f, 0.5f },                         // 6 dB louder: matched
        { 1.0f, 1.0f },
        { 0.5f, 1.5848932f },                   // 6 dB quieter: +4 dB bound, not 2
        { 0.31622777f, 1.5848932f },            // 10 dB quieter: +4 dB bound, not 3.16
    };

    for (const auto& c : cases)
    {
        auto dsp = stagefixture::makePreparedState();
        int clock = 0;
        run (*dsp, 10 * oneSecond, clock,
             [] (int i) { return 0.3f * sine (997.0, i); },
             [&] (int i) { return c.outputScale * 0.3f * sine (997.0, i); });

        EXPECT_NEAR (dsp->autoGain, c.expected, c.expected * 1.0e-4f) << c.outputScale;
        EXPECT_GE (dsp->autoGain, autoGainFloor);
        EXPECT_LE (dsp->autoGain, autoGainCeiling);
    }
}

TEST (LoudnessMatch, MovesOverSecondsNotPerBlock)
{
    auto dsp = stagefixture::makePreparedState();
    int clock = 0;
    auto in = [] (int i) { return 0.3f * sine (997.0, i); };
    auto out = [] (int i) { return 0.6f * sine (997.0, i); };

    // Two cascaded 500 ms integrators of the same ratio: after 100 ms both
    // energies have barely started, yet their ratio is already close.
    run (*dsp, oneSecond / 10, clock, in, out);
    const float early = dsp->autoGain;
    EXPECT_GT (dsp->inputEnergy, 0.0);
    EXPECT_LT (dsp->inputEnergy / dsp->inputEnergyFast, 0.2);
    EXPECT_NEAR (early, 0.5f, 0.02f);

    // An output that suddenly matches the input takes seconds to lift the gain.
    auto matched = [] (int i) { return 0.3f * sine (997.0, i); };
    run (*dsp, oneSecond / 10, clock, in, matched);
    EXPECT_LT (dsp->autoGain, 0.6f);
    run (*dsp, 8 * oneSecond, clock, in, matched);
    EXPECT_NEAR (dsp->autoGain, 1.0f, 1.0e-3f);
}

TEST (LoudnessMatch, StartsAtUnityUntilBothEnergiesAreMeasurable)
{
    auto dsp = stagefixture::makePreparedState();
    int clock = 0;

    // A quiet signal: the energies need some samples to pass 1e-14, and until
    // then the output passes with a gain of exactly 1.
    int unitySamples = 0;
    for (; unitySamples < oneSecond; ++unitySamples)
    {
        const float x = 1.0e-3f * sine (997.0, clock);
        const auto weighted = tapInputLoudness (*dsp, x, x);
        float left = 2.0f * x, right = -2.0f * x;
        const float expectedLeft = left, expectedRight = right;
        applyLoudnessMatch (*dsp, weighted, left, right);
        ++clock;

        if (dsp->inputEnergy > 1.0e-14 && dsp->outputEnergy > 1.0e-14)
            break;

        ASSERT_EQ (dsp->autoGain, 1.0f);
        ASSERT_EQ (left, expectedLeft);
        ASSERT_EQ (right, expectedRight);
    }

    EXPECT_GT (unitySamples, 10);
    EXPECT_LT (unitySamples, oneSecond);
    EXPECT_NE (dsp->autoGain, 1.0f);
}

TEST (LoudnessMatch, SilenceOnBothSidesFreezesTheMatch)
{
    auto dsp = stagefixture::makePreparedState();
    int clock = 0;
    auto in = [] (int i) { return 0.3f * sine (997.0, i); };
    auto out = [] (int i) { return 0.45f * sine (997.0, i); };
    auto silence = [] (int) { return 0.0f; };

    run (*dsp, 4 * oneSecond, clock, in, out);
    const float before = dsp->autoGain;

    // The weighting filters ring out for a moment, then everything holds.
    run (*dsp, oneSecond / 2, clock, silence, silence);
    const double inputEnergy = dsp->inputEnergy, outputEnergy = dsp->outputEnergy;
    const float frozen = dsp->autoGain;
    EXPECT_NEAR (frozen, before, before * 0.01f);

    const float passed = run (*dsp, 2 * oneSecond, clock, silence, silence);
    EXPECT_EQ (dsp->inputEnergy, inputEnergy);
    EXPECT_EQ (dsp->outputEnergy, outputEnergy);
    EXPECT_EQ (dsp->autoGain, frozen);
    EXPECT_EQ (passed, 0.0f);

    // Sound returns: the match carries on from the frozen value, not from 1.
    run (*dsp, 16, clock, in, out);
    EXPECT_NEAR (dsp->autoGain, frozen, frozen * 1.0e-3f);
}

TEST (LoudnessMatch, OneSilentSideKeepsIntegrating)
{
    auto dsp = stagefixture::makePreparedState();
    int clock = 0;
    auto signal = [] (int i) { return 0.3f * sine (997.0, i); };
    auto silence = [] (int) { return 0.0f; };

    run (*dsp, 2 * oneSecond, clock, signal, signal);
    ASSERT_NEAR (dsp->autoGain, 1.0f, 1.0e-3f);

    // The input falls silent while the output still sounds: the input energy
    // decays towards 0 and the gain heads for its lower bound.
    const double inputBefore = dsp->inputEnergy;
    run (*dsp, oneSecond, clock, silence, signal);
    EXPECT_LT (dsp->inputEnergy, inputBefore * 0.5);
    run (*dsp, 4 * oneSecond, clock, silence, signal);
    EXPECT_EQ (dsp->autoGain, autoGainFloor);
}

TEST (LoudnessMatch, WeightingFavoursHighFrequencies)
{
    // Same amplitude, input at 500 Hz and output at 8 kHz: the shelf makes the
    // output measure about 4 dB louder, so the gain settles near -4 dB. Without
    // the weighting on one side the two would match at 0 dB.
    auto dsp = stagefixture::makePreparedState();
    int clock = 0;
    run (*dsp, 8 * oneSecond, clock,
         [] (int i) { return 0.3f * sine (500.0, i); },
         [] (int i) { return 0.3f * sine (8000.0, i); });

    EXPECT_GT (dsp->autoGain, std::pow (10.0f, -4.2f / 20.0f));
    EXPECT_LT (dsp->autoGain, std::pow (10.0f, -3.8f / 20.0f));

    // The 38 Hz high-pass: a DC input measures as nothing once it has settled.
    auto fresh = stagefixture::makePreparedState();
    WeightedPair weighted;
    for (int i = 0; i < oneSecond; ++i)
        weighted = tapInputLoudness (*fresh, 0.5f, -0.5f);
    EXPECT_NEAR (weighted.left, 0.0f, 1.0e-6f);
    EXPECT_NEAR (weighted.right, 0.0f, 1.0e-6f);
}
} // namespace
