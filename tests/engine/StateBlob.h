#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

namespace state_test
{
// A "VC2!" state blob around a text: the magic, the given length field
// (little-endian host), the text and, unless asked otherwise, the final zero.
inline juce::MemoryBlock makeStateBlob (const std::string& text, int32_t length, bool finalZero = true)
{
    juce::MemoryBlock block;
    block.append ("VC2!", 4);
    block.append (&length, 4);
    block.append (text.data(), text.size());

    if (finalZero)
        block.append ("", 1);

    return block;
}

// The same with the length field matching the text.
inline juce::MemoryBlock makeStateBlob (const std::string& text)
{
    return makeStateBlob (text, static_cast<int32_t> (text.size()));
}
} // namespace state_test
