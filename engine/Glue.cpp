#include "engine/Glue.h"

GlueAmount computeGlueAmount (const DspState& dsp, float o) noexcept
{
    // -24 dB and 1.5 dB at o = 0.5, the full-glue threshold and limit at o = 1.
    GlueAmount amount;
    amount.thresholdDb = (dsp.glueThresholdDb + 18.0f) * o - 18.0f;
    amount.maxReductionDb = o * dsp.glueMaxReductionDb;
    return amount;
}
