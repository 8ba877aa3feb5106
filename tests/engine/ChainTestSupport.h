#pragma once

#include "engine/KelvaneProcessor.h"
#include "tests/SignalComparison.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Helpers shared by the signal-chain tests: set "heat", prepare the processor
// the way a host does, and run whole signals through it in host-sized blocks.
namespace chaintest
{
// Sets the raw "heat" value (0..100) as a host would.
inline void setHeat (KelvaneProcessor& processor, float raw)
{
    auto* heat = processor.parameters.getParameter ("heat");
    heat->setValueNotifyingHost (heat->convertTo0to1 (raw));
}

// Announces the layout, rate and block size, then prepares, as JUCE's client does.
inline void prepare (KelvaneProcessor& processor, double rate, int blockSize, int inputChannels = 2)
{
    processor.setPlayConfigDetails (inputChannels, 2, rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
}

// A stereo signal stored as two channels of equal length.
struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (size_t n = 0) : left (n, 0.0f), right (n, 0.0f) {}
    size_t size() const { return left.size(); }
};

// Runs the signal through processBlock (or processBlockBypassed) in blocks of
// blockSize samples and returns the output.
inline Stereo run (KelvaneProcessor& processor, const Stereo& input, int blockSize, bool bypassed = false)
{
    Stereo output (input.size());
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        const auto n = (int) std::min ((size_t) blockSize, input.size() - start);
        buffer.setSize (2, n, false, false, true);
        buffer.copyFrom (0, 0, input.left.data() + start, n);
        buffer.copyFrom (1, 0, input.right.data() + start, n);

        if (bypassed)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);

        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, output.left.begin() + (long) start);
        std::copy (buffer.getReadPointer (1), buffer.getReadPointer (1) + n, output.right.begin() + (long) start);
    }

    return output;
}

// Deterministic noise at the given peak level on both channels (different per channel).
inline Stereo noise (size_t n, float level, int seed = 1)
{
    juce::Random random (seed);
    Stereo s (n);

    for (size_t i = 0; i < n; ++i)
    {
        s.left[i] = (random.nextFloat() * 2.0f - 1.0f) * level;
        s.right[i] = (random.nextFloat() * 2.0f - 1.0f) * level;
    }

    return s;
}

// The same sine on both channels.
inline Stereo sine (size_t n, double rate, double frequency, float level)
{
    Stereo s (n);

    for (size_t i = 0; i < n; ++i)
        s.left[i] = s.right[i] = level * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) i / rate);

    return s;
}

// The same square wave on both channels, starting with its positive half.
inline Stereo square (size_t n, double rate, double frequency, float level)
{
    Stereo s (n);

    for (size_t i = 0; i < n; ++i)
        s.left[i] = s.right[i] = std::fmod ((double) i * frequency / rate, 1.0) < 0.5 ? level : -level;

    return s;
}

// A constant level on both channels.
inline Stereo constant (size_t n, float level)
{
    Stereo s (n);
    std::fill (s.left.begin(), s.left.end(), level);
    std::fill (s.right.begin(), s.right.end(), level);
    return s;
}

// Largest magnitude of both channels.
inline float peak (const Stereo& s)
{
    float p = 0.0f;

    for (size_t i = 0; i < s.size(); ++i)
        p = std::max ({ p, std::abs (s.left[i]), std::abs (s.right[i]) });

    return p;
}

// Whether every sample of both channels is a finite number.
inline bool allFinite (const Stereo& s)
{
    const auto finite = [] (float x) { return std::isfinite (x); };
    return std::all_of (s.left.begin(), s.left.end(), finite) && std::all_of (s.right.begin(), s.right.end(), finite);
}

// How one stretch of a channel compares with the same stretch of another.
inline SignalComparison compare (const std::vector<float>& a, const std::vector<float>& b, size_t start, size_t length)
{
    return compareSignals (a.data() + start, b.data() + start, length);
}

// Index of the sample with the largest magnitude.
inline size_t peakIndex (const std::vector<float>& x)
{
    size_t best = 0;

    for (size_t i = 1; i < x.size(); ++i)
        if (std::abs (x[i]) > std::abs (x[best]))
            best = i;

    return best;
}
} // namespace chaintest
