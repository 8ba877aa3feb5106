#include "engine/SampleGuards.h"

#include <cmath>

void replaceNonFiniteSamples (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = std::isfinite (samples[i]) ? samples[i] : 0.0f;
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
            samples[i] = std::copysign (ceiling, x);
            allFinite = allFinite && std::isfinite (x);
        }
    }

    return allFinite;
}
