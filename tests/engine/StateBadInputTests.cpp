#include "StateRoundTrip.h"
#include "tests/HostileStateTexts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
juce::MemoryBlock blobWithHeatValue (const std::string& value)
{
    return state_test::makeStateBlob ("<PARAMS><PARAM id=\"heat\" value=\"" + value + "\"/></PARAMS>");
}

// Stored values that are not plain numbers in range: each must leave "heat" a
// number within 0..100, so nothing odd reaches the signal chain or the editor.
TEST (StateLoadBadValues, HeatStaysANumberWithinRange)
{
    const struct { const char* stored; float expected; } cases[] {
        { "NaN", 0.0f },   { "nan", 0.0f },      { "-nan", 0.0f },  { "hot", 0.0f },
        { "inf", 100.0f }, { "-inf", 0.0f },     { "1e39", 100.0f }, { "-1e39", 0.0f },
        { "-25", 0.0f },   { "250", 100.0f },    { "42.5", 42.5f },
        // Digit runs too long for JUCE's own number reader (its int overflows).
        { "1e+3333333333333", 100.0f }, { "1e-3333333333333", 0.0f }, { "6666666666666666666666", 100.0f },
        { "33.33000183105469", 33.33f },
    };

    for (const auto& c : cases)
    {
        KelvaneProcessor processor;
        auto* heat = processor.parameters.getParameter ("heat");
        heat->setValueNotifyingHost (heat->convertTo0to1 (55.0f));

        const auto blob = blobWithHeatValue (c.stored);
        processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

        const auto raw = processor.parameters.getRawParameterValue ("heat")->load();
        EXPECT_EQ (raw, c.expected) << c.stored;
        EXPECT_FALSE (std::isnan (heat->getValue())) << c.stored;
        EXPECT_EQ (processor.getHeatNormalised(), c.expected * 0.01f) << c.stored;
    }
}
// The parameter tree connects to every "heat" child in turn, so a NaN in any of
// them, not only the first, must be caught.
TEST (StateLoadBadValues, NaNInALaterHeatChildIsCaught)
{
    const std::string text = "<PARAMS><PARAM id=\"heat\" value=\"20\"/><PARAM id=\"heat\" value=\"NaN\"/>"
                             "<OTHER id=\"heat\" value=\"nan\"/></PARAMS>";
    const auto blob = state_test::makeStateBlob (text);

    KelvaneProcessor processor;
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

    const auto raw = processor.parameters.getRawParameterValue ("heat")->load();
    EXPECT_FALSE (std::isnan (raw));
    EXPECT_GE (raw, 0.0f);
    EXPECT_LE (raw, 100.0f);
}

// A window size with more digits than an int holds is read as the nearest int,
// which the editor then limits to its largest size.
TEST (StateLoadBadValues, OverlongUiSizeIsReadAsTheNearestInt)
{
    const struct { const char* stored; int expected; } cases[] {
        { "99999999999999", 2147483647 }, { "-99999999999999", -2147483647 - 1 },
    };

    for (const auto& c : cases)
    {
        const std::string text = std::string ("<PARAMS uiSize=\"") + c.stored + "\"><PARAM id=\"heat\" value=\"5\"/></PARAMS>";
        const auto blob = state_test::makeStateBlob (text, static_cast<int32_t> (text.size()), false);

        KelvaneProcessor processor;
        processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        EXPECT_EQ (static_cast<int> (processor.parameters.state.getProperty ("uiSize")), c.expected) << c.stored;
        EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("heat")->load(), 5.0f) << c.stored;
    }
}

juce::MemoryBlock blobWithText (const std::string& text, int32_t length)
{
    return state_test::makeStateBlob (text, length, false);
}

// Texts that JUCE's XML reader cannot take safely are ignored whole: malformed
// UTF-8 (the reader would step past the end of the text, which the sanitizer
// build catches) and an instruction inside the root followed by text (the
// reader would loop forever, so a regression hangs this test).
TEST (StateLoadBadValues, TextsTheXmlReaderMishandlesAreIgnored)
{
    const struct { const char* name; std::string text; int32_t length; } cases[] {
        { "lead bytes at the end, length beyond the data", "<PARAMS><PARVC2!\xff\xff" "A", 47 },
        { "0xff inside an attribute", "<PARAMS><PARAM id=\"heat\" value=\"9\xff\"/></PARAMS>", 0 },
        { "truncated two-byte sequence at the end", "<PARAMS><PARAM id=\"heat\" value=\"9\"/></PARAMS>\xc3", 0 },
        { "continuation byte alone", "<PARAMS a=\"\x80\"><PARAM id=\"heat\" value=\"9\"/></PARAMS>", 0 },
        { "instruction then text inside the root", "<C><?\?>?><", 0 },
        { "instruction inside a state", "<PARAMS><?x y?>text<PARAM id=\"heat\" value=\"9\"/></PARAMS>", 0 },
    };

    for (const auto& c : cases)
    {
        KelvaneProcessor processor;
        auto* heat = processor.parameters.getParameter ("heat");
        heat->setValueNotifyingHost (heat->convertTo0to1 (55.0f));

        const auto length = c.length > 0 ? c.length : static_cast<int32_t> (c.text.size());
        const auto blob = blobWithText (c.text, length);
        processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        EXPECT_EQ (processor.parameters.getRawParameterValue ("heat")->load(), 55.0f) << c.name;
    }

    // Valid two-, three- and four-byte text and a leading declaration, comment and instruction still load.
    KelvaneProcessor processor;
    const std::string text = "<?xml version=\"1.0\"?> <!-- saved --> <?app v?> <PARAMS note=\"cr\xc3\xa8me \xe2\x82\xac \xf0\x9f\x94\xa5\"><PARAM id=\"heat\" value=\"33\"/></PARAMS>";
    const auto blob = blobWithText (text, static_cast<int32_t> (text.size()));
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_EQ (processor.parameters.getRawParameterValue ("heat")->load(), 33.0f);
    EXPECT_EQ (processor.parameters.state.getProperty ("note").toString(), juce::String::fromUTF8 ("cr\xc3\xa8me \xe2\x82\xac \xf0\x9f\x94\xa5"));
}
} // namespace

namespace
{
using state_test::heatOf;
using state_test::loadText;
using state_test::saveState;

// Texts that are no well-formed XML, or that declare entities or nest too
// deep, are ignored whole: heat, window size and root stay, and the next save
// writes exactly what it wrote before. Before these were refused, the entity
// and deep-nesting cases crashed or froze the process, and the others loaded
// a value the user never saved.
TEST (StateLoadHostileText, IgnoredAndTheStateKept)
{
    for (const auto& c : state_test::hostileStateTexts())
    {
        KelvaneProcessor processor;
        loadText (processor, state_test::keptStateText);
        ASSERT_EQ (heatOf (processor), 73.0f);
        const auto before = saveState (processor);

        loadText (processor, c.text);
        EXPECT_EQ (heatOf (processor), 73.0f) << c.name;
        EXPECT_EQ (processor.parameters.state.getProperty ("uiSize").toString(), "512") << c.name;
        EXPECT_EQ (processor.parameters.state.getType().toString(), "PARAMS") << c.name;
        EXPECT_EQ (saveState (processor), before) << c.name;
    }
}

// Well-formed texts in forms the plug-in does not write itself still load:
// the five predefined entities and character references, comments, CDATA,
// instructions before the root, white space inside tags, and attribute names
// that differ only in case.
TEST (StateLoadHostileText, WellFormedTextsStillLoad)
{
    const struct { const char* name; std::string text; float heat; const char* property; juce::String value; } cases[] {
        { "references",
          "<PARAMS note=\"&amp;&lt;&gt;&quot;&apos;&#233;&#xE9;&#XE9;\"><PARAM id=\"heat\" value=\"&#52;&#x32;\"/></PARAMS>",
          42.0f, "note", juce::String::fromUTF8 ("&<>\"'\xc3\xa9\xc3\xa9\xc3\xa9") },
        { "markup around the values",
          "<!-- a & b --> <?app v?> <PARAMS uiSize = '400' ><!-- <?x?> & --><![CDATA[<x> & ]]>"
          "<PARAM id=\"heat\" value=\"21\" ></PARAM ></PARAMS >",
          21.0f, "uiSize", "400" },
        { "names differing in case",
          "<PARAMS uiSize=\"400\" UISIZE=\"500\"><PARAM id=\"heat\" value=\"22\"/></PARAMS>",
          22.0f, "UISIZE", "500" },
        { "binary value as JUCE writes it",
          "<PARAMS base64:blob=\"" + juce::MemoryBlock ("blob", 4).toBase64Encoding().toStdString()
              + "\"><PARAM id=\"heat\" value=\"24\"/></PARAMS>",
          24.0f, "blob", juce::MemoryBlock ("blob", 4).toBase64Encoding() },
        { "foreign root, nothing after it read",
          "<STATE uiSize=\"400\"><PARAM id=\"heat\" value=\"23\"/></STATE><!DOCTYPE",
          23.0f, "uiSize", "400" },
    };

    for (const auto& c : cases)
    {
        KelvaneProcessor processor;
        loadText (processor, state_test::keptStateText);
        loadText (processor, c.text);
        EXPECT_EQ (heatOf (processor), c.heat) << c.name;
        EXPECT_EQ (processor.parameters.state.getProperty (c.property).toString(), c.value) << c.name;
    }
}

// Nesting up to the limit loads, keeps the whole tree and saves it again.
TEST (StateLoadHostileText, NestingUpToTheLimitLoadsAndSavesAgain)
{
    KelvaneProcessor processor;
    loadText (processor, state_test::nestedText (maximumStateTextNesting, true));
    EXPECT_EQ (heatOf (processor), 20.0f);
    EXPECT_EQ (processor.parameters.state.getProperty ("uiSize").toString(), "300");

    int depth = 1;

    for (auto tree = processor.parameters.state; tree.getNumChildren() > 0; tree = tree.getChild (0))
        ++depth;

    EXPECT_EQ (depth, maximumStateTextNesting);

    const auto saved = saveState (processor);
    KelvaneProcessor reloaded;
    reloaded.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_EQ (heatOf (reloaded), 20.0f);
    EXPECT_EQ (saveState (reloaded), saved);
}
} // namespace
