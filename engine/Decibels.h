#pragma once

#include <cmath>

// Decibel conversions of the signal chain, all in single precision.
// 0.115129255 is the float nearest to ln(10) / 20 and 8.685889 the float
// nearest to 20 / ln(10), so exp (dB * k) = 10^(dB / 20) and
// log (x) * k' = 20 log10 (x).
constexpr float decibelsToGainFactor = 0.115129255f;
constexpr float gainToDecibelsFactor = 8.685889f;

// Linear gain of a level in dB, evaluated as expf (dB * 0.115129255).
inline float decibelsToGain (float decibels) noexcept
{
    return std::exp (decibels * decibelsToGainFactor);
}

// Level in dB of a positive linear gain, evaluated as logf (x) * 8.685889.
inline float gainToDecibels (float gain) noexcept
{
    return std::log (gain) * gainToDecibelsFactor;
}
