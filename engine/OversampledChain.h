#pragma once

#include "engine/DspState.h"

#include <cstddef>

// Runs the per-sample chain in place over one chunk of oversampled audio
// (warmth, glue, loudness match, limiter and clip, alignment) and returns the
// chunk's largest smoothed glue reduction in dB. The stage parameters and the
// glue threshold and limit are recomputed on the chunk's first sample and
// while their ramps run.
float processOversampledChunk (DspState& dsp, float* left, float* right, size_t numSamples) noexcept;
