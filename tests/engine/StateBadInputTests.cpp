#include "engine/KelvaneProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
juce::MemoryBlock blobWithHeatValue (const std::string& value)
{
    const std::string text = "<PARAMS><PARAM id=\"heat\" value=\"" + value + "\"/></PARAMS>";
    const auto length = static_cast<int32_t> (text.size());
    juce::MemoryBlock block;
    block.append ("VC2!", 4);
    block.append (&length, 4); // little-endian host
    block.append (text.data(), text.size());
    block.append ("", 1);
    return block;
}

// Stored values that are not plain numbers in range: each must leave "heat" a
// number within 0..100, so nothing odd reaches the signal chain or the editor.
TEST (StateLoadBadValues, HeatStaysANumberWithinRange)
{
    const struct { const char* stored; float expected; } cases[] {
        { "NaN", 0.0f },   { "nan", 0.0f },      { "-nan", 0.0f },  { "hot", 0.0f },
        { "inf", 100.0f }, { "-inf", 0.0f },     { "1e39", 100.0f }, { "-1e39", 0.0f },
        { "-25", 0.0f },   { "250", 100.0f },    { "42.5", 42.5f },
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
} // namespace
