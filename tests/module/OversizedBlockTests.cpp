// Audio blocks and block sizes a host hands over outside its own announcement,
// sent through the module's IAudioProcessor. A block larger than the announced
// maximum is processed in pieces of that maximum: its output equals that of the
// same audio sent in blocks of the announced size. Counts and sizes no host can
// mean are refused and change nothing.

#include "ExpectedIdentity.h"
#include "PluginInstance.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numeric>
#include <optional>

namespace brasko::moduletest
{
namespace
{
using factorytest::sharedModule;
using Steinberg::kInvalidArgument;
using Steinberg::kResultTrue;

constexpr double sampleRate = 48000.0;
constexpr double twoPi = 6.283185307179586;
constexpr int largestBlock = 1 << 20;

// A deterministic test signal: two detuned tones and a little noise, loud
// enough to drive the saturation and the compressor.
float signalAt (int channel, int index)
{
    const auto t = static_cast<double> (index) / sampleRate;
    const auto noise = static_cast<float> ((index * 7919 + channel * 104729) % 2003) / 2003.0f - 0.5f;
    return 0.6f * static_cast<float> (std::sin (twoPi * (220.0 + 3.0 * channel) * t)) + 0.1f * noise;
}

// Heat (raw 0..100) and bypass as a host's automation sends them with a block.
struct Changes
{
    double heat;
    bool bypassed;
};

// Feeds a plug-in one block after another from one continuous signal, with
// heat and bypass changes at given blocks, and collects the output.
class Feeder
{
public:
    Feeder (int inputChannels, int capacity) : block (inputChannels, capacity), channels (inputChannels) {}

    Steinberg::tresult send (PluginInstance& plugin, int numSamples, std::optional<Changes> changes)
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                block.input (ch)[(size_t) i] = signalAt (ch, position + i);

        block.inputChanges.clear();
        block.outputChanges.clear();

        if (changes)
        {
            block.inputChanges.add (heatId, changes->heat / 100.0);
            block.inputChanges.add (bypassId, changes->bypassed ? 1.0 : 0.0);
        }

        const auto result = plugin.process (block.data (numSamples));

        for (int ch = 0; ch < 2; ++ch)
            output[(size_t) ch].insert (output[(size_t) ch].end(), block.output (ch).begin(),
                                        block.output (ch).begin() + numSamples);

        position += numSamples;
        return result;
    }

    AudioBlock block;
    std::vector<float> output[2];

private:
    int channels;
    int position = 0;
};

class OversizedBlock : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (sharedModule().isReady()) << sharedModule().getError(); }
};
} // namespace

TEST_F (OversizedBlock, IsProcessedLikeTheSameAudioInAnnouncedBlocks)
{
    struct Step { int numSamples; double heat; bool bypassed; };
    const struct { const char* name; int announced; int inputChannels; std::vector<Step> steps; } cases[] {
        { "1024 after announcing 256", 256, 2, { { 256, 40.0, false }, { 1024, 40.0, false }, { 256, 40.0, false } } },
        { "65536 after announcing 64", 64, 2, { { 64, 80.0, false }, { 65536, 80.0, false } } },
        { "uneven sizes, heat and bypass changing", 256, 2,
          { { 1000, 10.0, false }, { 257, 90.0, false }, { 700, 90.0, true }, { 513, 30.0, false }, { 0, 60.0, false },
            { 256, 60.0, false } } },
        { "mono input", 128, 1, { { 130, 55.0, false }, { 4000, 55.0, false } } },
        { "one-sample maximum", 1, 2, { { 300, 70.0, false }, { 3, 20.0, true } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto total = std::accumulate (c.steps.begin(), c.steps.end(), 0, [] (int sum, const Step& s) { return sum + s.numSamples; });
        int largest = 0;

        for (const auto& step : c.steps)
            largest = std::max (largest, step.numSamples);

        PluginInstance oversized (sharedModule()), announced (sharedModule());
        ASSERT_TRUE (oversized.startProcessing (sampleRate, c.announced, c.inputChannels));
        ASSERT_TRUE (announced.startProcessing (sampleRate, c.announced, c.inputChannels));
        Feeder big (c.inputChannels, largest), small (c.inputChannels, c.announced);

        for (const auto& step : c.steps)
        {
            EXPECT_EQ (big.send (oversized, step.numSamples, Changes { step.heat, step.bypassed }), kResultTrue);

            // The same samples in blocks of at most the announced size; the
            // changes arrive with the first of them, as with the large block.
            int sent = 0;

            do
            {
                const auto length = std::min (c.announced, step.numSamples - sent);
                const auto changes = sent == 0 ? std::optional<Changes> (Changes { step.heat, step.bypassed }) : std::nullopt;
                EXPECT_EQ (small.send (announced, length, changes), kResultTrue);
                sent += length;
            }
            while (sent < step.numSamples);
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            ASSERT_EQ (big.output[ch].size(), (size_t) total);
            ASSERT_EQ (small.output[ch].size(), (size_t) total);
            EXPECT_EQ (big.output[ch], small.output[ch]) << "channel " << ch;
        }
    }
}

// A refused call returns an error before reading or writing anything: the
// output buffers keep what they held, the parameter changes it carried are
// not applied, and the next block sounds exactly as without the refused call.
TEST_F (OversizedBlock, RefusedCountsChangeNothing)
{
    for (const int count : { -1, -256, INT_MIN, largestBlock + 1, INT_MAX })
    {
        SCOPED_TRACE (count);
        PluginInstance refused (sharedModule()), untouched (sharedModule());
        ASSERT_TRUE (refused.startProcessing (sampleRate, 256));
        ASSERT_TRUE (untouched.startProcessing (sampleRate, 256));
        Feeder withRefusal (2, 256), without (2, 256);

        withRefusal.send (refused, 256, Changes { 50.0, false });
        without.send (untouched, 256, Changes { 50.0, false });

        auto& block = withRefusal.block;
        std::fill (block.output (0).begin(), block.output (0).end(), 7.0f);
        std::fill (block.output (1).begin(), block.output (1).end(), 7.0f);
        block.inputChanges.clear();
        block.inputChanges.add (heatId, 1.0);
        block.inputChanges.add (bypassId, 1.0);

        EXPECT_EQ (refused.process (block.data (count)), kInvalidArgument);
        EXPECT_EQ (block.output (0), std::vector<float> (256, 7.0f));
        EXPECT_EQ (block.output (1), std::vector<float> (256, 7.0f));
        EXPECT_EQ (refused.saveState(), untouched.saveState()) << "heat and bypass as before";

        withRefusal.send (refused, 256, std::nullopt);
        without.send (untouched, 256, std::nullopt);
        EXPECT_EQ (withRefusal.output[0], without.output[0]);
        EXPECT_EQ (withRefusal.output[1], without.output[1]);
    }
}

// setupProcessing refuses a maximum the buffers cannot be sized for and keeps
// the previous setup: activating afterwards processes blocks of the old size
// exactly as an instance that never saw the refused setup.
TEST_F (OversizedBlock, SetupRefusesMaximumsItCannotHold)
{
    for (const int maximum : { 0, -1, -4, INT_MIN, largestBlock + 1, INT_MAX })
    {
        SCOPED_TRACE (maximum);
        PluginInstance refused (sharedModule()), untouched (sharedModule());
        ASSERT_TRUE (refused.startProcessing (sampleRate, 512));
        ASSERT_TRUE (untouched.startProcessing (sampleRate, 512));
        refused.stopProcessing();
        untouched.stopProcessing();

        EXPECT_EQ (refused.setupProcessing (sampleRate, maximum), kInvalidArgument);

        ASSERT_TRUE (refused.activate());
        ASSERT_TRUE (untouched.activate());
        Feeder withRefusal (2, 512), without (2, 512);
        EXPECT_EQ (withRefusal.send (refused, 512, Changes { 35.0, false }), kResultTrue);
        without.send (untouched, 512, Changes { 35.0, false });
        EXPECT_EQ (withRefusal.output[0], without.output[0]);
        EXPECT_EQ (withRefusal.output[1], without.output[1]);
    }

    PluginInstance plugin (sharedModule());
    EXPECT_EQ (plugin.setupProcessing (sampleRate, 1), kResultTrue);
    EXPECT_EQ (plugin.setupProcessing (sampleRate, largestBlock), kResultTrue);
}
// A component the host never initialised has no buffers to process in: a
// block is refused, and the host's output is left as it was.
TEST_F (OversizedBlock, NothingIsProcessedBeforeInitialise)
{
    auto* factory = sharedModule().getFactory();
    ASSERT_NE (factory, nullptr);
    void* object = nullptr;
    ASSERT_EQ (factory->createInstance (reinterpret_cast<Steinberg::FIDString> (factorytest::componentCid),
                                        Steinberg::Vst::IComponent_iid, &object),
               Steinberg::kResultOk);
    auto* component = static_cast<Steinberg::Vst::IComponent*> (object);
    object = nullptr;
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IAudioProcessor_iid, &object), Steinberg::kResultOk);
    auto* processor = static_cast<Steinberg::Vst::IAudioProcessor*> (object);

    AudioBlock block (2, 64);
    std::fill (block.output (0).begin(), block.output (0).end(), 7.0f);
    EXPECT_EQ (processor->process (block.data (64)), kInvalidArgument);
    EXPECT_EQ (block.output (0), std::vector<float> (64, 7.0f));

    processor->release();
    component->release();
    factory->release();
}
} // namespace brasko::moduletest
