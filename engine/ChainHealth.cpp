#include "engine/ChainHealth.h"

#include <cmath>

namespace
{
// x * 0 is 0 for every finite x and NaN for NaN and the infinities, so one sum
// of such products tells whether all of its terms were finite.
struct FiniteCheck
{
    double sum = 0.0;

    void add (double x) noexcept { sum += x * 0.0; }

    void add (const Biquad& section) noexcept
    {
        add (section.s1);
        add (section.s2);
    }

    bool allFinite() const noexcept { return sum == 0.0; }
};
} // namespace

bool chainStateIsFinite (const DspState& dsp) noexcept
{
    FiniteCheck check;

    for (const auto& stage : dsp.warmth)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            check.add (stage.highPass[ch]);
            check.add (stage.lowPass[ch]);
            check.add (stage.envelope[ch].value);
        }
    }

    check.add (dsp.peakHold);
    check.add (dsp.glueReductionDb);

    for (int ch = 0; ch < 2; ++ch)
    {
        check.add (dsp.inputWeighting[ch].shelf);
        check.add (dsp.inputWeighting[ch].highPass);
        check.add (dsp.outputWeighting[ch].shelf);
        check.add (dsp.outputWeighting[ch].highPass);
    }

    check.add (dsp.inputEnergyFast);
    check.add (dsp.outputEnergyFast);
    check.add (dsp.inputEnergy);
    check.add (dsp.outputEnergy);
    check.add (dsp.autoGain);
    check.add (dsp.limiter.minSum);
    check.add (dsp.limiter.gainDb);

    return check.allFinite();
}
