/*
 * Turns mouse input on an invisible control into edits of one parameter through a
 * ParameterAttachment, and reports hover, release and parameter changes through notifyChange so
 * the editor can redraw. A press stores the normalised value and opens a host gesture, drags set
 * values inside it measured from that stored start, and the release closes it. Double-click and
 * the wheel each send one complete gesture of their own. The dragging flag ties mouseDown to
 * mouseUp and the destructor, so only a gesture the press opened gets closed.
 */
#include "editor/ParamDragZone.h"

ParamDragZone::ParamDragZone (juce::RangedAudioParameter& parameter, std::function<void()> onChangeCallback)
    : param (parameter)
    , onChange (std::move (onChangeCallback))
    , attachment (
          parameter, [this] (float newRawValue) { parameterChangedCallback (newRawValue); }, nullptr)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    // Runs the value callback once with the current value, so onChange may already fire here
    // during construction.
    attachment.sendInitialUpdate();
}

ParamDragZone::~ParamDragZone()
{
    // A window closed in the middle of a drag must not leave the host's gesture open.
    if (dragging)
        attachment.endGesture();
}

void ParamDragZone::parameterChangedCallback (float)
{
    notifyChange();
}

void ParamDragZone::notifyChange()
{
    if (onChange)
        onChange();
}

void ParamDragZone::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    notifyChange();
}

void ParamDragZone::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    notifyChange();
}

void ParamDragZone::mouseDown (const juce::MouseEvent&)
{
    dragging = true;
    dragStartNormalised = param.getValue();
    attachment.beginGesture();
}

void ParamDragZone::mouseDrag (const juce::MouseEvent& e)
{
    // With pixelsPerFullRange at 200 the divisor is 200, or 1000 with shift held, so 100 pixels
    // upward adds 0.5 normally or 0.1 finely.
    const float factor = e.mods.isShiftDown() ? 5.0f : 1.0f;
    const float divisor = factor * pixelsPerFullRange;

    // Whole pixels from the press point, upwards positive; halves go to the even neighbour.
    const int distance = -e.getDistanceFromDragStartY();

    // Measured from the press rather than summed per event, so moving back undoes a clamp: a start
    // of 0.8 plus 100/200 gives 1.3, which clamps to 1.0.
    const float n = juce::jlimit (0.0f, 1.0f, (float)distance / divisor + dragStartNormalised);
    attachment.setValueAsPartOfGesture (param.convertFrom0to1 (n));
}

void ParamDragZone::mouseUp (const juce::MouseEvent&)
{
    if (dragging)
        attachment.endGesture();

    dragging = false;
    notifyChange();
}

void ParamDragZone::mouseDoubleClick (const juce::MouseEvent&)
{
    attachment.setValueAsCompleteGesture (param.convertFrom0to1 (param.getDefaultValue()));
}

void ParamDragZone::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const float fine = e.mods.isShiftDown() ? 0.2f : 1.0f;
    // The vertical wheel wins, and the horizontal delta is used with its sign flipped only when
    // deltaY is exactly zero.
    const float delta = wheel.deltaY != 0.0f ? wheel.deltaY : -wheel.deltaX;
    const float step = wheel.isReversed ? -0.2f : 0.2f;

    // A deltaY of 0.5 moves the normalised value by 0.1, or by 0.02 with shift held; a reversed
    // wheel flips the sign.
    const float v = juce::jlimit (0.0f, 1.0f, param.getValue() + delta * fine * step);
    attachment.setValueAsCompleteGesture (param.convertFrom0to1 (v));
}
