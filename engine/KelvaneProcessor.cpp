/*
 * Sets up the fixed stereo buses and the parameter tree, answers the host's fixed queries (no
 * MIDI, no tail, one empty program) and turns the raw "heat" value into the 0..1 amount that the
 * ramp targets are built from.
 */
#include "engine/KelvaneProcessor.h"

// Both buses start enabled; the tree has no undo manager and stores its state under the type
// "PARAMS".
KelvaneProcessor::KelvaneProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMS", createParameterLayout())
{
}

const juce::String KelvaneProcessor::getName() const { return "Brasko"; }

void KelvaneProcessor::releaseResources() {}

double KelvaneProcessor::getTailLengthSeconds() const { return 0.0; }
bool KelvaneProcessor::acceptsMidi() const { return false; }
bool KelvaneProcessor::producesMidi() const { return false; }

bool KelvaneProcessor::hasEditor() const { return true; }

int KelvaneProcessor::getNumPrograms() { return 1; }
int KelvaneProcessor::getCurrentProgram() { return 0; }
void KelvaneProcessor::setCurrentProgram (int) {}
const juce::String KelvaneProcessor::getProgramName (int) { return {}; }
void KelvaneProcessor::changeProgramName (int, const juce::String&) {}

bool KelvaneProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // A missing or disabled bus reads as the empty set.
    const auto mainSet = [] (const juce::Array<juce::AudioChannelSet>& buses)
    {
        return buses.isEmpty() ? juce::AudioChannelSet() : buses.getReference (0);
    };

    const auto output = mainSet (layouts.outputBuses);
    const auto input = mainSet (layouts.inputBuses);

    // Only a stereo output passes; the input may be mono or stereo, so a layout with no input bus
    // fails.
    if (output != juce::AudioChannelSet::stereo())
        return false;

    return input == juce::AudioChannelSet::stereo() || input == juce::AudioChannelSet::mono();
}

float KelvaneProcessor::getHeatNormalised() const
{
    // A raw 37 gives 0.37, 150 gives 1 and -5 gives 0.
    const auto raw = parameters.getRawParameterValue ("heat")->load();
    const auto x = raw * 0.01f;
    return x < 0.0f ? 0.0f : juce::jmin (1.0f, x);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KelvaneProcessor();
}

int JUCE_CALLTYPE getPluginLatencyForSampleRate (double sampleRate)
{
    // Goes through the same rate limiting, order choice and latency plan as preparation, so the
    // answer matches what prepareToPlay later reports.
    return latencyForHostRate (sampleRate);
}
