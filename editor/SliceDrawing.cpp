/*
 * Draws one toast slice whose look follows the processor's heat: a crust outline, a crumb with a
 * radial gradient, speckles and, at high heat, burnt spots. Every colour derives from a
 * piecewise-linear ramp of six stops in makeSliceColours. Mark positions come from a Random seeded
 * afresh by makeSliceMarks on every call, so the same seed always gives the same pattern. The
 * crumb gradient is first offered to fillPathWithGradient on the given target, and the Graphics
 * context fills it only when there is no target or that call returns false.
 */
#include "editor/SliceDrawing.h"

#include "editor/Animation.h"
#include "editor/KelvaneEditor.h"

namespace
{
struct RampStop
{
    float position;
    juce::uint32 argb;
};

constexpr RampStop sliceRamp[] = {
    { 0.0f, 0xfff6e7c8 },  { 0.3f, 0xffeec58c }, { 0.55f, 0xffd8954d },
    { 0.75f, 0xffa65e28 }, { 0.9f, 0xff603618 }, { 1.0f, 0xff2c1c14 },
};

// Six stops, counted from the array itself.
constexpr int numRampStops = (int)(sizeof (sliceRamp) / sizeof (sliceRamp[0]));

// Fills one mark's rectangle from the next four draws: the first gives its
// height, the second its width, the third its y and the fourth its x.
juce::Rectangle<float> nextMark (juce::Random& random, float x, float xSpan, float y, float ySpan, float minWidth,
                                 float widthSpan, float minHeight, float heightSpan)
{
    // The order of the four draws is part of the pattern; swapping them moves every mark for the
    // same seed.
    const auto r1 = random.nextFloat();
    const auto r2 = random.nextFloat();
    const auto r3 = random.nextFloat();
    const auto r4 = random.nextFloat();
    // Each mark lies between x and x + xSpan, y and y + ySpan, with size between the minimum and
    // minimum plus span.
    return { x + xSpan * r4, y + ySpan * r3, minWidth + widthSpan * r2, minHeight + heightSpan * r1 };
}
} // namespace

juce::Path makeSlicePath (float x, float y, float w, float h)
{
    juce::Path p;
    // Starts at the bottom-left, rises to 30 % of the height, then two cubic lobes meet at 10 % of
    // the height in the middle before the right side runs back down.
    p.startNewSubPath (x, y + h);
    p.lineTo (x, y + 0.3f * h);
    p.cubicTo (x - 0.06f * w, y + 0.02f * h, x + 0.4f * w, y - 0.06f * h, x + 0.5f * w, y + 0.1f * h);
    p.cubicTo (x + 0.6f * w, y - 0.06f * h, x + 1.06f * w, y + 0.02f * h, x + w, y + 0.3f * h);
    p.lineTo (x + w, y + h);
    p.closeSubPath();
    return p;
}

juce::Colour sliceColour (float x)
{
    // The first segment whose upper stop is not below x; a value on a stop
    // belongs to the segment that ends there.
    for (int i = 1; i < numRampStops; ++i)
    {
        const auto& lower = sliceRamp[i - 1];
        const auto& upper = sliceRamp[i];

        // For x 0.65 the stops 0.3 and 0.55 are passed, so 0.55..0.75 is chosen with proportion
        // 0.1/0.2 = 0.5, midway between the third and fourth colours; interpolatedWith clamps its
        // proportion, so x below 0 gives the first colour.
        if (x <= upper.position)
            return juce::Colour (lower.argb)
                .interpolatedWith (juce::Colour (upper.argb), (x - lower.position) / (upper.position - lower.position));
    }

    // Reached only when x lies above 1.0, or is NaN, since every comparison then fails.
    return juce::Colour (sliceRamp[numRampStops - 1].argb);
}

SliceColours makeSliceColours (float h)
{
    SliceColours c;
    c.base = sliceColour (h);
    // The crust blends a fixed colour toward a darkened ramp colour 0.25 further along, weighted
    // by h: at h 0.5 the ramp is read at 0.75 and the two colours mix half and half.
    c.crust = juce::Colour (0xffc0813f).interpolatedWith (sliceColour (std::min (h + 0.25f, 1.0f)).darker (0.4f), h);
    c.crumbCentre = c.base.brighter (0.08f);
    // The rim darkens with heat, by 0.18 at h 0 up to 0.38 at h 1.
    c.crumbRim = c.base.darker (0.18f + 0.2f * h);
    c.speckle = c.base.darker (0.35f).withAlpha (0.35f);
    // The argument is 0 at h 0.82 and 1 at h 1.0.
    c.burnt = smoothStep ((h - 0.82f) / 0.18f);
    c.burntSpot = juce::Colour (0xff120a07).withAlpha (0.75f * c.burnt);
    return c;
}

SliceMarks makeSliceMarks (float left, float top, int seed)
{
    SliceMarks marks;
    juce::Random random ((juce::int64)seed);

    // The sixteen speckles take the first 64 draws and the six spots the next 24.
    for (auto& speckle : marks.speckles)
        speckle = nextMark (random, left + 10.0f, 44.0f, top + 16.0f, 58.0f, 1.6f, 1.8f, 1.2f, 1.0f);

    for (auto& spot : marks.burntSpots)
        spot = nextMark (random, left + 8.0f, 40.0f, top + 10.0f, 54.0f, 6.0f, 9.0f, 4.0f, 6.0f);

    return marks;
}

void KelvaneEditor::drawSlice (juce::Graphics& g, float centreX, float top, int seed,
                               const GradientFillTarget* crumbTarget) const
{
    const auto h = processorRef.getHeatNormalised();
    const auto colours = makeSliceColours (h);
    // The slice is 64 units wide, centred on centreX.
    const auto left = centreX - 32.0f;

    g.setColour (colours.crust);
    g.fillPath (makeSlicePath (left, top, 64.0f, 84.0f));

    // The crumb is inset 5 units at the sides and top and 3 at the bottom (5 + 76 = 81 of 84).
    const auto crumb = makeSlicePath (left + 5.0f, top + 5.0f, 54.0f, 76.0f);
    // Radial: from crumbCentre at (centreX, top + 40) to crumbRim 36 units out.
    const juce::ColourGradient crumbGradient (colours.crumbCentre, centreX, top + 40.0f, colours.crumbRim,
                                              centreX + 36.0f, top + 40.0f, true);

    if (crumbTarget == nullptr || !fillPathWithGradient (*crumbTarget, crumb, crumbGradient))
    {
        g.setGradientFill (crumbGradient);
        g.fillPath (crumb);
    }

    // A fresh generator per call keeps the pattern fixed from one repaint to the next.
    const auto marks = makeSliceMarks (left, top, seed);

    // Speckles are drawn at every heat.
    g.setColour (colours.speckle);
    for (const auto& speckle : marks.speckles)
        g.fillEllipse (speckle);

    // Below 82 % heat burnt is 0, so the spots are skipped.
    if (colours.burnt > 0.0f)
    {
        g.setColour (colours.burntSpot);
        for (const auto& spot : marks.burntSpots)
            g.fillEllipse (spot);
    }
}
