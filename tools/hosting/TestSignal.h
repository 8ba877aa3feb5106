#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace brasko::host
{
// A deterministic stereo test programme: three steady tones, a drum-like burst
// (a falling sine thump with a noise crack) every half second; the second half is
// 6 dB louder than the first so a compressor has something to work on. Peaks
// stay below -6 dBFS. The same arguments always give the same samples.
juce::AudioBuffer<float> makeTestSignal (double sampleRate, double seconds, int numChannels = 2);
} // namespace brasko::host
