#pragma once

#include "engine/Decibels.h"
#include "engine/DspState.h"

#include <algorithm>
#include <cmath>

// The output stage: a look-ahead limiter whose gain has reached its final value
// when a peak above the threshold leaves the delay, a hard clip at the ceiling,
// and the short alignment delay that completes the latency to whole host-rate
// samples.

// One sample of the look-ahead limiter and clip: stores the pair, and replaces
// it with the pair written `window` samples earlier, multiplied by the limiter
// gain and clipped to +-ceiling.
inline void processLimiter (LookaheadLimiter& limiter, float& left, float& right) noexcept
{
    constexpr int mask = LookaheadLimiter::ringMask;
    const int w = limiter.writeIndex;
    const int window = limiter.window;

    // The gain this sample requires; a peak exactly at the threshold needs none.
    const float peak = std::max (std::abs (left), std::abs (right));
    const float required = peak > limiter.threshold ? limiter.threshold / peak : 1.0f;
    limiter.gainRing[w] = required;

    // Monotonic queue: drop newer entries that are not smaller (equal ones too,
    // so the newest of equal gains stays), then append this position.
    while (limiter.queueHead != limiter.queueTail
           && limiter.gainRing[limiter.minQueue[(limiter.queueTail - 1) & mask]] >= required)
        limiter.queueTail = (limiter.queueTail - 1) & mask;

    limiter.minQueue[limiter.queueTail] = w;
    limiter.queueTail = (limiter.queueTail + 1) & mask;

    // The window spans positions w - W .. w; at most one entry expires per sample.
    if (((w - limiter.minQueue[limiter.queueHead]) & mask) > window)
        limiter.queueHead = (limiter.queueHead + 1) & mask;

    const float windowMin = limiter.gainRing[limiter.minQueue[limiter.queueHead]];

    // Running sum of the last W minima: the box average of the windowed minimum.
    const int oldest = (w - window) & mask;
    limiter.minSum += static_cast<double> (windowMin - limiter.minRing[oldest]);
    limiter.minRing[w] = windowMin;

    const auto average = static_cast<float> (std::min (1.0, limiter.minSum / window));
    // logf (1) is exactly 0: no logarithm while nothing needs limiting.
    const float targetDb = average == 1.0f ? 0.0f : gainToDecibels (std::max (average, 1.0e-9f));

    // Instant attack, 150 ms release in dB.
    if (limiter.gainDb > targetDb)
        limiter.gainDb = targetDb;
    else
        limiter.gainDb = (limiter.gainDb - targetDb) * limiter.releaseCoeff + targetDb;

    const float gain = limiter.gainDb < -0.000001f ? decibelsToGain (limiter.gainDb) : 1.0f;

    // Read the delayed pair before writing the new one, so the delay is exactly W.
    float outLeft = gain * limiter.delayRing[0][oldest];
    float outRight = gain * limiter.delayRing[1][oldest];
    limiter.delayRing[0][w] = left;
    limiter.delayRing[1][w] = right;

    const float ceiling = limiter.ceiling;
    outLeft = outLeft < -ceiling ? -ceiling : std::min (ceiling, outLeft);
    outRight = outRight < -ceiling ? -ceiling : std::min (ceiling, outRight);

    limiter.writeIndex = (w + 1) & mask;
    left = outLeft;
    right = outRight;
}

// One sample of the alignment ring: replaces the pair with the one written
// alignDelay samples earlier (a delay of 0 passes it through).
inline void processAlignment (DspState& dsp, float& left, float& right) noexcept
{
    constexpr int mask = DspState::alignRingMask;
    const int w = dsp.alignWrite;
    dsp.alignRing[0][w] = left;
    dsp.alignRing[1][w] = right;

    const int r = (w - dsp.alignDelay) & mask;
    left = dsp.alignRing[0][r];
    right = dsp.alignRing[1][r];
    dsp.alignWrite = (w + 1) & mask;
}
