#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cstdint>
#include <memory>

// One second-order section in transposed direct form II. Coefficients are
// already divided by a0; coefficients and state are 64-bit, samples 32-bit.
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;

    float processSample (float x) noexcept
    {
        const double in = x;
        const double y = b0 * in + s1;
        s1 = (b1 * in - a1 * y) + s2;
        s2 = b2 * in - a2 * y;
        return static_cast<float> (y);
    }
};

// One-pole follower with separate rise and fall coefficients.
struct EnvelopeFollower
{
    float value = 0.0f;
    float attackCoeff = 0.0f;
    float releaseCoeff = 0.0f;
};

// One tube-style saturation stage, per-channel filters and envelopes.
struct WarmthStage
{
    Biquad highPass[2];
    Biquad lowPass[2];
    EnvelopeFollower envelope[2];
    float drive = 1.0f;
    float mix = 0.0f;
    float makeup = 1.0f;
};

// Loudness weighting of one channel: high shelf first, then high-pass.
struct KWeightingFilter
{
    Biquad shelf;
    Biquad highPass;
};

// Rings and values of the look-ahead limiter. Every ring has 1024 entries and
// positions wrap by masking with 1023.
struct LookaheadLimiter
{
    static constexpr int ringSize = 1024;
    static constexpr int ringMask = ringSize - 1;
    static_assert ((ringSize & ringMask) == 0, "positions wrap by masking");

    float delayRing[2][ringSize] {};
    float gainRing[ringSize] {};
    float minRing[ringSize] {};
    int32_t minQueue[ringSize] {};
    int32_t window = 1;
    int32_t queueHead = 0;
    int32_t queueTail = 0;
    int32_t writeIndex = 0;
    double minSum = 0.0;
    float ceiling = 1.0f;
    float threshold = 1.0f;
    float releaseCoeff = 0.0f;
    float gainDb = 0.0f;
};

// Everything the signal chain keeps between samples and between blocks. Apart
// from the oversampler, every buffer is a fixed-size array inside the record,
// so processing never allocates.
struct DspState
{
    static constexpr int alignRingSize = 16;
    static constexpr int alignRingMask = alignRingSize - 1;
    static_assert ((alignRingSize & alignRingMask) == 0, "positions wrap by masking");

    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    double oversampledRate = 384000.0;
    int32_t oversamplingOrder = 3;
    WarmthStage warmth[2];
    LookaheadLimiter limiter;
    float glueAttackMs = 80.0f;
    float glueReleaseMs = 10.0f;
    float glueThresholdDb = -30.0f;
    float glueRatio = 2.0f;
    float glueMaxReductionDb = 3.0f;
    KWeightingFilter inputWeighting[2];
    KWeightingFilter outputWeighting[2];
    double inputEnergyFast = 0.0;
    double outputEnergyFast = 0.0;
    double inputEnergy = 0.0;
    double outputEnergy = 0.0;
    double energyCoeff = 0.0;
    float autoGain = 1.0f;
    float glueAttackCoeff = 0.0f;
    float glueReleaseCoeff = 0.0f;
    float glueReductionDb = 0.0f;
    float peakHold = 0.0f;
    float peakDecayCoeff = 0.0f;
    int32_t peakHoldSamples = 0;
    int32_t peakHoldCounter = 0;
    float warmthTarget = 0.0f;
    float glueTarget = 0.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> warmthSmoothed;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> glueSmoothed;
    std::atomic<float> meterReductionDb { 0.0f }; // relaxed loads and stores only
    float alignRing[2][alignRingSize] {};
    int32_t alignWrite = 0;
    int32_t alignDelay = 0;
    int32_t latencySamples = 0;

    // Largest chunk, in host samples, that the oversampler was sized for; block
    // processing never hands it more, whatever block size the host reports.
    int32_t preparedBlockSize = 0;
};

static_assert (std::atomic<float>::is_always_lock_free, "the meter value must be lock-free");
