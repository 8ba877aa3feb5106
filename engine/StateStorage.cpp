#include "engine/KelvaneProcessor.h"

#include <cmath>

// The state is the parameter tree ("heat" and the editor's "uiSize") written as
// JUCE's "VC2!" XML blob. copyState flushes and copies under the tree's lock;
// the XML is made and written outside it.
void KelvaneProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto copy = parameters.copyState();

    if (const auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

// A blob without the "VC2!" header, with a length of 0 or less, or whose text is
// not XML is ignored and the current state kept. Any root tag is accepted.
void KelvaneProcessor::setStateInformation (const void* data, int sizeInBytes)
{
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

    // A stored "value" that is not a number (the text "nan") would pass through
    // the parameter's range limiting as NaN and reach the signal chain. It is
    // read like any other text that is no number: as 0. Infinities need no
    // help, the range limits them to 0 or 100.
    auto heatChild = tree.getChildWithProperty ("id", "heat");

    if (heatChild.hasProperty ("value") && std::isnan (static_cast<float> (heatChild.getProperty ("value"))))
        heatChild.setProperty ("value", 0.0, nullptr);

    parameters.replaceState (tree);
}
