/*
 * Measures the levels of rendered audio: the sample peak, a BS.1770-style integrated loudness
 * built from a K-weighting filter pair and two-stage gating, and the largest fall of short-term
 * RMS from input to output. The private helpers turn mean squares and magnitudes into decibels,
 * giving -inf for silence.
 */
#include "tools/hosting/AudioMeasures.h"

#include <cmath>
#include <vector>

namespace brasko::host
{
namespace
{
// A biquad in direct form I with 64-bit state, for the loudness weighting.
struct Section
{
    // The defaults pass the signal through unchanged. The a coefficients are stored already
    // divided by a0, which is why process has no a0 term.
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    double process (double x) noexcept
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two K-weighting stages for any sample rate (the published 48 kHz
// coefficients come out of these analogue prototypes).
std::pair<Section, Section> makeKWeighting (double sampleRate)
{
    Section shelf;
    {
        const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        // A bilinear transform with the frequency prewarped to the sample rate, so the shelf keeps
        // the same analogue frequency at any rate.
        const double k = std::tan (juce::MathConstants<double>::pi * f0 / sampleRate);
        const double vh = std::pow (10.0, gainDb / 20.0);
        const double vb = std::pow (vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        shelf.b0 = (vh + vb * k / q + k * k) / a0;
        shelf.b1 = 2.0 * (k * k - vh) / a0;
        shelf.b2 = (vh - vb * k / q + k * k) / a0;
        shelf.a1 = 2.0 * (k * k - 1.0) / a0;
        shelf.a2 = (1.0 - k / q + k * k) / a0;
    }

    Section highPass;
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan (juce::MathConstants<double>::pi * f0 / sampleRate);
        const double a0 = 1.0 + k / q + k * k;
        highPass.b0 = 1.0;
        highPass.b1 = -2.0;
        highPass.b2 = 1.0;
        highPass.a1 = 2.0 * (k * k - 1.0) / a0;
        highPass.a2 = (1.0 - k / q + k * k) / a0;
    }

    return { shelf, highPass };
}

double blockLoudness (double meanSquare)
{
    // A zero mean square gives -inf, which fails every gate.
    return meanSquare > 0.0 ? -0.691 + 10.0 * std::log10 (meanSquare) : -std::numeric_limits<double>::infinity();
}

float toDb (double linear)
{
    return linear > 0.0 ? static_cast<float> (20.0 * std::log10 (linear)) : -std::numeric_limits<float>::infinity();
}

// RMS over all channels of the samples [start, start + length).
double windowRms (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    double sum = 0.0;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto* data = buffer.getReadPointer (ch, start);

        for (int i = 0; i < length; ++i)
            sum += static_cast<double> (data[i]) * data[i];
    }

    // The jmax keeps a buffer with no channels from dividing by zero; its sum is zero in that
    // case.
    return std::sqrt (sum / (static_cast<double> (length) * juce::jmax (1, buffer.getNumChannels())));
}
} // namespace

float samplePeakDbfs (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));

    return toDb (peak);
}

double integratedLoudness (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    // At 48 kHz a block is 19200 samples and the hop is a quarter of that, 4800, which gives the
    // 75 % overlap.
    const auto blockLength = static_cast<int> (std::lround (0.4 * sampleRate));
    const auto hop = blockLength / 4;
    const auto numSamples = buffer.getNumSamples();

    if (blockLength <= 0 || numSamples < blockLength)
        return -std::numeric_limits<double>::infinity();

    // Weighted squares summed over channels, one value per sample.
    std::vector<double> power (static_cast<size_t> (numSamples), 0.0);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        // Each channel gets fresh filters, so no filter state carries from one channel into the
        // next.
        auto [shelf, highPass] = makeKWeighting (sampleRate);
        const auto* data = buffer.getReadPointer (ch);

        for (int i = 0; i < numSamples; ++i)
        {
            const double y = highPass.process (shelf.process (data[i]));
            power[static_cast<size_t> (i)] += y * y;
        }
    }

    std::vector<double> blocks;

    for (int start = 0; start + blockLength <= numSamples; start += hop)
    {
        double sum = 0.0;

        for (int i = start; i < start + blockLength; ++i)
            sum += power[static_cast<size_t> (i)];

        blocks.push_back (sum / blockLength);
    }

    const auto gatedMean = [&blocks] (double gateLufs)
    {
        double sum = 0.0;
        int count = 0;

        for (const auto meanSquare : blocks)
        {
            if (blockLoudness (meanSquare) > gateLufs)
            {
                sum += meanSquare;
                ++count;
            }
        }

        // When no block is above the gate this returns 0, which the caller treats as silence.
        return count > 0 ? sum / count : 0.0;
    };

    const auto absoluteGated = gatedMean (-70.0);

    if (absoluteGated <= 0.0)
        return -std::numeric_limits<double>::infinity();

    // The relative gate sits 10 dB below the loudness of the blocks that passed the absolute gate.
    // For example, an absolute-gated loudness of -20 keeps only blocks above -30 for the final
    // mean.
    return blockLoudness (gatedMean (blockLoudness (absoluteGated) - 10.0));
}

LevelFigures measureLevels (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    return { samplePeakDbfs (buffer), integratedLoudness (buffer, sampleRate) };
}

float largestLevelDropDb (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, double sampleRate)
{
    // At 48 kHz the window is 2400 samples and the hop is 480.
    const auto window = juce::jmax (1, static_cast<int> (std::lround (levelDropWindowSeconds * sampleRate)));
    const auto hop = juce::jmax (1, static_cast<int> (std::lround (levelDropHopSeconds * sampleRate)));
    const auto numSamples = juce::jmin (input.getNumSamples(), output.getNumSamples());
    float largest = 0.0f;

    for (int start = 0; start + window <= numSamples; start += hop)
    {
        const auto inDb = toDb (windowRms (input, start, window));

        // The comparison is negated so that an input level of -inf or NaN also skips the window.
        if (! (inDb > levelDropFloorDbfs))
            continue;

        const auto outDb = toDb (windowRms (output, start, window));
        // With input at -20 dB and output at -26 dB the drop is 6. A silent output window counts
        // as falling to the floor, so an input at -20 gives 30. Because largest starts at 0,
        // windows where the output is louder never count.
        largest = juce::jmax (largest, std::isfinite (outDb) ? inDb - outDb : inDb - levelDropFloorDbfs);
    }

    return largest;
}
} // namespace brasko::host
