#include "editor/Palette.h"
#include "editor/ScenePainting.h"
#include "SceneSnapshot.h"

using scene_test::colourDistance;
using scene_test::SceneFixture;

namespace
{
// Columns of the read-out band (design y 266..290) that differ from the plain
// counter behind it, as [first, last] in pixels.
std::pair<int, int> readoutInkSpan (const SceneFixture& f, const juce::Image& image)
{
    const auto s = f.scale();
    int first = image.getWidth(), last = -1;

    for (int y = (int)(266 * s); y < (int)(290 * s); ++y)
    {
        const auto background = image.getPixelAt (1, y);
        for (int x = 0; x < image.getWidth(); ++x)
            if (colourDistance (image.getPixelAt (x, y), background) > 40)
            {
                first = std::min (first, x);
                last = std::max (last, x);
            }
    }
    return { first, last };
}

// Pixels of the read-out band that are clearly orange (accent) rather than cream or tan.
int accentPixels (const SceneFixture& f, const juce::Image& image)
{
    const auto s = f.scale();
    int count = 0;
    for (int y = (int)(266 * s); y < (int)(290 * s); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (scene_test::redness (image.getPixelAt (x, y)) > 120)
                ++count;
    return count;
}
} // namespace

TEST (ScenePainting, ReadoutBoxesAreCentredAndTheValueBoxIsWider)
{
    const auto boxes = layoutHeatReadout (60.0f, 30.0f);
    EXPECT_EQ (boxes.label, juce::Rectangle<float> (115.0f, 265.0f, 60.0f, 26.0f));
    EXPECT_EQ (boxes.value, juce::Rectangle<float> (175.0f, 265.0f, 34.0f, 26.0f));

    const auto fractional = layoutHeatReadout (51.25f, 20.5f);
    EXPECT_FLOAT_EQ (fractional.label.getX(), 160.0f - 35.875f);
    EXPECT_FLOAT_EQ (fractional.value.getX(), 160.0f - 35.875f + 51.25f);

    EXPECT_EQ (heatReadoutLabel(), "HEAT  ");
    EXPECT_EQ (heatReadoutValue ("42"), "42 %");
}

TEST (ScenePainting, BackdropShelfAndCounterAtEverySize)
{
    for (const int width : { 288, 384, 640, 768 })
    {
        SCOPED_TRACE ("width " + std::to_string (width));
        SceneFixture f (width);
        const auto image = f.render();

        // Gradient from the lighter purple at the top to plum at the shelf line.
        const auto top = juce::Colour (0xff3d1f45);
        EXPECT_LE (colourDistance (f.at (image, 10.0f, 20.0f), top.interpolatedWith (plumColour, 20.0f / 250.0f)), 2);
        EXPECT_LE (colourDistance (f.at (image, 10.0f, 248.0f), plumColour), 2);

        EXPECT_EQ (f.at (image, 10.0f, 254.0f), shelfColour);
        EXPECT_LE (colourDistance (f.at (image, 10.0f, 261.0f),
                                   counterColour.interpolatedWith (counterColour.darker (0.35f), 3.0f / 42.0f)),
                   2);
        EXPECT_LE (colourDistance (f.at (image, 10.0f, 299.0f), juce::Colour (0xff452719)), 2);
    }

    // Whole-pixel probes at scale 2: the shelf's bright top edge.
    SceneFixture f (640);
    EXPECT_EQ (f.at (f.render(), 10.0f, 250.5f), juce::Colour (0xffa1775e));
}

TEST (ScenePainting, GridLinesAndTheirCrossings)
{
    SceneFixture f (640);
    const auto image = f.render();
    const auto red = [&] (float x, float y) { return (int)f.at (image, x, y).getRed(); };

    const auto plain = red (15.0f, 50.0f);
    const auto horizontal = red (15.0f, 42.5f);
    const auto vertical = red (30.5f, 50.0f);
    const auto crossing = red (30.5f, 42.5f);

    // Cream at alpha 9 adds about 7 to the red byte; a crossing adds it twice.
    EXPECT_NEAR (horizontal - plain, 7, 2);
    EXPECT_NEAR (vertical - plain, 7, 2);
    EXPECT_NEAR (crossing - horizontal, 7, 2);

    // The top line is at 42, not 40, and the vertical lines start at y 40.
    EXPECT_NEAR (red (15.0f, 40.5f), red (15.0f, 39.5f), 1);
    EXPECT_NEAR (red (30.5f, 38.0f), red (15.0f, 38.0f), 1);
    for (const float y : { 224.5f, 198.5f, 172.5f, 146.5f, 120.5f, 94.5f, 68.5f })
        EXPECT_GE (red (15.0f, y) - red (15.0f, y + 2.0f), 5) << "line at " << y;
    for (const float x : { 4.5f, 316.5f })
        EXPECT_GE (red (x, 60.0f) - red (x + 2.0f, 60.0f), 5) << "line at " << x;
}

TEST (ScenePainting, TitleAndVersionLabelAreDrawn)
{
    SceneFixture f (640);
    const auto image = f.render();
    const auto s = f.scale();

    const auto countBright = [&] (juce::Rectangle<float> box, int threshold)
    {
        int n = 0;
        for (int y = (int)(box.getY() * s); y < (int)(box.getBottom() * s); ++y)
            for (int x = (int)(box.getX() * s); x < (int)(box.getRight() * s); ++x)
                if (image.getPixelAt (x, y).getRed() > threshold)
                    ++n;
        return n;
    };

    EXPECT_GT (countBright ({ 18.0f, 8.0f, 200.0f, 28.0f }, 200), 100);
    EXPECT_GT (countBright (KelvaneEditor::versionArea, 120), 20);
    // The version label is right-aligned: the box's left half stays empty.
    EXPECT_EQ (countBright ({ 240.0f, 10.0f, 25.0f, 22.0f }, 120), 0);
}

TEST (ScenePainting, ReadoutStaysCentredAsTheValueWidens)
{
    SceneFixture f (640);
    const auto font = f.editor->makeFont (20.0f);
    const auto extra = font.getStringWidthFloat ("100 %") - font.getStringWidthFloat ("0 %");
    ASSERT_GT (extra, 5.0f);

    f.setHeat (0.0f);
    const auto narrow = readoutInkSpan (f, f.render());
    f.setHeat (100.0f);
    const auto wide = readoutInkSpan (f, f.render());

    // The label moves left by half the extra width and the value's end right by as much.
    const auto expectedShift = extra / 2.0f * f.scale();
    EXPECT_NEAR ((float)(narrow.first - wide.first), expectedShift, 1.5f);
    EXPECT_NEAR ((float)(wide.second - narrow.second), expectedShift, 1.5f);
    EXPECT_NEAR ((wide.first + wide.second) / 2.0f, 160.0f * f.scale(), 4.0f);
}

TEST (ScenePainting, HoverLightsTheGlowAndTheReadoutValue)
{
    SceneFixture f (640);
    f.setHeat (50.0f);
    const auto rest = f.render();
    f.editor->dragZone.hovered = true;
    const auto hovered = f.render();
    f.editor->dragZone.hovered = false;
    f.editor->dragZone.dragging = true;
    const auto dragged = f.render();

    // Below the body the glow shows; on the body it is covered by the appliance.
    EXPECT_GE (f.at (hovered, 160.0f, 253.0f).getRed() - f.at (rest, 160.0f, 253.0f).getRed(), 5);
    EXPECT_EQ (f.at (hovered, 100.0f, 230.0f), f.at (rest, 100.0f, 230.0f));
    EXPECT_EQ (f.at (dragged, 160.0f, 253.0f), f.at (hovered, 160.0f, 253.0f));

    EXPECT_EQ (accentPixels (f, rest), 0);
    EXPECT_GT (accentPixels (f, hovered), 20);
    EXPECT_GT (accentPixels (f, dragged), 20);
}

TEST (ScenePainting, ArtworkMaskIsDrawnOnlyAtItsBounds)
{
    SceneFixture f (640);
    if (!f.editor->artworkCache.isValid())
        GTEST_SKIP() << "the embedded artwork did not decode";

    const auto withMask = f.render();
    f.editor->artworkCache = juce::Image();
    const auto without = f.render();

    const auto bounds = f.editor->artworkBounds;
    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < withMask.getHeight(); ++y)
        for (int x = 0; x < withMask.getWidth(); ++x)
        {
            const auto d = colourDistance (withMask.getPixelAt (x, y), without.getPixelAt (x, y));
            if (d == 0)
                continue;
            (bounds.contains (x, y) ? changedInside : changedOutside)++;
            EXPECT_LE (d, 13) << x << ", " << y; // cream at 5 % can only nudge a pixel
        }

    EXPECT_GT (changedInside, 50);
    EXPECT_EQ (changedOutside, 0);
}

TEST (ScenePainting, PaintLeavesTheGraphicsStateAsItFoundIt)
{
    SceneFixture f (384);
    juce::Image image (juce::Image::ARGB, 384, 360, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.reduceClipRegion (0, 0, 300, 300);

    f.editor->dragZone.hovered = true;
    f.editor->aboutVisible = true;
    f.setHeat (100.0f);
    f.editor->paint (g);

    EXPECT_EQ (g.getClipBounds(), juce::Rectangle<int> (0, 0, 300, 300));
    g.setColour (juce::Colours::lime);
    g.fillRect (10, 10, 1, 1);
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colours::lime);
    EXPECT_NE (image.getPixelAt (11, 11), juce::Colours::lime);
    EXPECT_EQ (image.getPixelAt (350, 10).getAlpha(), 0); // outside the caller's clip
}
