#pragma once

#include "engine/DspState.h"

#include <algorithm>
#include <cmath>

// Loudness match: the K-weighted energies of the input (before the saturation)
// and of the compressed signal, each smoothed by two cascaded one-pole
// integrators, set a gain that keeps the output about as loud as the input.
// The gain is a feed-forward estimate: the output tap measures the signal
// before the gain is applied.
//
// Interface note for the chain: the input tap returns the weighted pair and the
// output step takes it back, since both taps of one sample feed one energy
// update and the state has no field to park the input tap in.

// The K-weighted input pair, carried from the input tap to the output step of
// the same sample.
struct WeightedPair
{
    float left = 0.0f;
    float right = 0.0f;
};

// Bounds of the matching gain, -12 dB and +4 dB, computed once in single
// precision as expf (-1.3815510) and expf (0.46051702).
extern const float autoGainFloor;
extern const float autoGainCeiling;

// Runs one sample through a channel's weighting: shelf first, then high-pass.
inline float applyKWeighting (KWeightingFilter& filter, float x) noexcept
{
    return filter.highPass.processSample (filter.shelf.processSample (x));
}

// Input tap: weights the oversampled input pair before any saturation.
inline WeightedPair tapInputLoudness (DspState& dsp, float left, float right) noexcept
{
    return { applyKWeighting (dsp.inputWeighting[0], left),
             applyKWeighting (dsp.inputWeighting[1], right) };
}

// Output tap and gain: weights the compressed pair, advances the four energies
// (frozen while both sides are near silence), updates autoGain and applies it.
inline void applyLoudnessMatch (DspState& dsp, const WeightedPair& input, float& left, float& right) noexcept
{
    const double outLeft = applyKWeighting (dsp.outputWeighting[0], left);
    const double outRight = applyKWeighting (dsp.outputWeighting[1], right);
    const double inLeft = input.left;
    const double inRight = input.right;

    const double inPow = inLeft * inLeft + inRight * inRight;
    const double outPow = outLeft * outLeft + outRight * outRight;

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
        const auto ratio = static_cast<float> (std::sqrt (dsp.inputEnergy / dsp.outputEnergy));
        dsp.autoGain = ratio < autoGainFloor ? autoGainFloor : std::min (autoGainCeiling, ratio);
    }

    left *= dsp.autoGain;
    right *= dsp.autoGain;
}
