/*
 * Turns the raw bytes of a Windows version resource into a tree of VersionBlock. parseBlock reads
 * one block's length, value length, type and NUL-terminated UTF-16 key, then its value, and then
 * recursively parses children until the block's own length is used up. Each step is padded to a
 * 4-byte boundary measured from the data start. Every read is checked against the end of the
 * enclosing block, so any size that overruns its parent makes the whole parse return false.
 */
#include "VersionResource.h"

#include <cstring>

namespace
{
std::uint16_t readWord (const std::uint8_t* p)
{
    // Little-endian: bytes 0x09, 0x04 read as 0x0409.
    return static_cast<std::uint16_t> (p[0] | (p[1] << 8));
}

std::size_t alignTo4 (std::size_t offset)
{
    // Rounds up to a multiple of 4: 13 becomes 16, and 16 stays 16.
    return (offset + 3) & ~static_cast<std::size_t> (3);
}

// Reads one block starting at `offset` (relative to `base`, which is 4-byte aligned).
bool parseBlock (const std::uint8_t* base, std::size_t offset, std::size_t end, VersionBlock& block)
{
    if (offset + 6 > end)
        return false;

    const std::size_t length = readWord (base + offset);
    const std::size_t valueLength = readWord (base + offset + 2);
    const auto type = readWord (base + offset + 4);
    const auto blockEnd = offset + length;

    // A length under 6, zero included, fails here, so a successfully parsed child always moves the
    // caller's loop forward.
    if (length < 6 || blockEnd > end)
        return false;

    auto position = offset + 6;

    for (;;)
    {
        if (position + 2 > blockEnd)
            return false;

        const auto c = readWord (base + position);
        position += 2;

        if (c == 0)
            break;

        block.key.push_back (static_cast<char16_t> (c));
    }

    position = alignTo4 (position);
    block.isText = type == 1;

    // Text values count 16-bit characters, binary values count bytes.
    const auto valueBytes = block.isText ? valueLength * 2 : valueLength;

    if (position + valueBytes > blockEnd)
        return false;

    block.value.assign (base + position, base + position + valueBytes);
    position = alignTo4 (position + valueBytes);

    while (position < blockEnd)
    {
        VersionBlock child;

        if (!parseBlock (base, position, blockEnd, child))
            return false;

        // The next sibling starts at the padded end of this one: a child of length 34 at offset 40
        // ends at 74, so the next child starts at 76.
        position = alignTo4 (position + readWord (base + position));
        block.children.push_back (std::move (child));
    }

    return true;
}
} // namespace

std::u16string VersionBlock::text() const
{
    std::u16string result;

    // Decodes byte pairs as little-endian UTF-16 and stops at the first zero; a lone trailing odd
    // byte is ignored.
    for (std::size_t i = 0; i + 1 < value.size(); i += 2)
    {
        const auto c = static_cast<char16_t> (value[i] | (value[i + 1] << 8));

        if (c == 0)
            break;

        result.push_back (c);
    }

    return result;
}

bool parseVersionResource (const std::uint8_t* data, std::size_t size, VersionBlock& root)
{
    return data != nullptr && parseBlock (data, 0, size, root);
}
