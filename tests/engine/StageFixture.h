#pragma once

#include "engine/DspState.h"

#include <cmath>
#include <memory>

// A signal-chain state with the coefficients a 48 kHz host rate gives at 8x
// oversampling, built directly so that each stage can be driven on its own.
namespace stagefixture
{
constexpr double oversampledRate = 384000.0;
constexpr int window48k = 384;
constexpr int peakHoldSamples48k = 7680;

// One-pole coefficient for a time constant in seconds, at the oversampled rate.
inline double onePole (double seconds)
{
    return std::exp (-1.0 / (seconds * oversampledRate));
}

inline void setHighPass (Biquad& b, double frequency, double q)
{
    const double w = (frequency * 2.0 * M_PI) / oversampledRate;
    const double cw = std::cos (w), alpha = std::sin (w) / (q + q), a0 = 1.0 + alpha;
    b.b0 = b.b2 = ((1.0 + cw) * 0.5) / a0;
    b.b1 = -(1.0 + cw) / a0;
    b.a1 = (-2.0 * cw) / a0;
    b.a2 = (1.0 - alpha) / a0;
}

inline void setLowPass (Biquad& b, double frequency, double q)
{
    const double w = (frequency * 2.0 * M_PI) / oversampledRate;
    const double cw = std::cos (w), alpha = std::sin (w) / (q + q), a0 = 1.0 + alpha;
    b.b0 = b.b2 = ((1.0 - cw) * 0.5) / a0;
    b.b1 = (1.0 - cw) / a0;
    b.a1 = (-2.0 * cw) / a0;
    b.a2 = (1.0 - alpha) / a0;
}

inline void setHighShelf (Biquad& b, double frequency, double q, double gainDb)
{
    const double w = (frequency * 2.0 * M_PI) / oversampledRate;
    const double cw = std::cos (w), alpha = std::sin (w) / (q + q);
    const double A = std::pow (10.0, gainDb / 40.0), beta = 2.0 * std::sqrt (A) * alpha;
    const double a0 = (A + 1.0) - (A - 1.0) * cw + beta;
    b.b0 = A * ((A + 1.0) + (A - 1.0) * cw + beta) / a0;
    b.b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cw) / a0;
    b.b2 = A * ((A + 1.0) + (A - 1.0) * cw - beta) / a0;
    b.a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cw) / a0;
    b.a2 = ((A + 1.0) - (A - 1.0) * cw - beta) / a0;
}

// Limiter rings cleared for a look-ahead of `window` samples, with the clip at
// -0.3 dBFS, the threshold at +1.7 dBFS and a 150 ms release.
inline void prepareLimiter (LookaheadLimiter& limiter, int window = window48k)
{
    for (auto& row : limiter.delayRing)
        for (auto& v : row)
            v = 0.0f;

    for (int i = 0; i < LookaheadLimiter::ringSize; ++i)
        limiter.gainRing[i] = limiter.minRing[i] = 1.0f;

    limiter.window = window;
    limiter.queueHead = limiter.queueTail = limiter.writeIndex = 0;
    limiter.minSum = window;
    limiter.gainDb = 0.0f;
    limiter.ceiling = std::exp (-0.3f * 0.115129255f);
    limiter.threshold = std::exp (1.7f * 0.115129255f);
    limiter.releaseCoeff = static_cast<float> (onePole (0.15));
}

// Every coefficient and cleared state the four stages read, as preparation
// leaves them at 48 kHz.
inline std::unique_ptr<DspState> makePreparedState()
{
    auto dsp = std::make_unique<DspState>();
    dsp->oversampledRate = oversampledRate;

    for (auto& stage : dsp->warmth)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            setHighPass (stage.highPass[ch], 8.0, 0.7071);
            setLowPass (stage.lowPass[ch], 12000.0, 0.7071);
            stage.envelope[ch] = { 0.0f, static_cast<float> (onePole (0.002)), static_cast<float> (onePole (0.06)) };
        }
    }

    prepareLimiter (dsp->limiter);

    dsp->glueAttackCoeff = static_cast<float> (std::exp (-1.0 / (80.0 * 0.001 * oversampledRate)));
    dsp->glueReleaseCoeff = static_cast<float> (std::exp (-1.0 / (10.0 * 0.001 * oversampledRate)));
    dsp->peakDecayCoeff = dsp->glueReleaseCoeff;
    dsp->peakHoldSamples = peakHoldSamples48k;

    for (auto* weighting : { dsp->inputWeighting, dsp->outputWeighting })
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            setHighShelf (weighting[ch].shelf, 1681.0, 0.7071, 4.0);
            setHighPass (weighting[ch].highPass, 38.0, 0.5);
        }
    }

    dsp->energyCoeff = onePole (0.5);
    dsp->autoGain = 1.0f;
    return dsp;
}
} // namespace stagefixture
