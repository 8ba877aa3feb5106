#pragma once

// Absurd but finite input from the host, shared by the processor tests and the
// tests through the built module: one huge sample, and an upstream plug-in
// that blows up (a feedback that grows for a few milliseconds, then reaches
// infinity). Each is played on the left channel of a -12 dBFS 997 Hz sine and
// judged against a clean twin render of the sine at the same heat: the
// waveform, any DC, and after one sample the level.

#include "tests/SignalComparison.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

namespace absurd_input
{
// Every host rate class: 8x (44.1, 48 kHz), 4x (96 kHz), 2x (192, 384 kHz).
constexpr double rates[] { 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 };
constexpr float heats[] { 0.0f, 50.0f, 100.0f };

struct HugeSample
{
    const char* name;
    float value;
};

// From +24 dBFS, beyond any real signal, to float's largest.
const HugeSample hugeSamples[] {
    { "16", 16.0f }, { "50", 50.0f }, { "1000", 1000.0f }, { "1e15", 1.0e15f }, { "1e20", 1.0e20f },
    { "1e30", 1.0e30f }, { "-1e30", -1.0e30f }, { "1e37", 1.0e37f }, { "-1e37", -1.0e37f }, { "3.4e38", 3.4e38f },
};

constexpr float sineLevel = 0.25f;
constexpr double sineFrequency = 997.0;
constexpr double eventAtSeconds = 0.25;

// The blow-up: sign * 1.5^k added to the sine for k = 0..199 (up to 1.6e35),
// then sign * infinity for 100 ms, then the clean sine again.
constexpr int blowUpGrowthSamples = 200;
constexpr double blowUpInfinitySeconds = 0.1;

// After one huge sample the output must track the twin 1.5 to 2 s later, and
// its level must follow the twin's from 1.5 s on: the loudness match holds a
// sample's energy for seconds, long after the waveform is back. After the
// blow-up, hold no DC from 0.5 s after the clean input returns and track the
// twin from 1 s on, up to 2 s.
constexpr double sampleJudgedFromSeconds = 1.5;
constexpr double blowUpMeansFromSeconds = 0.5;
constexpr double blowUpTrackedFromSeconds = 1.0;
constexpr double judgedUntilSeconds = 2.0;
constexpr double levelJudgedUntilSeconds = 3.0;

constexpr double largestMean = 0.01;
constexpr double smallestCorrelation = 0.99;
constexpr double largestLevelDifferenceDb = 0.5;
constexpr float ceiling = 0.96605086f;

inline size_t samplesIn (double seconds, double rate) { return (size_t) std::lround (seconds * rate); }

inline size_t eventAt (double rate) { return samplesIn (eventAtSeconds, rate); }

inline size_t cleanReturnsAt (double rate)
{
    return eventAt (rate) + (size_t) blowUpGrowthSamples + samplesIn (blowUpInfinitySeconds, rate);
}

// One length for every render: the longest judged stretch and a tenth of a
// second more, so that nothing judged feels the programme's end through the
// look-ahead and the linear-phase resampling filters.
inline size_t programmeLength (double rate)
{
    return std::max (cleanReturnsAt (rate) + samplesIn (judgedUntilSeconds, rate),
                     eventAt (rate) + samplesIn (levelJudgedUntilSeconds, rate))
         + samplesIn (0.1, rate);
}

inline float sineAt (size_t i, double rate)
{
    return sineLevel * (float) std::sin (2.0 * 3.14159265358979323846 * sineFrequency * (double) i / rate);
}

// Writes the blow-up into a channel that holds the clean sine.
inline void addBlowUp (float* channel, double rate, float sign)
{
    const auto start = eventAt (rate);

    for (int k = 0; k < blowUpGrowthSamples; ++k)
        channel[start + (size_t) k] += sign * (float) std::pow (1.5, k);

    for (size_t i = start + blowUpGrowthSamples; i < cleanReturnsAt (rate); ++i)
        channel[i] = sign * std::numeric_limits<float>::infinity();
}

// How one channel of a render compares with the twin's: the largest mean of
// any 50 ms piece (a DC held), the smallest correlation of any piece of the
// given length (the waveform tracked), and, after one sample, the largest
// difference in dB between the RMS levels of the two in any 50 ms piece.
struct Judgement
{
    double largestMean = 0.0;
    double smallestCorrelation = 1.0;
    double largestLevelDifferenceDb = 0.0;
    bool levelJudged = false;
};

// RMS level of a stretch in dB; -infinity for silence.
inline double levelDb (const float* x, size_t length)
{
    double energy = 0.0;

    for (size_t i = 0; i < length; ++i)
        energy += (double) x[i] * (double) x[i];

    return 10.0 * std::log10 (energy / (double) length);
}

// The largest level difference of any 50 ms piece between from and to.
inline double largestLevelDifferenceDbBetween (const float* output, const float* twin, double rate, size_t from, size_t to)
{
    const auto piece = samplesIn (0.05, rate);
    double largest = 0.0;

    for (size_t start = from; start + piece <= to; start += piece)
    {
        const auto difference = std::abs (levelDb (output + start, piece) - levelDb (twin + start, piece));
        largest = std::isnan (difference) ? std::numeric_limits<double>::infinity() : std::max (largest, difference);
    }

    return largest;
}

inline Judgement judge (const float* output, const float* twin, double rate,
                        size_t meansFrom, size_t correlationFrom, size_t to, double pieceSeconds)
{
    Judgement j;
    const auto meanPiece = samplesIn (0.05, rate);

    for (size_t start = meansFrom; start + meanPiece <= to; start += meanPiece)
        j.largestMean = std::max (j.largestMean, std::abs (compareSignals (output + start, twin + start, meanPiece).mean));

    const auto piece = samplesIn (pieceSeconds, rate);

    for (size_t start = correlationFrom; start + piece <= to; start += piece)
        j.smallestCorrelation = std::min (j.smallestCorrelation, compareSignals (output + start, twin + start, piece).correlation);

    return j;
}

// After one huge sample: 1.5 to 2 s after it, the means and the correlation as
// one piece; 1.5 to 3 s after it, the level.
inline Judgement judgeAfterSample (const float* output, const float* twin, double rate)
{
    const auto from = eventAt (rate) + samplesIn (sampleJudgedFromSeconds, rate);
    const auto to = eventAt (rate) + samplesIn (judgedUntilSeconds, rate);
    auto j = judge (output, twin, rate, from, from, to, judgedUntilSeconds - sampleJudgedFromSeconds);
    j.largestLevelDifferenceDb = largestLevelDifferenceDbBetween (output, twin, rate, from,
                                                                 eventAt (rate) + samplesIn (levelJudgedUntilSeconds, rate));
    j.levelJudged = true;
    return j;
}

// After the blow-up: the means from 0.5 s after the clean input returns, the
// correlation in 100 ms pieces from 1 s on, up to 2 s.
inline Judgement judgeAfterBlowUp (const float* output, const float* twin, double rate)
{
    const auto back = cleanReturnsAt (rate);
    return judge (output, twin, rate, back + samplesIn (blowUpMeansFromSeconds, rate),
                  back + samplesIn (blowUpTrackedFromSeconds, rate), back + samplesIn (judgedUntilSeconds, rate), 0.1);
}
} // namespace absurd_input
