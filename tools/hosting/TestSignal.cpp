#include "tools/hosting/TestSignal.h"

#include <cmath>

namespace brasko::host
{
namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr double burstPeriodSeconds = 0.5;
constexpr double burstLengthSeconds = 0.25;

// One drum hit, t seconds after its start: a sine sweeping from 150 Hz down to
// 50 Hz under a fast decay, plus a short burst of noise.
float drumSample (double t, float noise)
{
    const double thumpPhase = twoPi * (50.0 * t + 100.0 * 0.03 * (1.0 - std::exp (-t / 0.03)));
    const double thump = std::sin (thumpPhase) * std::exp (-t / 0.08);
    const double crack = noise * std::exp (-t / 0.012);
    return static_cast<float> (0.35 * thump + 0.12 * crack);
}
} // namespace

juce::AudioBuffer<float> makeTestSignal (double sampleRate, double seconds, int numChannels)
{
    const auto numSamples = juce::jmax (1, static_cast<int> (std::lround (sampleRate * seconds)));
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    juce::Random random (0x6b6c766e);

    const auto burstPeriod = static_cast<int> (std::lround (sampleRate * burstPeriodSeconds));
    const auto burstLength = static_cast<int> (std::lround (sampleRate * burstLengthSeconds));

    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        const auto loudPassage = i >= numSamples / 2 ? 1.0 : 0.5;
        const double tones = 0.06 * std::sin (twoPi * 110.0 * t)
                           + 0.04 * std::sin (twoPi * 440.0 * t)
                           + 0.02 * std::sin (twoPi * 1760.0 * t);

        const auto noise = random.nextFloat() * 2.0f - 1.0f;
        const auto inBurst = i % burstPeriod;
        const auto drum = inBurst < burstLength ? drumSample (inBurst / sampleRate, noise) : 0.0f;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            // The right channel carries the tones a little quieter so the two differ.
            const auto toneGain = ch == 0 ? 1.0 : 0.8;
            buffer.setSample (ch, i, static_cast<float> (loudPassage * (toneGain * tones + drum)));
        }
    }

    return buffer;
}
} // namespace brasko::host
