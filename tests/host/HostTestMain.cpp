#include "tools/hosting/WindowCapture.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The host side needs JUCE's message manager (the plug-in's parameters, state
// and window are handled on it) and an X11 set-up that survives a server
// without a window manager.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    brasko::host::prepareX11ForHosting();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
