/*
 * Defines the processor's audio callbacks: preparation for a host rate, block processing and
 * bypassed block processing.
 */
#include "engine/KelvaneProcessor.h"

void KelvaneProcessor::prepareToPlay (double, int)
{
}

void KelvaneProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}

void KelvaneProcessor::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}
