#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

// How a stretch of one signal compares with the same stretch of another: the
// measures the bad-sample tests judge a render against its clean twin by.
struct SignalComparison
{
    double largestDifference = 0.0;
    double correlation = 0.0; // Pearson's, 0 when either stretch is constant
    double mean = 0.0;        // of the first signal: a DC it holds
};

inline SignalComparison compareSignals (const float* a, const float* b, size_t length)
{
    SignalComparison c;
    double meanA = 0.0, meanB = 0.0;

    for (size_t i = 0; i < length; ++i)
    {
        c.largestDifference = std::max (c.largestDifference, (double) std::abs (a[i] - b[i]));
        meanA += a[i];
        meanB += b[i];
    }

    meanA /= (double) length;
    meanB /= (double) length;
    double covariance = 0.0, varianceA = 0.0, varianceB = 0.0;

    for (size_t i = 0; i < length; ++i)
    {
        covariance += (a[i] - meanA) * (b[i] - meanB);
        varianceA += (a[i] - meanA) * (a[i] - meanA);
        varianceB += (b[i] - meanB) * (b[i] - meanB);
    }

    c.correlation = varianceA > 0.0 && varianceB > 0.0 ? covariance / std::sqrt (varianceA * varianceB) : 0.0;
    c.mean = meanA;
    return c;
}
