#include "ChainTestSupport.h"

#include "engine/Preparation.h"

#include <gtest/gtest.h>

#include <cmath>

#if defined(__SSE__) || defined(_M_X64)
 #include <xmmintrin.h>
#endif

namespace
{
// The floating-point control word where it can be read (x86: MXCSR), else 0.
unsigned int floatingPointMode()
{
   #if defined(__SSE__) || defined(_M_X64)
    return _mm_getcsr() & ~0x3fu; // without the sticky exception flags
   #else
    return 0;
   #endif
}

using chaintest::prepare;
using chaintest::run;
using chaintest::setHeat;
using chaintest::Stereo;

Stereo impulse (size_t length, float level)
{
    Stereo s (length);
    s.left[0] = level;
    s.right[0] = level;
    return s;
}

// At "Heat" 0 the chain is linear enough for an impulse to come out at exactly
// the reported latency; the bypass path delays it by the same amount.
TEST (BlockProcessing, ImpulseAppearsAtTheReportedLatency)
{
    const double rates[] { 44100.0, 48000.0, 96000.0, 192000.0 };

    for (const auto rate : rates)
    {
        SCOPED_TRACE (rate);
        KelvaneProcessor processor;
        prepare (processor, rate, 512);
        const auto latency = (size_t) processor.getLatencySamples();
        const auto input = impulse (latency + 700, 0.5f);

        const auto processed = run (processor, input, 512);
        EXPECT_EQ (chaintest::peakIndex (processed.left), latency);
        EXPECT_EQ (chaintest::peakIndex (processed.right), latency);
        EXPECT_GT (std::abs (processed.left[latency]), 0.25f);

        const auto bypassed = run (processor, input, 512, true);

        for (size_t i = 0; i < input.size(); ++i)
        {
            const float expected = i == latency ? 0.5f : 0.0f;
            ASSERT_EQ (bypassed.left[i], expected) << i;
            ASSERT_EQ (bypassed.right[i], expected) << i;
        }
    }
}

// Every host rate from 8 kHz to 768 kHz prepares and processes loud audio: the
// output stays finite and within the ceiling, and an impulse at "Heat" 0 still
// comes out at the reported latency, also where the look-ahead is capped. The
// bypassed impulse comes out at exactly the same place, at every rate.
TEST (BlockProcessing, EveryRateFrom8kTo768k)
{
    const double rates[] { 8000.0, 11025.0, 22050.0, 32000.0, 59999.0, 60000.0, 119999.0, 120000.0,
                           207000.0, 352800.0, 384000.0, 511000.0, 512000.0, 705600.0, 768000.0 };

    for (const auto rate : rates)
    {
        SCOPED_TRACE (rate);
        KelvaneProcessor processor;
        prepare (processor, rate, 480);
        ASSERT_LE (processor.dsp.limiter.window, maximumLookaheadWindow);

        const auto latency = (size_t) processor.getLatencySamples();
        const auto processed = run (processor, impulse (latency + 600, 0.5f), 480);
        EXPECT_EQ (chaintest::peakIndex (processed.left), latency);

        const auto bypassed = run (processor, impulse (latency + 600, 0.5f), 480, true);
        EXPECT_EQ (chaintest::peakIndex (bypassed.left), latency);
        EXPECT_EQ (bypassed.left[latency], 0.5f);
        EXPECT_EQ (bypassed.right[latency], 0.5f);
        EXPECT_EQ (chaintest::peak (bypassed), 0.5f);

        setHeat (processor, 100.0f);
        const auto loud = run (processor, chaintest::noise (4000, 4.0f), 480);
        const float ceiling = processor.dsp.limiter.ceiling;

        EXPECT_TRUE (chaintest::allFinite (loud));
        EXPECT_LE (chaintest::peak (loud), ceiling);
    }
}

TEST (BlockProcessing, MonoInputGivesIdenticalChannels)
{
    KelvaneProcessor processor;
    setHeat (processor, 80.0f);
    prepare (processor, 48000.0, 256, 1);
    ASSERT_EQ (processor.getTotalNumInputChannels(), 1);

    auto input = chaintest::noise (5000, 0.9f);
    // Whatever sits in channel 1 of the host buffer is replaced by channel 0.
    const auto processed = run (processor, input, 256);
    EXPECT_EQ (processed.left, processed.right);

    const auto bypassed = run (processor, input, 256, true);
    EXPECT_EQ (bypassed.left, bypassed.right);
}

TEST (BlockProcessing, EmptyBlockSetsTargetsOnly)
{
    KelvaneProcessor processor;
    prepare (processor, 48000.0, 512);
    run (processor, chaintest::noise (3000, 1.0f), 512);
    const float meter = processor.dsp.meterReductionDb.load();
    const float warmthBefore = processor.dsp.warmthSmoothed.getCurrentValue();
    const int writeIndex = processor.dsp.limiter.writeIndex;

    setHeat (processor, 60.0f);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);

    EXPECT_FLOAT_EQ (processor.dsp.warmthTarget, 0.6f);
    EXPECT_FLOAT_EQ (processor.dsp.glueSmoothed.getTargetValue(), 0.8f);
    EXPECT_TRUE (processor.dsp.warmthSmoothed.isSmoothing());
    EXPECT_EQ (processor.dsp.warmthSmoothed.getCurrentValue(), warmthBefore);
    EXPECT_EQ (processor.dsp.limiter.writeIndex, writeIndex);
    EXPECT_EQ (processor.dsp.meterReductionDb.load(), meter);
}

// A heat change ramps over 50 ms counted in oversampled samples, and a ramp
// that outlasts a block carries on in the next one.
TEST (BlockProcessing, HeatRampsStepOncePerOversampledSample)
{
    KelvaneProcessor processor;
    prepare (processor, 48000.0, 512);
    setHeat (processor, 100.0f);

    run (processor, chaintest::noise (512, 0.5f), 512);
    // 512 host samples are 4096 of the 19200 steps of the ramp.
    EXPECT_NEAR (processor.dsp.warmthSmoothed.getCurrentValue(), 4096.0f / 19200.0f, 1.0e-4f);
    EXPECT_NEAR (processor.dsp.glueSmoothed.getCurrentValue(), 0.5f + 0.5f * 4096.0f / 19200.0f, 1.0e-4f);

    run (processor, chaintest::noise (1888, 0.5f), 512);
    EXPECT_FALSE (processor.dsp.warmthSmoothed.isSmoothing());
    EXPECT_EQ (processor.dsp.warmthSmoothed.getCurrentValue(), 1.0f);
    // At full warmth both stages run with the same settings.
    EXPECT_EQ (processor.dsp.warmth[1].drive, processor.dsp.warmth[0].drive);
    EXPECT_GT (processor.dsp.warmth[1].mix, 0.8f);
}

// A block larger than the prepared size runs as several chunks: the output is
// the same as from host blocks of the prepared size, and the meter holds the
// last chunk's largest reduction.
TEST (BlockProcessing, OversizedBlockRunsInChunks)
{
    // Loud in the first 512 samples, quiet after, so the two chunks' meters differ.
    auto input = chaintest::noise (1000, 0.05f);
    for (size_t i = 0; i < 512; ++i)
    {
        input.left[i] *= 20.0f;
        input.right[i] *= 20.0f;
    }

    KelvaneProcessor chunked;
    setHeat (chunked, 100.0f);
    prepare (chunked, 48000.0, 512);
    const auto a = run (chunked, input, 1000);

    KelvaneProcessor reference;
    setHeat (reference, 100.0f);
    prepare (reference, 48000.0, 512);
    Stereo first (512), second (488);
    std::copy (input.left.begin(), input.left.begin() + 512, first.left.begin());
    std::copy (input.right.begin(), input.right.begin() + 512, first.right.begin());
    std::copy (input.left.begin() + 512, input.left.end(), second.left.begin());
    std::copy (input.right.begin() + 512, input.right.end(), second.right.begin());
    const auto b1 = run (reference, first, 512);
    const float firstMeter = reference.dsp.meterReductionDb.load();
    const auto b2 = run (reference, second, 512);

    EXPECT_TRUE (std::equal (b1.left.begin(), b1.left.end(), a.left.begin()));
    EXPECT_TRUE (std::equal (b2.left.begin(), b2.left.end(), a.left.begin() + 512));
    EXPECT_TRUE (std::equal (b2.right.begin(), b2.right.end(), a.right.begin() + 512));
    EXPECT_EQ (chunked.dsp.meterReductionDb.load(), reference.dsp.meterReductionDb.load());
    EXPECT_GT (firstMeter, 0.0f);
    EXPECT_LT (firstMeter, reference.dsp.glueMaxReductionDb);
    EXPECT_NE (chunked.dsp.meterReductionDb.load(), firstMeter);
}

// A prepared block size of 0 processes one-sample chunks, with the same result
// as any other chunking while "Heat" holds still.
TEST (BlockProcessing, PreparedSizeOfZero)
{
    const auto input = chaintest::noise (3000, 1.2f);

    KelvaneProcessor zero;
    setHeat (zero, 40.0f);
    prepare (zero, 44100.0, 0);
    const auto a = run (zero, input, 300);

    KelvaneProcessor normal;
    setHeat (normal, 40.0f);
    prepare (normal, 44100.0, 300);
    const auto b = run (normal, input, 300);

    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

// A host that announces a larger block size after preparing cannot make the
// chain overrun the oversampler's buffers: chunks stay at the prepared size.
TEST (BlockProcessing, ChunksNeverExceedThePreparedSize)
{
    const auto input = chaintest::noise (4096, 1.0f);

    KelvaneProcessor processor;
    prepare (processor, 48000.0, 64);
    processor.setRateAndBufferSizeDetails (48000.0, 4096);
    const auto a = run (processor, input, 4096);

    KelvaneProcessor reference;
    prepare (reference, 48000.0, 64);
    const auto b = run (reference, input, 64);

    EXPECT_EQ (a.left, b.left);
}

// While bypassed nothing of the chain moves: processing resumes exactly where
// it stopped, and the meter keeps its value.
TEST (BlockProcessing, BypassFreezesTheChain)
{
    const auto before = chaintest::noise (3000, 1.4f, 5);
    const auto during = chaintest::noise (2000, 0.3f, 6);
    const auto after = chaintest::noise (3000, 0.9f, 7);

    KelvaneProcessor bypassing;
    setHeat (bypassing, 90.0f);
    prepare (bypassing, 48000.0, 512);
    run (bypassing, before, 512);
    const float meter = bypassing.dsp.meterReductionDb.load();
    setHeat (bypassing, 10.0f);
    run (bypassing, during, 512, true);
    EXPECT_EQ (bypassing.dsp.meterReductionDb.load(), meter);
    EXPECT_FLOAT_EQ (bypassing.dsp.warmthTarget, 0.9f);
    setHeat (bypassing, 90.0f);
    const auto resumed = run (bypassing, after, 512);

    KelvaneProcessor continuous;
    setHeat (continuous, 90.0f);
    prepare (continuous, 48000.0, 512);
    run (continuous, before, 512);
    const auto expected = run (continuous, after, 512);

    EXPECT_EQ (resumed.left, expected.left);
    EXPECT_EQ (resumed.right, expected.right);
}

// Denormals are flushed for the whole call and the caller's floating-point mode
// comes back afterwards: subnormal input produces exact silence.
TEST (BlockProcessing, DenormalsAreFlushed)
{
    KelvaneProcessor processor;
    setHeat (processor, 100.0f);
    prepare (processor, 48000.0, 512);

    Stereo tiny (4096);
    for (size_t i = 0; i < tiny.size(); ++i)
    {
        tiny.left[i] = (i % 2 == 0 ? 1.0f : -1.0f) * 1.0e-39f;
        tiny.right[i] = 3.0e-40f;
    }

    const auto modeBefore = floatingPointMode();
    const auto output = run (processor, tiny, 512);
    EXPECT_EQ (floatingPointMode(), modeBefore);

    for (size_t i = 0; i < output.size(); ++i)
    {
        ASSERT_NE (std::fpclassify (output.left[i]), FP_SUBNORMAL) << i;
        ASSERT_NE (std::fpclassify (output.right[i]), FP_SUBNORMAL) << i;
    }
}
} // namespace
