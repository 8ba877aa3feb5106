#include "engine/PreciseTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
float fromBits (uint32_t bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

// Every result is the float nearest to the exact tanh (taken from the double
// tanh): a sweep through the bit patterns of both signs up to 30, dense enough
// to cross both branch edges and every binade.
TEST (PreciseTanh, NearestFloatAcrossTheRange)
{
    const uint32_t limit = 0x41f00000u; // 30.0f

    for (uint32_t bits = 1; bits <= limit; bits += 61)
    {
        for (const uint32_t sign : { 0u, 0x80000000u })
        {
            const float x = fromBits (bits | sign);
            ASSERT_EQ (preciseTanh (x), static_cast<float> (std::tanh (static_cast<double> (x)))) << x;
        }
    }

    const float edges[] { 0.125f, std::nextafter (0.125f, 0.0f), 20.0f, std::nextafter (20.0f, 30.0f), 0.35f, -0.35f };

    for (const auto x : edges)
        EXPECT_EQ (preciseTanh (x), static_cast<float> (std::tanh (static_cast<double> (x)))) << x;
}

TEST (PreciseTanh, SpecialValues)
{
    EXPECT_EQ (preciseTanh (0.0f), 0.0f);
    EXPECT_TRUE (std::signbit (preciseTanh (-0.0f)));
    EXPECT_EQ (preciseTanh (1.0e30f), 1.0f);
    EXPECT_EQ (preciseTanh (-std::numeric_limits<float>::infinity()), -1.0f);
    EXPECT_TRUE (std::isnan (preciseTanh (std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ (preciseTanh (1.0e-30f), 1.0e-30f);
}
} // namespace
