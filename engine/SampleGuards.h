#pragma once

// Passes over host-rate samples at the edges of the chain: what comes in from
// the host and what goes back to it.

// Replaces every NaN and infinity with 0, so that a broken sample from the host
// reaches the chain as silence. Finite samples are left exactly as they are.
void replaceNonFiniteSamples (float* samples, int numSamples) noexcept;

// Limits every sample to +-ceiling: the final ceiling of the output, which the
// down-sampling filter can overshoot after the oversampled clip. Samples within
// the ceiling are left exactly as they are; a NaN becomes 0. Returns false if
// any sample was NaN or infinite, a sign that the chain's state has failed.
bool clipToCeiling (float* samples, int numSamples, float ceiling) noexcept;
