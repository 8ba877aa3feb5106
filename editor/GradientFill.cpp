#include "editor/GradientFill.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define BRASKO_GRADIENT_FILL_SSE2 1
#endif

// GCC and Clang can compile functions for AVX2 alone and pick them at run time
// on processors that have it; everywhere else the SSE2 code runs.
#if BRASKO_GRADIENT_FILL_SSE2 && (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define BRASKO_GRADIENT_FILL_AVX2 1
#define BRASKO_AVX2_FUNCTION __attribute__ ((target ("avx2")))
#endif

// Every step below repeats what JUCE's software renderer (juce_RenderingHelpers.h
// in juce_graphics) does for Graphics::fillPath with a gradient fill, with the
// same types, so that each intermediate value is rounded the same way: the edge
// table of the path cut down by the clip, the gradient's lookup table, each
// pixel's index into it, and the blend.

namespace
{
// The whole pixels of `path` under the target's transform that its clip lets
// through, with their coverage: the edge table the renderer fills.
std::optional<juce::EdgeTable> makeFillArea (const GradientFillTarget& target, const juce::Path& path,
                                             const juce::Path* clipPath)
{
    // The renderer gives each edge table the clip's bounds, and clamps edges to
    // them; rows and columns away from the path stay empty. A table over the
    // path's own pixels, with one to spare on each side so that no edge is
    // clamped that the renderer leaves alone, holds the same coverage in fewer
    // rows: the renderer's big tables cost more in memory traffic than a fill.
    const auto pathPixels = path.getBoundsTransformed (target.transform).getSmallestIntegerContainer();
    auto clip = target.clip;
    clip.clipTo (pathPixels.expanded (1));

    if (clip.isEmpty())
        return {};

    // Reducing a rectangle clip to a path turns it into an edge table.
    std::optional<juce::EdgeTable> clipTable;
    auto clipBounds = clip.getBounds();

    if (clipPath != nullptr)
    {
        clipTable.emplace (clip);
        clipTable->clipToEdgeTable (juce::EdgeTable (clipTable->getMaximumBounds(), *clipPath, target.transform));

        if (clipTable->isEmpty())
            return {};

        clipBounds = clipTable->getMaximumBounds();
    }

    if (!pathPixels.intersects (clipBounds))
        return {};

    std::optional<juce::EdgeTable> area;
    area.emplace (clipBounds, path, target.transform);

    if (clipTable.has_value())
    {
        area->clipToEdgeTable (*clipTable);
    }
    else
    {
        juce::RectangleList<int> outside (area->getMaximumBounds());

        if (outside.subtract (clip))
            for (const auto& r : outside)
                area->excludeRectangle (r);
    }

    return area;
}

// A radial gradient's table index for each pixel of a row, computed through
// the inverse of the gradient's transform (JUCE's TransformedRadial).
struct RadialIndices
{
    RadialIndices (const juce::ColourGradient& gradient, const juce::AffineTransform& transform, int lastIndex)
        : inverse (transform.inverted())
        , numEntries (lastIndex)
        , gx1 (gradient.point1.x)
        , gy1 (gradient.point1.y)
        , tM00 (inverse.mat00)
        , tM10 (inverse.mat10)
    {
        const auto diff = gradient.point1 - gradient.point2;
        maxDist = diff.x * diff.x + diff.y * diff.y;
        invScale = numEntries / std::sqrt (maxDist);
    }

    void setY (int y) noexcept
    {
        const auto floatY = (float)y;
        lineYM01 = inverse.mat01 * floatY + inverse.mat02 - gx1;
        lineYM11 = inverse.mat11 * floatY + inverse.mat12 - gy1;
    }

    int indexAt (int px) const noexcept
    {
        double x = px;
        const auto y = tM10 * x + lineYM11;
        x = tM00 * x + lineYM01;
        x *= x;
        x += y * y;

        if (x >= maxDist)
            return numEntries;

        return juce::jmin (numEntries, juce::roundToInt (std::sqrt (x) * invScale));
    }

    // The indices of pixels px .. px + 3, two per double-precision instruction.
    // An index past the end (a product that rounds above numEntries) is cut to
    // numEntries before the rounding instead of after, which gives the same;
    // adding 1.5 * 2^52 rounds to the nearest integer, ties to even, exactly as
    // roundToInt does.
    void fourIndicesAt (int px, int* indices) const noexcept
    {
#if BRASKO_GRADIENT_FILL_SSE2
        const auto pair = [this] (__m128d xs)
        {
            const auto y = _mm_add_pd (_mm_mul_pd (_mm_set1_pd (tM10), xs), _mm_set1_pd (lineYM11));
            const auto x = _mm_add_pd (_mm_mul_pd (_mm_set1_pd (tM00), xs), _mm_set1_pd (lineYM01));
            const auto d = _mm_add_pd (_mm_mul_pd (x, x), _mm_mul_pd (y, y));
            const auto last = _mm_set1_pd ((double)numEntries);
            const auto outside = _mm_cmpge_pd (d, _mm_set1_pd (maxDist));
            auto v = _mm_min_pd (_mm_mul_pd (_mm_sqrt_pd (d), _mm_set1_pd (invScale)), last);
            v = _mm_or_pd (_mm_and_pd (outside, last), _mm_andnot_pd (outside, v));
            const auto rounded = _mm_castpd_si128 (_mm_add_pd (v, _mm_set1_pd (6755399441055744.0)));
            return _mm_shuffle_epi32 (rounded, _MM_SHUFFLE (2, 0, 2, 0));
        };

        const auto x = (double)px;
        const auto low = pair (_mm_set_pd (x + 1.0, x));
        const auto high = pair (_mm_set_pd (x + 3.0, x + 2.0));
        _mm_storeu_si128 ((__m128i*)indices, _mm_unpacklo_epi64 (low, high));
#else
        for (int i = 0; i < 4; ++i)
            indices[i] = indexAt (px + i);
#endif
    }

    // A radial gradient's colour changes along a row.
    std::optional<juce::PixelARGB> rowColour (const juce::PixelARGB*) const noexcept { return {}; }

    const juce::AffineTransform inverse;
    const int numEntries;
    const double gx1, gy1, tM00, tM10;
    double maxDist = 0.0, invScale = 0.0, lineYM01 = 0.0, lineYM11 = 0.0;
};

// A linear gradient's table index for each pixel of a row, in fixed point with
// 12 fractional bits (JUCE's Linear). A vertical gradient has one per row.
struct LinearIndices
{
    LinearIndices (const juce::ColourGradient& gradient, const juce::AffineTransform& transform, int lastIndex)
        : numEntries (lastIndex)
    {
        auto p1 = gradient.point1;
        auto p2 = gradient.point2;

        if (!transform.isIdentity())
        {
            auto p3 = juce::Line<float> (p2, p1).getPointAlongLine (0.0f, 100.0f);
            p1.applyTransform (transform);
            p2.applyTransform (transform);
            p3.applyTransform (transform);
            p2 = juce::Line<float> (p2, p3).findNearestPointTo (p1);
        }

        vertical = std::abs (p1.x - p2.x) < 0.001f;
        horizontal = std::abs (p1.y - p2.y) < 0.001f;
        const auto fullScale = (double)((std::int64_t)numEntries << numScaleBits);

        if (vertical)
        {
            scale = juce::roundToInt (fullScale / (double)(p2.y - p1.y));
            start = juce::roundToInt (p1.y * (float)scale);
        }
        else if (horizontal)
        {
            scale = juce::roundToInt (fullScale / (double)(p2.x - p1.x));
            start = juce::roundToInt (p1.x * (float)scale);
        }
        else
        {
            grad = (p2.getY() - p1.y) / (double)(p1.x - p2.x);
            yTerm = p1.getY() - p1.x / grad;
            scale = juce::roundToInt (fullScale / (yTerm * grad - (p2.y * grad - p2.x)));
            grad *= scale;
        }
    }

    void setY (int y) noexcept
    {
        if (vertical)
            rowIndex = juce::jlimit (0, numEntries, (y * scale - start) >> numScaleBits);
        else if (!horizontal)
            start = juce::roundToInt ((y - yTerm) * grad);
    }

    int indexAt (int x) const noexcept
    {
        return vertical ? rowIndex : juce::jlimit (0, numEntries, (x * scale - start) >> numScaleBits);
    }

    void fourIndicesAt (int px, int* indices) const noexcept
    {
        for (int i = 0; i < 4; ++i)
            indices[i] = indexAt (px + i);
    }

    // A vertical gradient's colour for the whole row, if that colour is opaque.
    std::optional<juce::PixelARGB> rowColour (const juce::PixelARGB* table) const noexcept
    {
        if (vertical && table[rowIndex].getAlpha() == 0xff)
            return table[rowIndex];

        return {};
    }

    static constexpr int numScaleBits = 12;
    const int numEntries;
    int start = 0, scale = 0, rowIndex = 0;
    double grad = 0.0, yTerm = 0.0;
    bool vertical = false, horizontal = false;
};

#if BRASKO_GRADIENT_FILL_SSE2
// PixelARGB::blend on four pixels at once, one 16-bit lane per channel: each
// channel becomes source + (destination * (256 - source alpha)) >> 8, capped at
// 255. With a coverage level below 255 every source channel is first scaled
// to (level * channel) >> 8, as PixelARGB::blend (source, level) does.
inline void blendFour (juce::PixelARGB* dest, __m128i source, int level) noexcept
{
    const auto zero = _mm_setzero_si128();
    const auto d = _mm_loadu_si128 ((const __m128i*)dest);

    const auto blendTwo = [level] (__m128i s, __m128i dd)
    {
        if (level < 0xff)
            s = _mm_srli_epi16 (_mm_mullo_epi16 (s, _mm_set1_epi16 ((short)level)), 8);

        // Alpha is the top byte of each pixel, lane 3 of its four.
        auto alpha = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (s, _MM_SHUFFLE (3, 3, 3, 3)), _MM_SHUFFLE (3, 3, 3, 3));
        alpha = _mm_sub_epi16 (_mm_set1_epi16 (256), alpha);
        return _mm_add_epi16 (s, _mm_srli_epi16 (_mm_mullo_epi16 (dd, alpha), 8));
    };

    const auto low = blendTwo (_mm_unpacklo_epi8 (source, zero), _mm_unpacklo_epi8 (d, zero));
    const auto high = blendTwo (_mm_unpackhi_epi8 (source, zero), _mm_unpackhi_epi8 (d, zero));
    _mm_storeu_si128 ((__m128i*)dest, _mm_packus_epi16 (low, high));
}
#endif

#if BRASKO_GRADIENT_FILL_AVX2
// The same arithmetic as RadialIndices::fourIndicesAt and blendFour, on eight
// pixels per instruction. Only AVX2 is asked for, not FMA: every product is
// rounded before its sum, as in the code above.
std::atomic<bool> avx2Allowed { true };

bool useAvx2() noexcept
{
    static const bool hasAvx2 = __builtin_cpu_supports ("avx2") != 0;
    return hasAvx2 && avx2Allowed.load (std::memory_order_relaxed);
}

BRASKO_AVX2_FUNCTION inline __m128i fourRadialIndicesAvx2 (const RadialIndices& r, double px) noexcept
{
    const auto xs = _mm256_add_pd (_mm256_set1_pd (px), _mm256_setr_pd (0.0, 1.0, 2.0, 3.0));
    const auto y = _mm256_add_pd (_mm256_mul_pd (_mm256_set1_pd (r.tM10), xs), _mm256_set1_pd (r.lineYM11));
    const auto x = _mm256_add_pd (_mm256_mul_pd (_mm256_set1_pd (r.tM00), xs), _mm256_set1_pd (r.lineYM01));
    const auto d = _mm256_add_pd (_mm256_mul_pd (x, x), _mm256_mul_pd (y, y));
    const auto last = _mm256_set1_pd ((double)r.numEntries);
    const auto outside = _mm256_cmp_pd (d, _mm256_set1_pd (r.maxDist), _CMP_GE_OQ);
    auto v = _mm256_min_pd (_mm256_mul_pd (_mm256_sqrt_pd (d), _mm256_set1_pd (r.invScale)), last);
    v = _mm256_blendv_pd (v, last, outside);
    const auto rounded = _mm256_castpd_si256 (_mm256_add_pd (v, _mm256_set1_pd (6755399441055744.0)));
    const auto lowHalves = _mm256_permutevar8x32_epi32 (rounded, _mm256_setr_epi32 (0, 2, 4, 6, 0, 2, 4, 6));
    return _mm256_castsi256_si128 (lowHalves);
}

BRASKO_AVX2_FUNCTION inline __m256i blendHalfAvx2 (__m256i s, __m256i d, int level) noexcept
{
    if (level < 0xff)
        s = _mm256_srli_epi16 (_mm256_mullo_epi16 (s, _mm256_set1_epi16 ((short)level)), 8);

    auto alpha = _mm256_shufflehi_epi16 (_mm256_shufflelo_epi16 (s, _MM_SHUFFLE (3, 3, 3, 3)), _MM_SHUFFLE (3, 3, 3, 3));
    alpha = _mm256_sub_epi16 (_mm256_set1_epi16 (256), alpha);
    return _mm256_add_epi16 (s, _mm256_srli_epi16 (_mm256_mullo_epi16 (d, alpha), 8));
}

// Blends a radial gradient over pixels x .. end - 1 of a row, eight at a time,
// and returns where it stopped: fewer than eight pixels before end.
BRASKO_AVX2_FUNCTION int blendRadialRunAvx2 (juce::PixelARGB* line, const juce::PixelARGB* table,
                                             const RadialIndices& r, int x, int end, int level) noexcept
{
    const auto zero = _mm256_setzero_si256();
    // The table's entries are 32-bit pixels; the gather reads them as ints.
    const auto tableAddress = reinterpret_cast<std::uintptr_t> (table);
    const auto* entries = reinterpret_cast<const int*> (tableAddress);

    for (; x + 8 <= end; x += 8)
    {
        const auto indices =
            _mm256_set_m128i (fourRadialIndicesAvx2 (r, (double)x + 4.0), fourRadialIndicesAvx2 (r, (double)x));
        const auto source = _mm256_i32gather_epi32 (entries, indices, 4);
        auto* dest = (__m256i*)(line + x);
        const auto d = _mm256_loadu_si256 (dest);
        const auto low = blendHalfAvx2 (_mm256_unpacklo_epi8 (source, zero), _mm256_unpacklo_epi8 (d, zero), level);
        const auto high = blendHalfAvx2 (_mm256_unpackhi_epi8 (source, zero), _mm256_unpackhi_epi8 (d, zero), level);
        _mm256_storeu_si256 (dest, _mm256_packus_epi16 (low, high));
    }

    return x;
}
#endif

// The edge table's callback: blends the gradient's colours into one row at a
// time, the partly covered pixels with their coverage (JUCE's Gradient filler).
// With a colour it then blends that solid colour over the same pixels with the
// same coverage, as the renderer's SolidColour filler does when the same path
// is filled once more: each pixel depends on its own earlier value only, so
// doing both fills run by run gives what doing them one after the other gives.
template <typename Indices, bool thenColour> struct GradientFiller
{
    GradientFiller (const juce::Image::BitmapData& destData, const juce::PixelARGB* lookupTable,
                    const Indices& gradientIndices, juce::PixelARGB colourAfter)
        : dest (destData)
        , table (lookupTable)
        , indices (gradientIndices)
        , colour (colourAfter)
    {
    }

    void setEdgeTableYPos (int y) noexcept
    {
        line = (juce::PixelARGB*)dest.getLinePointer (y);
        indices.setY (y);
    }

    void handleEdgeTablePixel (int x, int alphaLevel) noexcept
    {
        line[x].blend (table[indices.indexAt (x)], (juce::uint32)alphaLevel);

        if constexpr (thenColour)
            line[x].blend (colour, (juce::uint32)alphaLevel);
    }

    void handleEdgeTablePixelFull (int x) noexcept
    {
        line[x].blend (table[indices.indexAt (x)]);

        if constexpr (thenColour)
            line[x].blend (colour);
    }

    // EdgeTable::iterate hands runs of full coverage over here too, with a level of 255.
    void handleEdgeTableLine (int x, int width, int alphaLevel) noexcept
    {
        if (alphaLevel >= 0xff)
        {
            handleEdgeTableLineFull (x, width);
            return;
        }

        blendRun (x, width, alphaLevel);

        if constexpr (thenColour)
        {
            auto p = colour;
            p.multiplyAlpha (alphaLevel);
            colourRun (x, width, p);
        }
    }

    void handleEdgeTableLineFull (int x, int width) noexcept
    {
        if constexpr (thenColour)
        {
            // Where the gradient's colour is the same along the row and opaque,
            // the first blend leaves that colour and the second one a colour of
            // its own: the same for every pixel of the run.
            if (const auto rowColour = indices.rowColour (table); rowColour.has_value())
            {
                auto p = *rowColour;

                if (colour.getAlpha() >= 0xff)
                    p = colour;
                else
                    p.blend (colour);

                std::fill (line + x, line + x + width, p);
                return;
            }

            blendRun (x, width, 0xff);
            colourRun (x, width, colour);
        }
        else
        {
            blendRun (x, width, 0xff);
        }
    }

private:
    // A run of pixels sharing one coverage level; 255 is full coverage.
    void blendRun (int x, int width, int level) noexcept
    {
        const auto end = x + width;

#if BRASKO_GRADIENT_FILL_AVX2
        if constexpr (std::is_same_v<Indices, RadialIndices>)
            if (width >= 8 && useAvx2())
                x = blendRadialRunAvx2 (line, table, indices, x, end, level);
#endif

#if BRASKO_GRADIENT_FILL_SSE2
        for (; x + 4 <= end; x += 4)
        {
            int i[4];
            indices.fourIndicesAt (x, i);
            const auto colourAt = [this] (int index) { return (int)table[index].getNativeARGB(); };
            blendFour (line + x, _mm_set_epi32 (colourAt (i[3]), colourAt (i[2]), colourAt (i[1]), colourAt (i[0])),
                       level);
        }
#endif

        for (; x < end; ++x)
        {
            if (level < 0xff)
                line[x].blend (table[indices.indexAt (x)], (juce::uint32)level);
            else
                line[x].blend (table[indices.indexAt (x)]);
        }
    }

    // The solid colour over a run, already scaled by the run's coverage: an
    // opaque colour replaces the pixels, any other is blended.
    void colourRun (int x, int width, juce::PixelARGB p) noexcept
    {
        if (p.getAlpha() >= 0xff)
            std::fill (line + x, line + x + width, p);
        else
            for (int i = x; i < x + width; ++i)
                line[i].blend (p);
    }

    const juce::Image::BitmapData& dest;
    const juce::PixelARGB* table;
    Indices indices;
    const juce::PixelARGB colour;
    juce::PixelARGB* line = nullptr;
};

template <bool thenColour, typename Indices>
void fillArea (const juce::EdgeTable& area, const juce::Image::BitmapData& dest, const juce::PixelARGB* table,
               const Indices& indices, juce::PixelARGB colour)
{
    GradientFiller<Indices, thenColour> filler (dest, table, indices, colour);
    area.iterate (filler);
}

// What both public functions share: the checks, the fill area and the table.
template <bool thenColour>
bool fillGradientArea (const GradientFillTarget& target, const juce::Path& path, const juce::ColourGradient& gradient,
                       const juce::Path* clipPath, juce::PixelARGB colour)
{
    // The context keeps a transform that only translates as a whole-pixel
    // offset where it can, and then fills gradients in another way, so only a
    // transform that scales or turns is taken as given.
    const auto& image = target.image;
    if (!image.isValid() || target.transform.isOnlyTranslation() ||
        image.getPixelData()->createType()->getTypeID() != juce::SoftwareImageType().getTypeID())
        return false;

    const juce::Image::BitmapData dest (image, juce::Image::BitmapData::readWrite);

    if (dest.pixelFormat != juce::Image::ARGB || (size_t)dest.pixelStride != sizeof (juce::PixelARGB))
        return false;

    const auto area = makeFillArea (target, path, clipPath);

    if (!area.has_value())
        return true;

    // The renderer samples the gradient at pixel centres; the table's last
    // entry colours everything beyond the gradient's end.
    const auto gradientTransform = target.transform.translated (-0.5f, -0.5f);
    juce::HeapBlock<juce::PixelARGB> lookupTable;
    const auto lastIndex = gradient.createLookupTable (gradientTransform, lookupTable) - 1;

    if (gradient.isRadial)
        fillArea<thenColour> (*area, dest, lookupTable, RadialIndices (gradient, gradientTransform, lastIndex), colour);
    else
        fillArea<thenColour> (*area, dest, lookupTable, LinearIndices (gradient, gradientTransform, lastIndex), colour);

    return true;
}
} // namespace

void allowGradientFillAvx2 ([[maybe_unused]] bool allowed)
{
#if BRASKO_GRADIENT_FILL_AVX2
    avx2Allowed.store (allowed, std::memory_order_relaxed);
#endif
}

bool fillPathWithGradient (const GradientFillTarget& target, const juce::Path& path,
                           const juce::ColourGradient& gradient, const juce::Path* clipPath)
{
    return fillGradientArea<false> (target, path, gradient, clipPath, {});
}

bool fillPathWithGradientThenColour (const GradientFillTarget& target, const juce::Path& path,
                                     const juce::ColourGradient& gradient, juce::Colour colour)
{
    return fillGradientArea<true> (target, path, gradient, nullptr, colour.getPixelARGB());
}
