#pragma once

#include <juce_graphics/juce_graphics.h>

// The two boxes of the heat read-out: the label and the value side by side,
// the pair centred on x 160 from their measured widths. The value's box is
// 4 units wider than its text so the last glyph never gets cut.
struct ReadoutBoxes
{
    juce::Rectangle<float> label;
    juce::Rectangle<float> value;
};

// Places the read-out from the measured widths of its label and value texts.
ReadoutBoxes layoutHeatReadout (float labelWidth, float valueWidth);

// Label and value texts of the read-out for the parameter's current value text.
juce::String heatReadoutLabel();
juce::String heatReadoutValue (const juce::String& parameterText);
