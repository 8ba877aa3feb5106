#pragma once

// Saving and loading a processor's state the way JUCE's client does, for the
// state tests that load texts and compare what is saved.

#include "StateBlob.h"
#include "engine/KelvaneProcessor.h"

#include <string>

namespace state_test
{
inline juce::MemoryBlock saveState (KelvaneProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline void load (KelvaneProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
}

// Loads a text wrapped in a "VC2!" blob.
inline void loadText (KelvaneProcessor& processor, const std::string& text)
{
    load (processor, makeStateBlob (text));
}

// The raw "heat" value (0..100).
inline float heatOf (KelvaneProcessor& processor)
{
    return processor.parameters.getRawParameterValue ("heat")->load();
}
} // namespace state_test
