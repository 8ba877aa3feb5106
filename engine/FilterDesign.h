#pragma once

#include "engine/DspState.h"

// Coefficient design for the chain's filter sections and one-pole smoothers.
// Every step runs in 64-bit floating point; the setters write b0, b1, b2, a1 and
// a2 (already divided by a0) and leave the section's state s1, s2 untouched.

// Second-order high-pass (cookbook form) at the given rate, corner and q.
void setHighPass (Biquad& biquad, double sampleRate, double frequency, double q) noexcept;

// Second-order low-pass (cookbook form) at the given rate, corner and q.
void setLowPass (Biquad& biquad, double sampleRate, double frequency, double q) noexcept;

// High shelf (cookbook form) with the given gain in dB at the given corner and q.
void setHighShelf (Biquad& biquad, double sampleRate, double frequency, double q, double gainDb) noexcept;

// Clears the running state of a section without touching its coefficients.
inline void clearState (Biquad& biquad) noexcept
{
    biquad.s1 = 0.0;
    biquad.s2 = 0.0;
}

// Per-sample coefficient of a one-pole smoother with a time constant of
// timeSeconds at the given rate: exp (-1 / (T * rate)).
double onePoleCoefficient (double timeSeconds, double sampleRate) noexcept;
