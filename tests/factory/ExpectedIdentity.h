#pragma once

#include "pluginterfaces/base/funknown.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace brasko::factorytest
{
// Class identifiers are four 32-bit words: a kind word pair, then the
// manufacturer code "Qhov" and the plug-in code "Klvn" read as big-endian words.
constexpr std::uint32_t kindWord = 0xABCDEF01;
constexpr std::uint32_t componentWord = 0x9182FAEB;
constexpr std::uint32_t controllerWord = 0x1234ABCD;
constexpr std::uint32_t manufacturerWord = 0x51686F76; // 'Q' 'h' 'o' 'v'
constexpr std::uint32_t pluginWord = 0x4B6C766E;       // 'K' 'l' 'v' 'n'

// How the SDK lays those words out in a TUID depends on the platform. On
// Windows (COM_COMPATIBLE) it is the GUID layout: word 0 least significant byte
// first, then the two halves of word 1 each least significant byte first, then
// the eight code characters in reading order, so the component reads
// 01 EF CD AB 82 91 EB FA "QhovKlvn" and the controller 01 EF CD AB 34 12 CD AB
// "QhovKlvn". Everywhere else each word is stored most significant byte first:
// AB CD EF 01 91 82 FA EB "QhovKlvn" and AB CD EF 01 12 34 AB CD "QhovKlvn".
// The code characters read the same in both layouts.
#if COM_COMPATIBLE
constexpr unsigned char componentCid[16] { 0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA, 'Q', 'h', 'o', 'v', 'K', 'l', 'v', 'n' };
constexpr unsigned char controllerCid[16] { 0x01, 0xEF, 0xCD, 0xAB, 0x34, 0x12, 0xCD, 0xAB, 'Q', 'h', 'o', 'v', 'K', 'l', 'v', 'n' };
#else
constexpr unsigned char componentCid[16] { 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB, 'Q', 'h', 'o', 'v', 'K', 'l', 'v', 'n' };
constexpr unsigned char controllerCid[16] { 0xAB, 0xCD, 0xEF, 0x01, 0x12, 0x34, 0xAB, 0xCD, 'Q', 'h', 'o', 'v', 'K', 'l', 'v', 'n' };
#endif

// Whether a TUID holds exactly these 16 bytes.
inline bool sameId (const Steinberg::TUID id, const unsigned char (&expected)[16])
{
    return std::memcmp (id, expected, 16) == 0;
}

// Whether a fixed-width 8-bit text field holds the text followed only by zero bytes.
template <size_t width>
bool fieldHolds (const Steinberg::char8 (&field)[width], const std::string& text)
{
    if (text.size() >= width || std::memcmp (field, text.data(), text.size()) != 0)
        return false;

    for (auto i = text.size(); i < width; ++i)
        if (field[i] != 0)
            return false;

    return true;
}

// The same for a 16-bit field: each character of the text widened, then zeros.
template <size_t width>
bool fieldHolds (const Steinberg::char16 (&field)[width], const std::string& text)
{
    if (text.size() >= width)
        return false;

    for (size_t i = 0; i < width; ++i)
    {
        const auto expected = i < text.size() ? static_cast<Steinberg::char16> (static_cast<unsigned char> (text[i])) : Steinberg::char16 (0);

        if (field[i] != expected)
            return false;
    }

    return true;
}
} // namespace brasko::factorytest
