#include "engine/KelvaneProcessor.h"
#include "engine/StateTextChecks.h"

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

// Blobs the header check rejects (8 bytes or fewer, a length of 0 or less)
// pass here and are ignored there; the text of every other blob must pass the
// checks made before JUCE's XML reader sees it (malformed UTF-8, texts that
// are no well-formed XML, entity declarations, deep nesting, binary values
// announcing more bytes than they hold).
bool textIsSafeToParse (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return true;

    const auto* bytes = static_cast<const char*> (data);
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (length <= 0)
        return true;

    return stateTextIsSafeToParse (bytes + 8, juce::jmin (length, sizeInBytes - 8));
}
} // namespace

// A blob without the "VC2!" header, with a length of 0 or less, or whose text is
// not well-formed XML (malformed UTF-8 included), or that JUCE's reader cannot
// take safely, is ignored and the current state kept.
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
