/*
 * Builds the plug-in's only parameter and the text it shows for a value.
 */
#include "engine/KelvaneProcessor.h"

juce::String heatValueToText (float value, int)
{
    // roundToInt widens to double and rounds halves to the even neighbour.
    return juce::String (juce::roundToInt (value));
}

juce::AudioProcessorValueTreeState::ParameterLayout KelvaneProcessor::createParameterLayout()
{
    const auto attributes = juce::AudioParameterFloatAttributes()
                                .withLabel ("%")
                                .withStringFromValueFunction (heatValueToText);

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;
    // One parameter, "heat", at version 1 of its ID, running 0 to 100 with default 0; the text
    // function shows 42.6 as 43 beside the "%" label.
    params.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "heat", 1 },
                                                                   "Heat",
                                                                   juce::NormalisableRange<float> (0.0f, 100.0f),
                                                                   0.0f,
                                                                   attributes));
    // The layout takes ownership of the parameters by moving them out of the vector.
    return { params.begin(), params.end() };
}
