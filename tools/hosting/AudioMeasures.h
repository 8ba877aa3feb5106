#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace brasko::host
{
// Level figures of a rendered programme, as a DAW's meters could measure them.
struct LevelFigures
{
    float peakDbfs = -std::numeric_limits<float>::infinity();
    double loudnessLufs = -std::numeric_limits<double>::infinity();
};

// Largest sample magnitude over all channels in dBFS (-inf for silence).
float samplePeakDbfs (const juce::AudioBuffer<float>& buffer);

// Integrated loudness estimate in the manner of ITU-R BS.1770: K-weighting
// (high shelf, then high-pass, designed for the buffer's rate), mean square per
// 400 ms block with 75 % overlap, channels summed with weight 1, an absolute
// gate at -70 and a relative gate 10 below the ungated mean. It is LUFS-like:
// not a certified meter, and programmes shorter than one block give -inf.
double integratedLoudness (const juce::AudioBuffer<float>& buffer, double sampleRate);

// Peak and loudness together.
LevelFigures measureLevels (const juce::AudioBuffer<float>& buffer, double sampleRate);

// The window of the level-drop measure below.
constexpr double levelDropWindowSeconds = 0.050;
constexpr double levelDropHopSeconds = 0.010;
constexpr float levelDropFloorDbfs = -50.0f;

// The largest drop of the output's short-term level below the input's, in dB:
// RMS of all channels over 50 ms windows advanced by 10 ms, input and output
// aligned sample for sample, counting only windows whose input is above
// -50 dBFS RMS. Positive means the output was quieter somewhere; 0 when it never
// was. This is what a DAW can see of a plug-in's gain reduction from outside.
float largestLevelDropDb (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, double sampleRate);
} // namespace brasko::host
