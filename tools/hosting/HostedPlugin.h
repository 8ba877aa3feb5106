#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace brasko::host
{
// A plug-in loaded from a VST3 bundle through JUCE's VST3 host, with the
// description the host read from the module's factory.
struct HostedPlugin
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// Reads the descriptions of every class a VST3 bundle offers, as a DAW's scan does.
juce::Result describeBundle (const juce::File& bundle, juce::OwnedArray<juce::PluginDescription>& results);

// Loads the first plug-in of a bundle synchronously on the message thread.
// On failure the instance is null and the error says why.
HostedPlugin loadPlugin (const juce::File& bundle, double sampleRate, int blockSize, juce::String& error);

// One bus layout a host may ask for, with a readable name.
struct NamedLayout
{
    juce::String name;
    juce::AudioChannelSet input;
    juce::AudioChannelSet output;
};

// The layouts the tools and tests try: the two the plug-in should accept first.
std::vector<NamedLayout> candidateLayouts();

// Asks the plug-in whether it takes a layout, as a DAW negotiating buses does.
bool acceptsLayout (juce::AudioPluginInstance& plugin, const NamedLayout& layout);

// Sets the main buses to the given sets; false if the plug-in refuses.
bool applyLayout (juce::AudioPluginInstance& plugin, const juce::AudioChannelSet& input, const juce::AudioChannelSet& output);

// The VST3 parameter ID of a hosted parameter as the module reported it, or -1.
juce::int64 vst3ParameterId (const juce::AudioProcessorParameter& parameter);

// Sets a hosted parameter from its raw text, e.g. a heat of 60 from "60".
void setParameterFromText (juce::AudioProcessorParameter& parameter, const juce::String& text);

// Finds a hosted parameter by its displayed name.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

// Prepares the plug-in as a DAW activates it and returns the latency JUCE's
// host read from the module on the way (it asks after setting up the rate,
// before activating), with no message loop run in between: what a JUCE-based
// host compensates by.
int prepareForPlayback (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize);

// Runs the message loop for a while so queued parameter changes and UI work happen.
void pumpMessages (int milliseconds);
} // namespace brasko::host
