/*
 * Each test loads a fresh instance of the built bundle and checks the names, VST3 ids, flags,
 * defaults and text conversions of "Heat" and "Bypass" as a host sees them.
 */
#include "HostTestSupport.h"

namespace brasko::host::test
{
namespace
{
class HostedParameters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hosted = loadBuiltPlugin();
        ASSERT_NE (hosted.instance, nullptr);
        // A fatal failure here skips the test body, so no test reaches for a missing parameter.
        ASSERT_EQ (hosted.instance->getParameters().size(), 2);
    }

    HostedPlugin hosted;
};
} // namespace

TEST_F (HostedParameters, HeatThenBypassWithTheirVst3Ids)
{
    auto& plugin = *hosted.instance;
    auto& heat = heatParameter (plugin);
    auto& bypass = bypassParameter (plugin);

    EXPECT_EQ (heat.getName (128), "Heat");
    EXPECT_EQ (vst3ParameterId (heat), 3198448);
    EXPECT_EQ (bypass.getName (128), "Bypass");
    EXPECT_EQ (vst3ParameterId (bypass), 0x62797073);
    // The bypass parameter the host reports must be the same object as position 1.
    EXPECT_EQ (plugin.getBypassParameter(), &bypass);
}

TEST_F (HostedParameters, HeatIsAContinuousAutomatablePercentage)
{
    auto& heat = heatParameter (*hosted.instance);
    EXPECT_EQ (heat.getLabel(), "%");
    EXPECT_FLOAT_EQ (heat.getDefaultValue(), 0.0f);
    EXPECT_FLOAT_EQ (heat.getValue(), 0.0f);
    EXPECT_TRUE (heat.isAutomatable());
    EXPECT_FALSE (heat.isDiscrete());
    EXPECT_FALSE (heat.isBoolean());
    EXPECT_FALSE (heat.isMetaParameter());
}

// Halves round to even: 0.125 gives 12.5 and then "12", 0.375 gives "38", 0.625 gives "62", and
// 0.995 gives 99.5 and then "100".
TEST_F (HostedParameters, HeatTextsAreWholePercentagesWithHalvesToEven)
{
    // Normalised values a host sends, and the text the module gives back.
    const struct { float normalised; const char* text; } cases[] {
        { 0.0f, "0" },   { 0.125f, "12" }, { 0.375f, "38" }, { 0.424f, "42" },
        { 0.5f, "50" },  { 0.625f, "62" }, { 0.995f, "100" }, { 1.0f, "100" },
    };

    auto& heat = heatParameter (*hosted.instance);

    for (const auto& c : cases)
        EXPECT_EQ (heat.getText (c.normalised, 128), c.text) << c.normalised;
}

TEST_F (HostedParameters, TypedHeatIsReadInPercentAndClamped)
{
    // Out-of-range text is clamped ("150" gives 1, "-20" gives 0), and a trailing "%" is accepted.
    const struct { const char* text; float normalised; } cases[] {
        { "75", 0.75f }, { "42.5", 0.425f }, { "0", 0.0f }, { "100", 1.0f },
        { "150", 1.0f }, { "-20", 0.0f },    { "60 %", 0.6f },
    };

    auto& heat = heatParameter (*hosted.instance);

    for (const auto& c : cases)
        EXPECT_NEAR (heat.getValueForText (c.text), c.normalised, 1.0e-6f) << c.text;
}

TEST_F (HostedParameters, BypassIsATwoStateSwitchOffByDefault)
{
    auto& bypass = bypassParameter (*hosted.instance);
    EXPECT_EQ (bypass.getNumSteps(), 2);
    EXPECT_FLOAT_EQ (bypass.getDefaultValue(), 0.0f);
    EXPECT_FLOAT_EQ (bypass.getValue(), 0.0f);
    // Only checks that the two states read differently, not what each one says.
    EXPECT_NE (bypass.getText (0.0f, 32), bypass.getText (1.0f, 32));
}
} // namespace brasko::host::test
