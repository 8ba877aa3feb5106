/*
 * Implements the guards at the chain's host-rate edges: non-finite input becomes silence, input
 * magnitude is bounded without branches, and output is clipped to a ceiling while reporting
 * whether any sample was NaN or infinite.
 */
#include "engine/SampleGuards.h"

#include <cmath>
#include <limits>

void replaceNonFiniteSamples (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = std::isfinite (samples[i]) ? samples[i] : 0.0f;
}

void boundInputSamples (float* samples, int numSamples) noexcept
{
    // Written without branches, so that the loop runs in vector registers.
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i];
        const float magnitude = std::abs (x);
        // NaN and infinity fail this comparison and get 0; any finite sample gets its sign on
        // largestInputSample, so -100 becomes -16.
        const float held = magnitude <= std::numeric_limits<float>::max() ? std::copysign (largestInputSample, x) : 0.0f;
        // A NaN fails this test too, so it takes the held value of 0.
        samples[i] = magnitude <= largestInputSample ? x : held;
    }
}

bool clipToCeiling (float* samples, int numSamples, float ceiling) noexcept
{
    bool allFinite = true;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i];

        // Also false for a NaN.
        if (std::abs (x) <= ceiling)
            continue;

        if (std::isnan (x))
        {
            samples[i] = 0.0f;
            allFinite = false;
        }
        else
        {
            // An infinity is clipped here rather than zeroed, but still marks the result as
            // failed.
            samples[i] = std::copysign (ceiling, x);
            allFinite = allFinite && std::isfinite (x);
        }
    }

    return allFinite;
}
