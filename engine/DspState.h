#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>

// Everything the signal chain keeps between samples and blocks.
struct DspState
{
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    std::atomic<float> meterReductionDb { 0.0f };
    int latencySamples = 0;
};
