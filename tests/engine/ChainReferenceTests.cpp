// The optimised chain against a plain scalar implementation of the same steps.
// Both processors are prepared identically; the reference uses the second
// one's oversampler and prepared coefficients but runs every per-sample step
// itself, one sample and one channel at a time, in the documented order.

#include "ChainTestSupport.h"

#include "engine/PreciseTanh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Standard decibel conversions: exp(dB * dbToGain) turns decibels into a gain, for example exp(6 *
// 0.11513) ≈ 1.995, and log(gain) * gainToDb turns a gain back into decibels.
constexpr float dbToGain = 0.115129255f;
constexpr float gainToDb = 8.685889f;

// Transposed direct form II biquad run in double: the output uses only the stored s1, and the two
// state values are then advanced from this input and output.
float referenceBiquad (Biquad& f, float x)
{
    const double in = x;
    const double y = f.b0 * in + f.s1;
    f.s1 = (f.b1 * in - f.a1 * y) + f.s2;
    f.s2 = f.b2 * in - f.a2 * y;
    return (float) y;
}

// Drive in decibels is 8a² + 8a + 4, so a = 0 gives 4 dB and a = 1 gives 20 dB (gain 10). The mix
// is m / (m + 1) with m = 4a³ + 0.7a, giving 0 at a = 0 and 4.7 / 5.7 ≈ 0.82 at a = 1. Makeup is
// 1.5a² dB.
void referenceStageParameters (WarmthStage& stage, float a)
{
    stage.drive = std::exp (((a * 8.0f) * a + ((a * 8.0f) + 4.0f)) * dbToGain);
    const float m = ((a * 4.0f) * a) * a + a * 0.7f;
    stage.mix = m / (m + 1.0f);
    stage.makeup = std::exp (((a * 1.5f) * a) * dbToGain);
}

// Stage 1 follows a smoothstep of t = clamp(2u - 1, 0, 1). At u ≤ 0.5 its amount is 0, so its mix
// is 0 and referenceWarmth skips it. At u = 0.75 it gets 0.5, and at u = 1 it gets 1, the same
// settings as stage 0.
void referenceWarmthParameters (DspState& dsp, float u)
{
    referenceStageParameters (dsp.warmth[0], u);
    float t = 2.0f * u - 1.0f;
    t = t < 0.0f ? 0.0f : std::min (1.0f, t);
    referenceStageParameters (dsp.warmth[1], (3.0f - t * 2.0f) * (t * t));
}

// tanh is shifted by 0.35 and tanh(0.35) is subtracted, so f(0) = 0. Dividing by 1 - tanh²(0.35),
// the slope of tanh at 0.35, makes the slope at 0 equal to 1.
float referenceTubeCurve (float x)
{
    const float offset = preciseTanh (0.35f);
    return (preciseTanh (x + 0.35f) - offset) / (1.0f - offset * offset);
}

// The stages run in series, so stage 1 shapes stage 0's output. A mix that is not above 0, NaN
// included, skips the stage and leaves its envelope and filters untouched.
float referenceWarmth (DspState& dsp, int ch, float x)
{
    for (auto& stage : dsp.warmth)
    {
        if (! (stage.mix > 0.0f))
            continue;

        const float v = x * stage.drive;
        auto& env = stage.envelope[ch];
        const float e = std::max (v, 0.0f);
        // A rising input uses the attack coefficient. The envelope is a one-pole follower of the
        // positive part of the driven signal.
        const float coeff = e > env.value ? env.attackCoeff : env.releaseCoeff;
        env.value = (env.value - e) * coeff + e;
        const float bias = env.value * 0.25f;
        // Subtracting curve(-bias) keeps a zero input at zero output whatever the bias. The
        // envelope-driven bias shifts the curve's operating point as the positive envelope builds
        // up.
        const float y = referenceTubeCurve (v - bias) - referenceTubeCurve (-bias);
        // Only the difference from the clean signal is kept. It is band-limited by the high-pass
        // and then the low-pass, added back on top of the dry signal, and scaled by the makeup
        // gain.
        const float distortion = y / stage.drive - x;
        const float filtered = referenceBiquad (stage.lowPass[ch], referenceBiquad (stage.highPass[ch], distortion));
        x = (filtered * stage.mix + x) * stage.makeup;
    }

    return x;
}

// A stereo-linked peak detector: a peak at or above the held one restarts the hold counter. Once
// the counter runs out, the held peak decays multiplicatively, but never below the current sample.
float referenceGlue (DspState& dsp, float threshold, float limit, float l, float r)
{
    const float p = std::max (std::abs (l), std::abs (r));

    if (p >= dsp.peakHold)
    {
        dsp.peakHold = p;
        dsp.peakHoldCounter = dsp.peakHoldSamples;
    }
    else if (dsp.peakHoldCounter > 0)
    {
        --dsp.peakHoldCounter;
    }
    else
    {
        dsp.peakHold = std::max (dsp.peakHold * dsp.peakDecayCoeff, p);
    }

    // The 1e-9 floor keeps log away from zero, giving at least -180 dB.
    const float levelDb = std::log (std::max (dsp.peakHold, 1.0e-9f)) * gainToDb;
    const float over = levelDb - threshold;
    float target = 0.0f;

    // This is a 6 dB soft knee centred on the threshold. Above +3 dB over, the reduction is
    // linear. Inside the knee, (over + 3)² · slope / 12 meets the linear part at over = +3 (36 ·
    // slope / 12 = 3 · slope). The tanh keeps the reduction below the limit. The 0.0001 check
    // keeps the division by the limit away from zero.
    if (limit > 0.0001f && over * 2.0f > -6.0f)
    {
        const float slope = 1.0f - 1.0f / dsp.glueRatio;
        const float reduction = over * 2.0f >= 6.0f ? slope * over : ((over + 3.0f) * slope) * (over + 3.0f) / 12.0f;
        target = preciseTanh (reduction / limit) * limit;
    }

    // A one-pole smoother toward the target, using the attack coefficient while the reduction has
    // to grow.
    const float coeff = target > dsp.glueReductionDb ? dsp.glueAttackCoeff : dsp.glueReleaseCoeff;
    dsp.glueReductionDb = (dsp.glueReductionDb - target) * coeff + target;

    // Unity is returned only when there is next to no reduction and no makeup. Otherwise half the
    // limit is added back as makeup; for example, with a limit of 6 and a reduction of 1, the gain
    // is +2 dB.
    if (! (dsp.glueReductionDb > 0.000001f) && ! (limit * 0.5f > 0.0f))
        return 1.0f;

    return std::exp ((limit * 0.5f - dsp.glueReductionDb) * dbToGain);
}

// Input power comes from the pre-warmth weighted signal. Output power comes from the processed
// signal through its own shelf and high-pass. Each energy is smoothed by two cascaded one-pole
// stages in double. When both powers are at or below 1e-12, the energies and the gain are left
// frozen.
void referenceLoudness (DspState& dsp, float kL, float kR, float& l, float& r)
{
    const float oL = referenceBiquad (dsp.outputWeighting[0].highPass, referenceBiquad (dsp.outputWeighting[0].shelf, l));
    const float oR = referenceBiquad (dsp.outputWeighting[1].highPass, referenceBiquad (dsp.outputWeighting[1].shelf, r));
    const double inPow = (double) kL * kL + (double) kR * kR;
    const double outPow = (double) oL * oL + (double) oR * oR;

    if (inPow > 1.0e-12 || outPow > 1.0e-12)
    {
        const double c = dsp.energyCoeff;
        dsp.inputEnergyFast = (dsp.inputEnergyFast - inPow) * c + inPow;
        dsp.outputEnergyFast = (dsp.outputEnergyFast - outPow) * c + outPow;
        dsp.inputEnergy = (dsp.inputEnergy - dsp.inputEnergyFast) * c + dsp.inputEnergyFast;
        dsp.outputEnergy = (dsp.outputEnergy - dsp.outputEnergyFast) * c + dsp.outputEnergyFast;
    }

    if (dsp.inputEnergy > 1.0e-14 && dsp.outputEnergy > 1.0e-14)
    {
        const auto a = (float) std::sqrt (dsp.inputEnergy / dsp.outputEnergy);
        // The gain is held between -12 dB (≈ 0.251) and +4 dB (≈ 1.585).
        const float lo = std::exp (-1.3815510f);
        const float hi = std::exp (0.46051702f);
        dsp.autoGain = a < lo ? lo : std::min (hi, a);
    }

    l *= dsp.autoGain;
    r *= dsp.autoGain;
}

// Look-ahead limiter on 1024-slot rings. Each sample's needed gain goes into gainRing. A monotonic
// index queue yields the minimum over the last W samples, and minSum averages the last W minima.
// The audio is delayed by W samples, so the smoothed gain drop arrives before the peak. The window
// must stay below 1024 for the masked indices to stay distinct.
void referenceLimiter (LookaheadLimiter& lim, float& l, float& r)
{
    const int w = lim.writeIndex;
    const int W = lim.window;
    const float p = std::max (std::abs (l), std::abs (r));
    const float m = p > lim.threshold ? lim.threshold / p : 1.0f;
    lim.gainRing[w] = m;

    // Gains that are no smaller than the new one can never be a window minimum again, so they are
    // dropped. The queue keeps rising gains from head to tail, with the minimum at the head.
    while (lim.queueHead != lim.queueTail && lim.gainRing[lim.minQueue[(lim.queueTail - 1) & 1023]] >= m)
        lim.queueTail = (lim.queueTail - 1) & 1023;

    lim.minQueue[lim.queueTail] = w;
    lim.queueTail = (lim.queueTail + 1) & 1023;

    // Only one index enters per sample, so at most one expired head needs dropping.
    if (((w - lim.minQueue[lim.queueHead]) & 1023) > W)
        lim.queueHead = (lim.queueHead + 1) & 1023;

    const float wmin = lim.gainRing[lim.minQueue[lim.queueHead]];
    // A running sum in double: the newest minimum is added and the minimum written W samples ago
    // is subtracted.
    lim.minSum += (double) (wmin - lim.minRing[(w - W) & 1023]);
    lim.minRing[w] = wmin;

    const auto g = (float) std::min (1.0, lim.minSum / W);
    const float t = std::log (std::max (g, 1.0e-9f)) * gainToDb;
    // A lower target is taken at once; recovery toward a higher one follows the release
    // coefficient.
    lim.gainDb = lim.gainDb > t ? t : (lim.gainDb - t) * lim.releaseCoeff + t;
    const float gain = lim.gainDb < -0.000001f ? std::exp (lim.gainDb * dbToGain) : 1.0f;

    const int rd = (w - W) & 1023;
    float outL = gain * lim.delayRing[0][rd];
    float outR = gain * lim.delayRing[1][rd];
    lim.delayRing[0][w] = l;
    lim.delayRing[1][w] = r;
    // The delayed, gained samples are finally clamped to ±ceiling.
    l = outL < -lim.ceiling ? -lim.ceiling : std::min (lim.ceiling, outL);
    r = outR < -lim.ceiling ? -lim.ceiling : std::min (lim.ceiling, outR);
    lim.writeIndex = (w + 1) & 1023;
}

void referenceAlignment (DspState& dsp, float& l, float& r)
{
    dsp.alignRing[0][dsp.alignWrite] = l;
    dsp.alignRing[1][dsp.alignWrite] = r;
    // The write happens before the read, so a delay of 0 returns the current sample and a delay d
    // returns the sample from d steps earlier. The mask allows delays up to 15.
    const int rd = (dsp.alignWrite - dsp.alignDelay) & 15;
    l = dsp.alignRing[0][rd];
    r = dsp.alignRing[1][rd];
    dsp.alignWrite = (dsp.alignWrite + 1) & 15;
}

// One host block through the reference chain, in place; returns the largest
// reduction of the last chunk.
float referenceBlock (KelvaneProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::ScopedNoDenormals noDenormals;
    auto& dsp = processor.dsp;
    // Targets are set once per host block: a heat of 60 gives a warmth target of 0.6 and a glue
    // target of 0.8.
    dsp.warmthSmoothed.setTargetValue (juce::jlimit (0.0f, 1.0f, processor.getHeatNormalised()));
    dsp.glueSmoothed.setTargetValue (juce::jlimit (0.0f, 1.0f, 0.5f + 0.5f * processor.getHeatNormalised()));

    // Chunks follow the prepared block size, with at least one sample, so a prepared size of 0
    // gives one-sample chunks.
    const int chunkSize = std::max (1, processor.getBlockSize());
    float largest = 0.0f;

    for (int start = 0; start < buffer.getNumSamples(); start += chunkSize)
    {
        const int n = std::min (buffer.getNumSamples() - start, chunkSize);
        float* channels[] = { buffer.getWritePointer (0, start), buffer.getWritePointer (1, start) };
        juce::dsp::AudioBlock<float> block (channels, 2, (size_t) n);
        // Up-sampling reads the chunk from the host buffer; processSamplesDown writes the result
        // back into the same block.
        auto up = dsp.oversampler->processSamplesUp (block);
        float threshold = 0.0f, limit = 0.0f;
        // This is reset for each chunk, so the value returned is the last chunk's largest
        // reduction.
        largest = 0.0f;

        for (size_t i = 0; i < up.getNumSamples(); ++i)
        {
            // The ramp advances one step per oversampled sample, and the parameters are recomputed
            // only while it moves. The first sample of each chunk also recomputes them, because
            // the same DspState stages are shared by both processors' code paths.
            if (dsp.warmthSmoothed.isSmoothing() || i == 0)
                referenceWarmthParameters (dsp, dsp.warmthSmoothed.getNextValue());

            float l = up.getSample (0, (int) i);
            float r = up.getSample (1, (int) i);
            // The loudness reference is weighted from the signal before warmth.
            const float kL = referenceBiquad (dsp.inputWeighting[0].highPass, referenceBiquad (dsp.inputWeighting[0].shelf, l));
            const float kR = referenceBiquad (dsp.inputWeighting[1].highPass, referenceBiquad (dsp.inputWeighting[1].shelf, r));
            l = referenceWarmth (dsp, 0, l);
            r = referenceWarmth (dsp, 1, r);

            if (dsp.glueSmoothed.isSmoothing() || i == 0)
            {
                const float o = dsp.glueSmoothed.getNextValue();
                // The threshold moves from -18 dB at o = 0 to glueThresholdDb at o = 1. Since o is
                // 0.5 + 0.5 · heat, it only spans the upper half of that range.
                threshold = (dsp.glueThresholdDb + 18.0f) * o - 18.0f;
                limit = o * dsp.glueMaxReductionDb;
            }

            const float g = referenceGlue (dsp, threshold, limit, l, r);
            l *= g;
            r *= g;
            referenceLoudness (dsp, kL, kR, l, r);
            referenceLimiter (dsp.limiter, l, r);
            referenceAlignment (dsp, l, r);
            up.setSample (0, (int) i, l);
            up.setSample (1, (int) i, r);
            largest = std::max (largest, dsp.glueReductionDb);
        }

        dsp.oversampler->processSamplesDown (block);
    }

    return largest;
}

// Tones at several frequencies plus noise, with loud passages that drive the
// glue and the limiter and a quiet one that lets them recover.
chaintest::Stereo makeTestSignal (size_t n, double rate)
{
    chaintest::Stereo s (n);
    // A fixed seed makes the signal the same on every run.
    juce::Random random (7);
    const double tones[] = { 55.0, 440.0, 2500.0, 9000.0, 17000.0 };

    for (size_t i = 0; i < n; ++i)
    {
        const double t = (double) i / rate;
        // Level is 0.3 up to 0.4 s, 1.4 up to 0.9 s, 0.02 up to 1.1 s, and 0.8 after that.
        const float level = t < 0.4 ? 0.3f : (t < 0.9 ? 1.4f : (t < 1.1 ? 0.02f : 0.8f));
        double left = 0.0, right = 0.0;

        for (size_t k = 0; k < std::size (tones); ++k)
        {
            left += std::sin (juce::MathConstants<double>::twoPi * tones[k] * t) / (double) (k + 2);
            // The right channel's tones are 1% higher and offset in phase by k radians, so the
            // channels differ. Tone k has weight 1 / (k + 2).
            right += std::sin (juce::MathConstants<double>::twoPi * tones[k] * 1.01 * t + (double) k) / (double) (k + 2);
        }

        s.left[i] = level * (0.6f * (float) left + 0.3f * (random.nextFloat() * 2.0f - 1.0f));
        s.right[i] = level * (0.6f * (float) right + 0.3f * (random.nextFloat() * 2.0f - 1.0f));
    }

    return s;
}
} // namespace

struct ReferenceCase
{
    double rate;
    int blockSize;
};

class ChainReference : public testing::TestWithParam<ReferenceCase>
{
};

// Heat ramps 0 -> 100 -> 50 (and small steps) over a signal that exercises
// every stage. Both sides use the same correctly rounded tanh and the same
// operations per sample, so the outputs must agree to float precision; the
// bound of 1e-6 (about 8 float steps near full scale) leaves room only for
// last-place differences in a tanh evaluation, carried through the filters.
// Block sizes that are not multiples of the optimised chain's internal run
// length check that its runs join up seamlessly.
TEST_P (ChainReference, WholeChainMatchesScalarStepsThroughHeatRamps)
{
    const double rate = GetParam().rate;
    const int blockSize = GetParam().blockSize;
    KelvaneProcessor optimised, reference;
    chaintest::setHeat (optimised, 0.0f);
    chaintest::setHeat (reference, 0.0f);
    chaintest::prepare (optimised, rate, blockSize);
    chaintest::prepare (reference, rate, blockSize);

    // 1.6 s covers every level phase and every heat phase.
    const size_t total = (size_t) (1.6 * rate);
    const auto input = makeTestSignal (total, rate);
    juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
    juce::MidiBuffer midi;
    float maxDifference = 0.0f;
    float maxOutput = 0.0f;
    float largestMeter = 0.0f;
    const float ceiling = optimised.dsp.limiter.ceiling;
    int clippedSamples = 0;

    for (size_t start = 0; start < total; start += (size_t) blockSize)
    {
        const double t = (double) start / rate;
        // Heat is 0 until 0.2 s, 100 until 0.7 s, and 50 until 1.2 s; after that it steps through
        // 50–54 by block index.
        const float heat = t < 0.2 ? 0.0f : (t < 0.7 ? 100.0f : (t < 1.2 ? 50.0f : 50.0f + (float) ((start / (size_t) blockSize) % 5)));
        chaintest::setHeat (optimised, heat);
        chaintest::setHeat (reference, heat);

        // A short last block as well as full ones.
        const int n = (int) std::min ((size_t) blockSize - (start + (size_t) blockSize >= total ? 7 : 0), total - start);

        for (auto* buffer : { &a, &b })
        {
            // Both buffers are resized without reallocating, so each block gets identical copies
            // of the input.
            buffer->setSize (2, n, false, false, true);
            buffer->copyFrom (0, 0, input.left.data() + start, n);
            buffer->copyFrom (1, 0, input.right.data() + start, n);
        }

        optimised.processBlock (a, midi);
        const float referenceMeter = referenceBlock (reference, b);
        EXPECT_NEAR (optimised.dsp.meterReductionDb.load(), referenceMeter, 1.0e-5f);
        largestMeter = std::max (largestMeter, referenceMeter);

        // The last step holds the host-rate samples to the ceiling, which the
        // down-sampling filter overshoots; samples inside it stay as they are.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                float expected = b.getSample (ch, i);

                // Only the expected value is clamped, because referenceBlock stops before the
                // host-rate ceiling.
                if (std::abs (expected) > ceiling)
                {
                    expected = std::copysign (ceiling, expected);
                    ++clippedSamples;
                }

                maxDifference = std::max (maxDifference, std::abs (a.getSample (ch, i) - expected));
                maxOutput = std::max (maxOutput, std::abs (expected));
            }

        // The short block is the last one.
        if (n < blockSize)
            break;
    }

    // The signal really went through the chain: loud output, working glue.
    EXPECT_GT (maxOutput, 0.5f);
    EXPECT_GT (largestMeter, 0.5f);
    EXPECT_LE (maxDifference, 1.0e-6f);
    EXPECT_GT (clippedSamples, 0) << "the signal reaches the final clip";
    std::printf ("largest difference from the scalar reference: %g; %d samples held to the ceiling\n",
                 (double) maxDifference, clippedSamples);
}

// Block sizes 333, 1000 and 61 leave partial runs at block ends.
INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes, ChainReference,
                          testing::Values (ReferenceCase { 48000.0, 512 }, ReferenceCase { 44100.0, 333 },
                                           ReferenceCase { 96000.0, 1000 }, ReferenceCase { 192000.0, 61 }));
