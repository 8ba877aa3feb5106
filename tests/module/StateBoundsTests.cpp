// Large and costly state texts restored through the module's
// IComponent::setState and IEditController::setComponentState, behind the
// bypass trailer JUCE's client writes, as a host restores a project. Texts
// past the bounds on what a state text may hold are ignored and the current
// state kept; texts at the bounds load and save again as they always did.

#include "PluginInstance.h"
#include "StateStreams.h"
#include "tests/StateTextsAtTheBounds.h"

#include <gtest/gtest.h>

namespace brasko::moduletest
{
namespace
{
using factorytest::sharedModule;

Bytes streamOf (const std::string& text)
{
    return withTrailer (xmlBlob (text), bypassTree (false));
}

class StateBounds : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (sharedModule().isReady()) << sharedModule().getError(); }

    // An instance holding heat 73 %, window width 512 and bypass off.
    static void startFromKnownState (PluginInstance& plugin)
    {
        ASSERT_EQ (plugin.loadState (savedState (73.0, 512, false)), Steinberg::kResultTrue);
        ASSERT_NEAR (plugin.heat(), 0.73, 1.0e-6);
    }

    // Loads a text into a plug-in at heat 73 % and expects it to be taken:
    // heat 20 %, and what it saves loads into a new instance, which saves the
    // same bytes again.
    static void expectLoadsAndSavesAgain (const std::string& name, const std::string& text)
    {
        PluginInstance plugin (sharedModule()), reloaded (sharedModule());
        startFromKnownState (plugin);
        startFromKnownState (reloaded);

        EXPECT_EQ (plugin.loadState (streamOf (text)), Steinberg::kResultTrue) << name;
        EXPECT_NEAR (plugin.heat(), 0.2, 1.0e-6) << name;

        const auto saved = plugin.saveState();
        reloaded.loadState (saved);
        EXPECT_NEAR (reloaded.heat(), 0.2, 1.0e-6) << name;
        EXPECT_EQ (reloaded.saveState(), saved) << name;
    }
};
} // namespace

// The texts that froze a host for seconds to minutes at load or at every
// save are ignored: heat, window width and bypass stay, and the next save
// writes exactly what it wrote before.
TEST_F (StateBounds, OversizedTextsLeaveTheStateAsItWas)
{
    PluginInstance plugin (sharedModule());
    startFromKnownState (plugin);
    const auto before = plugin.saveState();

    for (const auto& c : state_test::oversizedStateTexts())
    {
        plugin.loadState (streamOf (c.make()));
        EXPECT_NEAR (plugin.heat(), 0.73, 1.0e-6) << c.name;
        EXPECT_FALSE (plugin.bypassed()) << c.name;
        EXPECT_EQ (plugin.saveState(), before) << c.name;
    }
}

TEST_F (StateBounds, TextsAtTheBoundsLoadAndSaveAgain)
{
    for (const auto& c : state_test::textsAtTheBounds())
        expectLoadsAndSavesAgain (c.name, c.text);
}

// A text from which the plug-in would save a state past a bound is ignored,
// so that the project never comes to hold a state it cannot load again; its
// neighbour a step back loads, and what it saves loads into a new instance.
TEST_F (StateBounds, TextsWhoseSavedStateWouldPassABoundLeaveTheStateAsItWas)
{
    for (const auto& c : state_test::textsSavedAtTheBounds())
    {
        PluginInstance plugin (sharedModule()), reloaded (sharedModule());
        startFromKnownState (plugin);
        const auto before = plugin.saveState();

        plugin.loadState (streamOf (c.savedPast));
        EXPECT_EQ (plugin.saveState(), before) << c.name;

        plugin.loadState (streamOf (c.savedAt));
        const auto saved = plugin.saveState();
        EXPECT_NE (saved, before) << c.name;

        startFromKnownState (reloaded);
        reloaded.loadState (saved);
        EXPECT_EQ (reloaded.saveState(), saved) << c.name;
    }
}

// The costliest texts within the bounds, which the benchmarks time.
TEST_F (StateBounds, CostliestTextsLoadAndSaveAgain)
{
    for (const auto& c : state_test::costliestStateTexts())
        expectLoadsAndSavesAgain (c.name, c.text);
}
} // namespace brasko::moduletest
