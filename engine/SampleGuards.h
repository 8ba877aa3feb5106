#pragma once

// Passes over host-rate samples at the edges of the chain: what comes in from
// the host and what goes back to it.

// The largest magnitude a host sample keeps on its way into the chain: +24 dBFS,
// far above any real signal. A sample beyond it can only come from a failure
// upstream (a filter blowing up, uninitialised memory). The bound is set by the
// loudness match: its energies integrate over two cascaded 500 ms stages, so the
// energy of one sample stays in them for seconds, and at high heat the
// saturation makes the input and output taps take that energy differently. One
// sample at +24 dBFS leaves the level within 0.4 dB of the clean signal's 1.5 s
// after it; one at +60 dBFS would leave it up to 7 dB low for six seconds.
// Taken as it is, 1e30 also drives the saturation stages' high-pass filters so
// far that they hold the mix at a DC. A signal that stays beyond the bound is
// clipped at it, ahead of an output stage that would limit it by far more.
constexpr float largestInputSample = 16.0f;

// Replaces every NaN and infinity with 0, so that a broken sample from the host
// reaches the chain as silence. Finite samples are left exactly as they are.
void replaceNonFiniteSamples (float* samples, int numSamples) noexcept;

// What the chain takes from the host: every NaN and infinity becomes 0, as in
// replaceNonFiniteSamples, and a finite sample beyond +-largestInputSample is
// held at it with its sign. Every other sample is left exactly as it is.
void boundInputSamples (float* samples, int numSamples) noexcept;

// Limits every sample to +-ceiling: the final ceiling of the output, which the
// down-sampling filter can overshoot after the oversampled clip. Samples within
// the ceiling are left exactly as they are; a NaN becomes 0. Returns false if
// any sample was NaN or infinite, a sign that the chain's state has failed.
bool clipToCeiling (float* samples, int numSamples, float ceiling) noexcept;
