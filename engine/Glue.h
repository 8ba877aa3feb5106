#pragma once

#include "engine/Decibels.h"
#include "engine/DspState.h"
#include "engine/PreciseTanh.h"

#include <algorithm>
#include <limits>

// The stereo-linked glue compressor: a held peak of both channels, a soft knee
// around the threshold, a tanh bound on the reduction, a slow rise and a quick
// fall of the smoothed reduction, and a fixed makeup of half the limit.
//
// Interface note for the chain: processGlue takes the amount by non-const
// reference, because the amount also caches the target of the last held peak.

// Threshold and reduction limit for the current glue amount, held from sample
// to sample and recomputed only while the glue ramp runs.
struct GlueAmount
{
    float thresholdDb = 0.0f;
    float maxReductionDb = 0.0f;

    // The held peak the target reduction was last worked out for, and that
    // target. The held peak stays put for most samples (through its hold), so
    // the level, knee and bound are only recomputed when it moves; a new
    // threshold or limit comes with a fresh amount and so an empty cache (NaN).
    float cachedPeak = std::numeric_limits<float>::quiet_NaN();
    float cachedTargetDb = 0.0f;
};

// Threshold and limit for the glue amount o (0.5 at heat 0, 1 at full heat).
GlueAmount computeGlueAmount (const DspState& dsp, float o) noexcept;

// Target reduction in dB for a detector level, before smoothing: 0 up to 3 dB
// below the threshold, a 6 dB soft knee, then the ratio, bounded below the limit.
inline float glueTargetReductionDb (const DspState& dsp, const GlueAmount& amount, float levelDb) noexcept
{
    const float limit = amount.maxReductionDb;
    const float over = levelDb - amount.thresholdDb;

    if (! (limit > 0.0001f) || ! (over * 2.0f > -6.0f))
        return 0.0f;

    const float slope = 1.0f - 1.0f / dsp.glueRatio;
    float reduction;

    if (over * 2.0f >= 6.0f)
    {
        reduction = slope * over;
    }
    else
    {
        const float intoKnee = over + 3.0f;
        reduction = (intoKnee * slope) * intoKnee / 12.0f;
    }

    return preciseTanh (reduction / limit) * limit;
}

// One sample of the compressor: updates the peak hold and the smoothed
// reduction and returns the gain for both channels. The amount also carries
// the cached target of the last held peak.
inline float processGlue (DspState& dsp, GlueAmount& amount, float left, float right) noexcept
{
    const float peak = std::max (std::abs (left), std::abs (right));

    // A new peak (or one equal to the held one) restarts the hold; after the
    // hold the peak decays, never below the current one.
    if (peak >= dsp.peakHold)
    {
        dsp.peakHold = peak;
        dsp.peakHoldCounter = dsp.peakHoldSamples;
    }
    else if (dsp.peakHoldCounter > 0)
    {
        --dsp.peakHoldCounter;
    }
    else
    {
        dsp.peakHold = std::max (dsp.peakHold * dsp.peakDecayCoeff, peak);
    }

    if (! (dsp.peakHold == amount.cachedPeak))
    {
        amount.cachedPeak = dsp.peakHold;
        amount.cachedTargetDb = glueTargetReductionDb (dsp, amount, gainToDecibels (std::max (dsp.peakHold, 1.0e-9f)));
    }

    const float target = amount.cachedTargetDb;

    // The reduction rises with the attack coefficient and falls (or holds) with the release one.
    const float coeff = target > dsp.glueReductionDb ? dsp.glueAttackCoeff : dsp.glueReleaseCoeff;
    dsp.glueReductionDb = (dsp.glueReductionDb - target) * coeff + target;

    const float makeupDb = amount.maxReductionDb * 0.5f;

    if (! (dsp.glueReductionDb > 0.000001f) && ! (makeupDb > 0.0f))
        return 1.0f;

    return decibelsToGain (makeupDb - dsp.glueReductionDb);
}
