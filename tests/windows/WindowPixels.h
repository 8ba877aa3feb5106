#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Reads what is on screen in a top-level component's native window, child
// windows included (a hosted plug-in's editor is a child HWND of its own,
// painted by the plug-in's copy of JUCE). Returns an invalid image when the
// window has no native peer or cannot be read.
juce::Image captureWindowPixels (juce::Component& topLevel);

// The native child windows below a top-level component's window, in the
// order Windows lists them.
juce::Array<void*> nativeChildWindows (juce::Component& topLevel);
