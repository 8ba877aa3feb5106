#pragma once

#include "engine/KelvaneProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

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
