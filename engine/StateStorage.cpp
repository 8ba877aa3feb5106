#include "engine/KelvaneProcessor.h"

#include <cmath>
#include <cstdlib>

// The state is the parameter tree ("heat" and the editor's "uiSize") written as
// JUCE's "VC2!" XML blob. copyState flushes and copies under the tree's lock;
// the XML is made and written outside it.
void KelvaneProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto copy = parameters.copyState();

    if (const auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

namespace
{
// Whether a processing instruction ("<?") follows the start of the root
// element. JUCE's XML reader loops forever on one that is followed by text
// inside an element ("<a><?x?>text<"): it skips the instruction, meets the
// text, rolls back to before the instruction and starts again. A saved state
// never holds one there (the writer escapes every '<' in values).
bool hasInstructionInsideRoot (const char* text, int length)
{
    bool inRoot = false;

    for (int i = 0; i + 1 < length && text[i] != 0; ++i)
    {
        if (text[i] != '<')
            continue;

        if (text[i + 1] == '?')
        {
            if (inRoot)
                return true;
        }
        else if (text[i + 1] != '!')
        {
            inRoot = true;
        }
    }

    return false;
}

// Whether every '&' starts a complete entity reference: a name, "#" and
// decimal digits, or "#x" and hex digits, each closed by ';'. A bare or
// unfinished '&' makes the text no well-formed XML, and JUCE's reader steps
// past the end of the text on an unfinished "&#x" at its end.
bool hasMalformedEntity (const char* text, int length)
{
    const auto isDigit = [] (char c) { return c >= '0' && c <= '9'; };
    const auto isHexDigit = [isDigit] (char c) { return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    const auto isNameChar = [isDigit] (char c)
    {
        return isDigit (c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-' || c == '.'
               || c == ':' || (static_cast<unsigned char> (c) >= 0x80);
    };

    for (int i = 0; i < length && text[i] != 0; ++i)
    {
        if (text[i] != '&')
            continue;

        int j = i + 1;
        int digits = 0;

        if (j < length && text[j] == '#')
        {
            ++j;
            const bool hex = j < length && (text[j] == 'x' || text[j] == 'X');
            j += hex ? 1 : 0;

            while (j < length && (hex ? isHexDigit (text[j]) : isDigit (text[j])))
                ++j, ++digits;
        }
        else
        {
            while (j < length && isNameChar (text[j]))
                ++j, ++digits;
        }

        if (digits == 0 || j >= length || text[j] != ';')
            return true;

        i = j;
    }

    return false;
}

// Number of significant digits in the longest run of digits of a text. JUCE's
// number readers collect digits (an integer, or a decimal exponent) in an int,
// which overflows past nine digits; such a number is out of every range here.
int longestDigitRun (const juce::String& text)
{
    int longest = 0;
    int run = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c >= '0' && c <= '9')
        {
            if (c != '0' || run > 0)
                longest = juce::jmax (longest, ++run);
        }
        else
        {
            run = 0;
        }
    }

    return longest;
}

// Stored numbers too long for JUCE's readers are read here instead: "value"
// as a double (which saturates to infinity or 0, both then limited by the
// range), "uiSize" as the nearest int (the editor limits it to its sizes).
void readOverlongNumbers (juce::ValueTree& tree)
{
    constexpr int longestSafeRun = 9;

    if (tree.getProperty ("uiSize").isString() && longestDigitRun (tree.getProperty ("uiSize").toString()) > longestSafeRun)
    {
        const auto text = tree.getProperty ("uiSize").toString().toStdString();
        const auto value = std::strtod (text.c_str(), nullptr);
        tree.setProperty ("uiSize", static_cast<int> (juce::jlimit (-2147483648.0, 2147483647.0, std::isnan (value) ? 0.0 : value)), nullptr);
    }

    for (auto child : tree)
    {
        const auto& value = child.getProperty ("value");

        if (child.getProperty ("id").toString() == "heat" && value.isString() && longestDigitRun (value.toString()) > longestSafeRun)
            child.setProperty ("value", std::strtod (value.toString().toStdString().c_str(), nullptr), nullptr);
    }
}

// Guards JUCE's XML reader against texts it mishandles. Besides the loop
// above, it steps over malformed UTF-8 by the lead byte's length and can read
// past the end of the text. Neither kind of text is a state this plug-in
// wrote, and malformed UTF-8 is no XML document at all, so such blobs are
// ignored like any other unreadable one. Blobs the header check rejects (8
// bytes or fewer, a length of 0 or less) pass here and are ignored there.
bool textIsSafeToParse (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return true;

    const auto* bytes = static_cast<const char*> (data);
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (length <= 0)
        return true;

    const auto* text = bytes + 8;
    const auto available = juce::jmin (length, sizeInBytes - 8);
    return juce::CharPointer_UTF8::isValidString (text, available) && ! hasInstructionInsideRoot (text, available)
           && ! hasMalformedEntity (text, available);
}
} // namespace

// A blob without the "VC2!" header, with a length of 0 or less, or whose text is
// not XML (malformed UTF-8 included), or that JUCE's reader cannot take safely,
// is ignored and the current state kept.
// Any root tag is accepted.
void KelvaneProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! textIsSafeToParse (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr)
        return;

    auto tree = juce::ValueTree::fromXml (*xml);

    // A stored tree without a "heat" child keeps the current value: the child is
    // added here with it, because the parameter tree would otherwise connect an
    // empty child and fall back to the default.
    if (! tree.getChildWithProperty ("id", "heat").isValid())
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", "heat", nullptr);
        child.setProperty ("value", parameters.getRawParameterValue ("heat")->load(), nullptr);
        tree.appendChild (child, nullptr);
    }

    readOverlongNumbers (tree);

    // A stored "value" that is not a number (the text "nan") would pass through
    // the parameter's range limiting as NaN and reach the signal chain. It is
    // read like any other text that is no number: as 0. Infinities need no
    // help, the range limits them to 0 or 100. Every "heat" child is checked:
    // the parameter tree connects to each in turn, so the last one wins.
    for (auto child : tree)
        if (child.getProperty ("id").toString() == "heat" && child.hasProperty ("value")
            && std::isnan (static_cast<float> (child.getProperty ("value"))))
            child.setProperty ("value", 0.0, nullptr);

    parameters.replaceState (tree);
}
