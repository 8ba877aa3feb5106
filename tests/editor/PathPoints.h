#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <vector>

// One element of a path as a test expects it: its kind and its points in order.
struct PathStep
{
    juce::Path::Iterator::PathElementType type;
    std::vector<float> coords;
};

// Walks a path and returns its elements with their coordinates.
inline std::vector<PathStep> pathSteps (const juce::Path& path)
{
    std::vector<PathStep> steps;
    juce::Path::Iterator it (path);

    while (it.next())
    {
        using T = juce::Path::Iterator;
        switch (it.elementType)
        {
            case T::startNewSubPath:
                steps.push_back ({ it.elementType, { it.x1, it.y1 } });
                break;
            case T::lineTo:
                steps.push_back ({ it.elementType, { it.x1, it.y1 } });
                break;
            case T::quadraticTo:
                steps.push_back ({ it.elementType, { it.x1, it.y1, it.x2, it.y2 } });
                break;
            case T::cubicTo:
                steps.push_back ({ it.elementType, { it.x1, it.y1, it.x2, it.y2, it.x3, it.y3 } });
                break;
            case T::closePath:
                steps.push_back ({ it.elementType, {} });
                break;
        }
    }

    return steps;
}

// Compares a path with the expected elements, coordinates to within 1e-4.
inline void expectPathSteps (const juce::Path& path, const std::vector<PathStep>& expected)
{
    const auto actual = pathSteps (path);
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE ("element " + std::to_string (i));
        EXPECT_EQ (actual[i].type, expected[i].type);
        ASSERT_EQ (actual[i].coords.size(), expected[i].coords.size());
        for (size_t j = 0; j < expected[i].coords.size(); ++j)
            EXPECT_NEAR (actual[i].coords[j], expected[i].coords[j], 1e-4f) << "coordinate " << j;
    }
}

// ARGB value of a colour, for readable comparisons with hex literals.
inline juce::uint32 argbOf (juce::Colour c)
{
    return c.getARGB();
}
