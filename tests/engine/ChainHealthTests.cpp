#include "ChainTestSupport.h"

#include "engine/ChainHealth.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
using chaintest::prepare;
using chaintest::run;
using chaintest::setHeat;
using chaintest::Stereo;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Every value that carries the chain from one sample to the next through a
// recursion is watched: a NaN or infinity in any one of them is seen.
TEST (ChainHealth, EveryRecursionIsWatched)
{
    using Spoil = std::function<void (DspState&)>;
    const std::pair<const char*, Spoil> spoils[] {
        { "stage 0 high-pass s1", [] (DspState& d) { d.warmth[0].highPass[0].s1 = inf; } },
        { "stage 1 high-pass s2", [] (DspState& d) { d.warmth[1].highPass[1].s2 = nan; } },
        { "stage 0 low-pass s2", [] (DspState& d) { d.warmth[0].lowPass[1].s2 = -inf; } },
        { "stage 1 low-pass s1", [] (DspState& d) { d.warmth[1].lowPass[0].s1 = nan; } },
        { "stage 1 envelope", [] (DspState& d) { d.warmth[1].envelope[1].value = nan; } },
        { "stage 0 envelope", [] (DspState& d) { d.warmth[0].envelope[0].value = (float) inf; } },
        { "held peak", [] (DspState& d) { d.peakHold = (float) inf; } },
        { "glue reduction", [] (DspState& d) { d.glueReductionDb = nan; } },
        { "input shelf", [] (DspState& d) { d.inputWeighting[1].shelf.s2 = nan; } },
        { "input high-pass", [] (DspState& d) { d.inputWeighting[0].highPass.s1 = -inf; } },
        { "output shelf", [] (DspState& d) { d.outputWeighting[0].shelf.s1 = nan; } },
        { "output high-pass", [] (DspState& d) { d.outputWeighting[1].highPass.s2 = inf; } },
        { "fast input energy", [] (DspState& d) { d.inputEnergyFast = inf; } },
        { "fast output energy", [] (DspState& d) { d.outputEnergyFast = nan; } },
        { "input energy", [] (DspState& d) { d.inputEnergy = nan; } },
        { "output energy", [] (DspState& d) { d.outputEnergy = inf; } },
        { "matching gain", [] (DspState& d) { d.autoGain = nan; } },
        { "limiter sum", [] (DspState& d) { d.limiter.minSum = nan; } },
        { "limiter gain", [] (DspState& d) { d.limiter.gainDb = (float) -inf; } },
    };

    KelvaneProcessor processor;
    setHeat (processor, 100.0f);
    prepare (processor, 48000.0, 512);
    EXPECT_TRUE (chainStateIsFinite (processor.dsp));

    // A state driven hard is still a healthy one.
    run (processor, chaintest::noise (20000, 8.0f), 512);
    ASSERT_TRUE (chainStateIsFinite (processor.dsp));

    for (const auto& [name, spoil] : spoils)
    {
        KelvaneProcessor spoiled;
        setHeat (spoiled, 100.0f);
        prepare (spoiled, 48000.0, 512);
        spoil (spoiled.dsp);
        EXPECT_FALSE (chainStateIsFinite (spoiled.dsp)) << name;
    }
}

// A recursion that holds a NaN or infinity (no bounded input is known to
// leave one; the state is spoiled here by hand before a chunk runs): the chunk
// comes out silent, and from the next chunk on the chain runs exactly as a
// freshly prepared one fed the same audio.
TEST (ChainHealth, AFailedChainRestartsAsFreshlyPrepared)
{
    using Spoil = std::function<void (DspState&)>;
    struct Case { const char* name; Spoil spoil; float heat; double rate; };
    const Case cases[] {
        { "stage 0 high-pass", [] (DspState& d) { d.warmth[0].highPass[1].s1 = inf; }, 100.0f, 48000.0 },
        { "input energy", [] (DspState& d) { d.inputEnergy = nan; }, 0.0f, 96000.0 },
        { "limiter gain", [] (DspState& d) { d.limiter.gainDb = (float) -inf; }, 50.0f, 44100.0 },
    };
    constexpr int block = 512;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " at heat " + juce::String (c.heat));
        const auto before = chaintest::noise (3 * block, 0.5f, 11);
        const auto after = chaintest::noise (20 * block, 0.5f, 12);
        const auto spoiling = chaintest::noise (block, 0.5f, 13);

        KelvaneProcessor processor;
        setHeat (processor, c.heat);
        prepare (processor, c.rate, block);
        run (processor, before, block);
        c.spoil (processor.dsp);
        const auto spoiled = run (processor, spoiling, block);
        const auto resumed = run (processor, after, block);

        EXPECT_EQ (chaintest::peak (spoiled), 0.0f);
        EXPECT_TRUE (chainStateIsFinite (processor.dsp));

        KelvaneProcessor fresh;
        setHeat (fresh, c.heat);
        prepare (fresh, c.rate, block);
        const auto expected = run (fresh, after, block);

        EXPECT_EQ (resumed.left, expected.left);
        EXPECT_EQ (resumed.right, expected.right);
        EXPECT_GT (chaintest::peak (resumed), 0.1f);
    }
}
} // namespace
