#include "editor/SliceDrawing.h"
#include "PathPoints.h"

using T = juce::Path::Iterator;

TEST (SliceDrawing, SlicePathHasTwoLobesAndAFlatBottom)
{
    expectPathSteps (
        makeSlicePath (86.0f, 52.0f, 64.0f, 84.0f),
        { { T::startNewSubPath, { 86.0f, 136.0f } },
          { T::lineTo, { 86.0f, 52.0f + 25.2f } },
          { T::cubicTo, { 86.0f - 3.84f, 52.0f + 1.68f, 86.0f + 25.6f, 52.0f - 5.04f, 118.0f, 52.0f + 8.4f } },
          { T::cubicTo, { 86.0f + 38.4f, 52.0f - 5.04f, 86.0f + 67.84f, 52.0f + 1.68f, 150.0f, 52.0f + 25.2f } },
          { T::lineTo, { 150.0f, 136.0f } },
          { T::closePath, {} } });

    // The lobes bulge only a little past the sides and never above the box.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    // The iterator keeps a reference to the path, so the path must outlive it.
    const auto slice = makeSlicePath (0.0f, 0.0f, 64.0f, 84.0f);
    for (juce::PathFlatteningIterator it (slice, {}, 0.01f); it.next();)
    {
        left = std::min (left, it.x2);
        right = std::max (right, it.x2);
        top = std::min (top, it.y2);
        bottom = std::max (bottom, it.y2);
    }
    const auto bounds = juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom);
    EXPECT_GT (bounds.getY(), 0.0f);
    EXPECT_LT (bounds.getY(), 0.03f * 84.0f);
    EXPECT_NEAR (bounds.getX(), -0.005f * 64.0f, 0.2f);
    EXPECT_NEAR (bounds.getRight(), 64.0f + 0.005f * 64.0f, 0.2f);
    EXPECT_FLOAT_EQ (bounds.getBottom(), 84.0f);
}

TEST (SliceDrawing, RampStopsAndOutOfRangeValues)
{
    struct Case
    {
        float x;
        juce::uint32 argb;
    };
    const Case cases[] = {
        { 0.0f, 0xfff6e7c8 }, { 0.3f, 0xffeec58c }, { 0.55f, 0xffd8954d }, { 0.75f, 0xffa65e28 },
        { 0.9f, 0xff603618 }, { 1.0f, 0xff2c1c14 }, { 1.5f, 0xff2c1c14 },  { -0.5f, 0xfff6e7c8 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (argbOf (sliceColour (c.x)), c.argb) << "x = " << c.x;
}

TEST (SliceDrawing, RampDarkensSteadilyWithHeat)
{
    auto previous = sliceColour (0.0f).getPerceivedBrightness();
    for (int i = 1; i <= 100; ++i)
    {
        const auto now = sliceColour ((float)i / 100.0f).getPerceivedBrightness();
        EXPECT_LE (now, previous + 1e-3f) << "heat " << i;
        previous = now;
    }

    // Inside a segment the colour lies between its two stops.
    const auto mid = sliceColour (0.65f);
    EXPECT_LT (mid.getRed(), 0xd8);
    EXPECT_GT (mid.getRed(), 0xa6);
}

TEST (SliceDrawing, ColoursAtNoHeatAndFullHeat)
{
    const auto cold = makeSliceColours (0.0f);
    EXPECT_EQ (argbOf (cold.base), 0xfff6e7c8u);
    EXPECT_EQ (argbOf (cold.crust), 0xffc0813fu);
    EXPECT_EQ (argbOf (cold.crumbCentre), 0xfff6e8ccu);
    EXPECT_EQ (argbOf (cold.crumbRim), 0xffd0c3a9u);
    EXPECT_EQ (argbOf (cold.speckle), 0x59b6ab94u); // alpha 89
    EXPECT_EQ (cold.burnt, 0.0f);

    const auto burnt = makeSliceColours (1.0f);
    EXPECT_EQ (argbOf (burnt.base), 0xff2c1c14u);
    EXPECT_EQ (argbOf (burnt.crust), 0xff1f140eu);
    EXPECT_EQ (burnt.burnt, 1.0f);
    EXPECT_EQ (argbOf (burnt.burntSpot), 0xbf120a07u); // alpha 191

    // Burnt spots only start above 82 % heat.
    EXPECT_EQ (makeSliceColours (0.82f).burnt, 0.0f);
    EXPECT_GT (makeSliceColours (0.83f).burnt, 0.0f);
}

TEST (SliceDrawing, MarksFollowTheSeedsGeneratorInDrawOrder)
{
    const auto marks = makeSliceMarks (86.0f, 52.0f, 7);

    // Four draws per mark: height, width, y, x; spots continue after the 64 speckle draws.
    juce::Random random (7);
    for (const auto& speckle : marks.speckles)
    {
        const auto r1 = random.nextFloat(), r2 = random.nextFloat(), r3 = random.nextFloat(), r4 = random.nextFloat();
        EXPECT_FLOAT_EQ (speckle.getHeight(), 1.2f + r1);
        EXPECT_FLOAT_EQ (speckle.getWidth(), 1.6f + 1.8f * r2);
        EXPECT_FLOAT_EQ (speckle.getY(), 68.0f + 58.0f * r3);
        EXPECT_FLOAT_EQ (speckle.getX(), 96.0f + 44.0f * r4);
    }
    for (const auto& spot : marks.burntSpots)
    {
        const auto r1 = random.nextFloat(), r2 = random.nextFloat(), r3 = random.nextFloat(), r4 = random.nextFloat();
        EXPECT_FLOAT_EQ (spot.getHeight(), 4.0f + 6.0f * r1);
        EXPECT_FLOAT_EQ (spot.getWidth(), 6.0f + 9.0f * r2);
        EXPECT_FLOAT_EQ (spot.getY(), 62.0f + 54.0f * r3);
        EXPECT_FLOAT_EQ (spot.getX(), 94.0f + 40.0f * r4);
    }

    // Same seed, same pattern; the two slices' seeds differ.
    const auto again = makeSliceMarks (86.0f, 52.0f, 7);
    const auto other = makeSliceMarks (86.0f, 52.0f, 11);
    EXPECT_EQ (again.speckles, marks.speckles);
    EXPECT_NE (other.speckles, marks.speckles);

    // Every mark stays inside its area.
    for (const auto& speckle : marks.speckles)
        EXPECT_TRUE (juce::Rectangle<float> (96.0f, 68.0f, 44.0f + 3.4f, 58.0f + 2.2f).contains (speckle));
}
