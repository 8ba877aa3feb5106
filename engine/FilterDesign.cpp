/*
 * Designs second-order sections from the cookbook formulas and one-pole smoothing coefficients;
 * the three filter setters share the cosine and bandwidth terms from one helper, and every
 * coefficient is divided by a0 before it is stored.
 */
#include "engine/FilterDesign.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

struct CommonTerms
{
    double cw;
    double alpha;
};

// Returns cos w and alpha = sin w / 2q for w = 2 pi f / rate; at 12000 Hz and a rate of 48000 Hz,
// w is pi / 2, so cw is 0 and alpha is 1 / 2q.
CommonTerms commonTerms (double sampleRate, double frequency, double q) noexcept
{
    const double w = (frequency * twoPi) / sampleRate;
    return { std::cos (w), std::sin (w) / (q + q) };
}
} // namespace

void setHighPass (Biquad& biquad, double sampleRate, double frequency, double q) noexcept
{
    const auto [cw, alpha] = commonTerms (sampleRate, frequency, q);
    const double a0 = 1.0 + alpha;

    biquad.b0 = ((1.0 + cw) * 0.5) / a0;
    biquad.b1 = -(1.0 + cw) / a0;
    biquad.b2 = biquad.b0;
    biquad.a1 = (-2.0 * cw) / a0;
    biquad.a2 = (1.0 - alpha) / a0;
}

void setLowPass (Biquad& biquad, double sampleRate, double frequency, double q) noexcept
{
    const auto [cw, alpha] = commonTerms (sampleRate, frequency, q);
    const double a0 = 1.0 + alpha;

    biquad.b0 = ((1.0 - cw) * 0.5) / a0;
    biquad.b1 = (1.0 - cw) / a0;
    biquad.b2 = biquad.b0;
    biquad.a1 = (-2.0 * cw) / a0;
    biquad.a2 = (1.0 - alpha) / a0;
}

void setHighShelf (Biquad& biquad, double sampleRate, double frequency, double q, double gainDb) noexcept
{
    const auto [cw, alpha] = commonTerms (sampleRate, frequency, q);
    // A is the square root of the linear gain: 4 dB gives 10^0.1, about 1.259.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double beta = 2.0 * std::sqrt (A) * alpha;
    const double a0 = (A + 1.0) - (A - 1.0) * cw + beta;

    biquad.b0 = A * ((A + 1.0) + (A - 1.0) * cw + beta) / a0;
    biquad.b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cw) / a0;
    biquad.b2 = A * ((A + 1.0) + (A - 1.0) * cw - beta) / a0;
    biquad.a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cw) / a0;
    biquad.a2 = ((A + 1.0) - (A - 1.0) * cw - beta) / a0;
}

double onePoleCoefficient (double timeSeconds, double sampleRate) noexcept
{
    // At 0.5 s and 384000 Hz this is exp (-1 / 192000), about 0.9999948.
    return std::exp (-1.0 / (timeSeconds * sampleRate));
}
