/*
 * Tests the processor's fixed behaviour without running any audio. They cover which bus layouts it
 * accepts and the buses it declares, its fixed answers to host queries, how the heat parameter is
 * normalised, and that releaseResources leaves the prepared state in place.
 */
#include "engine/KelvaneProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// One row of the layout table: the input and output bus lists, and whether
// checkBusesLayoutSupported should accept them. An empty list means the layout has no bus on that
// side.
struct LayoutCase
{
    const char* name;
    juce::Array<Set> inputs;
    juce::Array<Set> outputs;
    bool supported;
};

// A set with the same channel count as stereo but a different layout. The table expects it to be
// rejected on both sides.
Set discreteTwo() { return Set::discreteChannels (2); }

// A one-channel set that is not mono. Mono input is accepted but this set is rejected, so the
// check goes by layout and not by channel count.
Set leftAlone()
{
    Set set;
    set.addChannel (Set::left);
    return set;
}

TEST (ProcessorBuses, LayoutTable)
{
    // Only two rows are accepted: stereo to stereo and mono to stereo.
    const std::vector<LayoutCase> cases {
        { "stereo to stereo", { Set::stereo() }, { Set::stereo() }, true },
        { "mono to stereo", { Set::mono() }, { Set::stereo() }, true },
        { "stereo to mono", { Set::stereo() }, { Set::mono() }, false },
        { "mono to mono", { Set::mono() }, { Set::mono() }, false },
        { "no input bus", {}, { Set::stereo() }, false },
        { "disabled input bus", { Set::disabled() }, { Set::stereo() }, false },
        { "no output bus", { Set::stereo() }, {}, false },
        { "disabled output bus", { Set::stereo() }, { Set::disabled() }, false },
        { "two discrete channels in", { discreteTwo() }, { Set::stereo() }, false },
        { "LCR in", { Set::createLCR() }, { Set::stereo() }, false },
        { "left alone in", { leftAlone() }, { Set::stereo() }, false },
        { "stereo to two discrete channels", { Set::stereo() }, { discreteTwo() }, false },
    };

    // checkBusesLayoutSupported only answers a query, so one processor serves every row.
    KelvaneProcessor processor;

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = c.inputs;
        layout.outputBuses = c.outputs;
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported) << c.name;
    }
}

TEST (ProcessorBuses, DeclaresInputAndOutputStereoActive)
{
    KelvaneProcessor processor;
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), Set::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), Set::stereo());
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabled());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabled());

    // Mono in, stereo out can be applied; stereo out to mono cannot.
    EXPECT_TRUE (processor.setChannelLayoutOfBus (true, 0, Set::mono()));
    // Once mono input is applied, the processor has one input channel. The mono output is then
    // refused, and the output stays at two channels.
    EXPECT_EQ (processor.getTotalNumInputChannels(), 1);
    EXPECT_FALSE (processor.setChannelLayoutOfBus (false, 0, Set::mono()));
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (ProcessorQueries, FixedAnswers)
{
    KelvaneProcessor processor;
    EXPECT_EQ (processor.getName(), "Brasko");
    // A processor that has not been prepared reports no latency and has no oversampler yet.
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), juce::String());
    // Changing or renaming a program has no effect: there stays one program, numbered 0, with an
    // empty name.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), juce::String());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_EQ (processor.dsp.oversampler, nullptr);
}

TEST (ProcessorHeat, NormalisedAccessor)
{
    struct Case { float raw; float expected; };
    // 33 gives 0.32999998 because the raw value is multiplied by 0.01f, which in single precision
    // lands just below 0.33f.
    const Case cases[] { { 0.0f, 0.0f }, { 50.0f, 0.5f }, { 100.0f, 1.0f }, { 33.0f, 0.32999998f }, { 12.5f, 0.125f } };

    KelvaneProcessor processor;
    auto* heat = processor.parameters.getParameter ("heat");
    ASSERT_NE (heat, nullptr);

    for (const auto& c : cases)
    {
        heat->setValueNotifyingHost (heat->convertTo0to1 (c.raw));
        EXPECT_EQ (processor.getHeatNormalised(), c.expected) << "raw " << c.raw;
    }

    // 33 x 0.01f in single precision is below 0.33f: the multiply is not a divide.
    heat->setValueNotifyingHost (0.33f);
    EXPECT_EQ (processor.getHeatNormalised(), 33.0f * 0.01f);
    EXPECT_NE (processor.getHeatNormalised(), 33.0f / 100.0f);
}

TEST (ProcessorLifecycle, ReleaseResourcesChangesNothing)
{
    KelvaneProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    const auto latency = processor.getLatencySamples();
    // Only the pointer is kept, to check afterwards that releaseResources neither frees nor
    // replaces the oversampler.
    const auto* oversampler = processor.dsp.oversampler.get();
    processor.releaseResources();
    // The latency and the oversampler survive releaseResources unchanged.
    EXPECT_EQ (processor.getLatencySamples(), latency);
    EXPECT_EQ (processor.dsp.oversampler.get(), oversampler);
}
} // namespace
