/*
 * Tests the "heat" parameter: how heatValueToText rounds raw values, the settings a host reads
 * from it, the conversion between normalised values and typed text, and the state tree a new
 * processor starts with. Each test builds its own processor, so no state carries from one test to
 * the next.
 */
#include "engine/KelvaneProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Ties go to the even neighbour (42.5 to 42, 43.5 to 44, 0.5 to 0). A maxLength of 0 or 1 still
// gives the full text.
TEST (HeatValueText, RoundsHalvesToEvenAndIgnoresLength)
{
    struct Case { float raw; int maxLength; const char* text; };
    const Case cases[] {
        { 0.0f, 128, "0" },     { 42.4f, 128, "42" },   { 42.5f, 128, "42" },  { 43.5f, 128, "44" },
        { 99.5f, 128, "100" },  { 100.0f, 128, "100" }, { 0.5f, 128, "0" },   { 1.5f, 128, "2" },
        { 99.5f, 1, "100" },    { 42.6f, 1, "43" },     { 50.0f, 0, "50" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (heatValueToText (c.raw, c.maxLength), juce::String (c.text)) << c.raw << " / " << c.maxLength;
}

TEST (HeatParameter, SettingsAsTheHostSeesThem)
{
    KelvaneProcessor processor;
    const auto& params = processor.getParameters();
    // ASSERT stops the test here, because params[0] is read next.
    ASSERT_EQ (params.size(), 1);

    auto* heat = dynamic_cast<juce::AudioParameterFloat*> (params[0]);
    ASSERT_NE (heat, nullptr);
    EXPECT_EQ (heat->getParameterID(), "heat");
    EXPECT_EQ (heat->getVersionHint(), 1);
    EXPECT_EQ (heat->getName (100), "Heat");
    EXPECT_EQ (heat->getLabel(), "%");
    EXPECT_EQ (heat->range.start, 0.0f);
    EXPECT_EQ (heat->range.end, 100.0f);
    EXPECT_EQ (heat->range.interval, 0.0f);
    EXPECT_EQ (heat->range.skew, 1.0f);
    // The cast calls getDefaultValue through the base class, which reports the normalised value.
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (heat)->getDefaultValue(), 0.0f);
    EXPECT_EQ (heat->get(), 0.0f);
    EXPECT_TRUE (heat->isAutomatable());
    EXPECT_FALSE (heat->isMetaParameter());
    EXPECT_FALSE (heat->isOrientationInverted());
    EXPECT_EQ (heat->getCategory(), juce::AudioProcessorParameter::genericParameter);
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (heat)->getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
}

TEST (HeatParameter, TextsAndTypedValues)
{
    KelvaneProcessor processor;
    auto* heat = processor.parameters.getParameter ("heat");

    // getText takes normalised values: 0.5 maps to raw 50, and 0.425 maps to 42.5, which rounds to
    // the even 42.
    EXPECT_EQ (heat->getText (0.5f, 128), "50");
    EXPECT_EQ (heat->getText (0.425f, 1), "42");
    heat->setValueNotifyingHost (0.5f);
    EXPECT_EQ (heat->getCurrentValueAsText() + " %", "50 %");

    struct Typed { const char* text; float normalised; };
    // Typed values outside 0..100 clamp, so "150" gives 1.0 and "-20" gives 0.0. A trailing " %"
    // is accepted, so "12.5 %" gives 0.125.
    const Typed typed[] { { "75", 0.75f }, { "150", 1.0f }, { "-20", 0.0f }, { "12.5 %", 0.125f } };

    for (const auto& t : typed)
        EXPECT_FLOAT_EQ (heat->getValueForText (t.text), t.normalised) << t.text;
}

TEST (HeatParameter, TreeStartsWithOneParamChildAndNoUiSize)
{
    KelvaneProcessor processor;
    const auto& tree = processor.parameters.state;
    EXPECT_EQ (tree.getType().toString(), "PARAMS");
    EXPECT_FALSE (tree.hasProperty ("uiSize"));
    ASSERT_EQ (tree.getNumChildren(), 1);
    EXPECT_EQ (tree.getChild (0).getType().toString(), "PARAM");
    EXPECT_EQ (tree.getChild (0).getProperty ("id").toString(), "heat");
}
} // namespace
