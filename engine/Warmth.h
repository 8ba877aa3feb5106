#pragma once

#include "engine/Decibels.h"
#include "engine/DspState.h"
#include "engine/PreciseTanh.h"

#include <algorithm>

// The two tube-style saturation stages. Each stage drives the signal into an
// asymmetric curve whose operating point follows the driven signal's envelope,
// keeps only what the curve adds (the distortion), band-limits it and mixes it
// back in. The per-sample steps are inline because they run on every
// oversampled sample of both channels.

// tanh (0.35) and 1 - tanh (0.35)^2 in single precision, computed once when the
// module loads and kept for its life. Every tanh here is the float nearest to
// the exact value, the same on every platform and faster than the library's tanhf.
extern const float tubeCurveOffset;
extern const float tubeCurveScale;

// The stages' transfer curve: through 0 with slope 1, saturating towards
// 0.748 for large positive and -1.507 for large negative inputs.
inline float tubeCurve (float x) noexcept
{
    return (preciseTanh (x + 0.35f) - tubeCurveOffset) / tubeCurveScale;
}

// Rewrites drive, mix and makeup of both stages from the warmth amount u (0..1):
// stage 0 follows u, stage 1 follows a smoothstep of u that starts at u = 0.5.
void updateWarmthParameters (DspState& dsp, float u) noexcept;

// One stage on one sample of one channel; a stage whose mix is not above 0 is
// skipped and leaves its envelope and filters untouched.
inline float processWarmthStage (WarmthStage& stage, int channel, float x) noexcept
{
    if (! (stage.mix > 0.0f))
        return x;

    const float v = x * stage.drive;

    // The bias follows the positive half of the driven signal.
    auto& envelope = stage.envelope[channel];
    const float e = std::max (v, 0.0f);
    const float coeff = e > envelope.value ? envelope.attackCoeff : envelope.releaseCoeff;
    envelope.value = (envelope.value - e) * coeff + e;
    const float bias = envelope.value * 0.25f;

    // Subtracting the curve at the bias point keeps silence silent.
    const float y = tubeCurve (v - bias) - tubeCurve (-bias);
    const float distortion = y / stage.drive - x;
    const float filtered = stage.lowPass[channel].processSample (stage.highPass[channel].processSample (distortion));

    return (filtered * stage.mix + x) * stage.makeup;
}

// Runs stage 0 then stage 1 on one sample of one channel (0 left, 1 right).
inline float processWarmth (DspState& dsp, int channel, float x) noexcept
{
    x = processWarmthStage (dsp.warmth[0], channel, x);
    return processWarmthStage (dsp.warmth[1], channel, x);
}

// Both channels, stage by stage: the same results as processWarmth on the left
// and then the right channel, with the two independent channels interleaved so
// that their work overlaps.
inline void processWarmthPair (DspState& dsp, float& left, float& right) noexcept
{
    for (auto& stage : dsp.warmth)
    {
        left = processWarmthStage (stage, 0, left);
        right = processWarmthStage (stage, 1, right);
    }
}
