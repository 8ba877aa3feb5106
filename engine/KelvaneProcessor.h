#pragma once

#include "engine/DspState.h"
#include "engine/Preparation.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

// The plug-in's audio processor: buses, the "heat" parameter tree, the signal
// chain's state and the latency-aligned bypass delay.
class KelvaneProcessor final : public juce::AudioProcessor
{
public:
    KelvaneProcessor();
    ~KelvaneProcessor() override = default;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The heat amount for the editor: the raw "heat" value times 0.01, limited to 0..1.
    float getHeatNormalised() const;

    // Builds the layout holding the one "heat" parameter.
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    juce::AudioProcessorValueTreeState parameters;
    DspState dsp;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None> bypassDelay { maximumBypassDelay };

private:
    // Reads "heat" and sets the targets of the warmth and glue ramps.
    void updateSmoothedTargets();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KelvaneProcessor)
};

// Value text of "heat": the raw value rounded to a whole number, halves to the
// even neighbour. The maximum length is ignored so the text is never cut.
juce::String heatValueToText (float value, int maximumStringLength);

// Called by the module's VST3 client when a host sets up processing: the
// latency, in host samples, that the processor will report once activated at
// this rate. The client answers a host that asks before activating with it.
int JUCE_CALLTYPE getPluginLatencyForSampleRate (double sampleRate);
