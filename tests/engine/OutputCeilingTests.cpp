// The output's ceiling: the down-sampling filter overshoots the oversampled
// clip, so the host-rate samples are held to it once more.

#include "ChainTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class OutputCeiling : public testing::TestWithParam<double>
{
};

// Full-scale and +24 dB noise, DC and square waves, at no and at full heat:
// no output sample leaves +-ceiling, and the loud ones reach it.
TEST_P (OutputCeiling, NoSampleLeavesTheCeiling)
{
    const double rate = GetParam();
    const auto n = (size_t) (rate / 2);

    struct Signal { const char* name; chaintest::Stereo samples; };
    const Signal signals[] {
        { "noise at 0 dBFS", chaintest::noise (n, 1.0f, 1) },
        { "noise at +24 dB", chaintest::noise (n, 15.85f, 2) },
        { "DC at 0 dBFS", chaintest::constant (n, 1.0f) },
        { "DC at -12 dBFS", chaintest::constant (n, -0.25f) },
        { "1 kHz square at -6 dBFS", chaintest::square (n, rate, 1000.0, 0.5f) },
        { "1 kHz square at +12 dB", chaintest::square (n, rate, 1000.0, 3.98f) },
        { "50 Hz square at 0 dBFS", chaintest::square (n, rate, 50.0, 1.0f) },
    };

    float loudest = 0.0f;

    for (const auto& signal : signals)
    {
        for (const float heat : { 0.0f, 100.0f })
        {
            KelvaneProcessor processor;
            chaintest::setHeat (processor, heat);
            chaintest::prepare (processor, rate, 512);
            const float ceiling = processor.dsp.limiter.ceiling;
            const auto output = chaintest::run (processor, signal.samples, 512);
            const float peak = chaintest::peak (output);
            EXPECT_LE (peak, ceiling) << signal.name << " at heat " << heat;
            loudest = std::max (loudest, peak);
        }
    }

    EXPECT_EQ (loudest, 0.96605086f);
}

// One rate for each oversampling order: 8x, 4x, 2x.
INSTANTIATE_TEST_SUITE_P (EachOversamplingOrder, OutputCeiling, testing::Values (48000.0, 96000.0, 192000.0));
} // namespace
