#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One block of a Windows version resource (VS_VERSIONINFO and everything in
// it share this shape): a key, a value, and the blocks nested inside.
struct VersionBlock
{
    std::u16string key;
    bool isText = false;
    std::vector<std::uint8_t> value;
    std::vector<VersionBlock> children;

    // The value of a text block without its terminating zero.
    std::u16string text() const;
};

// Parses the raw bytes of a version resource; returns false if the sizes in
// it do not fit the data.
bool parseVersionResource (const std::uint8_t* data, std::size_t size, VersionBlock& root);
