#pragma once

#include <juce_graphics/juce_graphics.h>

// Draws a small shape inside a clip just around it. The software renderer
// builds a shape's edge table over the whole clip, clearing and scanning every
// row of it, so in a large clip a small shape costs more than its pixels. A
// clip a little larger than the shape (two units on each side, two pixels at
// the design scale and more than one at the smallest window) leaves every one
// of its pixels as it was and keeps the table a few rows high.
//
// Only for contexts whose transform scales and moves, where the renderer keeps
// a rectangle clip in whole pixels; under a rotation it would clip to a path.
class TightClip
{
public:
    TightClip (juce::Graphics& g, juce::Rectangle<float> shapeBounds)
        : saved (g)
    {
        g.reduceClipRegion (shapeBounds.getSmallestIntegerContainer().expanded (2));
    }

private:
    juce::Graphics::ScopedSaveState saved;
};
