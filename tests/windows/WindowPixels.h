#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Reads what is on screen in a top-level component's native window, child
// windows included (a hosted plug-in's editor is a child HWND of its own,
// painted by the plug-in's copy of JUCE). Returns an invalid image when the
// window has no native peer or cannot be read.
juce::Image captureWindowPixels (juce::Component& topLevel);

// For each native window below a top-level component's window, the file of
// the module that created it (the instance handle its window class was
// registered with), in the order Windows lists the windows.
juce::StringArray childWindowModules (juce::Component& topLevel);
