// Component states with JUCE's private-data trailer, restored through the
// module's IComponent::setState and IEditController::setComponentState as a
// host restores a project. A trailer the client cannot read safely makes the
// whole stream unreadable: the stream is ignored and the current state kept.

#include "PluginInstance.h"
#include "StateStreams.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace brasko::moduletest
{
namespace
{
using factorytest::sharedModule;

constexpr std::uint64_t markerSize = 15;

// The size field that makes the section start at the very first byte of the
// stream, leaving nothing for the 8 bytes that open it.
std::uint64_t sizeLeavingNoRoom (const Bytes& blob, const Bytes& tree)
{
    return withTrailer (blob, tree).size() - markerSize - 8;
}

// Property and child counts without the bytes they announce.
Bytes treeAnnouncingProperties (std::int64_t count)
{
    return BinaryTree().name ("JUCEPrivateData").count (count).bytes();
}

Bytes treeAnnouncingChildren (std::int64_t count)
{
    return BinaryTree().name ("JUCEPrivateData").count (0).count (count).bytes();
}

// "Bypass" holding an array (marker 7) that announces count elements.
Bytes bypassArrayAnnouncing (std::int64_t count)
{
    return BinaryTree().name ("JUCEPrivateData").count (1).name ("Bypass").count (2).raw ({ 7 }).count (count).bytes();
}

// "Bypass" holding arrays nested depth deep, each the only element of the one around it.
Bytes bypassNestedArrays (int depth)
{
    BinaryTree tree;
    tree.name ("JUCEPrivateData").count (1).name ("Bypass");

    for (int level = 0; level < depth; ++level)
        tree.count (2).raw ({ 7 }).count (1);

    tree.boolean (true).count (0);
    return tree.bytes();
}

// A tree with count distinct properties, all present.
Bytes treeWithProperties (int count)
{
    BinaryTree tree;
    tree.name ("JUCEPrivateData").count (count).name ("Bypass").boolean (true);

    for (int i = 1; i < count; ++i)
        tree.name ("p" + std::to_string (i)).boolean (false);

    return tree.count (0).bytes();
}

// The tree JUCE writes, cut after its first cutLength bytes.
Bytes bypassTreeCut (size_t cutLength)
{
    auto tree = bypassTree (true);
    tree.resize (cutLength);
    return tree;
}

class Trailer : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (sharedModule().isReady()) << sharedModule().getError(); }

    // An instance holding heat 73 %, window width 512 and bypass off.
    static void startFromKnownState (PluginInstance& plugin)
    {
        ASSERT_EQ (plugin.loadState (savedState (73.0, 512, false)), Steinberg::kResultTrue);
        ASSERT_NEAR (plugin.heat(), 0.73, 1.0e-6);
        ASSERT_FALSE (plugin.bypassed());
    }
};
} // namespace

TEST_F (Trailer, SavedStateRoundTripsHeatAndBypass)
{
    const struct { double heat; bool bypassed; } cases[] { { 20.0, true }, { 20.0, false }, { 100.0, true }, { 0.0, false } };

    for (const auto& c : cases)
    {
        PluginInstance source (sharedModule()), target (sharedModule());
        ASSERT_TRUE (source.isReady() && target.isReady());
        startFromKnownState (target);
        target.loadState (savedState (55.0, 400, ! c.bypassed));

        source.loadState (savedState (c.heat, 600, c.bypassed));
        const auto saved = source.saveState();
        EXPECT_EQ (target.loadState (saved), Steinberg::kResultTrue);

        EXPECT_NEAR (target.heat(), c.heat / 100.0, 1.0e-6) << c.heat;
        EXPECT_EQ (target.bypassed(), c.bypassed) << c.heat;
        EXPECT_EQ (target.saveState(), saved) << "a loaded state saves the same bytes again";
    }
}

// Sections the client can still read in full load as before: the limits sit
// well above what JUCE writes, and an empty section is skipped.
TEST_F (Trailer, ReadableSectionsLoadBlobAndBypass)
{
    const auto blob = paramsBlob (20.0, 300);
    const struct { const char* name; Bytes stream; bool bypassed; } cases[] {
        { "empty section", withTrailer (blob, {}), false },
        { "more properties and a child",
          withTrailer (blob, BinaryTree()
                                 .name ("JUCEPrivateData")
                                 .count (2)
                                 .name ("Bypass")
                                 .boolean (true)
                                 .name ("Other")
                                 .count (6)
                                 .raw ({ 5, 'a', 'b', 'c', 'd', 0 })
                                 .count (1)
                                 .raw (bypassTree (false))
                                 .bytes()),
          true },
        { "31 nested arrays", withTrailer (blob, bypassNestedArrays (31)), true },
        { "4096 properties", withTrailer (blob, treeWithProperties (4096)), true },
        { "bytes after the tree", withTrailer (blob, BinaryTree().raw (bypassTree (true)).raw ({ 1, 2, 3 }).bytes()), true },
    };

    for (const auto& c : cases)
    {
        PluginInstance plugin (sharedModule());
        startFromKnownState (plugin);

        EXPECT_EQ (plugin.loadState (c.stream), Steinberg::kResultTrue) << c.name;
        EXPECT_NEAR (plugin.heat(), 0.2, 1.0e-6) << c.name;
        EXPECT_EQ (plugin.bypassed(), c.bypassed) << c.name;
    }
}

TEST_F (Trailer, UnreadableSectionsLeaveTheWholeStateAsItWas)
{
    const auto blob = paramsBlob (20.0, 300);
    const auto tree = bypassTree (true);
    const struct { const char* name; Bytes stream; } cases[] {
        { "size 0xFFFFFFF0", withTrailer (blob, tree, 0xFFFFFFF0u) },
        { "size 2^64 - 1", withTrailer (blob, tree, ~std::uint64_t { 0 }) },
        { "size one past the stream's start", withTrailer (blob, tree, sizeLeavingNoRoom (blob, tree) + 1) },
        { "size reaching the stream's start", withTrailer (blob, tree, sizeLeavingNoRoom (blob, tree)) },
        { "2^31 - 1 properties announced", withTrailer (blob, treeAnnouncingProperties (0x7fffffff)) },
        { "2^31 - 1 children announced", withTrailer (blob, treeAnnouncingChildren (0x7fffffff)) },
        { "2^31 - 1 array elements announced", withTrailer (blob, bypassArrayAnnouncing (0x7fffffff)) },
        { "a 2 GB value announced",
          withTrailer (blob,
                       BinaryTree().name ("JUCEPrivateData").count (1).name ("Bypass").count (0x7fffffff).raw ({ 8 }).bytes()) },
        { "negative property count", withTrailer (blob, treeAnnouncingProperties (-1)) },
        { "malformed count", withTrailer (blob, BinaryTree().name ("JUCEPrivateData").raw ({ 5, 1, 0, 0, 0, 0 }).bytes()) },
        { "4097 properties", withTrailer (blob, treeWithProperties (4097)) },
        { "33 levels of children", withTrailer (blob, nestedTree (33)) },
        { "32 nested arrays", withTrailer (blob, bypassNestedArrays (32)) },
        { "60,000 levels of children", withTrailer (blob, nestedTree (60000)) },
        { "empty type", withTrailer (blob, BinaryTree().name ("").count (0).count (0).bytes()) },
        { "empty property name", withTrailer (blob, BinaryTree().name ("JUCEPrivateData").count (1).name ("").boolean (true).count (0).bytes()) },
        { "cut inside the type", withTrailer (blob, bypassTreeCut (5)) },
        { "cut inside the value", withTrailer (blob, bypassTreeCut (tree.size() - 2)) },
        { "cut before the child count", withTrailer (blob, bypassTreeCut (tree.size() - 1)) },
    };

    for (const auto& c : cases)
    {
        PluginInstance plugin (sharedModule());
        startFromKnownState (plugin);
        const auto before = plugin.saveState();

        const auto started = std::chrono::steady_clock::now();
        plugin.loadState (c.stream);
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();

        EXPECT_NEAR (plugin.heat(), 0.73, 1.0e-6) << c.name;
        EXPECT_FALSE (plugin.bypassed()) << c.name;
        EXPECT_EQ (plugin.saveState(), before) << c.name;
        EXPECT_LT (seconds, 2.0) << c.name;
    }
}

// A processor text cut right after the root's tag name is no well-formed XML:
// the processor keeps its state (heat and window width), whatever the sound
// trailer behind it carries. The trailer's "Bypass" is JUCE's own and is
// restored on its own, as for any stream whose blob the processor ignores.
TEST_F (Trailer, ProcessorTextCutAfterTheRootNameIsIgnored)
{
    for (const bool bypassed : { false, true })
    {
        PluginInstance plugin (sharedModule()), untouched (sharedModule());
        startFromKnownState (plugin);
        startFromKnownState (untouched);

        plugin.loadState (withTrailer (xmlBlob ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAM"), bypassTree (bypassed)));
        untouched.loadState (withTrailer (paramsBlob (73.0, 512), bypassTree (bypassed)));

        EXPECT_NEAR (plugin.heat(), 0.73, 1.0e-6);
        EXPECT_EQ (plugin.saveState(), untouched.saveState()) << "heat 73 and width 512 kept";
    }
}
} // namespace brasko::moduletest
