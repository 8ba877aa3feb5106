// Absurd finite input through the built module: one huge sample, and an
// upstream blow-up that reaches infinity, against a clean twin render at the
// same heat. Each case prints its figures.

#include "HostTestSupport.h"
#include "tests/AbsurdInput.h"
#include "tools/hosting/OfflineRender.h"

#include <cstdio>

namespace brasko::host::test
{
namespace
{
namespace ai = absurd_input;

struct ChannelJudgements
{
    ai::Judgement left, right;
};

void expectNoLastingDamage (const juce::AudioBuffer<float>& output, const ChannelJudgements& j, const char* what)
{
    ASSERT_TRUE (allFinite (output));
    const auto n = output.getNumSamples();
    const auto peak = juce::jmax (output.getMagnitude (0, 0, n), output.getMagnitude (1, 0, n));
    EXPECT_LE (peak, ai::ceiling);

    for (const auto& c : { j.left, j.right })
    {
        EXPECT_LE (c.largestMean, ai::largestMean) << "no DC is held";
        EXPECT_GE (c.smallestCorrelation, ai::smallestCorrelation) << "the waveform is tracked";
        EXPECT_LE (c.largestLevelDifferenceDb, ai::largestLevelDifferenceDb) << "the level is back";
    }

    std::printf ("  %-12s correlation %.6f / %.6f, largest 50 ms mean %.4f / %.4f, peak %.6f", what,
                 j.left.smallestCorrelation, j.right.smallestCorrelation, j.left.largestMean, j.right.largestMean,
                 (double) peak);

    if (j.left.levelJudged)
        std::printf (", largest level difference %.3f / %.3f dB", j.left.largestLevelDifferenceDb,
                     j.right.largestLevelDifferenceDb);

    std::printf ("\n");
}

class HostedAbsurdInput : public testing::TestWithParam<double>
{
};
} // namespace

// A sample of +24 dBFS up to float's largest: 1.5 to 2 s later the output
// tracks the twin, and from 1.5 s to 3 s every 50 ms of it is within 0.5 dB
// of the twin's level. A blow-up to 1.6e35 followed by 100 ms of infinity: no
// DC from 0.5 s after the clean input returns, the twin tracked from 1 s on.
TEST_P (HostedAbsurdInput, HugeSamplesAndBlowUpsLeaveNoLastingDamage)
{
    const double rate = GetParam();
    auto hosted = loadBuiltPlugin (rate, 512);
    ASSERT_NE (hosted.instance, nullptr);

    const auto n = static_cast<int> (ai::programmeLength (rate));
    juce::AudioBuffer<float> clean (2, n);

    for (int i = 0; i < n; ++i)
    {
        clean.setSample (0, i, ai::sineAt (static_cast<size_t> (i), rate));
        clean.setSample (1, i, clean.getSample (0, i));
    }

    for (const float heat : ai::heats)
    {
        setParameterFromText (heatParameter (*hosted.instance), juce::String (heat));
        const auto twin = renderOffline (*hosted.instance, clean, rate, 512).output;
        std::printf ("%g Hz, heat %g:\n", rate, (double) heat);

        const auto renderAndJudge = [&] (const juce::AudioBuffer<float>& dirty, auto&& judgeChannel, const std::string& what)
        {
            SCOPED_TRACE (what + " at heat " + std::to_string (heat));
            const auto output = renderOffline (*hosted.instance, dirty, rate, 512).output;
            const ChannelJudgements j { judgeChannel (output.getReadPointer (0), twin.getReadPointer (0), rate),
                                        judgeChannel (output.getReadPointer (1), twin.getReadPointer (1), rate) };
            expectNoLastingDamage (output, j, what.c_str());
        };

        for (const auto& huge : ai::hugeSamples)
        {
            auto dirty = clean;
            dirty.setSample (0, static_cast<int> (ai::eventAt (rate)), huge.value);
            renderAndJudge (dirty, ai::judgeAfterSample, huge.name);
        }

        for (const float sign : { 1.0f, -1.0f })
        {
            auto dirty = clean;
            ai::addBlowUp (dirty.getWritePointer (0), rate, sign);
            ai::addBlowUp (dirty.getWritePointer (1), rate, sign);
            renderAndJudge (dirty, ai::judgeAfterBlowUp, sign > 0 ? "blow-up +" : "blow-up -");
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryRateClass, HostedAbsurdInput, testing::ValuesIn (ai::rates),
                          [] (const auto& rate) { return std::to_string (static_cast<int> (rate.param)) + "Hz"; });
} // namespace brasko::host::test
