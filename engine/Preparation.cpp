/*
 * Prepares the chain for a host rate: it limits the rate, picks the oversampling order, builds the
 * oversampler, plans latency from that oversampler's latency, sets every stage's coefficients at
 * the oversampled rate and clears all running state. latencyForHostRate repeats the rate, order
 * and plan steps without preparing anything. The clears rely on the coefficients and limiter
 * window set just before them, and the ramps are reset last so they start at rest.
 */
#include "engine/Preparation.h"

#include "engine/Decibels.h"
#include "engine/FilterDesign.h"
#include "engine/KelvaneProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Levels of the output stage: the clip sits at -0.3 dBFS and the limiter starts
// acting 2 dB above it, so the limiter only bounds how hard the clip is driven.
constexpr float clipCeilingDb = -0.3f;
constexpr float limiterThresholdDb = 1.7f;

constexpr double limiterReleaseSeconds = 0.15;
constexpr double envelopeAttackSeconds = 0.002;
constexpr double envelopeReleaseSeconds = 0.06;
constexpr double energySeconds = 0.5;
constexpr double peakHoldSeconds = 0.02;
constexpr double rampSeconds = 0.05;

constexpr double warmthHighPassHz = 8.0;
constexpr double warmthLowPassHz = 12000.0;
constexpr double warmthQ = 0.7071;
constexpr double weightingShelfHz = 1681.0;
constexpr double weightingShelfQ = 0.7071;
constexpr double weightingShelfDb = 4.0;
constexpr double weightingHighPassHz = 38.0;
constexpr double weightingHighPassQ = 0.5;

float narrowedOnePole (double seconds, double rate) noexcept
{
    return static_cast<float> (onePoleCoefficient (seconds, rate));
}

// Glue time constants are given in ms and never go below 0.1 ms.
float glueCoefficient (float timeMs, double rate) noexcept
{
    const double limitedMs = std::max (timeMs, 0.1f);
    // Example: 80 ms at 384000 Hz is 30720 samples, giving exp (-1 / 30720), about 0.9999674.
    return static_cast<float> (std::exp (-1.0 / (limitedMs * 0.001 * rate)));
}

void setLimiterLevels (LookaheadLimiter& limiter, double rate, int window) noexcept
{
    // The window is in oversampled samples and must be set before clearLimiter, which seeds the
    // running sum from it.
    limiter.window = window;
    limiter.ceiling = decibelsToGain (clipCeilingDb);
    limiter.threshold = decibelsToGain (limiterThresholdDb);
    limiter.releaseCoeff = narrowedOnePole (limiterReleaseSeconds, rate);
}

void clearLimiter (LookaheadLimiter& limiter) noexcept
{
    for (auto& row : limiter.delayRing)
        std::fill (std::begin (row), std::end (row), 0.0f);

    // The running sum of the windowed minima starts from W entries of 1.0.
    std::fill (std::begin (limiter.gainRing), std::end (limiter.gainRing), 1.0f);
    std::fill (std::begin (limiter.minRing), std::end (limiter.minRing), 1.0f);
    // An empty queue (head equal to tail) is refilled by the first processed sample.
    limiter.queueHead = 0;
    limiter.queueTail = 0;
    limiter.writeIndex = 0;
    // Matches the W entries of 1.0 in minRing that the first W samples subtract, so the box
    // average starts at exactly 1.
    limiter.minSum = static_cast<double> (limiter.window);
    limiter.gainDb = 0.0f;
}

void clearAlignment (DspState& dsp) noexcept
{
    for (auto& row : dsp.alignRing)
        std::fill (std::begin (row), std::end (row), 0.0f);

    dsp.alignWrite = 0;
}

void setWarmthCoefficients (DspState& dsp) noexcept
{
    const double rate = dsp.oversampledRate;
    const float attack = narrowedOnePole (envelopeAttackSeconds, rate);
    const float release = narrowedOnePole (envelopeReleaseSeconds, rate);

    for (auto& stage : dsp.warmth)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            // At order 3 and 48000 Hz the rate is 384000 Hz, so the 12 kHz low-pass sits far below
            // its Nyquist of 192 kHz.
            setHighPass (stage.highPass[ch], rate, warmthHighPassHz, warmthQ);
            setLowPass (stage.lowPass[ch], rate, warmthLowPassHz, warmthQ);
            stage.envelope[ch].attackCoeff = attack;
            stage.envelope[ch].releaseCoeff = release;
        }
    }
}

// Filter states and envelopes; drive, mix and makeup are left to processing.
void clearWarmth (DspState& dsp) noexcept
{
    for (auto& stage : dsp.warmth)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            clearState (stage.highPass[ch]);
            clearState (stage.lowPass[ch]);
            stage.envelope[ch].value = 0.0f;
        }
    }
}

void setGlueCoefficients (DspState& dsp) noexcept
{
    const double rate = dsp.oversampledRate;
    dsp.glueAttackCoeff = glueCoefficient (dsp.glueAttackMs, rate);
    dsp.glueReleaseCoeff = glueCoefficient (dsp.glueReleaseMs, rate);
    // The held peak decays with the same coefficient as the reduction's fall.
    dsp.peakDecayCoeff = dsp.glueReleaseCoeff;
    // Example: 0.02 s at 384000 Hz holds a peak for 7680 samples.
    dsp.peakHoldSamples = static_cast<int32_t> (std::round (rate * peakHoldSeconds));
}

void clearGlue (DspState& dsp) noexcept
{
    // Reduction and held peak restart from zero, so any first sample restarts the hold.
    dsp.glueReductionDb = 0.0f;
    dsp.peakHold = 0.0f;
    dsp.peakHoldCounter = 0;
}

void setWeightingCoefficients (KWeightingFilter& filter, double rate) noexcept
{
    setHighShelf (filter.shelf, rate, weightingShelfHz, weightingShelfQ, weightingShelfDb);
    setHighPass (filter.highPass, rate, weightingHighPassHz, weightingHighPassQ);
}

void setLoudnessCoefficients (DspState& dsp) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        setWeightingCoefficients (dsp.inputWeighting[ch], dsp.oversampledRate);
        setWeightingCoefficients (dsp.outputWeighting[ch], dsp.oversampledRate);
    }

    // The fast and slow cascades share this one 0.5 s coefficient.
    dsp.energyCoeff = onePoleCoefficient (energySeconds, dsp.oversampledRate);
}

void clearLoudness (DspState& dsp) noexcept
{
    for (auto* filters : { dsp.inputWeighting, dsp.outputWeighting })
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            clearState (filters[ch].shelf);
            clearState (filters[ch].highPass);
        }
    }

    dsp.inputEnergyFast = 0.0;
    dsp.outputEnergyFast = 0.0;
    dsp.inputEnergy = 0.0;
    dsp.outputEnergy = 0.0;
    // With zero energies the gain stays at 1 until both energies exceed 1e-14.
    dsp.autoGain = 1.0f;
}
} // namespace

double supportedSampleRate (double sampleRate) noexcept
{
    // NaN would pass through std::clamp, so it is replaced first; infinities are clamped to the
    // bounds.
    if (std::isnan (sampleRate))
        return fallbackSampleRate;

    return std::clamp (sampleRate, minimumSampleRate, maximumSampleRate);
}

int chooseOversamplingOrder (double sampleRate) noexcept
{
    // Example: 44100 Hz uses order 3 (352800 Hz), 96000 Hz order 2 (384000 Hz), 192000 Hz order 1
    // (384000 Hz).
    if (sampleRate < 60000.0)
        return 3;

    return sampleRate < 120000.0 ? 2 : 1;
}

LatencyPlan planLatency (double sampleRate, int oversamplingOrder, float oversamplerLatency) noexcept
{
    const double latency = oversamplerLatency;
    const double factor = static_cast<double> (1 << oversamplingOrder);

    LatencyPlan plan;
    // The oversampler's latency, in host samples, may be fractional; it is rounded up, with a
    // tolerance of 1e-6 so a value a hair above a whole number is not pushed to the next one.
    plan.baseLatency = static_cast<int> (std::ceil (latency - 0.000001));
    // The rounded-up remainder in oversampled samples: 10.375 at order 3 gives a base of 11 and an
    // alignment of round (8 * 0.625) = 5; for orders up to 3 it is at most 8, within the 16-entry
    // ring.
    plan.alignDelay = static_cast<int> (std::round (factor * (plan.baseLatency - latency)));

    // 1 ms of look-ahead in whole host samples; above 511 kHz it is capped so
    // that the oversampled window still fits the limiter's rings.
    const int wanted = static_cast<int> (std::ceil (supportedSampleRate (sampleRate) * 0.001));
    plan.lookaheadSamples = std::min (wanted, maximumLookaheadWindow >> oversamplingOrder);
    // Example: 48000 Hz wants 48 host samples, a window of 384 oversampled samples at order 3, and
    // a latency of the base plus 48.
    plan.window = plan.lookaheadSamples << oversamplingOrder;
    plan.latencySamples = plan.baseLatency + plan.lookaheadSamples;
    return plan;
}

std::unique_ptr<juce::dsp::Oversampling<float>> makeOversampler (int oversamplingOrder)
{
    using Oversampler = juce::dsp::Oversampling<float>;
    // Two channels, equiripple half-band FIR stages, maximum quality and no rounding to an integer
    // latency, which is why planLatency handles a fractional latency.
    return std::make_unique<Oversampler> (2,
                                          static_cast<size_t> (oversamplingOrder),
                                          Oversampler::filterHalfBandFIREquiripple,
                                          true,
                                          false);
}

int latencyForHostRate (double hostSampleRate)
{
    const double sampleRate = supportedSampleRate (hostSampleRate);
    const int order = chooseOversamplingOrder (sampleRate);
    // Builds a throwaway oversampler only to read its latency, so each call allocates.
    return planLatency (sampleRate, order, makeOversampler (order)->getLatencyInSamples()).latencySamples;
}

void clearChainState (DspState& dsp) noexcept
{
    clearLimiter (dsp.limiter);
    clearAlignment (dsp);
    clearWarmth (dsp);
    clearGlue (dsp);
    clearLoudness (dsp);

    // Before the first preparation there is no oversampler to reset.
    if (dsp.oversampler != nullptr)
        dsp.oversampler->reset();
}

void KelvaneProcessor::updateSmoothedTargets()
{
    dsp.warmthTarget = juce::jlimit (0.0f, 1.0f, getHeatNormalised());
    // Glue runs from 0.5 at no heat to 1 at full heat: a heat of 0.4 gives 0.7.
    dsp.glueTarget = juce::jlimit (0.0f, 1.0f, 0.5f + 0.5f * getHeatNormalised());
    dsp.warmthSmoothed.setTargetValue (dsp.warmthTarget);
    dsp.glueSmoothed.setTargetValue (dsp.glueTarget);
}

void KelvaneProcessor::prepareToPlay (double hostSampleRate, int samplesPerBlock)
{
    // Whatever rate the host passes, the chain is planned for one it supports.
    const double sampleRate = supportedSampleRate (hostSampleRate);

    updateSmoothedTargets();

    dsp.oversamplingOrder = chooseOversamplingOrder (sampleRate);

    // The oversampler is sized for the chunks processBlock will hand it; a
    // block size of 0 still needs room for the one-sample chunks used then.
    dsp.preparedBlockSize = std::max (1, samplesPerBlock);

    // The previous oversampler goes only once the new one exists.
    auto newOversampler = makeOversampler (dsp.oversamplingOrder);
    dsp.oversampler = std::move (newOversampler);
    dsp.oversampler->initProcessing (static_cast<size_t> (dsp.preparedBlockSize));

    dsp.oversampledRate = static_cast<double> (1 << dsp.oversamplingOrder) * sampleRate;

    // Needs the new oversampler, since the plan depends on its latency.
    const auto plan = planLatency (sampleRate, dsp.oversamplingOrder, dsp.oversampler->getLatencyInSamples());
    dsp.latencySamples = plan.latencySamples;

    setLimiterLevels (dsp.limiter, dsp.oversampledRate, plan.window);
    dsp.alignDelay = plan.alignDelay;
    setWarmthCoefficients (dsp);
    setGlueCoefficients (dsp);
    setLoudnessCoefficients (dsp);
    // Runs after the coefficients and window are set, so the limiter sum and every filter state
    // start from the new settings.
    clearChainState (dsp);

    // Both ramps start at rest on the current heat value.
    dsp.warmthSmoothed.reset (dsp.oversampledRate, rampSeconds);
    // The ramp advances per oversampled sample: 0.05 s at 384000 Hz is 19200 steps.
    dsp.warmthSmoothed.setCurrentAndTargetValue (dsp.warmthTarget);
    dsp.glueSmoothed.reset (dsp.oversampledRate, rampSeconds);
    dsp.glueSmoothed.setCurrentAndTargetValue (dsp.glueTarget);

    // Reports the host-rate latency: the base latency plus the look-ahead.
    setLatencySamples (dsp.latencySamples);

    // The bypass path delays by the same latency.
    bypassDelay.prepare ({ sampleRate, static_cast<juce::uint32> (dsp.preparedBlockSize), 2 });
    // The delay line was built for at most maximumBypassDelay samples, so longer latencies are
    // capped there.
    bypassDelay.setDelay (static_cast<float> (std::min (dsp.latencySamples, maximumBypassDelay)));
    bypassDelay.reset();
}
