#pragma once

// Helpers of prepareToPlay. The rate, order and latency plan are pure, free of
// any processor state so they can be checked on their own; the clearing of the
// chain's running state is shared with block processing, which restarts a
// chain that has failed.

#include <juce_dsp/juce_dsp.h>

#include <memory>

// The host rates the chain is planned for. A rate outside them (negative, 0,
// infinite, absurdly high) is planned as the nearest of the two bounds, and a
// rate that is not a number as 48 kHz, so every value a host can pass prepares
// a well-defined chain; rates within the bounds are used as they are.
constexpr double minimumSampleRate = 8000.0;
constexpr double maximumSampleRate = 768000.0;
constexpr double fallbackSampleRate = 48000.0;
double supportedSampleRate (double sampleRate) noexcept;

// Number of 2x oversampling stages for a host rate: 3 below 60 kHz, 2 below
// 120 kHz, 1 otherwise.
int chooseOversamplingOrder (double sampleRate) noexcept;

// The largest look-ahead, in oversampled samples, that the limiter's 1024-entry
// rings hold: the queue must tell W + 1 entries from empty.
constexpr int maximumLookaheadWindow = 1022;

// Whole-sample latency of the chain and the pieces it is made of.
struct LatencyPlan
{
    int baseLatency = 0;      // the oversampler's latency rounded up to whole host samples
    int alignDelay = 0;       // oversampled samples that pad the oversampler's fraction
    int lookaheadSamples = 0; // the limiter's look-ahead in host samples
    int window = 0;           // the limiter's look-ahead in oversampled samples
    int latencySamples = 0;   // what the processor reports to the host
};

// Works out the latency for a host rate, an order and the oversampler's
// reported latency (host samples). The look-ahead is 1 ms of the supported rate
// rounded up to whole host samples, capped so that its oversampled window fits
// the limiter's rings.
LatencyPlan planLatency (double sampleRate, int oversamplingOrder, float oversamplerLatency) noexcept;

// The chain's oversampler for two channels and 2^oversamplingOrder times the
// host rate: half-band equiripple FIR stages at their best quality, with the
// fractional latency left to the alignment ring. Not yet sized for processing.
std::unique_ptr<juce::dsp::Oversampling<float>> makeOversampler (int oversamplingOrder);

// The latency prepareToPlay reports for a host rate, worked out without
// preparing anything: the rate is planned as prepareToPlay plans it, and the
// oversampler's latency is read from one made with the same settings. A host
// that asks for the latency after setting up a rate, before activating the
// plug-in, is given this. Allocates (the oversampler's filter designs); not for
// the audio thread.
int latencyForHostRate (double sampleRate);

// Largest delay the bypass path can apply, in host samples: above the largest
// latency the chain reports (560 samples, from 511 kHz up).
constexpr int maximumBypassDelay = 1024;

struct DspState;

// Clears every running state of the chain to what preparation leaves: filter
// states, envelopes, the compressor's detector and reduction, the loudness
// energies and gain, the limiter's and alignment rings, and the oversampler's
// buffers. Coefficients, latency, ramps and the meter stay. Allocates nothing.
void clearChainState (DspState& dsp) noexcept;
