/*
 * Drives each oversampled sample through the stages in a fixed order, taking the loudness input
 * tap before warmth and feeding it to the match after glue, so both taps describe the same sample.
 */
#include "engine/OversampledChain.h"

#include "engine/Glue.h"
#include "engine/Limiter.h"
#include "engine/Loudness.h"
#include "engine/Warmth.h"

#include <algorithm>

float processOversampledChunk (DspState& dsp, float* left, float* right, size_t numSamples) noexcept
{
    GlueAmount glue;
    float largestReduction = 0.0f;

    for (size_t i = 0; i < numSamples; ++i)
    {
        // getNextValue also advances the ramp, one step per oversampled sample; on the first
        // sample the stage values are refreshed even at rest.
        if (dsp.warmthSmoothed.isSmoothing() || i == 0)
            updateWarmthParameters (dsp, dsp.warmthSmoothed.getNextValue());

        float l = left[i];
        float r = right[i];

        // The input is weighted before any saturation.
        const auto weightedInput = tapInputLoudness (dsp, l, r);

        // Stage 0 then stage 1 on each channel, the two channels interleaved.
        processWarmthPair (dsp, l, r);

        // A fresh amount also empties the glue target cache.
        if (dsp.glueSmoothed.isSmoothing() || i == 0)
            glue = computeGlueAmount (dsp, dsp.glueSmoothed.getNextValue());

        const float g = processGlue (dsp, glue, l, r);
        l *= g;
        r *= g;

        applyLoudnessMatch (dsp, weightedInput, l, r);
        processLimiter (dsp.limiter, l, r);
        processAlignment (dsp, l, r);

        left[i] = l;
        right[i] = r;
        largestReduction = std::max (largestReduction, dsp.glueReductionDb);
    }

    return largestReduction;
}
