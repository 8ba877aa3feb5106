#pragma once

// Passes over host-rate samples at the edges of the chain: what comes in from
// the host and what goes back to it.

// The largest magnitude a host sample keeps on its way into the chain: +60 dBFS,
// far above any real signal and far below what the chain's recursions can
// overflow on. A sample beyond it can only come from a failure upstream (a
// filter blowing up, uninitialised memory); taken as it is, 1e30 drives the
// saturation stages' high-pass filters and the loudness energies so far that
// they hold the mix at a DC or near silence for seconds.
constexpr float largestInputSample = 1000.0f;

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
