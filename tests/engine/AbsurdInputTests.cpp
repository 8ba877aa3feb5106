// Absurd finite input through the processor: one huge sample, and an
// upstream blow-up that reaches infinity, against a clean twin render.

#include "ChainTestSupport.h"
#include "tests/AbsurdInput.h"

#include <gtest/gtest.h>

namespace
{
using chaintest::Stereo;
namespace ai = absurd_input;

constexpr int blockSize = 512;

// The output lined up with the input: the reported latency's worth of
// silence is fed after the programme and dropped from the start.
Stereo render (double rate, float heat, const Stereo& input)
{
    KelvaneProcessor processor;
    chaintest::setHeat (processor, heat);
    chaintest::prepare (processor, rate, blockSize);
    const auto latency = (size_t) processor.getLatencySamples();

    Stereo padded (input.size() + latency);
    std::copy (input.left.begin(), input.left.end(), padded.left.begin());
    std::copy (input.right.begin(), input.right.end(), padded.right.begin());
    const auto output = chaintest::run (processor, padded, blockSize);

    Stereo aligned (input.size());
    std::copy (output.left.begin() + (long) latency, output.left.end(), aligned.left.begin());
    std::copy (output.right.begin() + (long) latency, output.right.end(), aligned.right.begin());
    return aligned;
}

void expectNoLastingDamage (const Stereo& output, const ai::Judgement& left, const ai::Judgement& right)
{
    ASSERT_TRUE (chaintest::allFinite (output));
    EXPECT_LE (chaintest::peak (output), ai::ceiling);

    for (const auto& j : { left, right })
    {
        EXPECT_LE (j.largestMean, ai::largestMean) << "no DC is held";
        EXPECT_GE (j.smallestCorrelation, ai::smallestCorrelation) << "the waveform is tracked";
        EXPECT_LE (j.largestLevelDifferenceDb, ai::largestLevelDifferenceDb) << "the level is back";
    }
}

class AbsurdInput : public testing::TestWithParam<double>
{
};

// A sample of +24 dBFS up to float's largest, a loud transient the chain lives
// through: 1.5 s later the output tracks the twin, and from then on every
// 50 ms of it is within 0.5 dB of the twin's level. A blow-up that grows to
// 1.6e35 and then sends infinity for 100 ms leaves no DC 0.5 s after the clean
// input returns, and tracks the twin from 1 s on.
TEST_P (AbsurdInput, HugeSamplesAndBlowUpsLeaveNoLastingDamage)
{
    const double rate = GetParam();
    Stereo clean (ai::programmeLength (rate));

    for (size_t i = 0; i < clean.size(); ++i)
        clean.left[i] = clean.right[i] = ai::sineAt (i, rate);

    for (const float heat : ai::heats)
    {
        const auto twin = render (rate, heat, clean);

        for (const auto& huge : ai::hugeSamples)
        {
            SCOPED_TRACE (std::string ("one sample of ") + huge.name + " at heat " + std::to_string (heat));
            auto dirty = clean;
            dirty.left[ai::eventAt (rate)] = huge.value;

            const auto output = render (rate, heat, dirty);
            expectNoLastingDamage (output,
                                   ai::judgeAfterSample (output.left.data(), twin.left.data(), rate),
                                   ai::judgeAfterSample (output.right.data(), twin.right.data(), rate));
        }

        for (const float sign : { 1.0f, -1.0f })
        {
            SCOPED_TRACE ("blow-up of sign " + std::to_string (sign) + " at heat " + std::to_string (heat));
            auto dirty = clean;
            ai::addBlowUp (dirty.left.data(), rate, sign);
            ai::addBlowUp (dirty.right.data(), rate, sign);

            const auto output = render (rate, heat, dirty);
            expectNoLastingDamage (output,
                                   ai::judgeAfterBlowUp (output.left.data(), twin.left.data(), rate),
                                   ai::judgeAfterBlowUp (output.right.data(), twin.right.data(), rate));
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryRateClass, AbsurdInput, testing::ValuesIn (ai::rates),
                          [] (const auto& rate) { return std::to_string ((int) rate.param) + "Hz"; });
} // namespace
