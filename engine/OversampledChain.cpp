#include "engine/OversampledChain.h"

#include "engine/BiquadPair.h"
#include "engine/Glue.h"
#include "engine/Limiter.h"
#include "engine/Loudness.h"
#include "engine/VectorTanh.h"
#include "engine/Warmth.h"

#include <algorithm>

// The chunk is processed in runs of up to runLength samples. Within a run each
// stage passes over all samples before the next stage starts: every state
// still sees its samples in order, so the results are those of running the
// whole chain sample by sample, but the work that does not feed back from one
// sample to the next (the tanh evaluations, the divisions, the filters of the
// two channels side by side) runs in SIMD registers and overlaps freely.
namespace
{
constexpr size_t runLength = 64;

// Stage parameters of every sample of a run; they change from sample to
// sample only while the warmth ramp runs.
struct StageParameterRun
{
    float drive[runLength];
    float mix[runLength];
    float makeup[runLength];
};

// Steps the warmth ramp through a run, recomputing the parameters on the
// chunk's first sample and while the ramp runs, as the per-sample chain does.
void collectWarmthParameters (DspState& dsp, size_t firstIndex, size_t count, StageParameterRun (&runs)[2]) noexcept
{
    for (size_t i = 0; i < count; ++i)
    {
        if (dsp.warmthSmoothed.isSmoothing() || firstIndex + i == 0)
            updateWarmthParameters (dsp, dsp.warmthSmoothed.getNextValue());

        for (int s = 0; s < 2; ++s)
        {
            runs[s].drive[i] = dsp.warmth[s].drive;
            runs[s].mix[i] = dsp.warmth[s].mix;
            runs[s].makeup[i] = dsp.warmth[s].makeup;
        }
    }
}

// One warmth stage over a run of both channels, in place; the same steps as
// processWarmthStage on every sample, left and right.
void runWarmthStage (WarmthStage& stage, const StageParameterRun& parameters, float* left, float* right, size_t count) noexcept
{
    // A stage whose mix is 0 throughout the run (stage 1 up to half heat, both
    // at heat 0) leaves the samples and its state untouched.
    if (std::none_of (parameters.mix, parameters.mix + count, [] (float mix) { return mix > 0.0f; }))
        return;

    // Four tanh arguments per sample: left (v - bias), left (-bias), then the
    // same for the right channel, each with the curve's 0.35 offset added.
    alignas (16) float arguments[4 * runLength];
    alignas (16) float curves[4 * runLength];

    // Envelopes: the only part of the curve evaluation that feeds back.
    float envelopeLeft = stage.envelope[0].value;
    float envelopeRight = stage.envelope[1].value;
    const float attackLeft = stage.envelope[0].attackCoeff, releaseLeft = stage.envelope[0].releaseCoeff;
    const float attackRight = stage.envelope[1].attackCoeff, releaseRight = stage.envelope[1].releaseCoeff;

    for (size_t i = 0; i < count; ++i)
    {
        float* a = arguments + 4 * i;

        if (! (parameters.mix[i] > 0.0f))
        {
            a[0] = a[1] = a[2] = a[3] = 0.0f;
            continue;
        }

        const float drive = parameters.drive[i];
        const float vLeft = left[i] * drive;
        const float vRight = right[i] * drive;
        const float eLeft = std::max (vLeft, 0.0f);
        const float eRight = std::max (vRight, 0.0f);
        envelopeLeft = (envelopeLeft - eLeft) * (eLeft > envelopeLeft ? attackLeft : releaseLeft) + eLeft;
        envelopeRight = (envelopeRight - eRight) * (eRight > envelopeRight ? attackRight : releaseRight) + eRight;
        const float biasLeft = envelopeLeft * 0.25f;
        const float biasRight = envelopeRight * 0.25f;

        a[0] = (vLeft - biasLeft) + 0.35f;
        a[1] = -biasLeft + 0.35f;
        a[2] = (vRight - biasRight) + 0.35f;
        a[3] = -biasRight + 0.35f;
    }

    stage.envelope[0].value = envelopeLeft;
    stage.envelope[1].value = envelopeRight;

    // The vectorised tanh takes multiples of eight values.
    const size_t numArguments = (4 * count + 7) & ~size_t { 7 };
    std::fill (arguments + 4 * count, arguments + numArguments, 0.0f);
    preciseTanhArray (arguments, curves, numArguments);

    // Distortion, band limits and mix, both channels in the lanes of one register.
    BiquadPair highPass (stage.highPass[0], stage.highPass[1]);
    BiquadPair lowPass (stage.lowPass[0], stage.lowPass[1]);
    const __m128 offset = _mm_set1_ps (tubeCurveOffset);
    const __m128 scale = _mm_set1_ps (tubeCurveScale);

    for (size_t i = 0; i < count; ++i)
    {
        if (! (parameters.mix[i] > 0.0f))
            continue;

        // tubeCurve of the four arguments; y = curve (v - bias) - curve (-bias).
        const __m128 curve = _mm_div_ps (_mm_sub_ps (_mm_load_ps (curves + 4 * i), offset), scale);
        const __m128 atSignal = _mm_shuffle_ps (curve, curve, _MM_SHUFFLE (2, 0, 2, 0));
        const __m128 atBias = _mm_shuffle_ps (curve, curve, _MM_SHUFFLE (3, 1, 3, 1));
        const __m128 y = _mm_sub_ps (atSignal, atBias);

        const __m128 x = _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i));
        const __m128 distortion = _mm_sub_ps (_mm_div_ps (y, _mm_set1_ps (parameters.drive[i])), x);
        const __m128 filtered = lowPass.processFloats (highPass.processFloats (distortion));
        const __m128 out = _mm_mul_ps (_mm_add_ps (_mm_mul_ps (filtered, _mm_set1_ps (parameters.mix[i])), x),
                                       _mm_set1_ps (parameters.makeup[i]));

        _mm_store_ss (left + i, out);
        _mm_store_ss (right + i, _mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    highPass.storeState (stage.highPass[0], stage.highPass[1]);
    lowPass.storeState (stage.lowPass[0], stage.lowPass[1]);
}
// The K-weighting of one channel pair, both channels side by side.
struct WeightingPair
{
    BiquadPair shelf, highPass;

    explicit WeightingPair (const KWeightingFilter (&filters)[2]) noexcept
        : shelf (filters[0].shelf, filters[1].shelf),
          highPass (filters[0].highPass, filters[1].highPass)
    {
    }

    void storeState (KWeightingFilter (&filters)[2]) const noexcept
    {
        shelf.storeState (filters[0].shelf, filters[1].shelf);
        highPass.storeState (filters[0].highPass, filters[1].highPass);
    }

    // The weighted pair, each channel widened to double exactly as the
    // energies take it.
    void process (float left, float right, double& weightedLeft, double& weightedRight) noexcept
    {
        const __m128 out = highPass.processFloats (shelf.processFloats (_mm_unpacklo_ps (_mm_set_ss (left), _mm_set_ss (right))));
        weightedLeft = _mm_cvtss_f32 (out);
        weightedRight = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
    }
};

// The glue over a run: the gain of every sample applied to both channels in
// place; returns the run's largest smoothed reduction.
float runGlue (DspState& dsp, GlueAmount& glue, size_t firstIndex, float* left, float* right, size_t count) noexcept
{
    float largestReduction = 0.0f;

    for (size_t i = 0; i < count; ++i)
    {
        if (dsp.glueSmoothed.isSmoothing() || firstIndex + i == 0)
            glue = computeGlueAmount (dsp, dsp.glueSmoothed.getNextValue());

        const float g = processGlue (dsp, glue, left[i], right[i]);
        left[i] *= g;
        right[i] *= g;
        largestReduction = std::max (largestReduction, dsp.glueReductionDb);
    }

    return largestReduction;
}

// Both loudness taps and the energies over a run: the input tap weights the
// run's input as it was before the warmth stages, the output tap the glued
// samples. The final energies after every sample are kept for the matching
// gain. The four independent recursions share one loop, free of calls, so
// that their latencies overlap and their states stay in registers.
void runLoudnessEnergies (DspState& dsp, const float* inputLeft, const float* inputRight,
                          const float* left, const float* right,
                          double* inputEnergies, double* outputEnergies, size_t count) noexcept
{
    WeightingPair inputWeighting (dsp.inputWeighting);
    WeightingPair outputWeighting (dsp.outputWeighting);

    const double c = dsp.energyCoeff;
    double inputFast = dsp.inputEnergyFast, outputFast = dsp.outputEnergyFast;
    double input = dsp.inputEnergy, output = dsp.outputEnergy;

    for (size_t i = 0; i < count; ++i)
    {
        double inLeft, inRight, outLeft, outRight;
        inputWeighting.process (inputLeft[i], inputRight[i], inLeft, inRight);
        outputWeighting.process (left[i], right[i], outLeft, outRight);

        const double inPow = inLeft * inLeft + inRight * inRight;
        const double outPow = outLeft * outLeft + outRight * outRight;

        if (inPow > 1.0e-12 || outPow > 1.0e-12)
        {
            inputFast = (inputFast - inPow) * c + inPow;
            outputFast = (outputFast - outPow) * c + outPow;
            input = (input - inputFast) * c + inputFast;
            output = (output - outputFast) * c + outputFast;
        }

        inputEnergies[i] = input;
        outputEnergies[i] = output;
    }

    dsp.inputEnergyFast = inputFast;
    dsp.outputEnergyFast = outputFast;
    dsp.inputEnergy = input;
    dsp.outputEnergy = output;
    inputWeighting.storeState (dsp.inputWeighting);
    outputWeighting.storeState (dsp.outputWeighting);
}

// The matching gain of every sample of a run, applied in place, followed by
// the limiter and the alignment delay.
void runOutputStage (DspState& dsp, const double* inputEnergies, const double* outputEnergies,
                     float* left, float* right, size_t count) noexcept
{
    // sqrt (input / output) for all samples two at a time; whether a value is
    // used is decided below, sample by sample.
    alignas (16) float ratios[runLength];

    for (size_t i = 0; i < count; i += 2)
    {
        const __m128d ratio = _mm_sqrt_pd (_mm_div_pd (_mm_loadu_pd (inputEnergies + i), _mm_loadu_pd (outputEnergies + i)));
        _mm_storel_pi (reinterpret_cast<__m64*> (ratios + i), _mm_cvtpd_ps (ratio));
    }

    float autoGain = dsp.autoGain;

    for (size_t i = 0; i < count; ++i)
    {
        if (inputEnergies[i] > 1.0e-14 && outputEnergies[i] > 1.0e-14)
            autoGain = ratios[i] < autoGainFloor ? autoGainFloor : std::min (autoGainCeiling, ratios[i]);

        float l = left[i] * autoGain;
        float r = right[i] * autoGain;
        processLimiter (dsp.limiter, l, r);
        processAlignment (dsp, l, r);
        left[i] = l;
        right[i] = r;
    }

    dsp.autoGain = autoGain;
}
} // namespace

float processOversampledChunk (DspState& dsp, float* left, float* right, size_t numSamples) noexcept
{
    GlueAmount glue;
    float largestReduction = 0.0f;

    for (size_t start = 0; start < numSamples; start += runLength)
    {
        const size_t count = std::min (runLength, numSamples - start);
        float* runLeft = left + start;
        float* runRight = right + start;

        StageParameterRun parameters[2];
        collectWarmthParameters (dsp, start, count, parameters);

        // The loudness match weights the input as it was before any saturation.
        float inputLeft[runLength], inputRight[runLength];
        std::copy (runLeft, runLeft + count, inputLeft);
        std::copy (runRight, runRight + count, inputRight);

        runWarmthStage (dsp.warmth[0], parameters[0], runLeft, runRight, count);
        runWarmthStage (dsp.warmth[1], parameters[1], runLeft, runRight, count);

        // One spare entry each, so the pairwise ratio pass may read one past an odd count.
        alignas (16) double inputEnergies[runLength + 1];
        alignas (16) double outputEnergies[runLength + 1];
        largestReduction = std::max (largestReduction, runGlue (dsp, glue, start, runLeft, runRight, count));
        runLoudnessEnergies (dsp, inputLeft, inputRight, runLeft, runRight, inputEnergies, outputEnergies, count);

        inputEnergies[count] = outputEnergies[count] = 1.0;
        runOutputStage (dsp, inputEnergies, outputEnergies, runLeft, runRight, count);
    }

    return largestReduction;
}
