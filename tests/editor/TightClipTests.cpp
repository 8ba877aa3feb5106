#include "editor/TightClip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// A small shape drawn inside a tight clip comes out exactly as it does in the
// window's large clip: at every window scale, at fractional positions, and
// where the large clip itself cuts the shape.

namespace
{
juce::Image background (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    juce::Random random (11);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32)random.nextInt()).withAlpha ((juce::uint8)(x % 3 == 0 ? 255 : 140)));

    return image;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t)(a.getWidth() * da.pixelStride)) != 0)
            return false;

    return true;
}

struct Shape
{
    std::string what;
    juce::Rectangle<float> bounds;
    std::function<void (juce::Graphics&)> draw;
};

std::vector<Shape> shapes()
{
    std::vector<Shape> list;

    for (const auto& e : { juce::Rectangle<float> (30.3f, 40.7f, 10.0f, 10.0f),
                           juce::Rectangle<float> (61.55f, 22.05f, 27.9f, 27.9f),
                           juce::Rectangle<float> (-6.2f, 70.4f, 14.0f, 14.0f),   // cut by the image's left edge
                           juce::Rectangle<float> (100.1f, 95.3f, 18.0f, 18.0f) }) // cut by the large clip
        list.push_back ({ "ellipse at " + e.toString().toStdString(), e,
                          [e] (juce::Graphics& g) { g.fillEllipse (e); } });

    for (const auto& l : { juce::Line<float> (40.2f, 60.9f, 44.8f, 52.1f), juce::Line<float> (70.0f, 30.0f, 70.0f, 38.4f),
                           juce::Line<float> (90.6f, 80.1f, 83.3f, 80.9f) })
        list.push_back ({ "line from " + l.getStart().toString().toStdString(),
                          juce::Rectangle<float> (l.getStart(), l.getEnd()).expanded (2.5f),
                          [l] (juce::Graphics& g) { g.drawLine (l, 2.5f); } });

    juce::Path wisp;
    wisp.startNewSubPath (50.0f, 100.0f);
    wisp.quadraticTo (56.3f, 88.1f, 49.2f, 76.7f);
    wisp.quadraticTo (44.0f, 66.0f, 51.7f, 58.2f);
    const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    list.push_back ({ "stroked curve", wisp.getBounds().expanded (2.0f),
                      [wisp, stroke] (juce::Graphics& g) { g.strokePath (wisp, stroke); } });
    return list;
}
} // namespace

TEST (TightClip, LeavesEveryPixelOfTheShapeAsInTheLargeClip)
{
    const auto base = background (300, 280);
    const juce::Rectangle<int> largeClip (0, 0, 300, 240);

    for (const float scale : { 0.9f, 1.0f, 1.7f, 2.4f })
        for (const auto& shape : shapes())
        {
            SCOPED_TRACE (shape.what + " at scale " + std::to_string (scale));
            // A shaken scale, as the appliance's parts have.
            const auto transform = juce::AffineTransform (1.02f, 0.0f, 0.37f, 0.0f, 1.03f, -0.61f).scaled (scale);

            const auto paint = [&] (bool tight)
            {
                auto image = base.createCopy();
                juce::Graphics g (image);
                g.reduceClipRegion (largeClip);
                g.addTransform (transform);
                g.setColour (juce::Colour (0xa0e0c8b0));

                if (tight)
                {
                    const TightClip clip (g, shape.bounds);
                    shape.draw (g);
                }
                else
                {
                    shape.draw (g);
                }

                g.fillRect (0.0f, 0.0f, 3.0f, 3.0f); // the clip is back afterwards
                return image;
            };

            const auto inLargeClip = paint (false);
            const auto inTightClip = paint (true);
            EXPECT_FALSE (samePixels (inLargeClip, base));
            EXPECT_TRUE (samePixels (inTightClip, inLargeClip));
        }
}
