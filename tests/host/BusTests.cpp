/*
 * Checks the built plug-in's bus layouts through a JUCE host. It covers which candidate layouts
 * are accepted, that a refused layout leaves the current stereo-to-stereo one in place, and that
 * mono in, stereo out processes to finite output. That output is checked both bypassed and with
 * heat applied. Each test loads its own instance with loadBuiltPlugin, so no layout or parameter
 * change carries from one test to another.
 */
#include "HostTestSupport.h"
#include "tools/hosting/OfflineRender.h"
#include "tools/hosting/TestSignal.h"

namespace brasko::host::test
{
TEST (HostedBuses, StereoAndMonoInToStereoOutAreTheOnlyLayoutsTaken)
{
    auto hosted = loadBuiltPlugin();
    ASSERT_NE (hosted.instance, nullptr);

    for (const auto& layout : candidateLayouts())
    {
        // Only a stereo output fed by a stereo or mono input counts as accepted; every other
        // candidate from candidateLayouts must be refused.
        const auto expected = layout.output == juce::AudioChannelSet::stereo()
                           && (layout.input == juce::AudioChannelSet::stereo() || layout.input == juce::AudioChannelSet::mono());
        EXPECT_EQ (acceptsLayout (*hosted.instance, layout), expected) << layout.name;
    }
}

TEST (HostedBuses, RefusedLayoutLeavesTheCurrentOne)
{
    auto hosted = loadBuiltPlugin();
    ASSERT_NE (hosted.instance, nullptr);
    auto& plugin = *hosted.instance;

    // Stereo in, mono out is refused, and the bus checks that follow show the default stereo
    // layout on both sides survives the attempt.
    EXPECT_FALSE (applyLayout (plugin, juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono()));
    EXPECT_EQ (plugin.getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin.getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
}

TEST (HostedBuses, MonoInStereoOutProcesses)
{
    auto hosted = loadBuiltPlugin();
    ASSERT_NE (hosted.instance, nullptr);
    auto& plugin = *hosted.instance;

    ASSERT_TRUE (applyLayout (plugin, juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo()));
    EXPECT_EQ (plugin.getTotalNumInputChannels(), 1);
    EXPECT_EQ (plugin.getTotalNumOutputChannels(), 2);

    // Preparation comes after the layout change, so the plug-in is prepared for one input and two
    // output channels.
    plugin.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;

    // The mono input gets a 0.25-amplitude sine advancing 0.05 rad per sample. Channel 1 is
    // cleared next so every sample handed to processBlock is defined.
    for (int i = 0; i < 256; ++i)
        block.setSample (0, i, 0.25f * std::sin (0.05f * static_cast<float> (i)));

    block.clear (1, 0, 256);
    plugin.processBlock (block, midi);
    plugin.releaseResources();

    EXPECT_TRUE (allFinite (block));

    // The accepted mono input layout is still in place after processing and releaseResources.
    EXPECT_EQ (plugin.getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::mono());
}
// A mono input reaches both outputs. JUCE's client hands the processor an
// uninitialised second channel when the input is mono, so this holds only
// because the processor writes both channels itself, bypassed or not.
TEST (HostedBuses, MonoInputReachesBothOutputsWhenBypassed)
{
    auto hosted = loadBuiltPlugin();
    ASSERT_NE (hosted.instance, nullptr);
    bypassParameter (*hosted.instance).setValueNotifyingHost (1.0f);

    const auto input = makeTestSignal (48000.0, 0.5, 1);
    const auto result = renderOffline (*hosted.instance, input, 48000.0, 512);
    ASSERT_TRUE (result.layoutAccepted);
    ASSERT_EQ (result.output.getNumChannels(), 2);

    // Bypassed, each output channel must equal the mono input sample for sample. ASSERT_EQ stops
    // at the first mismatch and reports its channel and index.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (result.output.getSample (ch, i), input.getSample (0, i)) << "channel " << ch << ", sample " << i;
}

TEST (HostedBuses, MonoInputGivesFiniteStereoWhenProcessed)
{
    auto hosted = loadBuiltPlugin();
    ASSERT_NE (hosted.instance, nullptr);
    // Heat at 60 sends the signal through the processing path rather than bypass.
    setParameterFromText (heatParameter (*hosted.instance), "60");

    const auto input = makeTestSignal (48000.0, 0.5, 1);
    const auto result = renderOffline (*hosted.instance, input, 48000.0, 512);
    ASSERT_TRUE (result.layoutAccepted);
    EXPECT_TRUE (allFinite (result.output));
}
} // namespace brasko::host::test
