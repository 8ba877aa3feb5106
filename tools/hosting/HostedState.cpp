/*
 * Unpacks and builds the XML wrapper that JUCE's VST3 host uses for plug-in state, converting the
 * IComponent chunk to and from base64.
 */
#include "tools/hosting/HostedState.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace brasko::host
{
juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock chunk;

    // Unparseable XML, a missing IComponent child or bad base64 each give an empty block; the root
    // tag is never checked.
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize())))
        if (const auto* child = xml->getChildByName ("IComponent"))
            if (! chunk.fromBase64Encoding (child->getAllSubText()))
                chunk.reset();

    return chunk;
}

juce::MemoryBlock hostStateWithComponent (const juce::MemoryBlock& componentState)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (state, blob);
    return blob;
}
} // namespace brasko::host
