/*
 * Drives a ParamDragZone bound to the heat parameter with made-up mouse and wheel events, and
 * checks the value each gesture sets. It also checks how many host gestures it opens and closes,
 * and when it calls its onChange callback. DragFixture puts the zone inside an 88×78 box and
 * presses at (40, 40). It counts every onChange call, so tests can tell which events report.
 * GestureCounter watches the parameter's begins, ends and values, so a test sees that each press,
 * wheel step or reset forms one complete gesture, or none when nothing changes.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace editor_test;

namespace
{
// A drag control on "heat" at scale 1 (200 pixels for the whole range).
struct DragFixture : ProcessorFixture
{
    // The bounds keep the fixed press point inside the zone.
    DragFixture() { zone.setBounds (0, 0, 88, 78); }

    // dy is measured from the press point and is negative upward. The event's mouse-down position
    // is always the press point, so each drag is read as a distance from it.
    juce::MouseEvent at (float dy, bool shift = false, int clicks = 1)
    {
        const auto mods = shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        return mouseEvent (zone, { press.x, press.y + dy }, press, mods, clicks);
    }

    int changes = 0;
    // Members are built in declaration order, so changes is already 0 when the zone's constructor
    // makes its first report.
    ParamDragZone zone{ heat, [this] { ++changes; } };
    const juce::Point<float> press{ 40.0f, 40.0f };
};

// A single, non-smooth, non-inertial wheel notch, so only the deltas and the reversal flag matter.
juce::MouseWheelDetails wheel (float dx, float dy, bool reversed)
{
    juce::MouseWheelDetails w;
    w.deltaX = dx;
    w.deltaY = dy;
    w.isReversed = reversed;
    w.isSmooth = false;
    w.isInertial = false;
    return w;
}
} // namespace

TEST (ParamDragZone, ConstructionReportsOnceAndShowsUpDownCursor)
{
    DragFixture f;
    EXPECT_EQ (f.changes, 1);
    EXPECT_TRUE (f.zone.vertical);
    EXPECT_FALSE (f.zone.hovered);
    EXPECT_FALSE (f.zone.dragging);
    // At scale 1, 200 pixels cover the parameter's whole range, so 2 pixels make 1 % of heat.
    EXPECT_FLOAT_EQ (f.zone.pixelsPerFullRange, 200.0f);
    EXPECT_TRUE (f.zone.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));

    // A change from elsewhere on the message thread reaches onChange at once.
    f.setHeat (30.0f);
    // The report arrives synchronously, with no timer step needed.
    EXPECT_EQ (f.changes, 2);
}

TEST (ParamDragZone, DragSequencesMeasureFromThePressPoint)
{
    struct Step
    {
        float dy; // pixels from the press point, negative is up
        bool shift;
        float expectedHeat;
    };

    struct Sequence
    {
        const char* name;
        float startHeat;
        std::vector<Step> steps;
    };

    // Each step is absolute from the press point, not from the step before. In the first sequence,
    // −100 after −300 gives 50, not a clamped value minus 50. With shift held the distance counts
    // one fifth: from 20, −100 gives 20 + 10 = 30, and releasing shift restores 70. The distance
    // is rounded to whole pixels, halves to even, before it is scaled: −1.5 and −2.5 both become 2
    // pixels, or 1 %, and −0.6 becomes 1 pixel, or 0.5 %. With shift, 1 pixel is 0.1 %, so 10 down
    // from 50 gives 49.
    const Sequence sequences[] = {
        { "full sweep and retrace",
          0.0f,
          { { -200.0f, false, 100.0f },
            { -300.0f, false, 100.0f },
            { -100.0f, false, 50.0f },
            { 0.0f, false, 0.0f },
            { 80.0f, false, 0.0f },
            { -2.0f, false, 1.0f } } },
        { "shift rescales the whole distance",
          20.0f,
          { { -100.0f, false, 70.0f },
            { -100.0f, true, 30.0f },
            { -100.0f, false, 70.0f },
            { -1000.0f, true, 100.0f } } },
        { "half pixels round to even",
          0.0f,
          { { -0.5f, false, 0.0f },
            { -1.5f, false, 1.0f },
            { -2.5f, false, 1.0f },
            { -3.5f, false, 2.0f },
            { -0.4f, false, 0.0f },
            { -0.6f, false, 0.5f } } },
        { "shift fine steps", 50.0f, { { -1.0f, true, 50.1f }, { 10.0f, true, 49.0f } } },
    };

    for (const auto& sequence : sequences)
    {
        SCOPED_TRACE (sequence.name);
        DragFixture f;
        f.setHeat (sequence.startHeat);
        GestureCounter counter (f.heat);

        f.zone.mouseDown (f.at (0.0f));
        EXPECT_TRUE (f.zone.dragging);
        EXPECT_EQ (counter.begins, 1);
        // The value at the press, normalised to 0..1 (e.g. start 20 gives 0.2), is the base for
        // every later step.
        EXPECT_NEAR (f.zone.dragStartNormalised, sequence.startHeat / 100.0f, 1e-6f);

        for (const auto& step : sequence.steps)
        {
            SCOPED_TRACE (step.dy);
            f.zone.mouseDrag (f.at (step.dy, step.shift));
            EXPECT_NEAR (f.heatRaw(), step.expectedHeat, 1e-3f);
            EXPECT_TRUE (counter.open);
        }

        const int changesBeforeRelease = f.changes;
        // The release ends the one gesture and reports once more through onChange.
        f.zone.mouseUp (f.at (sequence.steps.back().dy));
        EXPECT_FALSE (f.zone.dragging);
        EXPECT_EQ (counter.begins, 1);
        EXPECT_EQ (counter.ends, 1);
        EXPECT_FALSE (counter.open);
        EXPECT_EQ (f.changes, changesBeforeRelease + 1);
    }
}

TEST (ParamDragZone, DragDistanceScalesWithPixelsPerFullRange)
{
    DragFixture f;
    // At 240 pixels per range, 120 up gives half the range, 50, and with shift one fifth of that,
    // 10.
    f.zone.pixelsPerFullRange = 240.0f; // the editor at width 384
    f.zone.mouseDown (f.at (0.0f));
    f.zone.mouseDrag (f.at (-120.0f));
    EXPECT_NEAR (f.heatRaw(), 50.0f, 1e-3f);
    f.zone.mouseDrag (f.at (-120.0f, true));
    EXPECT_NEAR (f.heatRaw(), 10.0f, 1e-3f);
    f.zone.mouseUp (f.at (-120.0f));
}

TEST (ParamDragZone, PressWithoutMovementSendsNoValue)
{
    DragFixture f;
    f.setHeat (40.0f);
    GestureCounter counter (f.heat);

    f.zone.mouseDown (f.at (0.0f));
    // 0.4 pixels rounds to 0, so the gesture opens and closes but no value is sent.
    f.zone.mouseDrag (f.at (0.4f));
    f.zone.mouseUp (f.at (0.4f));

    EXPECT_EQ (counter.values, 0);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
}

TEST (ParamDragZone, WheelSteps)
{
    struct WheelCase
    {
        const char* name;
        float startHeat;
        float dx, dy;
        bool reversed, shift;
        float expectedHeat;
        bool sends;
    };

    // A notch moves 20 % and a shifted notch 4 %. Reversal flips the sign. A horizontal delta is
    // used only when the vertical one is 0, and a positive horizontal delta lowers the value: 0.5
    // gives −10. A notch that cannot change the value, at a limit or with no movement, sends
    // nothing and opens no gesture. A notch that only partly fits is clamped and still sends.
    const WheelCase cases[] = {
        { "up", 50.0f, 0.0f, 1.0f, false, false, 70.0f, true },
        { "up fine", 50.0f, 0.0f, 1.0f, false, true, 54.0f, true },
        { "down", 50.0f, 0.0f, -1.0f, false, false, 30.0f, true },
        { "reversed", 50.0f, 0.0f, 1.0f, true, false, 30.0f, true },
        { "reversed fine", 50.0f, 0.0f, -1.0f, true, true, 54.0f, true },
        { "horizontal fallback", 50.0f, 0.5f, 0.0f, false, false, 40.0f, true },
        { "horizontal fallback fine", 50.0f, 0.5f, 0.0f, false, true, 48.0f, true },
        { "horizontal reversed", 50.0f, 0.5f, 0.0f, true, false, 60.0f, true },
        { "vertical wins over horizontal", 50.0f, 0.3f, 0.5f, false, false, 60.0f, true },
        { "clamped at top", 90.0f, 0.0f, 1.0f, false, false, 100.0f, true },
        { "at top already", 100.0f, 0.0f, 1.0f, false, false, 100.0f, false },
        { "at bottom already", 0.0f, 0.0f, -1.0f, false, false, 0.0f, false },
        { "no movement", 50.0f, 0.0f, 0.0f, false, false, 50.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DragFixture f;
        f.setHeat (c.startHeat);
        GestureCounter counter (f.heat);

        const auto mods = c.shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        f.zone.mouseWheelMove (mouseEvent (f.zone, f.press, f.press, mods), wheel (c.dx, c.dy, c.reversed));

        EXPECT_NEAR (f.heatRaw(), c.expectedHeat, 1e-3f);
        // Each wheel step that changes the value is one complete gesture carrying one value.
        EXPECT_EQ (counter.values, c.sends ? 1 : 0);
        EXPECT_EQ (counter.begins, c.sends ? 1 : 0);
        EXPECT_EQ (counter.ends, c.sends ? 1 : 0);
    }
}

TEST (ParamDragZone, DoubleClickResetsAsOneCompleteGesture)
{
    struct ResetCase
    {
        float startHeat;
        int values;
        // From 40 the reset sends 0 inside its own gesture; from 0 there is nothing to send, so
        // only the two press gestures remain.
        int gestures; // two presses plus the reset when it sends
    };

    for (const auto& c : { ResetCase{ 40.0f, 1, 3 }, ResetCase{ 0.0f, 0, 2 } })
    {
        SCOPED_TRACE (c.startHeat);
        DragFixture f;
        f.setHeat (c.startHeat);
        GestureCounter counter (f.heat);

        // JUCE's order for a double-click: down, up, down, up, double-click.
        f.zone.mouseDown (f.at (0.0f));
        f.zone.mouseUp (f.at (0.0f));
        f.zone.mouseDown (f.at (0.0f, false, 2));
        f.zone.mouseUp (f.at (0.0f, false, 2));
        f.zone.mouseDoubleClick (f.at (0.0f, false, 2));

        // The reset goes to exactly 0, the bottom of the range here.
        EXPECT_EQ (f.heatRaw(), 0.0f);
        EXPECT_EQ (counter.values, c.values);
        EXPECT_EQ (counter.begins, c.gestures);
        EXPECT_EQ (counter.ends, c.gestures);
        EXPECT_FALSE (counter.open);
    }
}

TEST (ParamDragZone, HoverFlagsReportEveryChange)
{
    DragFixture f;
    const int start = f.changes;

    f.zone.mouseEnter (f.at (0.0f));
    EXPECT_TRUE (f.zone.hovered);
    EXPECT_EQ (f.changes, start + 1);

    f.zone.mouseExit (f.at (0.0f));
    EXPECT_FALSE (f.zone.hovered);
    EXPECT_EQ (f.changes, start + 2);

    // A press reports nothing; its release always does, even without a change.
    f.zone.mouseDown (f.at (0.0f));
    EXPECT_EQ (f.changes, start + 2);
    f.zone.mouseUp (f.at (0.0f));
    EXPECT_EQ (f.changes, start + 3);

    // A release without a press closes no gesture.
    GestureCounter counter (f.heat);
    // This counter starts after the earlier release, so only this unmatched release could show an
    // end.
    f.zone.mouseUp (f.at (0.0f));
    EXPECT_EQ (counter.ends, 0);
}

TEST (ParamDragZone, EmptyCallbackIsSkipped)
{
    ProcessorFixture f;
    // A null onChange is allowed; the zone still moves the parameter.
    ParamDragZone zone (f.heat, nullptr);
    zone.setBounds (0, 0, 50, 50);
    const juce::Point<float> p{ 10.0f, 10.0f };
    zone.mouseEnter (mouseEvent (zone, p, p));
    zone.mouseDown (mouseEvent (zone, p, p));
    zone.mouseDrag (mouseEvent (zone, p.translated (0.0f, -20.0f), p));
    zone.mouseUp (mouseEvent (zone, p.translated (0.0f, -20.0f), p));
    // 20 pixels up at the default 200 pixels per range adds 10 %.
    EXPECT_NEAR (f.heatRaw(), 10.0f, 1e-3f);
}

TEST (ParamDragZone, ClosingMidDragEndsTheGesture)
{
    ProcessorFixture f;
    GestureCounter counter (f.heat);
    {
        ParamDragZone zone (f.heat, nullptr);
        zone.setBounds (0, 0, 50, 50);
        const juce::Point<float> p{ 10.0f, 10.0f };
        zone.mouseDown (mouseEvent (zone, p, p));
        zone.mouseDrag (mouseEvent (zone, p.translated (0.0f, -20.0f), p));
        EXPECT_TRUE (counter.open);
    }
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_FALSE (counter.open);
}
