#pragma once

#include "editor/Animation.h"

#include <juce_graphics/juce_graphics.h>

// Strength of the steam wisps at the heat amount h: 0 up to 20 %, 1 from 70 % to
// 80 %, falling to 0.4 at 100 % as the smoke takes over.
float steamAmount (float h);

// Colour of the steam wisps at the given steam amount.
juce::Colour steamColour (float amount);

// One wisp rising from the base (x0, y0): three segments swaying with the phase p.
juce::Path makeSteamWisp (float x0, float y0, float p);

// Colour of a smoke puff: grey mixed by its shade, faded in and out over its life.
juce::Colour smokePuffColour (const SmokePuff& puff);

// Colour of a spark: pale yellow turning orange red and fading over its life.
juce::Colour sparkColour (const Spark& spark);

// The streak a spark draws: from its position back along its velocity by 0.04 s.
juce::Line<float> sparkStreak (const Spark& spark);
