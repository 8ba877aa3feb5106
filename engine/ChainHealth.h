#pragma once

#include "engine/DspState.h"

// Whether every value the chain carries from one sample to the next through a
// recursion is finite: the filter states, envelopes, the compressor's held
// peak and reduction, the loudness energies and gain, and the limiter's
// running sum and gain. A NaN or infinity in a recursion does not wash out by
// itself, so these few values tell whether the chain has failed; the rings and
// the oversampler's filters only delay samples and flush themselves.
bool chainStateIsFinite (const DspState& dsp) noexcept;
