#pragma once

#include "editor/KelvaneEditor.h"
#include "engine/KelvaneProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>

namespace editor_test
{
// A mouse event as JUCE would deliver it to `component`, in its own coordinates.
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                    juce::Point<float> downPosition, juce::ModifierKeys mods = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition, now,
                             clicks, position != downPosition);
}

// An event at a point of the design canvas, for an editor of the given scale.
inline juce::MouseEvent designEvent (KelvaneEditor& editor, float x, float y, int clicks = 1)
{
    const float s = (float)editor.getWidth() / KelvaneEditor::designWidth;
    const juce::Point<float> p{ x * s, y * s };
    return mouseEvent (editor, p, p, {}, clicks);
}

// Whether a component takes mouse clicks for itself and for its children.
inline std::pair<bool, bool> clickFlags (const juce::Component& component)
{
    bool self = false, children = false;
    component.getInterceptsMouseClicks (self, children);
    return { self, children };
}

// Counts what a parameter tells its host: gesture starts and ends and values sent.
struct GestureCounter final : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter& p)
        : parameter (p)
    {
        parameter.addListener (this);
    }
    ~GestureCounter() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float newValue) override
    {
        ++values;
        lastValue = newValue;
    }

    void parameterGestureChanged (int, bool starting) override
    {
        ++(starting ? begins : ends);
        open = starting;
    }

    juce::AudioProcessorParameter& parameter;
    int values = 0;
    int begins = 0;
    int ends = 0;
    bool open = false;
    float lastValue = -1.0f;
};

// A processor with its "heat" parameter at hand.
struct ProcessorFixture
{
    KelvaneProcessor processor;
    juce::RangedAudioParameter& heat = *processor.parameters.getParameter ("heat");

    // Sets "heat" to a raw value (0..100) as the host would.
    void setHeat (float raw) { heat.setValueNotifyingHost (heat.convertTo0to1 (raw)); }

    // The raw "heat" value.
    float heatRaw() const { return heat.convertFrom0to1 (heat.getValue()); }
};
} // namespace editor_test
