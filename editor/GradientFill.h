#pragma once

#include <juce_graphics/juce_graphics.h>

// A gradient fill written straight into the pixels of a software ARGB image:
// the pixels that juce::Graphics draws there with JUCE's software renderer, for
// less work. The renderer finds each pixel's colour in the gradient and blends
// it one pixel at a time (for a radial gradient a double square root, a
// rounding and a table read each); along each run of whole pixels this fill
// does the same arithmetic and the same integer blend on several pixels per
// instruction, so the pixels come out identical.
//
// It stands in for one Graphics call, so it needs what the Graphics context
// holds at that moment: its transform and its clip. Nothing else may draw on
// the image while the fill runs.

// The image a Graphics context draws on, with that context's state.
struct GradientFillTarget
{
    juce::Image image;               // a software ARGB image
    juce::AffineTransform transform; // the context's transform from user units to image pixels
    juce::RectangleList<int> clip;   // the context's clip in image pixels
};

// Draws what setGradientFill (gradient) and fillPath (path) on the target's
// context would draw, at full opacity; with a clipPath, as if the context's clip
// had first been reduced to that path (reduceClipRegion (*clipPath)). Returns
// false, having drawn nothing, where the fill cannot vouch for the same pixels:
// an image of another format or kind, or a transform that only translates
// (which the context keeps in a way of its own).
bool fillPathWithGradient (const GradientFillTarget& target, const juce::Path& path,
                           const juce::ColourGradient& gradient, const juce::Path* clipPath = nullptr);

// Draws what setGradientFill (gradient) and fillPath (path), then setColour
// (colour) and fillPath (path) again, on the target's context would draw, in
// one pass over the path's pixels. Returns false, having drawn nothing, where
// fillPathWithGradient would.
bool fillPathWithGradientThenColour (const GradientFillTarget& target, const juce::Path& path,
                                     const juce::ColourGradient& gradient, juce::Colour colour);

// Radial fills use AVX2 on processors that have it and SSE2 elsewhere, for the
// same pixels. Tests switch AVX2 off to run the SSE2 code where both exist.
void allowGradientFillAvx2 (bool allowed);
