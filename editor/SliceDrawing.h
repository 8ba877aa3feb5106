#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Outline of a bread slice in the box x, y, w, h: straight sides, a flat
// bottom and a top of two rounded lobes meeting in a dip at the middle.
juce::Path makeSlicePath (float x, float y, float w, float h);

// Toasting ramp from pale bread (0) through golden and brown to near black (1);
// values below 0 give the first colour, values above 1 the last.
juce::Colour sliceColour (float x);

// Colours of one slice at the heat amount h (0..1).
struct SliceColours
{
    juce::Colour base;        // the ramp colour of the crumb
    juce::Colour crust;       // fill of the outer outline
    juce::Colour crumbCentre; // radial gradient, centre
    juce::Colour crumbRim;    // radial gradient, radius 36
    juce::Colour speckle;     // the sixteen small speckles
    float burnt = 0.0f;       // strength of the burnt spots, 0 up to 82 % heat
    juce::Colour burntSpot;   // the burnt spots (meaningful when burnt > 0)
};

// Works out every colour a slice is drawn with at the heat amount h.
SliceColours makeSliceColours (float h);

// Places of a slice's speckles and burnt spots: the generator sequence of the
// seed, four draws per mark, the speckles first and the spots after them.
struct SliceMarks
{
    std::array<juce::Rectangle<float>, 16> speckles;
    std::array<juce::Rectangle<float>, 6> burntSpots;
};

// Lays out the marks of a slice whose left edge is left and top edge is top.
SliceMarks makeSliceMarks (float left, float top, int seed);
