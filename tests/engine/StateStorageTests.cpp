/*
 * Tests that the processor saves its state as a "VC2!" blob (four magic bytes, a 32-bit length
 * field, a one-line XML text and a final zero byte) and loads such blobs back. The save tests
 * check the exact text, that saving twice gives the same bytes, and that saving replaces whatever
 * the destination held. The load tests check a byte-identical round trip, lenient blobs that still
 * load, a foreign root that is kept, and bad blobs that leave the state untouched. The local
 * helpers slice a saved blob by that layout.
 */
#include "engine/KelvaneProcessor.h"
#include "StateBlob.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
juce::MemoryBlock save (KelvaneProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

std::string textOf (const juce::MemoryBlock& block)
{
    // Skips the 8 header bytes (magic and length field) and drops the final zero, hence size minus
    // 9; a 60-byte block gives a 51-character text. The block must hold at least 9 bytes.
    return { static_cast<const char*> (block.getData()) + 8, block.getSize() - 9 };
}

int32_t lengthField (const juce::MemoryBlock& block)
{
    int32_t n = 0;
    // Reads bytes 4 to 7 in host byte order, matching how makeStateBlob appends the field; memcpy
    // avoids an unaligned int read.
    std::memcpy (&n, static_cast<const char*> (block.getData()) + 4, 4); // little-endian host
    return n;
}

juce::MemoryBlock blobWithText (const std::string& text, int32_t length, bool finalZero = true)
{
    return state_test::makeStateBlob (text, length, finalZero);
}

void setHeat (KelvaneProcessor& processor, float raw)
{
    auto* heat = processor.parameters.getParameter ("heat");
    heat->setValueNotifyingHost (heat->convertTo0to1 (raw));
}

float heatOf (KelvaneProcessor& processor)
{
    return processor.parameters.getRawParameterValue ("heat")->load();
}

// The save tests expect this declaration before the root, separated from it by a single space.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

TEST (StateSave, FreshProcessorWritesOneLineBlob)
{
    KelvaneProcessor processor;
    const auto block = save (processor);

    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);
    // The length field counts only the text: the total minus the 8 header bytes and the final
    // zero.
    EXPECT_EQ (lengthField (block), static_cast<int32_t> (block.getSize()) - 9);
    EXPECT_EQ (static_cast<const char*> (block.getData())[block.getSize() - 1], 0);

    const auto text = textOf (block);
    EXPECT_EQ (text, declaration + " <PARAMS><PARAM id=\"heat\" value=\"0.0\"/></PARAMS>");
    EXPECT_EQ (text.find ('\n'), std::string::npos);
    // A fresh processor's root has no uiSize property, so none is written.
    EXPECT_EQ (text.find ("uiSize"), std::string::npos);
}

TEST (StateSave, RepeatableAndReplacesDestination)
{
    KelvaneProcessor processor;
    setHeat (processor, 61.25f);
    const auto first = save (processor);
    const auto second = save (processor);
    EXPECT_EQ (first, second);

    // The destination starts as 4096 zero bytes and must end equal to a fresh save, so saving
    // replaces the contents rather than appending to them.
    juce::MemoryBlock dirty (4096, true);
    processor.getStateInformation (dirty);
    EXPECT_EQ (dirty, first);
}

TEST (StateSave, WritesUiSizeAndExtraContent)
{
    KelvaneProcessor processor;
    processor.parameters.state.setProperty ("uiSize", 500, nullptr);
    setHeat (processor, 42.0f);
    const auto text = textOf (save (processor));
    EXPECT_EQ (text, declaration + " <PARAMS uiSize=\"500\"><PARAM id=\"heat\" value=\"42.0\"/></PARAMS>");
}

TEST (StateLoad, RoundTripGivesIdenticalBytes)
{
    KelvaneProcessor source;
    setHeat (source, 73.5f);
    source.parameters.state.setProperty ("uiSize", 612, nullptr);
    const auto saved = save (source);

    KelvaneProcessor target;
    target.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_EQ (heatOf (target), 73.5f);
    EXPECT_EQ (static_cast<int> (target.parameters.state.getProperty ("uiSize")), 612);
    EXPECT_EQ (save (target), saved);
}

TEST (StateLoad, LenientCases)
{
    const std::string good = declaration + " <PARAMS uiSize=\"300\"><PARAM id=\"heat\" value=\"64.0\"/></PARAMS>";

    struct Case { const char* name; juce::MemoryBlock blob; float heat; };
    const Case cases[] {
        { "no final zero byte", blobWithText (good, (int32_t) good.size(), false), 64.0f },
        { "length past the end", blobWithText (good, (int32_t) good.size() + 1000), 64.0f },
        { "bytes beyond the length ignored", blobWithText (good + "garbage<", (int32_t) good.size()), 64.0f },
        { "value above the range is limited", blobWithText ("<PARAMS><PARAM id=\"heat\" value=\"250\"/></PARAMS>", 49), 100.0f },
        { "value below the range is limited", blobWithText ("<PARAMS><PARAM id=\"heat\" value=\"-5\"/></PARAMS>", 48), 0.0f },
        { "value that is not a number reads 0", blobWithText ("<PARAMS><PARAM id=\"heat\" value=\"hot\"/></PARAMS>", 49), 0.0f },
    };

    for (const auto& c : cases)
    {
        KelvaneProcessor processor;
        // Heat starts at 10, not the default 0, so a loaded or limited value can be told apart
        // from a state left untouched.
        setHeat (processor, 10.0f);
        processor.setStateInformation (c.blob.getData(), static_cast<int> (c.blob.getSize()));
        EXPECT_FLOAT_EQ (heatOf (processor), c.heat) << c.name;
        EXPECT_GE (heatOf (processor), 0.0f) << c.name;
        EXPECT_LE (heatOf (processor), 100.0f) << c.name;
    }
}

TEST (StateLoad, ForeignRootIsAcceptedAndKept)
{
    KelvaneProcessor processor;
    const std::string text = "<OTHER uiSize=\"700\" extra=\"1\"><PARAM id=\"heat\" value=\"30\"/></OTHER>";
    const auto blob = blobWithText (text, (int32_t) text.size());
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

    EXPECT_FLOAT_EQ (heatOf (processor), 30.0f);
    const auto saved = textOf (save (processor));
    EXPECT_NE (saved.find ("<OTHER uiSize=\"700\" extra=\"1\">"), std::string::npos) << saved;
}

TEST (StateLoad, RootWithoutHeatChildKeepsValueAndAddsOne)
{
    KelvaneProcessor processor;
    setHeat (processor, 20.0f);
    const std::string text = "<PARAMS uiSize=\"400\"/>";
    const auto blob = blobWithText (text, (int32_t) text.size());
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

    EXPECT_FLOAT_EQ (heatOf (processor), 20.0f);
    EXPECT_EQ (static_cast<int> (processor.parameters.state.getProperty ("uiSize")), 400);
    // With no heat child in the loaded root, heat keeps its value and a heat child is added, so
    // the next save still writes it.
    EXPECT_TRUE (processor.parameters.state.getChildWithProperty ("id", "heat").isValid());

    // The value survives the next save and load too.
    KelvaneProcessor reloaded;
    const auto saved = save (processor);
    reloaded.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_FLOAT_EQ (heatOf (reloaded), 20.0f);
}

TEST (StateLoad, BadBlobsAreIgnored)
{
    const std::string good = "<PARAMS uiSize=\"300\"><PARAM id=\"heat\" value=\"64.0\"/></PARAMS>";
    const auto valid = blobWithText (good, (int32_t) good.size());

    std::vector<std::pair<std::string, juce::MemoryBlock>> cases;
    cases.emplace_back ("empty", juce::MemoryBlock());
    // The header alone, with no text.
    cases.emplace_back ("8 bytes", juce::MemoryBlock (valid.getData(), 8));
    for (size_t i = 0; i < 4; ++i)
    {
        auto wrongMagic = valid;
        // Flips one bit in each magic byte in turn, so each of the four bytes is checked.
        static_cast<char*> (wrongMagic.getData())[i] ^= 0x20;
        cases.emplace_back ("magic byte " + std::to_string (i) + " wrong", wrongMagic);
    }
    cases.emplace_back ("length 0", blobWithText (good, 0));
    cases.emplace_back ("length negative", blobWithText (good, -5));
    // These length fields match their texts exactly, so these blobs fail only on their content.
    cases.emplace_back ("text not XML", blobWithText ("heat=64", 7));
    cases.emplace_back ("text with no element", blobWithText ("<!-- nothing -->", 16));

    for (const auto& [name, blob] : cases)
    {
        KelvaneProcessor processor;
        setHeat (processor, 10.0f);
        const auto before = save (processor);
        processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        EXPECT_FLOAT_EQ (heatOf (processor), 10.0f) << name;
        // The good text sets uiSize, so its absence shows that no part of a refused blob was
        // applied.
        EXPECT_FALSE (processor.parameters.state.hasProperty ("uiSize")) << name;
        EXPECT_EQ (save (processor), before) << name;
    }

    KelvaneProcessor processor;
    // A null pointer with size zero is ignored, leaving a fresh processor at heat 0.
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (heatOf (processor), 0.0f);
}
} // namespace
