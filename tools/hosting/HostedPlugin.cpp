/*
 * Wraps JUCE's VST3 host for the tools: it scans a bundle, creates an instance from the first
 * description and negotiates main bus layouts. It also finds and sets parameters, prepares for
 * playback and runs the message loop. The layout, parameter and preparation helpers act on an
 * instance that loadPlugin returned.
 */
#include "tools/hosting/HostedPlugin.h"

namespace brasko::host
{
juce::Result describeBundle (const juce::File& bundle, juce::OwnedArray<juce::PluginDescription>& results)
{
    if (! bundle.exists())
        return juce::Result::fail ("no such bundle: " + bundle.getFullPathName());

    juce::VST3PluginFormat format;
    format.findAllTypesForFile (results, bundle.getFullPathName());

    // A bundle that exists but yields no class is reported as a failure, not as success with an
    // empty list.
    if (results.isEmpty())
        return juce::Result::fail ("the module offers no audio component: " + bundle.getFullPathName());

    return juce::Result::ok();
}

HostedPlugin loadPlugin (const juce::File& bundle, double sampleRate, int blockSize, juce::String& error)
{
    HostedPlugin hosted;
    juce::OwnedArray<juce::PluginDescription> descriptions;

    if (const auto scan = describeBundle (bundle, descriptions); scan.failed())
    {
        error = scan.getErrorMessage();
        return hosted;
    }

    // Only the first class is used; describeBundle has already failed on an empty list, so a first
    // entry exists.
    hosted.description = *descriptions.getFirst();

    juce::VST3PluginFormat format;
    hosted.instance = format.createInstanceFromDescription (hosted.description, sampleRate, blockSize, error);

    // The format may return null without filling in error, so a fixed message keeps the caller's
    // report from being empty.
    if (hosted.instance == nullptr && error.isEmpty())
        error = "the module did not create an instance";

    return hosted;
}

std::vector<NamedLayout> candidateLayouts()
{
    using Set = juce::AudioChannelSet;
    return {
        { "stereo -> stereo", Set::stereo(), Set::stereo() },
        { "mono -> stereo", Set::mono(), Set::stereo() },
        { "stereo -> mono", Set::stereo(), Set::mono() },
        { "mono -> mono", Set::mono(), Set::mono() },
        { "LCR -> stereo", Set::createLCR(), Set::stereo() },
        { "stereo -> 5.1", Set::stereo(), Set::create5point1() },
        { "5.1 -> 5.1", Set::create5point1(), Set::create5point1() },
    };
}

bool acceptsLayout (juce::AudioPluginInstance& plugin, const NamedLayout& layout)
{
    auto request = plugin.getBusesLayout();

    // A plug-in with no input bus or no output bus refuses every layout. Only the main buses are
    // replaced; any further buses keep their current sets.
    if (request.inputBuses.isEmpty() || request.outputBuses.isEmpty())
        return false;

    request.inputBuses.getReference (0) = layout.input;
    request.outputBuses.getReference (0) = layout.output;
    return plugin.checkBusesLayoutSupported (request);
}

bool applyLayout (juce::AudioPluginInstance& plugin, const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    auto request = plugin.getBusesLayout();

    if (request.inputBuses.isEmpty() || request.outputBuses.isEmpty())
        return false;

    request.inputBuses.getReference (0) = input;
    request.outputBuses.getReference (0) = output;
    return plugin.setBusesLayout (request);
}

juce::int64 vst3ParameterId (const juce::AudioProcessorParameter& parameter)
{
    // JUCE's VST3 host names each hosted parameter by the decimal VST3 ID.
    if (const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
    {
        const auto text = hosted->getParameterID();

        // Names that are not plain digit strings give -1, the same as a parameter that is not a
        // hosted one.
        if (text.isNotEmpty() && text.containsOnly ("0123456789"))
            return text.getLargeIntValue();
    }

    return -1;
}

void setParameterFromText (juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    // The parameter's own text conversion parses the text into a normalised value, which is then
    // set with host notification.
    parameter.setValueNotifyingHost (parameter.getValueForText (text));
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (128) == name)
            return parameter;

    return nullptr;
}

int prepareForPlayback (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
{
    plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);
    // A negative reported latency is treated as zero.
    return juce::jmax (0, plugin.getLatencySamples());
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace brasko::host
