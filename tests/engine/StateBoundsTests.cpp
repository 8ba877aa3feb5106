#include "StateRoundTrip.h"
#include "tests/HostileStateTexts.h"
#include "tests/StateTextsAtTheBounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using state_test::heatOf;
using state_test::load;
using state_test::loadText;
using state_test::saveState;

std::string rootProperty (KelvaneProcessor& processor, const std::string& name)
{
    return processor.parameters.state.getProperty (juce::Identifier (name)).toString().toStdString();
}

// The texts that froze a host for seconds to minutes are ignored whole, the
// state kept exactly as it was.
TEST (StateLoadBounds, OversizedTextsAreIgnored)
{
    KelvaneProcessor processor;
    loadText (processor, state_test::keptStateText);
    const auto before = saveState (processor);

    for (const auto& c : state_test::oversizedStateTexts())
    {
        loadText (processor, c.make());
        EXPECT_EQ (heatOf (processor), 73.0f) << c.name;
        EXPECT_EQ (rootProperty (processor, "uiSize"), "512") << c.name;
        EXPECT_EQ (saveState (processor), before) << c.name;
    }
}

// A text exactly at a bound loads as it always did: heat, window size and the
// stored property, read back exactly.
TEST (StateLoadBounds, TextsAtTheBoundsLoad)
{
    for (const auto& c : state_test::textsAtTheBounds())
    {
        KelvaneProcessor processor;
        loadText (processor, state_test::keptStateText);
        loadText (processor, c.text);

        EXPECT_EQ (heatOf (processor), 20.0f) << c.name;
        EXPECT_EQ (rootProperty (processor, c.property), c.value) << c.name;
    }
}

// The text JUCE's reader reads ends at the length field or at the first zero
// byte, and only that much counts: a blob whose length field runs past the
// limit still loads when a zero byte ends its text within it.
TEST (StateLoadBounds, OnlyTheTextBeforeTheFirstZeroByteCounts)
{
    const auto text = state_test::textsAtTheBounds().front().text;
    ASSERT_EQ (text.size(), static_cast<size_t> (maximumStateTextBytes));

    auto blob = state_test::makeStateBlob (text, 4 * maximumStateTextBytes);
    blob.append (std::string (static_cast<size_t> (2 * maximumStateTextBytes), 'x').data(), 2 * static_cast<size_t> (maximumStateTextBytes));

    KelvaneProcessor processor;
    loadText (processor, state_test::keptStateText);
    load (processor, blob);
    EXPECT_EQ (heatOf (processor), 20.0f);

    // The same text one byte longer, its zero byte one byte later, is refused.
    const auto tooLong = state_test::textsPastTheBounds().front().text;
    loadText (processor, state_test::keptStateText);
    load (processor, state_test::makeStateBlob (tooLong, 4 * maximumStateTextBytes));
    EXPECT_EQ (heatOf (processor), 73.0f);
}

// What the plug-in saves from a text within the bounds loads again, to the
// same tree: characters JUCE's writer turns into references, and the "value"
// and "uiSize" the plug-in adds to a tree that lacks them, stay within the
// bounds they were counted against, and a "base64:" value JUCE keeps as text
// may hold the references it is written with.
TEST (StateLoadBounds, WhatIsSavedFromATextWithinTheBoundsLoadsAgain)
{
    auto texts = state_test::textsAtTheBounds();
    texts.push_back ({ "heat element at the attribute bound without a value",
                       state_test::stateDeclaration + "<PARAMS uiSize=\"300\"><PARAM id=\"heat\""
                           + state_test::numberedAttributes (maximumStateTextAttributesPerElement - 1) + "/></PARAMS>",
                       "uiSize", "300" });
    texts.push_back ({ "root at the attribute bound without a window size",
                       state_test::stateDeclaration + "<PARAMS" + state_test::numberedAttributes (maximumStateTextAttributesPerElement)
                           + ">" + state_test::heatChild20 + "</PARAMS>",
                       "a0", "1" });
    texts.push_back ({ "binary value without a '.', holding characters JUCE escapes",
                       state_test::paramsText (" base64:x='\"<\xc3\xa9'", ""), "base64:x", "\"<\xc3\xa9" });

    for (const auto& c : texts)
    {
        KelvaneProcessor processor;
        loadText (processor, c.text);
        ASSERT_EQ (rootProperty (processor, c.property), c.value) << c.name;
        processor.parameters.state.setProperty ("uiSize", 640, nullptr);
        const auto saved = saveState (processor);

        KelvaneProcessor reloaded;
        load (reloaded, saved);
        EXPECT_TRUE (reloaded.parameters.state.isEquivalentTo (processor.parameters.state)) << c.name;
        EXPECT_EQ (saveState (reloaded), saved) << c.name;
    }
}

void setHeat (KelvaneProcessor& processor, float raw)
{
    auto* heat = processor.parameters.getParameter ("heat");
    heat->setValueNotifyingHost (heat->convertTo0to1 (raw));
}

// The heat value JUCE writes, as the saved text holds it.
std::string savedHeatValue (KelvaneProcessor& processor)
{
    const auto saved = saveState (processor);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    return xml->getChildByAttribute ("id", "heat")->getStringAttribute ("value").toStdString();
}

// A text within every bound from which the plug-in would save a state past
// one is ignored and the state kept: the project would otherwise come to hold
// a state it cannot load again. Its neighbour a step back loads, and what it
// saves, with the longest heat value JUCE writes and a window width, loads
// again to the same tree and bytes.
TEST (StateLoadBounds, TextsWhoseSavedStateWouldPassABoundAreIgnored)
{
    for (const auto& c : state_test::textsSavedAtTheBounds())
    {
        KelvaneProcessor processor;
        loadText (processor, state_test::keptStateText);
        const auto kept = saveState (processor);

        loadText (processor, c.savedPast);
        EXPECT_EQ (saveState (processor), kept) << c.name;

        loadText (processor, c.savedAt);
        ASSERT_NE (saveState (processor), kept) << c.name;
        setHeat (processor, 1.2345678e-5f);
        processor.parameters.state.setProperty ("uiSize", 640, nullptr);
        ASSERT_EQ (savedHeatValue (processor).size(), 22u) << c.name;
        const auto saved = saveState (processor);

        KelvaneProcessor reloaded;
        load (reloaded, saved);
        EXPECT_TRUE (reloaded.parameters.state.isEquivalentTo (processor.parameters.state)) << c.name;
        EXPECT_EQ (saveState (reloaded), saved) << c.name;
    }
}

// The room kept for the heat value holds every value JUCE writes for it:
// the whole range, the smallest steps above 0 and values whose decimals run
// longest.
TEST (StateLoadBounds, EveryHeatValueIsWrittenInTheRoomKeptForIt)
{
    KelvaneProcessor processor;
    juce::Random random (16);
    std::vector<float> normalised { std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(), 1.0e-7f,
                                    1.2345678e-7f, 9.99e-7f, 0.012345678f, 0.33333334f, 0.99999994f, 1.0f };

    for (int i = 0; i < 2000; ++i)
        normalised.push_back (std::ldexp (random.nextFloat(), -random.nextInt (30)));

    size_t longest = 0;

    for (const auto n : normalised)
    {
        processor.parameters.getParameter ("heat")->setValueNotifyingHost (n);
        longest = std::max (longest, savedHeatValue (processor).size());
    }

    EXPECT_LE (longest, 22u);
}

// The costliest texts within the bounds (timed by the state benchmark) load
// whole and save again: a new processor loading the saved state holds the
// same tree and saves the same bytes.
TEST (StateLoadBounds, CostliestTextsLoadAndSaveAgain)
{
    for (const auto& c : state_test::costliestStateTexts())
    {
        const auto parsed = juce::parseXML (juce::String::fromUTF8 (c.text.data(), static_cast<int> (c.text.size())));
        ASSERT_NE (parsed, nullptr) << c.name;

        KelvaneProcessor processor;
        loadText (processor, state_test::keptStateText);
        loadText (processor, c.text);
        EXPECT_EQ (heatOf (processor), 20.0f) << c.name;
        EXPECT_TRUE (processor.parameters.state.isEquivalentTo (juce::ValueTree::fromXml (*parsed))) << c.name;

        const auto saved = saveState (processor);
        KelvaneProcessor reloaded;
        load (reloaded, saved);
        EXPECT_TRUE (reloaded.parameters.state.isEquivalentTo (processor.parameters.state)) << c.name;
        EXPECT_EQ (saveState (reloaded), saved) << c.name;
    }
}
} // namespace
