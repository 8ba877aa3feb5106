#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's eight named colours, all fully opaque. A layer that wants
// transparency applies juce::Colour::withAlpha where it draws.

// The face's dark features: eyes, pupils, brows and mouth.
inline const juce::Colour inkColour{ 0xff2b1a22 };
// Lower colour of the backdrop gradient; brightened, the about panel.
inline const juce::Colour plumColour{ 0xff2a1430 };
// The shelf and, brightened, its top edge.
inline const juce::Colour shelfColour{ 0xff8a5536 };
// Knob glow, the hovered read-out value and the overlay's link line.
inline const juce::Colour accentColour{ 0xffff9b4a };
// The counter gradient.
inline const juce::Colour counterColour{ 0xff5e3523 };
// Grid, title, artwork mask, read-out value, steam, knob pointer, overlay texts.
inline const juce::Colour creamColour{ 0xfff6e7c8 };
// The cheeks.
inline const juce::Colour blushColour{ 0xffff8fab };
// Version label, read-out label, overlay border and texts.
inline const juce::Colour tanColour{ 0xffc9a98f };
