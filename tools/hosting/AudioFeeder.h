#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace brasko::host
{
// An audio device stand-in: a thread that plays a looped test programme through
// a prepared plug-in, one block per block period, as a DAW's audio callback would.
class AudioFeeder final : public juce::Thread
{
public:
    AudioFeeder (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize);
    ~AudioFeeder() override;

    // The number of blocks processed so far.
    int getBlocksProcessed() const noexcept { return blocksProcessed.load(); }

    // Whether any output sample so far was NaN or infinite.
    bool sawNonFiniteOutput() const noexcept { return nonFinite.load(); }

    void run() override;

private:
    juce::AudioPluginInstance& plugin;
    juce::AudioBuffer<float> programme;
    const int blockSize;
    const double blockMilliseconds;
    std::atomic<int> blocksProcessed { 0 };
    std::atomic<bool> nonFinite { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFeeder)
};
} // namespace brasko::host
