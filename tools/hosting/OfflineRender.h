#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace brasko::host
{
// What an offline render produced.
struct RenderResult
{
    juce::AudioBuffer<float> output;
    int latencySamples = 0;
    bool layoutAccepted = false;
};

// Renders a programme through a hosted plug-in the way a DAW bounces a track:
// picks the input layout from the programme (one channel: mono in, otherwise
// stereo in; stereo out), prepares at the given rate and block size, processes
// in blocks of at most that size, feeds the reported latency's worth of silence
// after the programme and drops as many samples from the start, so the output
// lines up with the input and has its length. Releases resources at the end.
RenderResult renderOffline (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input, double sampleRate, int blockSize);
} // namespace brasko::host
