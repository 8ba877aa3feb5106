#pragma once

#include "PluginInstance.h"

#include <cstdint>
#include <string>

// Builders for the component state streams a host stores: the processor's
// "VC2!" XML blob, followed by the private-data trailer JUCE's client appends:
// eight zero bytes, a value tree in JUCE's binary form, the tree's size as a
// little-endian 64-bit number, and the text "JUCEPrivateData".
namespace brasko::moduletest
{
// The processor's blob around an XML text: "VC2!", the text length, the text, a zero byte.
Bytes xmlBlob (const std::string& text);

// The blob of a saved state with the given heat (raw 0..100) and window width.
Bytes paramsBlob (double heat, int uiSize);

// A value tree in JUCE's binary stream form, written field by field, so that
// damaged and hostile trees can be built as easily as sound ones.
class BinaryTree
{
public:
    // A tree's type or a property name: the text and a terminating zero.
    BinaryTree& name (const std::string& text);

    // A count as JUCE writes it (OutputStream::writeCompressedInt): one byte
    // with the number of bytes that follow (bit 7 for negative), then the
    // magnitude, least significant byte first.
    BinaryTree& count (std::int64_t value);

    // A boolean value with its size field.
    BinaryTree& boolean (bool value);

    // Any other bytes, as they are.
    BinaryTree& raw (const Bytes& bytes);

    const Bytes& bytes() const { return data; }

private:
    Bytes data;
};

// The tree JUCE writes: type "JUCEPrivateData", one property "Bypass", no children.
Bytes bypassTree (bool bypassed);

// A tree whose children are nested depth levels deep.
Bytes nestedTree (int depth);

// blob + the trailer around tree; the size field holds the tree's size unless
// one is given.
Bytes withTrailer (const Bytes& blob, const Bytes& tree);
Bytes withTrailer (const Bytes& blob, const Bytes& tree, std::uint64_t sizeField);

// A full saved state: the params blob and the bypass trailer.
Bytes savedState (double heat, int uiSize, bool bypassed);
} // namespace brasko::moduletest
