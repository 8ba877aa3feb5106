// The built module's IAudioProcessor::process watched for allocations and
// locks on the calling (audio) thread. On Linux the counting replacements of
// tests/support/AllocatorReplacements.cpp are linked into this program, and the
// module's calls to the allocator and to pthread's locks resolve to them; on
// Windows tests/windows/ImportTableWatch.cpp counts the module's calls through
// its import table.

#include "PluginInstance.h"
#include "tests/support/RealtimeWatch.h"

#include <gtest/gtest.h>

#include <cmath>

namespace brasko::moduletest
{
namespace
{
using factorytest::sharedModule;
using realtime::Watch;

// What one process call did on the audio thread.
struct CallRecord
{
    int numSamples;
    int pieces;
    int parameterChanges;
    int allocations;
    int locks;
};

// A run a host could make: blocks of several sizes (empty, one sample, the
// announced maximum, uneven ones and one larger than announced), heat
// automated with a new value in every other block and bypass switched every
// third block.
std::vector<CallRecord> runWatched (PluginInstance& plugin, int announced, int inputChannels)
{
    const int sizes[] { announced, 1, 0, announced / 2 + 3, announced, 3 * announced + 5, 17, announced };
    const auto capacity = 3 * announced + 5;
    AudioBlock block (inputChannels, capacity);
    std::vector<CallRecord> records;
    records.reserve (64);
    bool bypassed = false;

    for (int round = 0; round < 3; ++round)
    {
        int index = 0;

        for (const auto numSamples : sizes)
        {
            for (int ch = 0; ch < inputChannels; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    block.input (ch)[(size_t) i] = 0.5f * std::sin (0.01f * (float) (i + 31 * index));

            block.inputChanges.clear();
            block.outputChanges.clear();
            int changes = 0;

            if (index % 2 == 0)
            {
                block.inputChanges.add (heatId, 0.1 * (double) ((index + round) % 10), numSamples / 2);
                ++changes;
            }

            if (index % 3 == 2)
            {
                bypassed = ! bypassed;
                block.inputChanges.add (bypassId, bypassed ? 1.0 : 0.0);
                ++changes;
            }

            auto& data = block.data (numSamples);
            Watch watch;
            const auto result = plugin.process (data);
            const CallRecord record { numSamples, std::max (1, (numSamples + announced - 1) / announced), changes,
                                      watch.allocations(), watch.locks() };
            EXPECT_EQ (result, Steinberg::kResultTrue);
            records.push_back (record);
            ++index;
        }
    }

    return records;
}

std::string describe (const CallRecord& r)
{
    return std::to_string (r.numSamples) + " samples in " + std::to_string (r.pieces) + " piece(s), "
           + std::to_string (r.parameterChanges) + " parameter change(s)";
}
} // namespace

// The counters see into the module: making an instance and saving its state
// allocate and lock inside the module's own code.
TEST (ModuleRealtime, WatchSeesTheModule)
{
    ASSERT_TRUE (sharedModule().isReady()) << sharedModule().getError();
    PluginInstance plugin (sharedModule());
    ASSERT_TRUE (plugin.isReady());

    Watch watch;
    const auto state = plugin.saveState();
    EXPECT_FALSE (state.empty());
    EXPECT_GT (watch.allocations(), 0);
    EXPECT_GT (watch.locks(), 0);
}

// No allocation at all. The locks: JUCE's callback lock around each piece's
// processBlock (intended), and, only in a call whose automation changes a
// parameter's value, JUCE's notification of that change: the parameter's
// listener lock, and for "heat" also the lock of the parameter tree's
// listener list for it. At most two per changed parameter.
TEST (ModuleRealtime, ProcessNeitherAllocatesNorLocksBeyondTheCallbackLock)
{
    ASSERT_TRUE (sharedModule().isReady()) << sharedModule().getError();
    const struct { double rate; int announced; int inputChannels; } cases[] {
        { 44100.0, 512, 2 }, { 48000.0, 64, 2 }, { 96000.0, 256, 1 }, { 192000.0, 1024, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.rate) + " Hz, announced " + std::to_string (c.announced));
        PluginInstance plugin (sharedModule());
        ASSERT_TRUE (plugin.startProcessing (c.rate, c.announced, c.inputChannels));

        for (const auto& record : runWatched (plugin, c.announced, c.inputChannels))
        {
            EXPECT_EQ (record.allocations, 0) << describe (record);
            EXPECT_GE (record.locks, record.pieces) << describe (record);
            EXPECT_LE (record.locks, record.pieces + 2 * record.parameterChanges) << describe (record);
        }
    }
}
} // namespace brasko::moduletest
