#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brasko::host
{
// Reads the pixels that are on screen in a top-level component's native window,
// child windows included (a hosted plug-in's editor lives in a child window of
// its own, painted by the plug-in's copy of JUCE). Returns an invalid image when
// the window is not on an X11 display or cannot be read.
juce::Image captureWindowPixels (juce::Component& topLevel);

// Whether an image holds more than one colour, i.e. something was drawn.
bool imageHasContent (const juce::Image& image);

// Makes the process a well-behaved X11 host before JUCE starts. On a server
// without a window manager (Xvfb) some window-manager atoms do not exist yet,
// and JUCE 7 then sets a window property under atom 0; outside a JUCE
// application nothing catches the resulting BadAtom error and Xlib's default
// handler ends the process. This interns those atoms (they are server-wide, so
// the plug-in's own copy of JUCE sees them too) and installs an error handler
// that reports X errors on stderr instead of exiting. Call before the
// JUCE initialiser; does nothing without a display.
void prepareX11ForHosting();
} // namespace brasko::host
