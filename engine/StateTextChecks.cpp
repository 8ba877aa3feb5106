#include "engine/StateTextChecks.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{
// Whether JUCE's XML reader takes a character as part of a name: ASCII
// letters, digits and "_-:.", and from U+00A0 on what the C library calls a
// letter or digit (below that, nothing beyond ASCII).
bool isNameCharacter (juce::juce_wchar c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
               || c == ':' || c == '.';

    return c >= 0xa0 && juce::CharacterFunctions::isLetterOrDigit (c);
}

bool isXmlSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDecimalDigit (char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit (char c)
{
    return isDecimalDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether JUCE's XML writer writes a character of an attribute value as a
// reference, given the character's first byte: control characters, DEL,
// '"', '&', '<', '>', '^', '`', and every character beyond ASCII.
bool isWrittenAsReference (char firstByte)
{
    const auto c = static_cast<unsigned char> (firstByte);

    return c < 0x20 || c >= 0x7f || c == '"' || c == '&' || c == '<' || c == '>' || c == '^' || c == '`';
}

// The number of bytes of a UTF-8 sequence, given its first byte (the text has
// been checked to be valid UTF-8).
int sequenceLength (char firstByte)
{
    const auto c = static_cast<unsigned char> (firstByte);

    return c < 0x80 ? 1 : (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : 4;
}

// The length at which an attribute value counts a reference, or a character
// JUCE's writer turns into one: that of the longest reference it writes,
// "&#1114111;".
constexpr size_t longestWrittenReference = 10;

// Attributes the plug-in adds itself to a loaded tree that lacks them.
bool isAddedByThePlugIn (std::string_view attributeName)
{
    return attributeName == "uiSize" || attributeName == "value";
}

// Whether JUCE's reader reads a reference (from "&" to ";", in one of the
// forms the checks accept) as '.': of a character reference it takes the
// first 8 hex or 12 decimal digits, and keeps the code as a 32-bit number.
bool readsAsFullStop (std::string_view reference)
{
    if (reference.substr (0, 2) != "&#")
        return false;

    const bool hex = reference[2] == 'x' || reference[2] == 'X';
    const auto digits = reference.substr (hex ? 3 : 2, reference.size() - (hex ? 4 : 3)).substr (0, hex ? 8 : 12);
    uint64_t code = 0;

    for (const auto c : digits)
        code = code * (hex ? 16u : 10u) + static_cast<uint64_t> (juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (c)));

    return static_cast<uint32_t> (code) == '.';
}

// JUCE's tree reader takes an attribute whose name starts with "base64:" and
// whose value, as read, holds a '.' as binary data: a byte count before the
// first '.', the encoded bytes after it. It allocates the count before
// decoding: a negative count crashes it, one near 2^31 takes seconds and
// gigabytes. JUCE writes the count in decimal digits and then data for that
// many bytes (six bits a character), never a reference; such a value that is
// not of that form is refused rather than guessed at. A value without a '.'
// is kept as text, and written again with references for the characters that
// need them, so references are taken there unless one reads as a '.'.
bool isSafeBinaryValue (std::string_view name, std::string_view value)
{
    if (name.substr (0, 7) != "base64:")
        return true;

    const auto dot = value.find ('.');

    for (auto reference = value.find ('&'); reference != std::string_view::npos; reference = value.find ('&', reference + 1))
        if (dot != std::string_view::npos || readsAsFullStop (value.substr (reference, value.find (';', reference) + 1 - reference)))
            return false;

    if (dot == std::string_view::npos)
        return true;

    if (dot == 0 || dot > 10)
        return false;

    long long count = 0;

    for (const auto c : value.substr (0, dot))
    {
        if (! isDecimalDigit (c))
            return false;

        count = count * 10 + (c - '0');
    }

    return count * 8 <= static_cast<long long> (value.size() - dot - 1) * 6;
}

// One forward pass over a text of valid UTF-8, from its start to the end of
// its root element. Each function reads one construct at the current position
// and says whether it is well-formed.
class TextScan
{
public:
    TextScan (const char* begin, const char* endOfText) : position (begin), end (endOfText) {}

    bool documentIsWellFormed()
    {
        // Before the root. JUCE's reader expands the entities a document type
        // declaration defines without any bound (recursively, or growing by
        // gigabytes); a stored state never holds one, so none is taken.
        for (;;)
        {
            skipSpace();

            if (startsWith ("<!--"))
            {
                if (! skipPast ("<!--", "-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (! skipPast ("<?", "?>"))
                    return false;
            }
            else
            {
                break;
            }
        }

        if (startsWith ("<!DOCTYPE") || ! startsWith ("<") || ! readStartTag())
            return false;

        // The root's content, up to its end tag. JUCE's reader loops forever on
        // a processing instruction followed by text inside an element
        // ("<a><?x?>text<"): it skips the instruction, meets the text, rolls
        // back to before the instruction and starts again. The plug-in never
        // writes one there, so none is taken.
        while (! openElements.empty())
        {
            if (atEnd())
                return false;

            if (*position == '&')
            {
                if (! readReference())
                    return false;
            }
            else if (*position != '<')
            {
                ++position;
            }
            else if (startsWith ("<!--"))
            {
                if (! skipPast ("<!--", "-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (! countItem() || ! skipPast ("<![CDATA[", "]]>"))
                    return false;
            }
            else if (startsWith ("<?") || ! (startsWith ("</") ? readEndTag() : readStartTag()))
            {
                return false;
            }
        }

        return true;
    }

private:
    bool atEnd() const { return position >= end; }

    bool startsWith (std::string_view text) const
    {
        return static_cast<size_t> (end - position) >= text.size()
               && std::memcmp (position, text.data(), text.size()) == 0;
    }

    void skipSpace()
    {
        while (! atEnd() && isXmlSpace (*position))
            ++position;
    }

    // Steps over an opening marker and then past the first closing marker after it.
    bool skipPast (std::string_view opening, std::string_view closing)
    {
        position += opening.size();
        const auto found = std::string_view (position, static_cast<size_t> (end - position)).find (closing);

        if (found == std::string_view::npos)
            return false;

        position += found + closing.size();
        return true;
    }

    std::string_view readName()
    {
        const auto* start = position;

        while (! atEnd())
        {
            auto next = juce::CharPointer_UTF8 (position);

            if (! isNameCharacter (next.getAndAdvance()))
                break;

            position = next.getAddress();
        }

        return { start, static_cast<size_t> (position - start) };
    }

    // "&" and one of the five predefined entities, or "&#" and decimal digits,
    // or "&#x" and hex digits, closed by ";". JUCE's reader takes any other
    // name as its own text, and steps past the end of the text on an
    // unfinished "&#x" at its end. Each counts towards the text's references.
    bool readReference()
    {
        if (! countReference())
            return false;

        ++position;

        for (const std::string_view entity : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        {
            if (startsWith (entity))
            {
                position += entity.size();
                return true;
            }
        }

        if (! startsWith ("#"))
            return false;

        ++position;
        const bool hex = ! atEnd() && (*position == 'x' || *position == 'X');
        position += hex ? 1 : 0;
        const auto* digits = position;

        while (! atEnd() && (hex ? isHexDigit (*position) : isDecimalDigit (*position)))
            ++position;

        if (position == digits || atEnd() || *position != ';')
            return false;

        ++position;
        return true;
    }

    // A quoted value, measured as JUCE's writer may write it again: each
    // reference, and each character it turns into one, counts as a reference
    // and as at least longestWrittenReference bytes.
    bool readAttributeValue()
    {
        const auto quote = *position++;
        size_t measuredLength = 0;

        while (! atEnd() && *position != quote)
        {
            const auto* start = position;

            if (*position == '&')
            {
                if (! readReference())
                    return false;

                measuredLength += std::max (longestWrittenReference, static_cast<size_t> (position - start));
            }
            else if (isWrittenAsReference (*position))
            {
                if (! countReference())
                    return false;

                position += sequenceLength (*position);
                measuredLength += longestWrittenReference;
            }
            else
            {
                ++position;
                ++measuredLength;
            }

            if (measuredLength > static_cast<size_t> (maximumStateTextValueBytes))
                return false;
        }

        if (atEnd())
            return false;

        ++position;
        return true;
    }

    // A start tag or an empty-element tag; an element left open joins the stack.
    bool readStartTag()
    {
        ++position;
        const auto name = readName();

        if (! isAcceptedName (name) || openElements.size() >= static_cast<size_t> (maximumStateTextNesting)
            || ! countItem())
            return false;

        attributeNames.clear();
        int attributesCounted = 0;

        for (;;)
        {
            skipSpace();

            if (atEnd())
                return false;

            if (startsWith ("/>"))
            {
                position += 2;
                break;
            }

            if (*position == '>')
            {
                ++position;
                openElements.push_back (name);
                break;
            }

            const auto attribute = readName();
            skipSpace();

            if (! isAcceptedName (attribute) || ! startsWith ("=") || ! countItem()
                || (! isAddedByThePlugIn (attribute) && ++attributesCounted > maximumStateTextAttributesPerElement))
                return false;

            ++position;
            skipSpace();

            const auto* value = position + 1;

            if (! (startsWith ("\"") || startsWith ("'")) || ! readAttributeValue()
                || ! isSafeBinaryValue (attribute, { value, static_cast<size_t> (position - 1 - value) }))
                return false;

            attributeNames.push_back (attribute);
        }

        std::sort (attributeNames.begin(), attributeNames.end());
        return std::adjacent_find (attributeNames.begin(), attributeNames.end()) == attributeNames.end();
    }

    bool readEndTag()
    {
        position += 2;

        if (readName() != openElements.back())
            return false;

        skipSpace();

        if (! startsWith (">"))
            return false;

        ++position;
        openElements.pop_back();
        return true;
    }

    static bool isAcceptedName (std::string_view name)
    {
        return ! name.empty() && name.size() <= static_cast<size_t> (maximumStateTextNameBytes);
    }

    // Counts an element, attribute or CDATA section towards the text's items.
    bool countItem() { return ++items <= maximumStateTextItems; }

    // Counts a reference, or a character of an attribute value JUCE's writer
    // turns into one, towards the text's references.
    bool countReference() { return ++references <= maximumStateTextReferences; }

    const char* position;
    const char* end;
    std::vector<std::string_view> openElements;
    std::vector<std::string_view> attributeNames;
    int items = 0;
    int references = 0;
};
} // namespace

namespace
{
// Whether the bytes are UTF-8 in its only valid form: every sequence complete,
// in its shortest form, no surrogate and nothing above U+10FFFF. JUCE's own
// check lets overlong forms through; its reader then takes 0xC0 0xB2 in a name
// as '2' while the tree keeps the raw bytes, and the next save writes a text
// that no longer loads.
bool isValidUtf8 (const char* text, const char* end)
{
    const auto* p = reinterpret_cast<const unsigned char*> (text);
    const auto* e = reinterpret_cast<const unsigned char*> (end);

    while (p < e)
    {
        const auto lead = *p++;

        if (lead < 0x80)
            continue;

        int extraBytes = 0;
        uint32_t smallest = 0;
        uint32_t code = 0;

        if ((lead & 0xe0) == 0xc0)
            extraBytes = 1, smallest = 0x80, code = lead & 0x1fu;
        else if ((lead & 0xf0) == 0xe0)
            extraBytes = 2, smallest = 0x800, code = lead & 0x0fu;
        else if ((lead & 0xf8) == 0xf0)
            extraBytes = 3, smallest = 0x10000, code = lead & 0x07u;
        else
            return false;

        if (e - p < extraBytes)
            return false;

        for (int i = 0; i < extraBytes; ++i)
        {
            const auto next = *p++;

            if ((next & 0xc0) != 0x80)
                return false;

            code = (code << 6) | (next & 0x3fu);
        }

        if (code < smallest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
    }

    return true;
}
} // namespace

// Malformed UTF-8 is no XML document, and JUCE's reader steps over it by the
// lead byte's length, past the end of the text. A text longer than the limit
// is refused after reading one byte more than the limit allows, however long
// its length field says it is.
bool stateTextIsSafeToParse (const char* text, int length)
{
    const auto searched = static_cast<size_t> (juce::jmin (length, maximumStateTextBytes + 1));
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, searched));
    const auto* end = zero != nullptr ? zero : text + searched;

    if (end - text > maximumStateTextBytes)
        return false;

    return isValidUtf8 (text, end) && TextScan (text, end).documentIsWellFormed();
}
