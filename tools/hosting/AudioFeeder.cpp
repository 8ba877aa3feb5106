/*
 * Plays a hosted plug-in on its own thread as an audio callback would. It loops a two-second test
 * programme through the plug-in block by block, paced to real time, while counting blocks and
 * watching every output sample for NaN or infinity.
 */
#include "tools/hosting/AudioFeeder.h"

#include "tools/hosting/TestSignal.h"

#include <cmath>

namespace brasko::host
{
AudioFeeder::AudioFeeder (juce::AudioPluginInstance& p, double rate, int block)
    : juce::Thread ("brasko-host audio"),
      plugin (p),
      programme (makeTestSignal (rate, 2.0)),
      blockSize (block),
      blockMilliseconds (1000.0 * block / rate)
{
}

AudioFeeder::~AudioFeeder()
{
    stopThread (2000);
}

void AudioFeeder::run()
{
    const auto channels = juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    auto next = juce::Time::getMillisecondCounterHiRes();

    while (! threadShouldExit())
    {
        block.clear();

        for (int ch = 0; ch < plugin.getTotalNumInputChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (ch, i, programme.getSample (ch % 2, (position + i) % programme.getNumSamples()));

        position = (position + blockSize) % programme.getNumSamples();
        midi.clear();
        plugin.processBlock (block, midi);

        for (int ch = 0; ch < plugin.getTotalNumOutputChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (block.getSample (ch, i)))
                    nonFinite = true;

        blocksProcessed.fetch_add (1);

        // The deadline advances by a fixed period from the start time, so sleep errors do not add
        // up: 512 samples at 48 kHz gives 10.667 ms per block. When processing falls behind, the
        // wait is skipped until the thread catches up.
        next += blockMilliseconds;
        const auto wait = next - juce::Time::getMillisecondCounterHiRes();

        if (wait > 0.0)
            Thread::wait (static_cast<int> (wait));
    }
}
} // namespace brasko::host
