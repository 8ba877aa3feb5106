#include "engine/KelvaneProcessor.h"
#include "StateBlob.h"
#include "tests/HostileStateTexts.h"
#include "tests/StateTextsAtTheBounds.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock saveState (KelvaneProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void load (KelvaneProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
}

void loadText (KelvaneProcessor& processor, const std::string& text)
{
    load (processor, state_test::makeStateBlob (text));
}

float heatOf (KelvaneProcessor& processor)
{
    return processor.parameters.getRawParameterValue ("heat")->load();
}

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
