#include "engine/ChainHealth.h"
#include "engine/KelvaneProcessor.h"
#include "engine/OversampledChain.h"
#include "engine/Preparation.h"
#include "engine/SampleGuards.h"

#include <algorithm>

namespace
{
// A mono input arrives on channel 0 only; both channels of the stereo output
// carry it.
void duplicateMonoInput (const juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    if (processor.getTotalNumInputChannels() == 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}
} // namespace

void KelvaneProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    duplicateMonoInput (*this, buffer);
    updateSmoothedTargets();

    // Chunks never exceed what the oversampler was prepared for, so a host block
    // larger than announced is processed in several pieces.
    const int numSamples = buffer.getNumSamples();
    const int chunkSize = std::max (1, std::min (getBlockSize(), dsp.preparedBlockSize));

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int n = std::min (numSamples - start, chunkSize);
        float* channels[] = { buffer.getWritePointer (0, start), buffer.getWritePointer (1, start) };

        // A NaN or infinity from the host would poison every recursion it
        // reaches, the oversampler's included; the chain takes it as silence.
        // A finite sample beyond any real signal is held at +24 dBFS, where
        // the chain lives through it as a loud transient.
        for (auto* channel : channels)
            boundInputSamples (channel, n);

        juce::dsp::AudioBlock<float> block (channels, 2, static_cast<size_t> (n));

        auto oversampled = dsp.oversampler->processSamplesUp (block);
        const float largestReduction = processOversampledChunk (dsp,
                                                                oversampled.getChannelPointer (0),
                                                                oversampled.getChannelPointer (1),
                                                                oversampled.getNumSamples());
        dsp.oversampler->processSamplesDown (block);

        // The down-sampling filter overshoots the oversampled clip; the
        // host-rate samples are held to the same ceiling.
        bool outputFinite = true;

        for (auto* channel : channels)
            outputFinite = clipToCeiling (channel, n, dsp.limiter.ceiling) && outputFinite;

        // A state that fails all the same (a NaN or infinity, which no bounded
        // input is known to cause) is cleared at once, as a new preparation
        // would, and the chunk it spoiled is replaced by silence.
        if (! outputFinite || ! chainStateIsFinite (dsp))
        {
            clearChainState (dsp);

            for (auto* channel : channels)
                std::fill (channel, channel + n, 0.0f);
        }

        dsp.meterReductionDb.store (largestReduction, std::memory_order_relaxed);
    }
}

void KelvaneProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    duplicateMonoInput (*this, buffer);

    // Only the latency-aligned delay runs; the chain's state stays frozen.
    // Finite samples pass unchanged; a NaN or infinity leaves as silence, as
    // it would from the chain, and never sits in the delay line.
    const int numSamples = buffer.getNumSamples();

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        replaceNonFiniteSamples (data, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            bypassDelay.pushSample (ch, data[i]);
            data[i] = bypassDelay.popSample (ch);
        }
    }
}
