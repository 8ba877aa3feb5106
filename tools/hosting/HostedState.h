#pragma once

#include <juce_core/juce_core.h>

namespace brasko::host
{
// JUCE's VST3 host saves a plug-in as an XML "VST3PluginState" holding each
// object's own state in base64: "IComponent" (what the module's component
// wrote) and "IEditController". These read and build that wrapper.

// The component's state chunk inside a host state blob; empty when absent.
juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState);

// A host state blob that holds only the given component chunk, the way a
// project stores a plug-in whose controller kept no state of its own.
juce::MemoryBlock hostStateWithComponent (const juce::MemoryBlock& componentState);
} // namespace brasko::host
