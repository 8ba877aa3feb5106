#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// The test program is the host: JUCE's message manager runs on this thread,
// which therefore is the message thread the plug-in's copy of JUCE adopts too.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
