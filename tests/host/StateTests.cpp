#include "HostTestSupport.h"
#include "tests/HostileStateTexts.h"
#include "tests/engine/StateBlob.h"
#include "tools/hosting/HostedState.h"

namespace brasko::host::test
{
namespace
{
// Sets "Heat" and "Bypass" as automation would and lets one block carry them
// to the component, then returns the host state a project would store.
juce::MemoryBlock saveWith (juce::AudioPluginInstance& plugin, const juce::String& heatText, bool bypassed)
{
    setParameterFromText (heatParameter (plugin), heatText);
    bypassParameter (plugin).setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

    plugin.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (block, midi);
    plugin.releaseResources();

    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

// The "VC2!" blob at the start of a component chunk: its XML text, and the
// bytes after the blob's final zero byte.
struct SplitChunk
{
    std::unique_ptr<juce::XmlElement> xml;
    juce::MemoryBlock trailer;
};

SplitChunk splitComponentChunk (const juce::MemoryBlock& chunk)
{
    SplitChunk split;
    const auto* bytes = static_cast<const char*> (chunk.getData());

    if (chunk.getSize() < 9 || std::memcmp (bytes, "VC2!", 4) != 0)
        return split;

    const auto length = static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (length + 9 > chunk.getSize() || bytes[8 + length] != 0)
        return split;

    split.xml = juce::parseXML (juce::String::fromUTF8 (bytes + 8, static_cast<int> (length)));
    split.trailer.append (bytes + 9 + length, chunk.getSize() - 9 - length);
    return split;
}
} // namespace

TEST (HostedState, ComponentChunkIsTheXmlBlobFollowedByTheBypassTrailer)
{
    auto hosted = loadBuiltPlugin();
    ASSERT_NE (hosted.instance, nullptr);

    const auto chunk = componentStateOf (saveWith (*hosted.instance, "73", true));
    ASSERT_GT (chunk.getSize(), 9u);

    const auto split = splitComponentChunk (chunk);
    ASSERT_NE (split.xml, nullptr) << "the chunk starts with a well-formed VC2! blob";
    EXPECT_TRUE (split.xml->hasTagName ("PARAMS"));

    const auto* param = split.xml->getChildByAttribute ("id", "heat");
    ASSERT_NE (param, nullptr);
    EXPECT_NEAR (param->getDoubleAttribute ("value"), 73.0, 1.0e-3);

    // JUCE's client appends its private data (the bypass state) and ends the
    // chunk with the marker text that tells its loader the trailer is there.
    const std::string marker ("JUCEPrivateData");
    ASSERT_GT (split.trailer.getSize(), marker.size() + 8);
    const auto* trailerEnd = static_cast<const char*> (split.trailer.getData()) + split.trailer.getSize();
    EXPECT_EQ (std::string (trailerEnd - marker.size(), trailerEnd), marker);
}

TEST (HostedState, NewInstanceRestoresHeatAndBypass)
{
    const struct { const char* heat; bool bypassed; float normalised; } cases[] {
        { "73", true, 0.73f },
        { "20", false, 0.2f },
        { "100", true, 1.0f },
    };

    for (const auto& c : cases)
    {
        auto source = loadBuiltPlugin();
        auto target = loadBuiltPlugin();
        ASSERT_NE (source.instance, nullptr);
        ASSERT_NE (target.instance, nullptr);

        // The target starts away from the stored values so a no-op load shows.
        setParameterFromText (heatParameter (*target.instance), "5");
        bypassParameter (*target.instance).setValueNotifyingHost (c.bypassed ? 0.0f : 1.0f);

        const auto state = saveWith (*source.instance, c.heat, c.bypassed);
        target.instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        pumpMessages (20);

        EXPECT_NEAR (heatParameter (*target.instance).getValue(), c.normalised, 1.0e-4f) << c.heat;
        EXPECT_EQ (bypassParameter (*target.instance).getValue() >= 0.5f, c.bypassed) << c.heat;
        EXPECT_EQ (heatParameter (*target.instance).getCurrentValueAsText(), c.heat);
    }
}

TEST (HostedState, BlobWithoutTrailerStillRestoresHeat)
{
    auto source = loadBuiltPlugin();
    auto target = loadBuiltPlugin();
    ASSERT_NE (source.instance, nullptr);
    ASSERT_NE (target.instance, nullptr);

    // Only the processor's own blob, as a host that dropped the trailer would store it.
    auto chunk = componentStateOf (saveWith (*source.instance, "64", false));
    ASSERT_GT (chunk.getSize(), 8u);
    const auto textLength = static_cast<size_t> (juce::ByteOrder::littleEndianInt (static_cast<const char*> (chunk.getData()) + 4));
    ASSERT_LE (textLength + 9, chunk.getSize());
    chunk.setSize (textLength + 9);

    const auto state = hostStateWithComponent (chunk);
    target.instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    pumpMessages (20);

    EXPECT_NEAR (heatParameter (*target.instance).getValue(), 0.64f, 1.0e-4f);
    EXPECT_FLOAT_EQ (bypassParameter (*target.instance).getValue(), 0.0f);
}

TEST (HostedState, DamagedComponentStateKeepsTheCurrentValues)
{
    const juce::MemoryBlock damaged[] {
        juce::MemoryBlock ("VC2!", 4),
        juce::MemoryBlock ("VC2!\xff\xff\xff\x7f<PARAMS", 16),
        juce::MemoryBlock ("XC2!\x10\0\0\0<PARAMS/>", 17),
        juce::MemoryBlock ("VC2!\x08\0\0\0not xml!\0", 17),
        juce::MemoryBlock(),
    };

    auto hosted = loadBuiltPlugin();
    ASSERT_NE (hosted.instance, nullptr);
    auto& plugin = *hosted.instance;
    saveWith (plugin, "40", false);

    for (const auto& chunk : damaged)
    {
        const auto state = hostStateWithComponent (chunk);
        plugin.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        pumpMessages (10);
        EXPECT_NEAR (heatParameter (plugin).getValue(), 0.4f, 1.0e-4f) << chunk.getSize();
    }
}
// Hostile texts through the module's real setState and setComponentState:
// each is ignored, "Heat" stays at 73 %, and a later save still holds heat 73
// and the 512-pixel window.
TEST (HostedState, HostileTextsKeepTheCurrentState)
{
    auto hosted = loadBuiltPlugin();
    ASSERT_NE (hosted.instance, nullptr);
    auto& plugin = *hosted.instance;

    const auto load = [&plugin] (const std::string& text)
    {
        const auto state = hostStateWithComponent (state_test::makeStateBlob (text));
        plugin.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        pumpMessages (10);
    };

    load (state_test::keptStateText);
    ASSERT_NEAR (heatParameter (plugin).getValue(), 0.73f, 1.0e-4f);

    for (const auto& c : state_test::hostileStateTexts())
    {
        load (c.text);
        EXPECT_NEAR (heatParameter (plugin).getValue(), 0.73f, 1.0e-4f) << c.name;

        juce::MemoryBlock saved;
        plugin.getStateInformation (saved);
        const auto split = splitComponentChunk (componentStateOf (saved));
        ASSERT_NE (split.xml, nullptr) << c.name;
        EXPECT_TRUE (split.xml->hasTagName ("PARAMS")) << c.name;
        EXPECT_EQ (split.xml->getStringAttribute ("uiSize"), "512") << c.name;

        const auto* param = split.xml->getChildByAttribute ("id", "heat");
        ASSERT_NE (param, nullptr) << c.name;
        EXPECT_NEAR (param->getDoubleAttribute ("value"), 73.0, 1.0e-3) << c.name;
    }

    // A text nested up to the limit still loads.
    load (state_test::nestedText (maximumStateTextNesting, true));
    EXPECT_NEAR (heatParameter (plugin).getValue(), 0.2f, 1.0e-4f);
}
} // namespace brasko::host::test
