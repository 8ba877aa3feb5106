// The built module in JUCE's VST3 host on Windows, as a DAW meets it:
// description, parameters, state kept by the host, and processing.
#include "HostedModule.h"
#include "tests/HostileStateTexts.h"
#include "tests/engine/StateBlob.h"
#include "tools/hosting/HostedState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Used both to load the plug-in and to compute the tone's phase; the expected latency of 113 holds
// only at 48 kHz.
constexpr double sampleRate = 48000.0;
// Also the block size passed to prepareToPlay, which processInBlocks never exceeds.
constexpr int blockSize = 512;

// Runs a buffer through the plug-in in host-sized blocks.
void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer)
{
    // One empty MIDI buffer serves every block, since the plug-in takes no MIDI.
    juce::MidiBuffer midi;

    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        // The last block may be short: 96000 samples make 187 blocks of 512 (95744) and one of
        // 256.
        const int length = juce::jmin (blockSize, buffer.getNumSamples() - start);
        // The block refers to the buffer's own channel memory from `start`, so the plug-in
        // processes in place and its output lands in `buffer`.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        plugin.processBlock (block, midi);
    }
}

// A loud 220 Hz tone with some difference between the channels.
juce::AudioBuffer<float> makeTone (int length)
{
    juce::AudioBuffer<float> buffer (2, length);

    for (int i = 0; i < length; ++i)
    {
        // The phase comes from the sample index in double precision, so it does not drift over
        // long tones.
        const auto phase = juce::MathConstants<double>::twoPi * 220.0 * i / sampleRate;
        buffer.setSample (0, i, (float)(0.9 * std::sin (phase)));
        // A lower level and a 0.3 radian phase offset make the right channel differ from the left.
        buffer.setSample (1, i, (float)(0.7 * std::sin (phase + 0.3)));
    }

    return buffer;
}

// The input processed by a fresh instance at the given heat (normalised).
juce::AudioBuffer<float> render (float heat, const juce::AudioBuffer<float>& input)
{
    // The output starts as a copy of the input; if loading fails, the failure is already recorded
    // and this unprocessed copy is returned.
    auto output = input;
    auto plugin = loadHostedModule (sampleRate, blockSize);

    if (plugin == nullptr)
        return output;

    // Heat is set before prepareToPlay, so the whole render runs at that value.
    plugin->getParameters()[0]->setValueNotifyingHost (heat);
    plugin->prepareToPlay (sampleRate, blockSize);
    processInBlocks (*plugin, output);
    plugin->releaseResources();
    return output;
}

// Returns the first sample with the largest magnitude; the strict comparison keeps the earliest on
// ties, and an empty channel gives 0.
int indexOfPeak (const juce::AudioBuffer<float>& buffer, int channel)
{
    int index = 0;

    for (int i = 1; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, index)))
            index = i;

    return index;
}
} // namespace

TEST (WindowsHost, DescribesTheModuleAsOneStereoEffect)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, hostedModulePath());
    // Exactly one description means the module offers one class.
    ASSERT_EQ (descriptions.size(), 1);

    const auto& description = *descriptions.getFirst();
    EXPECT_EQ (description.name, "Brasko");
    EXPECT_EQ (description.manufacturerName, "Vantor");
    EXPECT_EQ (description.version, "0.9.0");
    EXPECT_EQ (description.category, "Fx|Dynamics|Distortion");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST (WindowsHost, ExposesHeatThenBypass)
{
    auto plugin = loadHostedModule (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Brasko");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());

    const auto& parameters = plugin->getParameters();
    ASSERT_EQ (parameters.size(), 2);

    auto& heat = *parameters[0];
    EXPECT_EQ (heat.getName (64), "Heat");
    EXPECT_EQ (heat.getLabel(), "%");
    EXPECT_FLOAT_EQ (heat.getDefaultValue(), 0.0f);
    EXPECT_TRUE (heat.isAutomatable());
    EXPECT_FALSE (heat.isDiscrete());

    // The value text rounds to a whole number, halves to the even neighbour.
    const std::pair<float, const char*> texts[]{
        { 0.0f, "0" }, { 0.6f, "60" }, { 0.425f, "42" }, { 0.435f, "44" }, { 1.0f, "100" }
    };

    // For example 0.425 gives 42.5, which rounds to the even 42, while 0.435 gives 43.5, which
    // rounds to 44.
    for (const auto& [value, text] : texts)
        EXPECT_EQ (heat.getText (value, 64), text) << "at " << value;

    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    // Bypass must be the second parameter, right after heat.
    EXPECT_EQ (bypass, parameters[1]);
    // Two steps: off and on.
    EXPECT_EQ (bypass->getNumSteps(), 2);

    // VST3 parameter identifiers as the host addresses them.
    auto* heatWithId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[0]);
    auto* bypassWithId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[1]);
    ASSERT_NE (heatWithId, nullptr);
    ASSERT_NE (bypassWithId, nullptr);
    EXPECT_EQ (heatWithId->getParameterID(), "3198448");
    EXPECT_EQ (bypassWithId->getParameterID(), juce::String (0x62797073));
}

TEST (WindowsHost, HostStateCarriesHeatToAFreshInstance)
{
    // The saved state outlives the first instance, so it is restored into a different one.
    juce::MemoryBlock saved;
    {
        auto plugin = loadHostedModule (sampleRate, blockSize);
        ASSERT_NE (plugin, nullptr);
        plugin->getParameters()[0]->setValueNotifyingHost (0.6f);
        plugin->getStateInformation (saved);
    }

    // JUCE's host keeps the component's own blob, base64 inside its XML; the
    // plug-in's part starts with its "VC2!" header and holds the parameter tree.
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int)saved.getSize());
    ASSERT_NE (hostXml, nullptr);
    auto* componentState = hostXml->getChildByName ("IComponent");
    ASSERT_NE (componentState, nullptr);
    juce::MemoryBlock componentBlob;
    ASSERT_TRUE (componentBlob.fromBase64Encoding (componentState->getAllSubText()));
    // More than 9 bytes leaves room for the four-byte header comparison and for the parse below.
    ASSERT_GT (componentBlob.getSize(), 9u);
    EXPECT_EQ (std::memcmp (componentBlob.getData(), "VC2!", 4), 0);
    const auto stored = juce::AudioProcessor::getXmlFromBinary (componentBlob.getData(), (int)componentBlob.getSize());
    ASSERT_NE (stored, nullptr);
    EXPECT_TRUE (stored->hasTagName ("PARAMS"));

    auto restored = loadHostedModule (sampleRate, blockSize);
    ASSERT_NE (restored, nullptr);
    // A fresh instance starts at heat 0, so the value checked after loading can only come from the
    // state.
    EXPECT_FLOAT_EQ (restored->getParameters()[0]->getValue(), 0.0f);
    // The whole host blob is handed back, as a host restoring a session does, not just the
    // component part.
    restored->setStateInformation (saved.getData(), (int)saved.getSize());
    EXPECT_NEAR (restored->getParameters()[0]->getValue(), 0.6f, 1.0e-6f);
    // Normalised 0.6 shows as "60".
    EXPECT_EQ (restored->getParameters()[0]->getCurrentValueAsText(), "60");
}

TEST (WindowsHost, HeatReachesTheChainAndTheOutputStaysInRange)
{
    // Two seconds of tone, 96000 samples.
    const auto tone = makeTone (2 * (int)sampleRate);
    // Each render loads its own instance, so no state carries over from the cold run to the hot
    // one.
    const auto cold = render (0.0f, tone);
    const auto hot = render (0.6f, tone);

    for (const auto* output : { &cold, &hot })
    {
        EXPECT_TRUE (allFinite (*output));
        // getMagnitude takes the peak across both channels, which must lie between 0.1 and 1.0.
        EXPECT_GT (output->getMagnitude (0, output->getNumSamples()), 0.1f);
        EXPECT_LE (output->getMagnitude (0, output->getNumSamples()), 1.0f);
    }

    // Heat 60 saturates and compresses: the same input comes out different.
    float largestDifference = 0.0f;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < hot.getNumSamples(); ++i)
            largestDifference =
                juce::jmax (largestDifference, std::abs (hot.getSample (channel, i) - cold.getSample (channel, i)));

    // A difference above 0.01 anywhere shows the heat setting reached the processing chain.
    EXPECT_GT (largestDifference, 0.01f);
}

TEST (WindowsHost, BypassPassesTheInputDelayedByTheLatency)
{
    auto plugin = loadHostedModule (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->getParameters()[0]->setValueNotifyingHost (0.6f);
    // Normalised 1.0 switches bypass on.
    plugin->getBypassParameter()->setValueNotifyingHost (1.0f);
    plugin->prepareToPlay (sampleRate, blockSize);
    // The latency is read after prepareToPlay, once the chain has been set up for the rate.
    const int latency = plugin->getLatencySamples();
    ASSERT_GT (latency, 0);

    // Eight blocks, 4096 samples.
    const auto input = makeTone (8 * blockSize);
    auto output = input;
    processInBlocks (*plugin, output);
    plugin->releaseResources();

    for (int channel = 0; channel < 2; ++channel)
    {
        // The first `latency` samples must be exact silence.
        for (int i = 0; i < latency; ++i)
            ASSERT_EQ (output.getSample (channel, i), 0.0f) << "channel " << channel << ", sample " << i;

        // After that every sample must equal the input shifted by the latency, exactly: with
        // latency 113, output sample 113 equals input sample 0.
        for (int i = latency; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (channel, i), input.getSample (channel, i - latency))
                << "channel " << channel << ", sample " << i;
    }
}

TEST (WindowsHost, ReportsItsLatencyAndDelaysAnImpulseByIt)
{
    // At 48 kHz the chain runs 8 times oversampled: 65 samples of filter
    // latency (rounded up) plus a 1 ms look-ahead of 48 samples.
    auto plugin = loadHostedModule (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->getParameters()[0]->setValueNotifyingHost (0.6f);
    plugin->prepareToPlay (sampleRate, blockSize);
    // 65 samples plus 48 samples make 113.
    EXPECT_EQ (plugin->getLatencySamples(), 113);

    // Four blocks, 2048 samples, leave ample room after a peak at sample 113.
    juce::AudioBuffer<float> buffer (2, 4 * blockSize);
    buffer.clear();
    // A single impulse at sample 0 in both channels, so the output peak's index is the delay.
    buffer.setSample (0, 0, 0.25f);
    buffer.setSample (1, 0, 0.25f);
    processInBlocks (*plugin, buffer);
    plugin->releaseResources();

    EXPECT_TRUE (allFinite (buffer));
    // The peak must fall exactly at the reported latency on both channels.
    EXPECT_EQ (indexOfPeak (buffer, 0), plugin->getLatencySamples());
    EXPECT_EQ (indexOfPeak (buffer, 1), plugin->getLatencySamples());
}

// Hostile state texts through the DLL's real setState and setComponentState,
// on Windows' 1 MB main-thread stack: each is ignored, "Heat" stays at 73 %,
// and a later save still holds heat 73 and the 512-pixel window. A text nested
// up to the limit still loads.
TEST (WindowsHost, HostileStateTextsKeepTheCurrentState)
{
    auto plugin = loadHostedModule (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    auto& heat = *plugin->getParameters()[0];

    // Wraps a text in a state blob, then in the host's layout, and restores it through
    // setStateInformation as a host would.
    const auto load = [&plugin] (const std::string& text)
    {
        const auto state = brasko::host::hostStateWithComponent (state_test::makeStateBlob (text));
        plugin->setStateInformation (state.getData(), (int)state.getSize());
    };

    // The kept text sets the state that every hostile text below must leave alone.
    load (state_test::keptStateText);
    ASSERT_NEAR (heat.getValue(), 0.73f, 1.0e-4f);

    for (const auto& c : state_test::hostileStateTexts())
    {
        load (c.text);
        EXPECT_NEAR (heat.getValue(), 0.73f, 1.0e-4f) << c.name;

        juce::MemoryBlock saved;
        plugin->getStateInformation (saved);
        // Takes the component's chunk out of the host blob before parsing it.
        const auto chunk = brasko::host::componentStateOf (saved);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int)chunk.getSize());
        ASSERT_NE (xml, nullptr) << c.name;
        EXPECT_TRUE (xml->hasTagName ("PARAMS")) << c.name;
        EXPECT_EQ (xml->getStringAttribute ("uiSize"), "512") << c.name;
        const auto* param = xml->getChildByAttribute ("id", "heat");
        ASSERT_NE (param, nullptr) << c.name;
        EXPECT_NEAR (param->getDoubleAttribute ("value"), 73.0, 1.0e-3) << c.name;
    }

    // A text nested up to maximumStateTextNesting must load, and its heat of 0.2 replaces the kept
    // 0.73.
    load (state_test::nestedText (maximumStateTextNesting, true));
    EXPECT_NEAR (heat.getValue(), 0.2f, 1.0e-4f);
}
