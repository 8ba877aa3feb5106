#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Closed rounded rectangle with separate radii for the two top corners and
// the two bottom corners, built from straight lines and quadratic corners.
juce::Path makeBodyPath (float x, float y, float w, float h, float topRadius, float bottomRadius);

// The four cracks that open in the body above 90 % heat: four points each,
// drawn as open polylines in this order.
using CrackPolyline = std::array<juce::Point<float>, 4>;
extern const std::array<CrackPolyline, 4> bodyCracks;

// Builds the open polyline of one crack.
juce::Path makeCrackPath (const CrackPolyline& crack);

// Everything the appliance drawing derives from the heat, the clock and the spring.
struct ApplianceLook
{
    float heat = 0.0f;        // h, 0..1
    float warm = 0.0f;        // red tint and outline, from 55 % heat
    float hot = 0.0f;         // heat glow, golden glow and shake, from 80 % heat
    float pulse = 0.0f;       // 0..1, period 2 pi / 9 seconds
    float sliceTop = 52.0f;   // top edge of the left slice
    float leverTravel = 0.0f; // 0 at rest, 1 fully pushed down
    float crack = 0.0f;       // crack strength, from 90 % heat
    float slotGlow = 0.0f;    // alpha of the slot glow, 0..0.65
};

// Derives the appliance's look from the heat amount h, the animation clock and the spring position.
ApplianceLook makeApplianceLook (float h, float animTime, float springPos);

// The swelling and jitter of the body while hot; the identity when look.hot is 0.
juce::AffineTransform makeShakeTransform (const ApplianceLook& look, float animTime);

// Whole pixels that the body's opaque fill covers completely, under a transform
// from design units to pixels without rotation: two rectangles kept 3 design
// units inside the outline and clear of its rounded corners. Whatever is drawn
// there before the body never shows. Empty rectangles when the window is tiny.
std::array<juce::Rectangle<int>, 2> bodyInteriorPixels (const juce::AffineTransform& designToPixels);

// Colour of the red tint laid over the chrome body.
juce::Colour bodyTintColour (float warm);

// Colour of the body's outline, grey turning dark red as it warms.
juce::Colour bodyOutlineColour (float warm);

// Colour of the glow inside the bread slots.
juce::Colour slotGlowColour (float slotGlow);
