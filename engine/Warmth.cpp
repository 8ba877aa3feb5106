#include "engine/Warmth.h"

const float tubeCurveOffset = preciseTanh (0.35f);
const float tubeCurveScale = 1.0f - tubeCurveOffset * tubeCurveOffset;

namespace
{
// Drive rises from +4 dB to +20 dB, the mix from 0 towards 0.82 and the makeup
// from 0 dB to +1.5 dB as a goes from 0 to 1.
void setStageParameters (WarmthStage& stage, float a) noexcept
{
    stage.drive = decibelsToGain ((a * 8.0f) * a + ((a * 8.0f) + 4.0f));

    const float m = ((a * 4.0f) * a) * a + a * 0.7f;
    stage.mix = m / (m + 1.0f);

    stage.makeup = decibelsToGain ((a * 1.5f) * a);
}
} // namespace

void updateWarmthParameters (DspState& dsp, float u) noexcept
{
    setStageParameters (dsp.warmth[0], u);

    // The second stage joins above u = 0.5 along a smoothstep.
    float t = u * 2.0f - 1.0f;
    t = t < 0.0f ? 0.0f : std::min (1.0f, t);
    const float c = (3.0f - t * 2.0f) * (t * t);
    setStageParameters (dsp.warmth[1], c);
}
