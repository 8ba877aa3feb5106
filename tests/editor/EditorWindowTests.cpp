/*
 * Drives a real KelvaneEditor on a fresh processor to check how the window sizes itself from the
 * "uiSize" value kept in the processor's state tree. It also checks how that size reaches the
 * artwork cache and drag zone, and how the constrainer limits host and grip resizes. Further tests
 * cover the fallbacks when font or artwork is missing, and repeated opening and closing while an
 * audio thread runs. The last two tests inspect the embedded assets directly, parsing the
 * artwork's PNG chunks by hand and loading the font from memory.
 */
#include "EditorTestSupport.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace editor_test;

namespace
{
// Each row gives a stored uiSize value and the width and height the editor must open at; the name
// becomes the test's suffix.
struct SizeCase
{
    const char* name;
    juce::var uiSize; // void: not stored
    int width;
    int height;
};

class EditorOpeningSize : public ::testing::TestWithParam<SizeCase>
{
};
} // namespace

// The property is set or removed before the editor is built, because the editor reads it while
// constructing. The opened width must then be written back, so a clamped or parsed value replaces
// what was stored.
TEST_P (EditorOpeningSize, OpensAtStoredWidthAndStoresItBack)
{
    const auto& c = GetParam();
    ProcessorFixture f;
    auto& state = f.processor.parameters.state;

    if (c.uiSize.isVoid())
        state.removeProperty ("uiSize", nullptr);
    else
        state.setProperty ("uiSize", c.uiSize, nullptr);

    KelvaneEditor editor (f.processor);

    EXPECT_EQ (editor.getWidth(), c.width);
    EXPECT_EQ (editor.getHeight(), c.height);
    EXPECT_EQ ((int)state.getProperty ("uiSize"), c.width);
}

// Widths are held to 288..768, and heights follow at 300/320 of the width, e.g. 500 gives 468.75,
// rounded to 469. An absent value opens at 384, the text "500" reads as 500 and 500.9 drops to
// 500. "abc" opens at the 288 minimum, as 100 does. gtest parameter names allow only letters,
// digits and underscores, hence float500_9.
INSTANTIATE_TEST_SUITE_P (UiSizeTable, EditorOpeningSize,
                          ::testing::Values (SizeCase{ "absent", juce::var(), 384, 360 },
                                             SizeCase{ "w500", 500, 500, 469 }, SizeCase{ "w312", 312, 312, 292 },
                                             SizeCase{ "w296", 296, 296, 278 }, SizeCase{ "w100", 100, 288, 270 },
                                             SizeCase{ "w2000", 2000, 768, 720 },
                                             SizeCase{ "text500", "500", 500, 469 },
                                             SizeCase{ "float500_9", 500.9, 500, 469 },
                                             SizeCase{ "abc", "abc", 288, 270 }),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

// One editor is resized through every row, so each setSize must redo the whole layout.
// pixelsPerFullRange is 0.625 of the width (384 gives 240), and the artwork cache is rebuilt at
// the artwork's new size.
TEST (EditorWindow, LayoutFollowsTheWidth)
{
    struct LayoutCase
    {
        int width;
        juce::Rectangle<int> artwork;
        juce::Rectangle<int> dragZone;
        float pixelsPerFullRange;
    };

    const LayoutCase cases[] = {
        { 384, { 283, 46, 86, 65 }, { 139, 204, 106, 94 }, 240.0f },
        { 640, { 472, 76, 144, 108 }, { 232, 340, 176, 156 }, 400.0f },
        { 288, { 212, 34, 65, 49 }, { 104, 153, 79, 70 }, 180.0f },
    };

    ProcessorFixture f;
    KelvaneEditor editor (f.processor);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        editor.setSize (c.width, juce::roundToInt (c.width * 300.0 / 320.0));

        EXPECT_EQ (editor.artworkBounds, c.artwork);
        ASSERT_TRUE (editor.artworkCache.isValid());
        EXPECT_EQ (editor.artworkCache.getBounds(), c.artwork.withZeroOrigin());
        EXPECT_EQ (editor.dragZone.getBounds(), c.dragZone);
        EXPECT_FLOAT_EQ (editor.dragZone.pixelsPerFullRange, c.pixelsPerFullRange);
        EXPECT_EQ ((int)f.processor.parameters.state.getProperty ("uiSize"), c.width);
    }
}

TEST (EditorWindow, ConstructionWiresTheWindow)
{
    ProcessorFixture f;
    KelvaneEditor editor (f.processor);

    // The drag zone must refer to the processor's own heat parameter object, not to another
    // instance.
    EXPECT_EQ (&editor.dragZone.param, &f.heat);
    EXPECT_EQ (editor.dragZone.getTooltip(), juce::String (KelvaneEditor::helpText));
    EXPECT_TRUE (editor.dragZone.isVisible());
    EXPECT_EQ (editor.dragZone.getParentComponent(), &editor);
    EXPECT_TRUE (editor.isResizable());
    EXPECT_TRUE (editor.isTimerRunning());
    EXPECT_EQ (editor.getTimerInterval(), 16);
    EXPECT_FALSE (editor.aboutVisible);
    EXPECT_FALSE (editor.linkHovered);

    // The embedded font and artwork both load.
    ASSERT_NE (editor.typeface, nullptr);
    EXPECT_TRUE (editor.typeface->getName().startsWith ("Fredoka"));
    ASSERT_NE (editor.artwork, nullptr);

    // The artwork cache holds the logo's shape: opaque somewhere, clear somewhere.
    bool anyOpaque = false, anyClear = false;
    // Finding both full and zero alpha in the cache shows it holds a rendered shape rather than a
    // blank or solid image.
    for (int y = 0; y < editor.artworkCache.getHeight(); ++y)
        for (int x = 0; x < editor.artworkCache.getWidth(); ++x)
        {
            const auto a = editor.artworkCache.getPixelAt (x, y).getAlpha();
            anyOpaque = anyOpaque || a == 255;
            anyClear = anyClear || a == 0;
        }
    EXPECT_TRUE (anyOpaque);
    EXPECT_TRUE (anyClear);

    // Every text uses the embedded face at the asked height.
    const auto font = editor.makeFont (20.0f);
    EXPECT_FLOAT_EQ (font.getHeight(), 20.0f);
    EXPECT_EQ (font.getTypefacePtr(), editor.typeface);
}

// With no typeface, makeFont still honours the asked height, falling back to the default sans
// serif in bold.
TEST (EditorWindow, WithoutTypefaceFontsFallBackToBoldDefault)
{
    ProcessorFixture f;
    KelvaneEditor editor (f.processor);
    editor.typeface = nullptr;

    const auto font = editor.makeFont (13.0f);
    EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);
    EXPECT_TRUE (font.isBold());
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
}

TEST (EditorWindow, WithoutArtworkTheCacheStaysEmpty)
{
    ProcessorFixture f;
    KelvaneEditor editor (f.processor);
    // With artwork and cache cleared, the resize must leave both empty while the drag zone still
    // lands where the 640 row of the layout table puts it. The closing paint has no expectation;
    // it only has to complete without artwork.
    editor.artwork = nullptr;
    editor.artworkCache = {};
    editor.artworkBounds = {};

    editor.setSize (640, 600);

    EXPECT_FALSE (editor.artworkCache.isValid());
    EXPECT_EQ (editor.artworkBounds, juce::Rectangle<int>());
    EXPECT_EQ (editor.dragZone.getBounds(), juce::Rectangle<int> (232, 340, 176, 156));

    juce::Image image (juce::Image::ARGB, 640, 600, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    editor.paintEntireComponent (g, false);
}

TEST (EditorWindow, HostAndGripResizesKeepAspectAndLimits)
{
    ProcessorFixture f;
    KelvaneEditor editor (f.processor);
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 320.0 / 300.0);
    EXPECT_EQ (constrainer->getMinimumWidth(), 288);
    EXPECT_EQ (constrainer->getMinimumHeight(), 270);
    EXPECT_EQ (constrainer->getMaximumWidth(), 768);
    EXPECT_EQ (constrainer->getMaximumHeight(), 720);

    // Requests from a host or the corner grip: too large, too small, off-aspect.
    const juce::Rectangle<int> requests[] = {
        { 0, 0, 2000, 2000 }, { 0, 0, 100, 50 }, { 0, 0, 600, 300 }, { 0, 0, 500, 900 }
    };

    for (const auto& request : requests)
    {
        SCOPED_TRACE (request.toString());
        auto bounds = request;
        // The flags stretch only the bottom and right edges, as the corner grip does. The checks
        // allow one pixel of rounding on the aspect.
        constrainer->checkBounds (bounds, editor.getBounds(), {}, false, false, true, true);
        EXPECT_GE (bounds.getWidth(), 288);
        EXPECT_LE (bounds.getWidth(), 768);
        EXPECT_NEAR (bounds.getWidth() * 300.0 / 320.0, bounds.getHeight(), 1.0);
    }
}

// The width lives in the processor's state tree. A second editor on the same processor therefore
// reopens at 512, and so does one on a fresh processor restored from the saved blob.
TEST (EditorWindow, ReopeningRestoresTheLastWidth)
{
    ProcessorFixture f;
    {
        KelvaneEditor editor (f.processor);
        editor.setSize (512, 480);
    }
    {
        KelvaneEditor editor (f.processor);
        EXPECT_EQ (editor.getWidth(), 512);
        EXPECT_EQ (editor.getHeight(), 480);
    }

    // Stored with the plug-in's state and restored before the window opens.
    juce::MemoryBlock blob;
    f.processor.getStateInformation (blob);

    ProcessorFixture restored;
    restored.processor.setStateInformation (blob.getData(), (int)blob.getSize());
    KelvaneEditor editor (restored.processor);
    EXPECT_EQ (editor.getWidth(), 512);
}

// An audio thread runs processBlock under the callback lock and keeps writing the meter atomic.
// Meanwhile this thread creates, ticks, paints and destroys forty editors that read that shared
// processor state.
TEST (EditorWindow, OpenAndCloseRepeatedlyWhileAudioRuns)
{
    ProcessorFixture f;
    f.processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    f.processor.prepareToPlay (48000.0, 256);
    f.setHeat (100.0f);

    std::atomic<bool> running{ true };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            while (running.load())
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (ch, i, 0.5f * std::sin ((float)i * 0.05f));
                const juce::ScopedLock lock (f.processor.getCallbackLock());
                f.processor.processBlock (buffer, midi);
                f.processor.dsp.meterReductionDb.store (buffer.getSample (0, 7) * 4.0f, std::memory_order_relaxed);
            }
        });

    juce::Image image (juce::Image::ARGB, 384, 360, true, juce::SoftwareImageType());

    for (int i = 0; i < 40; ++i)
    {
        // The unique_ptr deletes each editor at the end of its pass. A null active editor after
        // the loop shows each one was released from the processor.
        std::unique_ptr<juce::AudioProcessorEditor> editor (f.processor.createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<KelvaneEditor*> (editor.get()), nullptr);
        auto& kelvane = static_cast<KelvaneEditor&> (*editor);

        for (int step = 0; step < 5; ++step)
            kelvane.timerCallback();

        juce::Graphics g (image);
        editor->paintEntireComponent (g, false);
    }

    // The audio thread captures f by reference, so it must be stopped and joined before f goes out
    // of scope.
    running = false;
    audio.join();
    EXPECT_EQ (f.processor.getActiveEditor(), nullptr);
}

// The embedded PNG is read by hand. After the 8-byte signature comes the IHDR chunk: its type sits
// at offset 12, and width, height, bit depth, colour type and interlace flag follow at 16, 20, 24,
// 25 and 28. 33 bytes cover the signature plus the whole IHDR chunk.
TEST (EditorAssets, ArtworkIsAWhiteGreyAlphaPng)
{
    const auto* data = reinterpret_cast<const juce::uint8*> (BinaryData::embeddedArtworkData);
    const auto size = (size_t)BinaryData::embeddedArtworkDataSize;
    ASSERT_GT (size, 33u);

    const auto be32 = [data] (size_t at) { return (juce::uint32)juce::ByteOrder::bigEndianInt (data + at); };
    ASSERT_EQ (juce::String::fromUTF8 (reinterpret_cast<const char*> (data) + 12, 4), "IHDR");
    EXPECT_EQ (be32 (16), 700u);
    EXPECT_EQ (be32 (20), 527u);
    EXPECT_EQ (data[24], 8); // bit depth
    EXPECT_EQ (data[25], 4); // grey with alpha
    EXPECT_EQ (data[28], 0); // not interlaced

    // Gather the compressed pixel stream and check every grey sample is white.
    juce::MemoryBlock compressed;
    // Each chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC, hence the step of
    // 12 + length. Only IDAT data is gathered, in file order, because the compressed stream may be
    // split over several chunks.
    for (size_t at = 8; at + 8 <= size;)
    {
        const auto length = be32 (at);
        const auto type = juce::String::fromUTF8 (reinterpret_cast<const char*> (data) + at + 4, 4);
        if (type == "IDAT")
            compressed.append (data + at + 8, length);
        at += 12 + length;
    }

    juce::MemoryInputStream source (compressed, false);
    juce::GZIPDecompressorInputStream inflater (&source, false, juce::GZIPDecompressorInputStream::zlibFormat);
    juce::MemoryBlock pixels;
    inflater.readIntoMemoryBlock (pixels);

    // Each row is one filter byte followed by 700 grey-alpha pairs, 1401 bytes in all. Filter 0 on
    // every row means the bytes are the samples themselves.
    const size_t rowBytes = 1 + 700 * 2;
    ASSERT_EQ (pixels.getSize(), rowBytes * 527);
    const auto* p = static_cast<const juce::uint8*> (pixels.getData());
    int nonWhite = 0, opaque = 0, clear = 0, partial = 0;
    for (size_t row = 0; row < 527; ++row)
    {
        ASSERT_EQ (p[row * rowBytes], 0) << "row filter";
        for (size_t x = 0; x < 700; ++x)
        {
            nonWhite += p[row * rowBytes + 1 + x * 2] != 255 ? 1 : 0;
            const auto a = p[row * rowBytes + 2 + x * 2];
            (a == 255 ? opaque : (a == 0 ? clear : partial)) += 1;
        }
    }
    EXPECT_EQ (nonWhite, 0);
    EXPECT_GT (opaque, 0);
    EXPECT_GT (clear, 0);
    EXPECT_GT (partial, 0); // antialiased edges
}

// The exact size pins the embedded font file. The typeface is then built straight from memory and
// must report the expected family name and a semibold style.
TEST (EditorAssets, FontIsTheEmbeddedFredokaSemiBold)
{
    EXPECT_EQ (BinaryData::embeddedFontDataSize, 49900);
    auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::embeddedFontData,
                                                             (size_t)BinaryData::embeddedFontDataSize);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Fredoka");
    EXPECT_TRUE (typeface->getStyle().containsIgnoreCase ("SemiBold"));
}
