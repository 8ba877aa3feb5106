#include "engine/Warmth.h"
#include "tests/engine/StageFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
bool sameBits (const void* a, const void* b, size_t size) { return std::memcmp (a, b, size) == 0; }

TEST (StageFixture, MatchesTheWorkedCoefficientsAt48k)
{
    // The stage tests below rely on this state; check it against the known
    // 48 kHz x8 values to ten significant digits.
    auto dsp = stagefixture::makePreparedState();

    struct Case { const char* name; const Biquad& section; double b0, b1, b2, a1, a2; };
    const Case cases[] {
        { "8 Hz high-pass", dsp->warmth[1].highPass[1], 0.9999074433, -1.999814887, 0.9999074433, -1.999814878, 0.9998148952 },
        { "12 kHz low-pass", dsp->warmth[0].lowPass[0], 0.008442683114, 0.01688536623, 0.008442683114, -1.723774169, 0.7575449012 },
        { "shelf", dsp->outputWeighting[1].shelf, 1.577796576, -3.100897900, 1.524033312, -1.956362333, 0.9572943209 },
        { "38 Hz high-pass", dsp->inputWeighting[0].highPass, 0.9993785163, -1.998757033, 0.9993785163, -1.998756839, 0.9987572257 },
    };

    for (const auto& c : cases)
    {
        const double got[] { c.section.b0, c.section.b1, c.section.b2, c.section.a1, c.section.a2 };
        const double want[] { c.b0, c.b1, c.b2, c.a1, c.a2 };
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR (got[i], want[i], std::abs (want[i]) * 1.0e-9) << c.name << " " << i;
    }

    EXPECT_NEAR (dsp->warmth[0].envelope[0].attackCoeff, 0.9986987710f, 1.0e-7f);
    EXPECT_NEAR (dsp->warmth[0].envelope[0].releaseCoeff, 0.9999566078f, 1.0e-7f);
    EXPECT_NEAR (dsp->glueAttackCoeff, 0.9999674559f, 1.0e-7f);
    EXPECT_NEAR (dsp->glueReleaseCoeff, 0.9997396469f, 1.0e-7f);
    EXPECT_NEAR (dsp->limiter.releaseCoeff, 0.9999826550f, 1.0e-7f);
    EXPECT_NEAR (dsp->energyCoeff, 0.9999947917, 1.0e-10);
}

TEST (TubeCurve, ShapeAndLimits)
{
    EXPECT_NEAR (tubeCurveOffset, 0.3363755f, 1.0e-7f);
    EXPECT_NEAR (tubeCurveScale, 0.8868515f, 1.0e-7f);
    EXPECT_EQ (tubeCurve (0.0f), 0.0f);

    // Slope 1 through the origin.
    EXPECT_NEAR (tubeCurve (1.0e-3f) / 1.0e-3f, 1.0f, 1.0e-3f);
    EXPECT_NEAR (tubeCurve (-1.0e-3f) / -1.0e-3f, 1.0f, 1.0e-3f);

    // Positive excursions limit about twice as hard as negative ones.
    EXPECT_NEAR (tubeCurve (30.0f), 0.74829f, 1.0e-5f);
    EXPECT_NEAR (tubeCurve (-30.0f), -1.50688f, 1.0e-5f);

    const double t = std::tanh (0.35);
    for (float x : { -4.0f, -1.0f, -0.35f, -0.1f, 0.05f, 0.3f, 0.8f, 2.5f })
        EXPECT_NEAR (tubeCurve (x), (std::tanh (x + 0.35) - t) / (1.0 - t * t), 2.0e-6) << x;
}

TEST (WarmthParameters, WorkedValuesOfBothStages)
{
    struct StageValues { float drive, mix, makeup; };
    struct Case { float u; StageValues first, second; };

    const StageValues silent { 1.5848932f, 0.0f, 1.0f };         // +4 dB drive, no mix
    const StageValues half { 3.1622777f, 0.4594595f, 1.0441190f }; // +10 dB, +0.375 dB
    const StageValues full { 10.0f, 0.8245614f, 1.1885022f };      // +20 dB, +1.5 dB

    const Case cases[] {
        { 0.0f, silent, silent },
        { 0.25f, { 2.1134890f, 0.1919192f, 1.0108518f }, silent },
        { 0.5f, half, silent },
        { 0.75f, { 5.3088444f, 0.6887160f, 1.1020150f }, half }, // the second stage at its midpoint
        { 1.0f, full, full },
    };

    auto dsp = stagefixture::makePreparedState();

    for (const auto& c : cases)
    {
        updateWarmthParameters (*dsp, c.u);

        const StageValues* expected[] { &c.first, &c.second };
        for (int s = 0; s < 2; ++s)
        {
            const auto& stage = dsp->warmth[s];
            EXPECT_NEAR (stage.drive, expected[s]->drive, expected[s]->drive * 2.0e-6f) << "u " << c.u << " stage " << s;
            EXPECT_NEAR (stage.mix, expected[s]->mix, 2.0e-6f) << "u " << c.u << " stage " << s;
            EXPECT_NEAR (stage.makeup, expected[s]->makeup, 2.0e-6f) << "u " << c.u << " stage " << s;
        }
    }
}

TEST (WarmthStep, ZeroAmountPassesEverySampleBitForBit)
{
    auto dsp = stagefixture::makePreparedState();

    // Parameters left over from a hot setting must be fully replaced.
    updateWarmthParameters (*dsp, 1.0f);
    updateWarmthParameters (*dsp, 0.0f);

    const auto before = dsp->warmth[0];
    const float inputs[] { 0.0f, -0.0f, 1.0e-30f, 0.25f, -0.7f, 1.0f, -3.5f, 12.0f, 0.123456789f };

    for (int ch = 0; ch < 2; ++ch)
        for (float x : inputs)
        {
            const float y = processWarmth (*dsp, ch, x);
            EXPECT_TRUE (sameBits (&x, &y, sizeof (float))) << x << " -> " << y;
        }

    // Skipped stages leave their envelopes and filters alone.
    EXPECT_TRUE (sameBits (&before, &dsp->warmth[0], sizeof (WarmthStage)));
}

TEST (WarmthStep, SilenceStaysExactlySilent)
{
    auto dsp = stagefixture::makePreparedState();
    updateWarmthParameters (*dsp, 1.0f);

    for (int i = 0; i < 1000; ++i)
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (processWarmth (*dsp, ch, 0.0f), 0.0f) << "sample " << i;
}

TEST (WarmthStep, EnvelopeRisesFastFallsSlowAndIgnoresNegativeSignal)
{
    auto dsp = stagefixture::makePreparedState();
    updateWarmthParameters (*dsp, 0.5f); // first stage only
    const auto& envelope = dsp->warmth[0].envelope[0];
    const float driven = 0.1f * dsp->warmth[0].drive;

    // 2 ms of a constant positive level: 1 - 1/e of the way up.
    for (int i = 0; i < 768; ++i)
        processWarmth (*dsp, 0, 0.1f);
    EXPECT_NEAR (envelope.value / driven, 1.0f - std::exp (-1.0f), 2.0e-3f);

    for (int i = 0; i < 768 * 10; ++i)
        processWarmth (*dsp, 0, 0.1f);
    const float settled = envelope.value;
    EXPECT_NEAR (settled, driven, driven * 1.0e-4f);

    // 60 ms of a negative level counts as silence: down to 1/e.
    for (int i = 0; i < 23040; ++i)
        processWarmth (*dsp, 0, -0.1f);
    EXPECT_NEAR (envelope.value / settled, std::exp (-1.0f), 2.0e-3f);

    // The right channel's envelope never moved.
    EXPECT_EQ (dsp->warmth[0].envelope[1].value, 0.0f);
}

TEST (WarmthStep, DistortionIsBandLimitedSoDcPassesWithMakeupOnly)
{
    // The curve adds DC to a constant input; the 8 Hz high-pass removes it, so a
    // held level ends up multiplied by the two makeup gains alone.
    auto dsp = stagefixture::makePreparedState();
    updateWarmthParameters (*dsp, 1.0f);

    float y = 0.0f;
    for (int i = 0; i < 384000; ++i)
        y = processWarmth (*dsp, 0, 0.2f);

    const float makeup = dsp->warmth[0].makeup * dsp->warmth[1].makeup;
    EXPECT_NEAR (y, 0.2f * makeup, 1.0e-4f);
}

// Amplitude of one frequency component of a signal, by correlation with a
// sine and a cosine over whole periods.
double componentLevel (const std::vector<float>& signal, double frequency)
{
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        const double phase = 2.0 * M_PI * frequency * (double) i / stagefixture::oversampledRate;
        re += signal[i] * std::cos (phase);
        im += signal[i] * std::sin (phase);
    }
    return 2.0 * std::sqrt (re * re + im * im) / (double) signal.size();
}

struct Harmonics { double second, high; };

// Sends a 1 kHz sine through both stages at warmth u and measures, relative to
// the fundamental, the second harmonic and the component at 31 kHz.
Harmonics measureHarmonics (float u, bool bandLimited)
{
    auto dsp = stagefixture::makePreparedState();
    updateWarmthParameters (*dsp, u);

    if (! bandLimited)
        for (auto& stage : dsp->warmth)
            stage.lowPass[0] = Biquad {};

    std::vector<float> output;
    for (int i = 0; i < 384000; ++i)
    {
        const float x = 0.5f * (float) std::sin (2.0 * M_PI * 1000.0 * i / stagefixture::oversampledRate);
        const float y = processWarmth (*dsp, 0, x);
        if (i >= 192000)
            output.push_back (y);
    }

    const double fundamental = componentLevel (output, 1000.0);
    return { componentLevel (output, 2000.0) / fundamental, componentLevel (output, 31000.0) / fundamental };
}

TEST (WarmthStep, AddsEvenHarmonicsAndFiltersHighProducts)
{
    // The asymmetric curve adds a second harmonic that grows with u; the 12 kHz
    // low-pass on the distortion keeps products far above it much lower than
    // an unfiltered distortion would leave them.
    struct Case { float u; double minSecond, maxSecond; };
    const Case cases[] {
        { 0.5f, 0.001, 0.01 },  // about -53 dB
        { 1.0f, 0.05, 0.2 },    // about -20 dB
    };

    for (const auto& c : cases)
    {
        const auto filtered = measureHarmonics (c.u, true);
        const auto unfiltered = measureHarmonics (c.u, false);
        EXPECT_GT (filtered.second, c.minSecond) << c.u;
        EXPECT_LT (filtered.second, c.maxSecond) << c.u;

        // At u = 0.5 the products up there are below the measurement's floor.
        if (c.u == 1.0f)
        {
            EXPECT_GT (unfiltered.high, 1.0e-4);
            EXPECT_LT (filtered.high, unfiltered.high * 0.1);
        }
    }
}

TEST (WarmthStep, SkippedStageKeepsItsStateUntilItRunsAgain)
{
    auto dsp = stagefixture::makePreparedState();
    updateWarmthParameters (*dsp, 1.0f);

    for (int i = 0; i < 2000; ++i)
        processWarmth (*dsp, 0, 0.3f * (float) std::sin (i * 0.01));

    const auto secondBefore = dsp->warmth[1];
    ASSERT_GT (secondBefore.envelope[0].value, 0.0f);

    updateWarmthParameters (*dsp, 0.5f); // the second stage drops out
    const float firstEnvelopeBefore = dsp->warmth[0].envelope[0].value;

    for (int i = 0; i < 2000; ++i)
        processWarmth (*dsp, 0, 0.6f);

    EXPECT_TRUE (sameBits (&secondBefore, &dsp->warmth[1], offsetof (WarmthStage, drive)));
    EXPECT_NE (dsp->warmth[0].envelope[0].value, firstEnvelopeBefore);

    // Back in, it resumes from the kept envelope rather than from zero.
    updateWarmthParameters (*dsp, 1.0f);
    processWarmth (*dsp, 0, 0.0f);
    EXPECT_GT (dsp->warmth[1].envelope[0].value, 0.9f * secondBefore.envelope[0].value);
}
TEST (WarmthStep, PairGivesTheSameResultsAsOneChannelAfterTheOther)
{
    auto pair = stagefixture::makePreparedState();
    auto single = stagefixture::makePreparedState();

    for (int n = 0; n < 50000; ++n)
    {
        const float u = (float) (n % 20000) / 20000.0f;
        updateWarmthParameters (*pair, u);
        updateWarmthParameters (*single, u);

        float left = 0.8f * (float) std::sin (n * 0.003), right = 0.5f * (float) std::cos (n * 0.011);
        const float expectedLeft = processWarmth (*single, 0, left);
        const float expectedRight = processWarmth (*single, 1, right);
        processWarmthPair (*pair, left, right);

        ASSERT_EQ (left, expectedLeft) << n;
        ASSERT_EQ (right, expectedRight) << n;
    }
}
} // namespace
