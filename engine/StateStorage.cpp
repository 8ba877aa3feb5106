#include "engine/KelvaneProcessor.h"
#include "engine/StateTextChecks.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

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

// Room the plug-in keeps for what it writes into a loaded tree later: the heat
// value the parameter tree writes on each "heat" child (a float in 0..100,
// which JUCE writes in at most 22 characters, e.g. "0.00001234567890123456"),
// and the window width the editor writes on the root (288 to 768).
constexpr int longestWrittenHeatValue = 24;
constexpr int longestWrittenWidth = 3;

// Makes an attribute at least the given number of characters long (adding it
// if it is missing), so that the text measures the longest the plug-in may
// write there.
void makeRoomFor (juce::XmlElement& element, const juce::Identifier& name, int length)
{
    const auto value = element.getStringAttribute (name);

    if (value.length() < length)
        element.setAttribute (name, value.paddedRight ('0', length));
}

// Whether every state the plug-in may save from this tree passes the checks a
// stored text must pass, whatever the heat and the window width are then. A
// text can pass them close to a bound and still be saved past it: JUCE writes
// its declaration, spells out the characters it escapes, and the plug-in adds
// a heat child, a heat value and a window width to a tree without them. The
// project would then not load what it saved; such a text is refused now
// instead. What JUCE writes from a tree it has read is that tree again, so a
// state saved from an accepted text is accepted in its turn.
bool savedStatesStayLoadable (const juce::ValueTree& tree)
{
    const auto xml = tree.createXml();

    if (xml == nullptr)
        return false;

    makeRoomFor (*xml, "uiSize", longestWrittenWidth);

    for (auto* child : xml->getChildIterator())
        if (child->getStringAttribute ("id") == "heat")
            makeRoomFor (*child, "value", longestWrittenHeatValue);

    const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine());
    const auto* utf8 = text.toRawUTF8();
    return stateTextIsSafeToParse (utf8, static_cast<int> (std::strlen (utf8)));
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
// take safely, or from which the plug-in could save a state it would refuse, is
// ignored and the current state kept.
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

    if (! savedStatesStayLoadable (tree))
        return;

    parameters.replaceState (tree);
}
