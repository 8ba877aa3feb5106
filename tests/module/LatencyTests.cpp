// The latency a host reads through IAudioProcessor::getLatencySamples. From
// setupProcessing on it is that of the rate just set up, before activation as
// after it, for a fresh instance and for one moved between rates; JUCE's own
// hosting and the hosts built on it ask before they activate. A fresh instance
// reports 0 until it is set up, and activation at a new rate still tells the
// host through restartComponent (kLatencyChanged).

#include "PluginInstance.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace brasko::moduletest
{
namespace
{
using factorytest::sharedModule;
using namespace Steinberg;

constexpr int blockSize = 512;

struct RateLatency
{
    double rate;
    uint32 latency;
};

// The oversampler's latency rounded up to whole samples (8x below 60 kHz, 4x
// below 120 kHz, 2x above) plus a look-ahead of 1 ms.
constexpr RateLatency rates[] {
    { 44100.0, 110 }, { 48000.0, 113 }, { 96000.0, 156 }, { 192000.0, 241 }, { 352800.0, 402 },
};

// Counts the restarts that announce a new latency. JUCE's client sends them
// from its message thread, which on Linux is its own until a view attaches.
class LatencyRestarts final : public Vst::IComponentHandler
{
public:
    tresult PLUGIN_API queryInterface (const TUID queriedIid, void** obj) override
    {
        if (std::memcmp (queriedIid, FUnknown_iid, sizeof (TUID)) == 0
            || std::memcmp (queriedIid, Vst::IComponentHandler_iid, sizeof (TUID)) == 0)
        {
            *obj = static_cast<Vst::IComponentHandler*> (this);
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }

    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        if ((flags & Vst::kLatencyChanged) != 0)
            ++count;

        return kResultOk;
    }

    // Waits up to 5 s for the given number of restarts; true once it is reached.
    bool reach (int expected) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);

        while (count.load() < expected && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        return count.load() >= expected;
    }

private:
    std::atomic<int> count { 0 };
};

uint32 latencyOf (PluginInstance& plugin)
{
    return plugin.getProcessor()->getLatencySamples();
}
} // namespace

TEST (ModuleLatency, AFreshInstanceIsToldTheLatencyOfTheRateItIsSetUpAt)
{
    for (const auto& r : rates)
    {
        SCOPED_TRACE (r.rate);
        PluginInstance plugin (sharedModule());
        ASSERT_TRUE (plugin.isReady());
        EXPECT_EQ (latencyOf (plugin), 0u) << "before any setup";

        ASSERT_EQ (plugin.setupProcessing (r.rate, blockSize), kResultTrue);
        EXPECT_EQ (latencyOf (plugin), r.latency) << "after setupProcessing";

        ASSERT_TRUE (plugin.activate());
        EXPECT_EQ (latencyOf (plugin), r.latency) << "after setActive (true)";

        plugin.stopProcessing();
        EXPECT_EQ (latencyOf (plugin), r.latency) << "after setActive (false)";
    }
}

// Each step changes the rate; a setup the component refuses (no block size)
// leaves the one in force, and its latency, as they were.
TEST (ModuleLatency, AnInstanceMovedBetweenRatesIsToldEachNewLatencyAtOnce)
{
    LatencyRestarts restarts;
    PluginInstance plugin (sharedModule());
    ASSERT_TRUE (plugin.isReady());
    ASSERT_EQ (plugin.getController()->setComponentHandler (&restarts), kResultTrue);

    const RateLatency steps[] { rates[3], rates[0], rates[4], rates[1], rates[2], rates[0], rates[3] };
    int changes = 0;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.rate);
        const auto before = latencyOf (plugin);
        plugin.stopProcessing();

        EXPECT_EQ (plugin.setupProcessing (step.rate == 96000.0 ? 48000.0 : 96000.0, 0), kInvalidArgument);
        EXPECT_EQ (latencyOf (plugin), before) << "after a refused setup";

        ASSERT_EQ (plugin.setupProcessing (step.rate, blockSize), kResultTrue);
        EXPECT_EQ (latencyOf (plugin), step.latency) << "after setupProcessing";

        ASSERT_TRUE (plugin.activate());
        EXPECT_EQ (latencyOf (plugin), step.latency) << "after setActive (true)";

        EXPECT_TRUE (restarts.reach (++changes)) << "the host hears of the new latency";
        EXPECT_EQ (latencyOf (plugin), step.latency) << "after the restart";
    }

    plugin.stopProcessing();
    plugin.getController()->setComponentHandler (nullptr);
}
} // namespace brasko::moduletest
