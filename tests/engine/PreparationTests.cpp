/*
 * Checks what preparing a KelvaneProcessor sets up: the oversampling order for a rate, the latency
 * plan (align delay, look-ahead window, reported latency, bypass delay), ramp and peak-hold
 * lengths, filter and one-pole coefficients, and how unusable host rates are handled. Most tests
 * call chaintest::prepare and then read the processor's dsp members directly. planLatency,
 * chooseOversamplingOrder, supportedSampleRate and latencyForHostRate are also checked on their
 * own against what preparation reports. Several tests prepare twice, to show that a later
 * preparation resets the chain's state but leaves stage gains, the meter and the glue settings as
 * they were.
 */
#include "ChainTestSupport.h"

#include "engine/FilterDesign.h"
#include "engine/Preparation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using chaintest::prepare;
using chaintest::setHeat;

// Number of steps a ramp of the prepared length takes to reach a new target.
int rampSteps (juce::SmoothedValue<float>& ramp)
{
    // Moving the target one above the current target always makes the ramp start again, so
    // counting getNextValue calls until isSmoothing turns false gives the full ramp length in
    // samples. The ramp is left resting on the new target.
    ramp.setTargetValue (ramp.getTargetValue() + 1.0f);
    int steps = 0;

    while (ramp.isSmoothing())
    {
        ramp.getNextValue();
        ++steps;
    }

    return steps;
}

TEST (Preparation, OrderThresholds)
{
    struct Case { double rate; int order; };
    // The cases sit on both sides of each threshold: 59999 Hz gets order 3 and 60000 Hz gets order
    // 2; 119999 Hz gets order 2 and 120000 Hz gets order 1. The factor is 1 << order, so 8, 4 and
    // 2.
    const Case cases[] { { 8000.0, 3 }, { 59999.0, 3 }, { 60000.0, 2 }, { 119999.0, 2 }, { 120000.0, 1 }, { 768000.0, 1 } };

    for (const auto& c : cases)
    {
        KelvaneProcessor processor;
        prepare (processor, c.rate, 256);
        EXPECT_EQ (processor.dsp.oversamplingOrder, c.order) << c.rate;
        EXPECT_EQ (processor.dsp.oversampler->getOversamplingFactor(), (size_t) 1 << c.order) << c.rate;
    }
}

TEST (Preparation, RateTable)
{
    struct Case
    {
        double rate;
        int order;
        double oversampledRate;
        int alignDelay, window, latency, bypassDelay, rampSteps, peakHoldSamples;
    };

    // The rows fit these relations: the ramp is 0.05 of the oversampled rate (352800 × 0.05 =
    // 17640), the peak hold is 0.02 of it (7056), and the window is the look-ahead shifted by the
    // order. At 44100 Hz, for example, a look-ahead of 45 host samples gives 45 << 3 = 360.
    const Case cases[] {
        { 44100.0, 3, 352800.0, 6, 360, 110, 110, 17640, 7056 },
        { 48000.0, 3, 384000.0, 6, 384, 113, 113, 19200, 7680 },
        { 88200.0, 2, 352800.0, 2, 356, 149, 149, 17640, 7056 },
        { 96000.0, 2, 384000.0, 2, 384, 156, 156, 19200, 7680 },
        { 176400.0, 1, 352800.0, 0, 354, 226, 226, 17640, 7056 },
        { 192000.0, 1, 384000.0, 0, 384, 241, 241, 19200, 7680 },
        { 207000.0, 1, 414000.0, 0, 414, 256, 256, 20700, 8280 },
        // The bypass delay follows the latency above 207 kHz too.
        { 352800.0, 1, 705600.0, 0, 706, 402, 402, 35280, 14112 },
        { 384000.0, 1, 768000.0, 0, 768, 433, 433, 38400, 15360 },
        { 768000.0, 1, 1536000.0, 0, 1022, 560, 560, 76800, 30720 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        KelvaneProcessor processor;
        prepare (processor, c.rate, 512);
        auto& dsp = processor.dsp;

        EXPECT_EQ (dsp.oversamplingOrder, c.order);
        EXPECT_EQ (dsp.oversampledRate, c.oversampledRate);
        EXPECT_EQ (dsp.alignDelay, c.alignDelay);
        EXPECT_EQ (dsp.limiter.window, c.window);
        // The limiter's minSum is expected to start at the window length, held as a double.
        EXPECT_EQ (dsp.limiter.minSum, (double) c.window);
        EXPECT_EQ (dsp.latencySamples, c.latency);
        EXPECT_EQ (processor.getLatencySamples(), c.latency);
        // At every rate the bypass delay must equal the reported latency.
        EXPECT_EQ (processor.bypassDelay.getDelay(), (float) c.bypassDelay);
        EXPECT_EQ (dsp.peakHoldSamples, c.peakHoldSamples);
        EXPECT_EQ (rampSteps (dsp.warmthSmoothed), c.rampSteps);
        EXPECT_EQ (rampSteps (dsp.glueSmoothed), c.rampSteps);
    }
}

TEST (Preparation, LatencyPlanAgainstReportedOversamplerLatencies)
{
    struct Case { double rate; int order; float oversamplerLatency; LatencyPlan expected; };
    // The expected plans fit these relations: baseLatency is the reported oversampler latency
    // rounded up (64.25 → 65); alignDelay is the rounding gap counted in oversampled samples ((65
    // − 64.25) × 8 = 6); and latencySamples is baseLatency plus the look-ahead (65 + 45 = 110).
    // From 511 kHz up the look-ahead stays at 511, which gives a window of 511 << 1 = 1022.
    const Case cases[] {
        { 44100.0, 3, 64.25f, { 65, 6, 45, 360, 110 } },
        { 88200.0, 2, 59.5f, { 60, 2, 89, 356, 149 } },
        { 192000.0, 1, 49.0f, { 49, 0, 192, 384, 241 } },
        // Above 511 kHz the look-ahead is capped so the window fits the rings.
        { 511000.0, 1, 49.0f, { 49, 0, 511, 1022, 560 } },
        { 512000.0, 1, 49.0f, { 49, 0, 511, 1022, 560 } },
        { 768000.0, 1, 49.0f, { 49, 0, 511, 1022, 560 } },
    };

    for (const auto& c : cases)
    {
        const auto plan = planLatency (c.rate, c.order, c.oversamplerLatency);
        EXPECT_EQ (plan.baseLatency, c.expected.baseLatency) << c.rate;
        EXPECT_EQ (plan.alignDelay, c.expected.alignDelay) << c.rate;
        EXPECT_EQ (plan.lookaheadSamples, c.expected.lookaheadSamples) << c.rate;
        EXPECT_EQ (plan.window, c.expected.window) << c.rate;
        EXPECT_EQ (plan.latencySamples, c.expected.latencySamples) << c.rate;
    }
}

// Whatever rate a host passes, preparation plans for a rate the chain
// supports: below 8 kHz as 8 kHz, above 768 kHz as 768 kHz, NaN as 48 kHz.
// The chain then runs, finite and inside its ceiling.
TEST (Preparation, NonsenseRatesArePlannedAsSupportedOnes)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case { double hostRate; double plannedRate; };
    const Case cases[] {
        { -48000.0, 8000.0 }, { -inf, 8000.0 }, { 0.0, 8000.0 }, { -0.0, 8000.0 }, { 1.0e-300, 8000.0 }, { 7999.0, 8000.0 },
        { 768001.0, 768000.0 }, { 1.0e12, 768000.0 }, { inf, 768000.0 }, { std::numeric_limits<double>::max(), 768000.0 },
        { std::numeric_limits<double>::quiet_NaN(), 48000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hostRate);
        EXPECT_EQ (supportedSampleRate (c.hostRate), c.plannedRate);

        // The reference is prepared at the planned rate, so every derived value, and the output
        // itself, can be compared with those of a processor prepared at the nonsense rate.
        KelvaneProcessor processor, reference;
        setHeat (processor, 100.0f);
        setHeat (reference, 100.0f);
        prepare (processor, c.hostRate, 256);
        prepare (reference, c.plannedRate, 256);

        EXPECT_EQ (processor.dsp.oversampledRate, reference.dsp.oversampledRate);
        EXPECT_EQ (processor.dsp.limiter.window, reference.dsp.limiter.window);
        EXPECT_EQ (processor.dsp.peakHoldSamples, reference.dsp.peakHoldSamples);
        // A single low-pass coefficient is enough to show whether the filters were designed at the
        // planned rate rather than at the host rate.
        EXPECT_EQ (processor.dsp.warmth[0].lowPass[0].a1, reference.dsp.warmth[0].lowPass[0].a1);
        EXPECT_EQ (processor.getLatencySamples(), reference.getLatencySamples());
        EXPECT_EQ (processor.bypassDelay.getDelay(), reference.bypassDelay.getDelay());

        const auto output = chaintest::run (processor, chaintest::noise (2000, 2.0f), 256);
        EXPECT_TRUE (chaintest::allFinite (output));
        EXPECT_LE (chaintest::peak (output), processor.dsp.limiter.ceiling);
        // An exact match on the left channel shows that running at the nonsense rate processes the
        // same as running at the planned rate. The same noise call builds both inputs.
        EXPECT_EQ (output.left, chaintest::run (reference, chaintest::noise (2000, 2.0f), 256).left);
    }

    // Rates the chain supports are used as they are.
    for (const double rate : { 8000.0, 44100.0, 59999.5, 352800.0, 767999.9, 768000.0 })
        EXPECT_EQ (supportedSampleRate (rate), rate);
}

// What a host is told between setting up a rate and activating: the latency
// that preparing at that rate then reports, at the order thresholds, where the
// look-ahead is capped, and for rates planned as others.
TEST (Preparation, TheLatencyForARateIsWhatPreparingAtItReports)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double rates[] { 8000.0, 44100.0, 48000.0, 59999.0, 60000.0, 96000.0, 119999.0, 120000.0, 192000.0,
                           352800.0, 511000.0, 512000.0, 768000.0, -48000.0, 0.0, inf, 1.0e12,
                           std::numeric_limits<double>::quiet_NaN() };

    for (const double rate : rates)
    {
        KelvaneProcessor processor;
        prepare (processor, rate, 512);
        // latencyForHostRate must agree with the latency that preparing at the same rate reports.
        // This includes the order thresholds, the look-ahead cap and rates that are planned as
        // other rates.
        EXPECT_EQ (latencyForHostRate (rate), processor.getLatencySamples()) << rate;
    }
}

TEST (Preparation, WindowFitsTheRingsAtEveryRate)
{
    // The sweep steps by 1000 Hz from 8 kHz and lands exactly on 768 kHz. The oversampler latency
    // is fixed at 64.25, because only the window and the look-ahead are checked here.
    for (double rate = 8000.0; rate <= 768000.0; rate += 1000.0)
    {
        const int order = chooseOversamplingOrder (rate);
        const auto plan = planLatency (rate, order, 64.25f);
        // These invariants must hold at every rate: the window fits maximumLookaheadWindow, it
        // equals the look-ahead shifted by the order, and the look-ahead is at least one host
        // sample.
        ASSERT_LE (plan.window, maximumLookaheadWindow) << rate;
        ASSERT_EQ (plan.window, plan.lookaheadSamples << order) << rate;
        ASSERT_GE (plan.lookaheadSamples, 1) << rate;
    }
}

// Coefficients at 48 kHz (oversampled 384 kHz) to ten significant digits.
TEST (Preparation, CoefficientsAt48k)
{
    KelvaneProcessor processor;
    prepare (processor, 48000.0, 512);
    const auto& dsp = processor.dsp;

    struct Case { const char* name; const Biquad* section; double expected[5]; };
    const Case cases[] {
        { "warmth high-pass", &dsp.warmth[0].highPass[0], { 0.9999074433, -1.999814887, 0.9999074433, -1.999814878, 0.9998148952 } },
        { "warmth low-pass", &dsp.warmth[1].lowPass[1], { 0.008442683114, 0.01688536623, 0.008442683114, -1.723774169, 0.7575449012 } },
        { "input shelf", &dsp.inputWeighting[0].shelf, { 1.577796576, -3.100897900, 1.524033312, -1.956362333, 0.9572943209 } },
        { "output shelf", &dsp.outputWeighting[1].shelf, { 1.577796576, -3.100897900, 1.524033312, -1.956362333, 0.9572943209 } },
        { "input high-pass", &dsp.inputWeighting[1].highPass, { 0.9993785163, -1.998757033, 0.9993785163, -1.998756839, 0.9987572257 } },
        { "output high-pass", &dsp.outputWeighting[0].highPass, { 0.9993785163, -1.998757033, 0.9993785163, -1.998756839, 0.9987572257 } },
    };

    for (const auto& c : cases)
    {
        // The coefficients are listed in the order b0, b1, b2, a1, a2. The tolerance is relative,
        // five parts in 10^10 of each expected value, which matches the ten significant digits.
        const double actual[] { c.section->b0, c.section->b1, c.section->b2, c.section->a1, c.section->a2 };

        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR (actual[k], c.expected[k], std::abs (c.expected[k]) * 5.0e-10) << c.name << " coefficient " << k;
    }

    // Every stage and channel receives the same filters.
    for (const auto& stage : dsp.warmth)
        for (int ch = 0; ch < 2; ++ch)
        {
            // Comparing one coefficient per filter, against stage 0 and channel 0, shows that
            // every stage and channel received the same design.
            EXPECT_EQ (stage.highPass[ch].a1, dsp.warmth[0].highPass[0].a1);
            EXPECT_EQ (stage.lowPass[ch].b0, dsp.warmth[0].lowPass[0].b0);
            EXPECT_EQ (stage.envelope[ch].attackCoeff, dsp.warmth[0].envelope[0].attackCoeff);
        }

    struct OnePole { const char* name; double actual; double expected; };
    const OnePole onePoles[] {
        { "envelope attack", dsp.warmth[1].envelope[1].attackCoeff, 0.9986987710 },
        { "envelope release", dsp.warmth[0].envelope[0].releaseCoeff, 0.9999566078 },
        { "glue attack", dsp.glueAttackCoeff, 0.9999674559 },
        { "glue release", dsp.glueReleaseCoeff, 0.9997396469 },
        { "peak decay", dsp.peakDecayCoeff, 0.9997396469 },
        { "limiter release", dsp.limiter.releaseCoeff, 0.9999826550 },
    };

    // These are stored in single precision: the nearest float to the value.
    for (const auto& c : onePoles)
        EXPECT_EQ ((float) c.actual, (float) c.expected) << c.name;

    // energyCoeff is compared as a double, while the one-poles above are compared only after
    // rounding to float.
    EXPECT_NEAR (dsp.energyCoeff, 0.9999947917, 5.0e-10);

    // This is the same ceiling that OutputCeilingTests expects the loudest output peak to reach.
    EXPECT_NEAR (dsp.limiter.ceiling, 0.96605086f, 1.0e-7f);
    EXPECT_NEAR (dsp.limiter.threshold, 1.2161860f, 1.0e-7f);
}

TEST (Preparation, FilterSettersKeepState)
{
    // The setters may replace only the coefficients. The state values s1 and s2 must survive a
    // redesign, here three redesigns in a row.
    Biquad section;
    section.s1 = 0.25;
    section.s2 = -0.5;
    setHighPass (section, 384000.0, 8.0, 0.7071);
    setLowPass (section, 384000.0, 12000.0, 0.7071);
    setHighShelf (section, 384000.0, 1681.0, 0.7071, 4.0);
    EXPECT_EQ (section.s1, 0.25);
    EXPECT_EQ (section.s2, -0.5);
}

TEST (Preparation, RampsStartAtRestOnTheCurrentHeat)
{
    struct Case { float heat; float warmth; float glue; };
    // Warmth is heat / 100, and glue is 0.5 plus half of that. At heat 37, glue is 0.5 + 0.185 =
    // 0.685.
    const Case cases[] { { 0.0f, 0.0f, 0.5f }, { 37.0f, 0.37f, 0.685f }, { 100.0f, 1.0f, 1.0f } };

    for (const auto& c : cases)
    {
        KelvaneProcessor processor;
        // Preparing first at heat 80 and then changing the heat shows that the second preparation
        // snaps both ramps to the current heat. They do not ramp from 80.
        setHeat (processor, 80.0f);
        prepare (processor, 44100.0, 512);
        setHeat (processor, c.heat);
        prepare (processor, 48000.0, 512);

        auto& dsp = processor.dsp;
        EXPECT_FLOAT_EQ (dsp.warmthTarget, c.warmth) << c.heat;
        EXPECT_FLOAT_EQ (dsp.glueTarget, c.glue) << c.heat;
        EXPECT_FALSE (dsp.warmthSmoothed.isSmoothing());
        EXPECT_FALSE (dsp.glueSmoothed.isSmoothing());
        EXPECT_EQ (dsp.warmthSmoothed.getCurrentValue(), dsp.warmthTarget);
        EXPECT_EQ (dsp.glueSmoothed.getCurrentValue(), dsp.glueTarget);
    }
}

TEST (Preparation, LeavesMeterAndStageGainsAlone)
{
    KelvaneProcessor processor;
    // These values are set before preparing, and they must come through unchanged.
    processor.dsp.meterReductionDb.store (1.25f);
    processor.dsp.warmth[1].drive = 7.0f;
    processor.dsp.warmth[1].mix = 0.3f;
    processor.dsp.warmth[1].makeup = 1.1f;
    prepare (processor, 48000.0, 512);

    EXPECT_EQ (processor.dsp.meterReductionDb.load(), 1.25f);
    EXPECT_EQ (processor.dsp.warmth[1].drive, 7.0f);
    EXPECT_EQ (processor.dsp.warmth[1].mix, 0.3f);
    EXPECT_EQ (processor.dsp.warmth[1].makeup, 1.1f);
    // The glue settings are never set in this test, so they still hold their starting values after
    // preparation.
    EXPECT_EQ (processor.dsp.glueAttackMs, 80.0f);
    EXPECT_EQ (processor.dsp.glueReleaseMs, 10.0f);
    EXPECT_EQ (processor.dsp.glueThresholdDb, -30.0f);
    EXPECT_EQ (processor.dsp.glueRatio, 2.0f);
    EXPECT_EQ (processor.dsp.glueMaxReductionDb, 3.0f);
}

// Preparing again in the middle of playback restarts the chain exactly as a
// fresh processor starts: every state is cleared.
TEST (Preparation, RepreparingRestartsTheChain)
{
    // The used processor runs loud input both with and without the run flag. It is then prepared
    // at another rate and back at 48 kHz. After that it must match a fresh processor bit for bit,
    // on both channels, run both ways.
    const auto loud = chaintest::noise (20000, 1.5f, 3);
    const auto probe = chaintest::noise (6000, 0.8f, 4);

    KelvaneProcessor used;
    setHeat (used, 70.0f);
    prepare (used, 44100.0, 512);
    chaintest::run (used, loud, 512);
    chaintest::run (used, loud, 512, true);
    prepare (used, 96000.0, 256);
    prepare (used, 48000.0, 512);

    KelvaneProcessor fresh;
    setHeat (fresh, 70.0f);
    prepare (fresh, 48000.0, 512);

    // Before any output is compared, the reported latency must already match.
    EXPECT_EQ (used.getLatencySamples(), fresh.getLatencySamples());

    const auto a = chaintest::run (used, probe, 512);
    const auto b = chaintest::run (fresh, probe, 512);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);

    const auto c = chaintest::run (used, probe, 512, true);
    const auto d = chaintest::run (fresh, probe, 512, true);
    EXPECT_EQ (c.left, d.left);
    EXPECT_EQ (c.right, d.right);
}

TEST (Preparation, RateChangeMovesLatencyAndBypassDelayTogether)
{
    KelvaneProcessor processor;
    prepare (processor, 44100.0, 512);
    // These are the 44.1 kHz and 96 kHz latencies from the rate table. The bypass delay follows
    // each change.
    EXPECT_EQ (processor.getLatencySamples(), 110);
    EXPECT_EQ (processor.bypassDelay.getDelay(), 110.0f);
    prepare (processor, 96000.0, 512);
    EXPECT_EQ (processor.getLatencySamples(), 156);
    EXPECT_EQ (processor.bypassDelay.getDelay(), 156.0f);
}
} // namespace
