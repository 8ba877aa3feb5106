// The plug-in's window on Windows: JUCE's VST3 host asks the controller for a
// view, attaches it to an HWND of the host's own window, and the plug-in's
// copy of JUCE paints into that child window.
#include "HostedModule.h"
#include "WindowPixels.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The DAW's plug-in window: a native top-level window around the editor.
class HostWindow final : public juce::DocumentWindow
{
public:
    HostWindow()
        : juce::DocumentWindow ("Brasko", juce::Colours::black, 0, false)
    {
        setUsingNativeTitleBar (true);
    }

    void closeButtonPressed() override {}
};

void runMessageLoopFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Distinct colours in a region, which tells a painted window from an empty one.
int distinctColours (const juce::Image& image, juce::Rectangle<int> area)
{
    std::set<juce::uint32> colours;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            colours.insert (image.getPixelAt (x, y).getARGB());

    return (int)colours.size();
}

// How far a region leans to red: its mean red minus its mean blue.
double redness (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    double sum = 0.0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            sum += (double)c.getRed() - (double)c.getBlue();
        }

    return sum / juce::jmax (1.0, (double)area.getWidth() * area.getHeight());
}
} // namespace

TEST (WindowsEditor, EmbedsAndPaintsInTheHostWindow)
{
    auto plugin = loadHostedModule();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    // At full heat the window draws the scene into a frame image of its own,
    // with the glows filled by the module's own gradient code (AVX2 where the
    // processor has it), and shows that frame.
    plugin->getParameters()[0]->setValueNotifyingHost (1.0f);
    runMessageLoopFor (200);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    {
        HostWindow window;
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (40, 40);
        window.addToDesktop();
        window.setVisible (true);
        window.toFront (false);
        runMessageLoopFor (1500);

        // The plug-in's view is a child window of the host's, made by the
        // module itself: its window class carries the instance handle that
        // the module's DllMain recorded, not the host program's.
        const auto modules = childWindowModules (window);
        const auto byModule = [&modules] (const juce::String& fileName)
        {
            int count = 0;

            for (const auto& module : modules)
                count += juce::File (module).getFileName().equalsIgnoreCase (fileName) ? 1 : 0;

            return count;
        };
        EXPECT_GE (byModule ("Brasko.vst3"), 1) << modules.joinIntoString (", ");
        EXPECT_GE (byModule ("brasko_windows_host_tests.exe"), 1) << modules.joinIntoString (", ");
        EXPECT_GT (editor->getWidth(), 100);
        EXPECT_GT (editor->getHeight(), 100);

        const auto snapshot = captureWindowPixels (window);
        ASSERT_TRUE (snapshot.isValid());
        const auto editorArea = window.getLocalArea (editor.get(), editor->getLocalBounds());
        EXPECT_GE (distinctColours (snapshot, editorArea), 16) << "the embedded view shows no drawing";
        // Red minus blue averages about 7 at heat 0 and about 60 at full heat.
        EXPECT_GT (redness (snapshot, editorArea), 30.0) << "the window does not show the hot scene";

        const auto file = juce::File (BRASKO_SNAPSHOT_DIRECTORY).getChildFile ("windows-editor-snapshot.png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (snapshot, stream));
        std::cout << "snapshot: " << file.getFullPathName() << " (" << snapshot.getWidth() << " x "
                  << snapshot.getHeight() << ")\n";

        window.clearContentComponent();
    }

    editor.reset();
    runMessageLoopFor (100);
}
