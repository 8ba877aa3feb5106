/*
 * Checks what the built bundle reports to a host. A scan must find exactly one stereo effect with
 * the expected name, vendor, version, format and categories. A loaded instance must take and
 * produce no MIDI, have an editor and no tail, and have one bus each way named Input and Output.
 */
#include "HostTestSupport.h"

namespace brasko::host::test
{
TEST (HostedDescription, ScanFindsOneEffectWithTheModulesIdentity)
{
    juce::OwnedArray<juce::PluginDescription> found;
    ASSERT_TRUE (describeBundle (builtBundle(), found).wasOk());
    ASSERT_EQ (found.size(), 1) << "one audio component class";

    const auto& d = *found.getFirst();
    EXPECT_EQ (d.name, "Brasko");
    EXPECT_EQ (d.descriptiveName, "Brasko");
    EXPECT_EQ (d.manufacturerName, "Vantor");
    EXPECT_EQ (d.version, "0.9.0");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);

    // The category string is split on '|', for example "Fx|Dynamics|Distortion". Only membership
    // is checked, so the order of categories and any extra ones do not fail the test.
    const auto categories = juce::StringArray::fromTokens (d.category, "|", "");

    for (const auto* expected : { "Fx", "Dynamics", "Distortion" })
        EXPECT_TRUE (categories.contains (expected)) << expected << " missing from " << d.category;
}

TEST (HostedDescription, InstanceAnswersAsAnEffectWithAWindow)
{
    auto hosted = loadBuiltPlugin();
    ASSERT_NE (hosted.instance, nullptr);
    auto& plugin = *hosted.instance;

    EXPECT_EQ (plugin.getName(), "Brasko");
    EXPECT_FALSE (plugin.acceptsMidi());
    EXPECT_FALSE (plugin.producesMidi());
    EXPECT_TRUE (plugin.hasEditor());
    EXPECT_EQ (plugin.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (plugin.getBusCount (true), 1);
    EXPECT_EQ (plugin.getBusCount (false), 1);
    EXPECT_EQ (plugin.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin.getBus (false, 0)->getName(), "Output");
}
} // namespace brasko::host::test
