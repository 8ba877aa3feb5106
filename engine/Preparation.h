#pragma once

// Pure helpers of prepareToPlay: the oversampling order for a host rate and the
// latency plan that follows from the oversampler's reported latency. Kept free
// of any processor state so they can be checked on their own.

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
// reported latency (host samples). The look-ahead is 1 ms rounded up to whole
// host samples, capped so that its oversampled window fits the limiter's rings.
LatencyPlan planLatency (double sampleRate, int oversamplingOrder, float oversamplerLatency) noexcept;

// Largest delay the bypass path can apply, in host samples.
constexpr int maximumBypassDelay = 256;

struct DspState;

// Clears every running state of the chain to what preparation leaves: filter
// states, envelopes, the compressor's detector and reduction, the loudness
// energies and gain, the limiter's and alignment rings, and the oversampler's
// buffers. Coefficients, latency, ramps and the meter stay. Allocates nothing.
void clearChainState (DspState& dsp) noexcept;
