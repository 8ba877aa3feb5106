#pragma once

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace scene_test
{
// An editor on its own processor whose scene is painted into an image with the
// software renderer. The timer is stopped so the animation state stays exactly
// as a test sets it.
struct SceneFixture : editor_test::ProcessorFixture
{
    explicit SceneFixture (int width = 640)
    {
        editor = std::make_unique<KelvaneEditor> (processor);
        editor->stopTimer();
        editor->setSize (width, juce::roundToInt ((double)width * 300.0 / 320.0));
    }

    // Design units to pixels.
    float scale() const { return (float)editor->getWidth() / KelvaneEditor::designWidth; }

    // Paints the whole scene as JUCE would on a repaint.
    juce::Image render() const
    {
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        editor->paint (g);
        return image;
    }

    // The pixel that covers the design point (x, y).
    juce::Colour at (const juce::Image& image, float x, float y) const
    {
        return image.getPixelAt ((int)std::floor (x * scale()), (int)std::floor (y * scale()));
    }

    // The pixel under a design point after the appliance's shake transform.
    juce::Colour at (const juce::Image& image, juce::Point<float> p, const juce::AffineTransform& t) const
    {
        const auto q = p.transformedBy (t);
        return at (image, q.x, q.y);
    }

    std::unique_ptr<KelvaneEditor> editor;
};

// Largest difference of the red, green, blue and alpha bytes of two colours.
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}

// Whether two images hold exactly the same pixels.
inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// Red minus blue: how far a colour has turned towards red.
inline int redness (juce::Colour c)
{
    return (int)c.getRed() - (int)c.getBlue();
}
} // namespace scene_test
