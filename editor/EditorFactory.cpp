#include "engine/KelvaneProcessor.h"

juce::AudioProcessorEditor* KelvaneProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}
