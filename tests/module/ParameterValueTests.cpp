// Normalised parameter values a host hands over through the module's VST3
// interfaces: through the edit controller (IEditController::setParamNormalized)
// and as parameter changes inside IAudioProcessor::process. A value that is no
// finite number (a damaged automation lane or project) changes nothing: each
// case runs beside a twin instance that never got it, and the two must read
// back, sound and save alike. Ordinary values keep working as they always did.

#include "PluginInstance.h"
#include "StateStreams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace brasko::moduletest
{
namespace
{
using factorytest::sharedModule;
using Steinberg::kInvalidArgument;
using Steinberg::kResultTrue;
using Steinberg::Vst::ParamID;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

const struct
{
    const char* name;
    double value;
} nonFiniteValues[] { { "NaN", nan }, { "-NaN", -nan }, { "+Inf", inf }, { "-Inf", -inf } };

// Where each parameter starts, chosen so that a value clamped to either end
// would show: heat 73 % with bypass off, or bypass on.
struct Start
{
    const char* parameter;
    ParamID id;
    bool bypassed;
};

const Start starts[] { { "Heat", heatId, false }, { "Bypass", bypassId, true } };

// A plug-in instance restored from a saved project and processing.
struct Instance
{
    explicit Instance (bool bypassed) : plugin (sharedModule())
    {
        EXPECT_EQ (plugin.loadState (savedState (73.0, 512, bypassed)), kResultTrue);
    }

    bool start() { return plugin.startProcessing (sampleRate, blockSize); }

    // One block of a 220 Hz tone at -4 dBFS, with the given changes.
    std::vector<float> process (const std::vector<std::pair<double, int>>& points = {}, ParamID id = heatId)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.input (ch)[(size_t) i] = 0.63f * (float) std::sin (6.283185307179586 * 220.0 * (position + i) / sampleRate);

        block.inputChanges.clear();
        block.outputChanges.clear();

        for (const auto& [value, offset] : points)
            block.inputChanges.add (id, value, offset);

        EXPECT_EQ (plugin.process (block.data (blockSize)), kResultTrue);
        position += blockSize;
        auto out = block.output (0);
        out.insert (out.end(), block.output (1).begin(), block.output (1).end());
        return out;
    }

    PluginInstance plugin;
    AudioBlock block { 2, blockSize };
    int position = 0;
};

// Two instances that must be indistinguishable: the same values read back,
// the same output for the next blocks, the same saved bytes; and the saved
// state restores heat 73 % and the starting bypass in a new instance.
void expectAlike (Instance& tried, Instance& twin, bool bypassed)
{
    for (const auto id : { heatId, bypassId })
        EXPECT_EQ (tried.plugin.getController()->getParamNormalized (id), twin.plugin.getController()->getParamNormalized (id));

    for (int b = 0; b < 3; ++b)
        EXPECT_EQ (tried.process(), twin.process()) << "block " << b;

    const auto saved = tried.plugin.saveState();
    EXPECT_EQ (saved, twin.plugin.saveState());

    PluginInstance restored (sharedModule());
    restored.loadState (saved);
    EXPECT_NEAR (restored.heat(), 0.73, 1.0e-6);
    EXPECT_EQ (restored.bypassed(), bypassed);
}

class ParameterValues : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (sharedModule().isReady()) << sharedModule().getError(); }
};
} // namespace

// setParamNormalized refuses the value and the parameter keeps its own.
TEST_F (ParameterValues, NonFiniteValueThroughTheControllerChangesNothing)
{
    for (const auto& start : starts)
    {
        for (const auto& bad : nonFiniteValues)
        {
            SCOPED_TRACE (std::string (start.parameter) + " given " + bad.name);
            Instance tried (start.bypassed), twin (start.bypassed);

            EXPECT_EQ (tried.plugin.getController()->setParamNormalized (start.id, bad.value), kInvalidArgument);
            EXPECT_TRUE (std::isfinite (tried.plugin.getController()->getParamNormalized (start.id)));

            ASSERT_TRUE (tried.start());
            ASSERT_TRUE (twin.start());
            expectAlike (tried, twin, start.bypassed);
        }
    }
}

// A non-finite point is dropped from a block's changes: alone it changes
// nothing; after a finite point in the same queue, that point counts.
TEST_F (ParameterValues, NonFinitePointInsideProcessIsDropped)
{
    for (const auto& start : starts)
    {
        const double earlier = start.id == heatId ? 0.4 : 1.0;

        for (const auto& bad : nonFiniteValues)
        {
            SCOPED_TRACE (std::string (start.parameter) + " given " + bad.name);

            {
                Instance tried (start.bypassed), twin (start.bypassed);
                ASSERT_TRUE (tried.start());
                ASSERT_TRUE (twin.start());
                EXPECT_EQ (tried.process ({ { bad.value, 0 } }, start.id), twin.process());
                expectAlike (tried, twin, start.bypassed);
            }

            Instance tried (false), twin (false);
            ASSERT_TRUE (tried.start());
            ASSERT_TRUE (twin.start());
            EXPECT_EQ (tried.process ({ { earlier, 0 }, { bad.value, 100 } }, start.id), twin.process ({ { earlier, 0 } }, start.id));
            EXPECT_EQ (tried.process(), twin.process());
            EXPECT_EQ (tried.plugin.saveState(), twin.plugin.saveState());
        }
    }
}

// Finite values, in range or not, on both paths: the controller reads back
// the value limited to 0..1, and the saved state holds it (heat as 100 times
// that, bypass on from 0.5), as a new instance restoring it shows.
TEST_F (ParameterValues, FiniteValuesAreLimitedToTheRangeOnBothPaths)
{
    const struct
    {
        double sent, expected;
    } cases[] { { 0.0, 0.0 }, { 0.25, 0.25 }, { 0.5, 0.5 }, { 1.0, 1.0 }, { -0.5, 0.0 }, { 1.5, 1.0 }, { 1.0e30, 1.0 }, { -1.0e300, 0.0 } };

    for (const auto& c : cases)
    {
        for (const bool throughProcess : { false, true })
        {
            for (const auto id : { heatId, bypassId })
            {
                SCOPED_TRACE ((throughProcess ? "process, " : "controller, ") + std::to_string (id) + ", " + std::to_string (c.sent));
                Instance instance (false);
                ASSERT_TRUE (instance.start());

                if (throughProcess)
                {
                    instance.process ({ { 0.9, 0 }, { c.sent, 17 } }, id);
                }
                else
                {
                    EXPECT_EQ (instance.plugin.getController()->setParamNormalized (id, c.sent), kResultTrue);
                    EXPECT_EQ (instance.plugin.getController()->getParamNormalized (id), c.expected);
                }

                PluginInstance restored (sharedModule());
                restored.loadState (instance.plugin.saveState());
                EXPECT_NEAR (restored.heat(), id == heatId ? c.expected : 0.73, 1.0e-6);
                EXPECT_EQ (restored.bypassed(), id == bypassId && c.expected >= 0.5);
            }
        }
    }
}
} // namespace brasko::moduletest
