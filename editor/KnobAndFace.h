#pragma once

#include <juce_graphics/juce_graphics.h>

// Knob angle, in radians clockwise from straight up, of the normalised value v:
// 270 degrees from lower left (0) through the top (0.5) to lower right (1).
float knobAngle (float v);

// Point at the angle a (clockwise from up) and radius r about the knob centre (160, 212).
juce::Point<float> knobPoint (float a, float r);

// Whether tick i (0..10) is lit at the value v; a tick up to 0.001 above v still counts.
bool isKnobTickLit (float v, int i);

// How the face looks at the heat amount h.
struct FaceMood
{
    float heat = 0.0f;    // h, 0..1
    float worry = 0.0f;   // b: 0 up to 70 % heat, 1 at 100 %
    bool veryHot = false; // above 90 % heat: wide eyes and a second sweat drop
};

// Works out the face's mood from the heat amount h.
FaceMood makeFaceMood (float h);

// The three ways the eyes are drawn; very hot wins over blinking.
enum class EyeStyle
{
    open,
    closed,
    wide
};

// Chooses the eyes from the mood and the blink time still to run.
EyeStyle chooseEyeStyle (const FaceMood& mood, float blinkLeft);

// Whether the mouth is the wavy grimace (true) or the smile (false).
bool isMouthWavy (float worry);

// The mouth's open path: a smile flattening as the worry grows, or the wavy grimace.
juce::Path makeMouthPath (float worry);

// A sweat drop with its tip at (106, a - 7) and its bottom at (106, a + 3).
juce::Path makeSweatDropPath (float a);

// Number of sweat drops shown: none while calm, one when worried, two when very hot too.
int sweatDropCount (const FaceMood& mood);
