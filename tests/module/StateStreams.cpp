/*
 * Builds the byte streams the tests restore. xmlBlob and paramsBlob make the processor's blob,
 * BinaryTree appends value-tree fields one by one into its own buffer, and withTrailer joins a
 * blob and a tree into one stream. savedState chains these into a sound stream.
 */
#include "StateStreams.h"

namespace brasko::moduletest
{
namespace
{
// Writes the low numBytes bytes of value, least significant first; any higher bytes are dropped.
void appendLittleEndian (Bytes& bytes, std::uint64_t value, int numBytes)
{
    for (int i = 0; i < numBytes; ++i)
        bytes.push_back (static_cast<unsigned char> (value >> (8 * i)));
}

const std::string trailerMarker = "JUCEPrivateData";
} // namespace

Bytes xmlBlob (const std::string& text)
{
    Bytes blob { 'V', 'C', '2', '!' };
    // The length counts only the text, not the zero byte pushed after it.
    appendLittleEndian (blob, text.size(), 4);
    blob.insert (blob.end(), text.begin(), text.end());
    blob.push_back (0);
    return blob;
}

Bytes paramsBlob (double heat, int uiSize)
{
    return xmlBlob ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMS uiSize=\"" + std::to_string (uiSize)
                    + "\"><PARAM id=\"heat\" value=\"" + std::to_string (heat) + "\"/></PARAMS>");
}

BinaryTree& BinaryTree::name (const std::string& text)
{
    data.insert (data.end(), text.begin(), text.end());
    data.push_back (0);
    return *this;
}

BinaryTree& BinaryTree::count (std::int64_t value)
{
    auto magnitude = static_cast<std::uint64_t> (value < 0 ? -value : value);
    Bytes digits;

    // For example, 300 is 0x12C, so the digits are 2C 01 and the bytes written are 02 2C 01; zero
    // has no digits and writes the single byte 00.
    while (magnitude > 0)
    {
        digits.push_back (static_cast<unsigned char> (magnitude));
        magnitude >>= 8;
    }

    data.push_back (static_cast<unsigned char> (digits.size() | (value < 0 ? 0x80u : 0u)));
    data.insert (data.end(), digits.begin(), digits.end());
    return *this;
}

BinaryTree& BinaryTree::boolean (bool value)
{
    // The size field 1 covers the one value byte that follows: 2 for true, 3 for false.
    count (1);
    data.push_back (value ? 2 : 3);
    return *this;
}

BinaryTree& BinaryTree::raw (const Bytes& bytes)
{
    data.insert (data.end(), bytes.begin(), bytes.end());
    return *this;
}

Bytes bypassTree (bool bypassed)
{
    return BinaryTree().name ("JUCEPrivateData").count (1).name ("Bypass").boolean (bypassed).count (0).bytes();
}

Bytes nestedTree (int depth)
{
    BinaryTree tree;

    // Each level has no properties and one child, except the last, which has none; depth 2 writes
    // 'a', 0, 0, 1, 'a', 0, 0, 0.
    for (int level = 0; level < depth; ++level)
        tree.name ("a").count (0).count (level + 1 < depth ? 1 : 0);

    return tree.bytes();
}

Bytes withTrailer (const Bytes& blob, const Bytes& tree)
{
    return withTrailer (blob, tree, tree.size());
}

Bytes withTrailer (const Bytes& blob, const Bytes& tree, std::uint64_t sizeField)
{
    auto stream = blob;
    // The eight zero bytes that open the section come before the tree, while the size field that
    // follows the tree counts the tree alone.
    appendLittleEndian (stream, 0, 8);
    stream.insert (stream.end(), tree.begin(), tree.end());
    appendLittleEndian (stream, sizeField, 8);
    stream.insert (stream.end(), trailerMarker.begin(), trailerMarker.end());
    return stream;
}

Bytes savedState (double heat, int uiSize, bool bypassed)
{
    return withTrailer (paramsBlob (heat, uiSize), bypassTree (bypassed));
}
} // namespace brasko::moduletest
