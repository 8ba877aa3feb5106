#include "engine/PreciseTanh.h"
#include "engine/VectorTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using tanhvariants::Variant;

uint32_t toBits (float value)
{
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

float fromBits (uint32_t bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

// Runs the inputs through one variant (padded to whole groups of eight) and
// compares each result bit for bit with the scalar function.
void expectSameAsScalar (PreciseTanhArrayFunction function, std::vector<float> inputs, const char* name)
{
    const auto count = inputs.size();
    inputs.resize ((count + 7) & ~size_t { 7 }, 0.0f);
    std::vector<float> outputs (inputs.size());
    function (inputs.data(), outputs.data(), inputs.size());

    size_t mismatches = 0;

    for (size_t i = 0; i < count; ++i)
    {
        const float expected = preciseTanh (inputs[i]);

        if (std::isnan (expected))
        {
            EXPECT_TRUE (std::isnan (outputs[i])) << name;
            continue;
        }

        if (toBits (outputs[i]) != toBits (expected) && ++mismatches <= 5)
            ADD_FAILURE() << name << ": tanh (" << inputs[i] << ") gave " << outputs[i] << ", expected " << expected;
    }

    EXPECT_EQ (mismatches, 0u) << name;
}

std::vector<float> edgeCases()
{
    std::vector<float> values { 0.0f, -0.0f, 0.125f, std::nextafter (0.125f, 0.0f), std::nextafter (0.125f, 1.0f),
                                20.0f, std::nextafter (20.0f, 0.0f), std::nextafter (20.0f, 30.0f), 30.0f, 1.0e30f,
                                std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                                std::numeric_limits<float>::denorm_min(), 1.0e-20f, 0.35f, 0.5f * std::log (3.0f),
                                std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() };
    const auto count = values.size();

    for (size_t i = 0; i < count; ++i)
        values.push_back (-values[i]);

    return values;
}

// Every variant this CPU can run gives exactly the scalar results: on a sweep
// through the bit patterns of both signs up to 30 (which crosses both branch
// edges and every binade), and on the edges, infinities and NaN.
TEST (VectorTanh, EveryVariantMatchesTheScalarFunction)
{
    std::vector<float> sweep;

    for (uint32_t bits = 0; bits <= toBits (30.0f); bits += 613)
    {
        sweep.push_back (fromBits (bits));
        sweep.push_back (-fromBits (bits));
    }

    const std::pair<Variant, const char*> variants[] { { Variant::baseline, "SSE2" },
                                                       { Variant::avx2, "AVX2" },
                                                       { Variant::avx512, "AVX-512" } };

    for (const auto& [variant, name] : variants)
    {
        if (! tanhvariants::preciseTanhVariantSupported (variant))
            continue;

        expectSameAsScalar (tanhvariants::preciseTanhVariant (variant), sweep, name);
        expectSameAsScalar (tanhvariants::preciseTanhVariant (variant), edgeCases(), name);
    }

    // The chosen variant is one of them and works in place.
    auto values = edgeCases();
    values.resize ((values.size() + 7) & ~size_t { 7 }, 0.0f);
    auto expected = values;
    preciseTanhArray (values.data(), values.data(), values.size());

    for (size_t i = 0; i < values.size(); ++i)
    {
        if (! std::isnan (expected[i]))
            EXPECT_EQ (toBits (values[i]), toBits (preciseTanh (expected[i]))) << expected[i];
    }
}
} // namespace
