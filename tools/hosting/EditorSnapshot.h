#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace brasko::host
{
// The DAW's plug-in window: a native top-level window around an editor. It
// does not own the editor; closing is left to whoever shows it.
class PluginWindow final : public juce::DocumentWindow
{
public:
    PluginWindow()
        : juce::DocumentWindow ("Brasko", juce::Colours::black, 0, false)
    {
        setUsingNativeTitleBar (true);
        addToDesktop();
    }

    void closeButtonPressed() override {}
};

// How to show the plug-in's window for a snapshot.
struct SnapshotSettings
{
    int width = 384;
    float heat = 60.0f;
    int frames = 120;
    double sampleRate = 48000.0;
    int blockSize = 512;
};

// What the snapshot saw.
struct SnapshotResult
{
    juce::Image image;
    juce::Rectangle<int> editorBounds;
    bool realPixels = false;
    int blocksProcessed = 0;
    juce::String error;
};

// The 16 ms frame the message loop runs for per animation frame.
constexpr int snapshotFrameMilliseconds = 16;

// Opens the plug-in's editor in a top-level window as a DAW does, resizes it
// to the given width once it is on screen (height at the 320:300 design
// ratio; the plug-in may adjust it to its own limits), plays the test
// programme through the plug-in at the given heat on a background thread paced
// to real time while the message loop runs for the given number of 16 ms frames,
// then reads the window's pixels from the X server (waiting up to about 3 s
// more if the plug-in has not painted yet; falling back to painting the
// host-side components when the server cannot be read). Prepares and releases
// the plug-in itself; the editor is deleted before returning.
SnapshotResult snapshotEditor (juce::AudioPluginInstance& plugin, const SnapshotSettings& settings);
} // namespace brasko::host
