#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// An invisible control laid over the drawn knob: vertical drags, the wheel and
// double-click edit one parameter as host gestures. It paints nothing; the
// editor draws the knob from `hovered`, `dragging` and `param`.
class ParamDragZone final : public juce::Component, public juce::SettableTooltipClient
{
public:
    // Binds the control to a parameter; onChange runs on hover changes, every
    // release and every change of the parameter (it may be empty).
    ParamDragZone (juce::RangedAudioParameter& parameter, std::function<void()> onChangeCallback);
    ~ParamDragZone() override;

    // Marks the control hovered and reports the change.
    void mouseEnter (const juce::MouseEvent& e) override;
    // Clears the hover flag and reports the change.
    void mouseExit (const juce::MouseEvent& e) override;
    // Remembers the value at the press and opens a change gesture.
    void mouseDown (const juce::MouseEvent& e) override;
    // Sets the value from the vertical distance to the press point.
    void mouseDrag (const juce::MouseEvent& e) override;
    // Closes the gesture opened by the press.
    void mouseUp (const juce::MouseEvent& e) override;
    // Resets the parameter to its default as one complete gesture.
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    // Steps the value by the wheel's movement as one complete gesture.
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    juce::RangedAudioParameter& param;
    bool vertical = true;
    std::function<void()> onChange;
    juce::ParameterAttachment attachment;
    float dragStartNormalised = 0.0f;
    float pixelsPerFullRange = 200.0f;
    bool hovered = false;
    bool dragging = false;

private:
    void parameterChangedCallback (float newRawValue);
    void notifyChange();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamDragZone)
};
