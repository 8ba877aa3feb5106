/*
 * Bounces a programme through a plug-in in blocks of at most the given size. It pads the end with
 * silence for the reported latency and then trims that many samples off the start, so the output
 * lines up with the input.
 */
#include "tools/hosting/OfflineRender.h"

#include "tools/hosting/HostedPlugin.h"

namespace brasko::host
{
RenderResult renderOffline (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input, double sampleRate, int blockSize)
{
    RenderResult result;
    const auto inputSet = input.getNumChannels() == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    result.layoutAccepted = applyLayout (plugin, inputSet, juce::AudioChannelSet::stereo());

    result.latencySamples = prepareForPlayback (plugin, sampleRate, blockSize);

    const auto numIn = plugin.getTotalNumInputChannels();
    const auto numOut = plugin.getTotalNumOutputChannels();
    const auto programmeLength = input.getNumSamples();
    const auto totalLength = programmeLength + result.latencySamples;

    juce::AudioBuffer<float> block (juce::jmax (numIn, numOut), blockSize);
    juce::AudioBuffer<float> rendered (numOut, totalLength);
    juce::MidiBuffer midi;

    for (int position = 0; position < totalLength; position += blockSize)
    {
        // The last block may be short: 1000 samples plus 64 of latency in blocks of 512 gives 512,
        // 512 and 40.
        const auto length = juce::jmin (blockSize, totalLength - position);
        block.setSize (block.getNumChannels(), length, false, false, true);
        block.clear();

        // Past the programme's end this is 0 and the block stays silent, which supplies the
        // latency tail.
        const auto fromProgramme = juce::jlimit (0, length, programmeLength - position);

        for (int ch = 0; ch < numIn && fromProgramme > 0; ++ch)
            block.copyFrom (ch, 0, input, juce::jmin (ch, input.getNumChannels() - 1), position, fromProgramme);

        midi.clear();
        plugin.processBlock (block, midi);

        for (int ch = 0; ch < numOut; ++ch)
            rendered.copyFrom (ch, position, block, ch, 0, length);
    }

    plugin.releaseResources();

    result.output.setSize (numOut, programmeLength);

    // Starting at latencySamples removes the plug-in's delay and keeps the programme's length.
    for (int ch = 0; ch < numOut; ++ch)
        result.output.copyFrom (ch, 0, rendered, ch, result.latencySamples, programmeLength);

    return result;
}
} // namespace brasko::host
