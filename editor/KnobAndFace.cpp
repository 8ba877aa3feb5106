/*
 * Turns the heat into the knob's geometry and the face's expression, all in design units. Free
 * functions compute angles, tick states, the mood, the eye style and the mouth and sweat-drop
 * paths. The editor's drawKnob and drawFace then paint them. drawKnob reads the drag control's
 * parameter value. drawFace reads the processor's normalised heat together with animTime and
 * blinkLeft, so the pupils and the drops move with the animation clock.
 */
#include "editor/KnobAndFace.h"

#include "editor/Animation.h"
#include "editor/KelvaneEditor.h"
#include "editor/Palette.h"

#include <cmath>

namespace
{
constexpr float knobSweep = 4.712389f;  // 270 degrees
constexpr float knobStart = 2.3561945f; // 135 degrees left of straight up
constexpr float knobCentreX = 160.0f;
constexpr float knobCentreY = 212.0f;
} // namespace

float knobAngle (float v)
{
    // v = 0 gives -2.356 (-135°), 0.5 gives 0 and 1 gives +2.356.
    return v * knobSweep - knobStart;
}

juce::Point<float> knobPoint (float a, float r)
{
    // Image y grows downward, so the cosine is subtracted: a = 0 points straight up, and r = 29
    // gives (160, 183).
    return { knobCentreX + r * std::sin (a), knobCentreY - r * std::cos (a) };
}

bool isKnobTickLit (float v, int i)
{
    // The margin absorbs float rounding, so v = 0.299 still lights tick 3 (0.299 + 0.001 >= 0.3).
    return v + 0.001f >= (float)i / 10.0f;
}

FaceMood makeFaceMood (float h)
{
    FaceMood mood;
    mood.heat = h;
    // The argument is 0 at 70 % heat and 1 at 100 %.
    mood.worry = smoothStep ((h - 0.7f) / 0.3f);
    mood.veryHot = hotAmount (h) > 0.5f;
    return mood;
}

EyeStyle chooseEyeStyle (const FaceMood& mood, float blinkLeft)
{
    if (mood.veryHot)
        return EyeStyle::wide;

    return blinkLeft > 0.0f ? EyeStyle::closed : EyeStyle::open;
}

bool isMouthWavy (float worry)
{
    // Written as a negation, so a NaN worry also picks the grimace.
    return !(worry < 0.5f);
}

juce::Path makeMouthPath (float worry)
{
    juce::Path p;

    if (!isMouthWavy (worry))
    {
        p.startNewSubPath (147.0f, 168.0f);
        // The control point rises as worry grows: worry 0 puts it at y 178, worry 0.4 at 174.
        p.quadraticTo (160.0f, 168.0f + 10.0f * (1.0f - worry), 173.0f, 168.0f);
        return p;
    }

    p.startNewSubPath (146.0f, 171.0f);
    // Four arcs, each 7 units wide, run from x 146 to 174 at y 171, with their controls
    // alternating above (166) and below (176).
    for (int i = 1; i <= 4; ++i)
    {
        const auto controlX = 146.0f + 7.0f * ((float)i - 0.5f);
        const auto controlY = (i % 2 == 1) ? 168.0f - 2.0f : 168.0f + 8.0f;
        p.quadraticTo (controlX, controlY, 146.0f + 7.0f * (float)i, 171.0f);
    }
    return p;
}

juce::Path makeSweatDropPath (float a)
{
    juce::Path p;
    p.startNewSubPath (106.0f, a - 7.0f);
    p.quadraticTo (111.0f, a, 106.0f, a + 3.0f);
    p.quadraticTo (101.0f, a, 106.0f, a - 7.0f);
    return p;
}

int sweatDropCount (const FaceMood& mood)
{
    if (!(mood.worry > 0.0f))
        return 0;

    return mood.veryHot ? 2 : 1;
}

namespace
{
const juce::Colour tickLitColour{ 0xffe8590c };
const juce::Colour tickUnlitColour{ 0xff59626d };
const juce::Colour sweatColour{ 0xff8fd3ff };

juce::PathStrokeType faceStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

void KelvaneEditor::drawKnob (juce::Graphics& g) const
{
    const auto v = dragZone.param.getValue();

    for (int i = 0; i < 11; ++i)
    {
        // Uses the same angle as knobAngle (i / 10), spreading eleven ticks over the 270° sweep;
        // ticks 0, 5 and 10 are larger.
        const auto centre = knobPoint ((float)i * knobSweep / 10.0f - knobStart, 29.0f);
        const auto radius = (i % 5 == 0) ? 2.4f : 1.8f;
        g.setColour (isKnobTickLit (v, i) ? tickLitColour : tickUnlitColour);
        g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    }

    g.setColour (juce::Colours::black.withAlpha (0.2f));
    // A shadow 2 units below the 44-unit body centred on (160, 212); the inner 32-unit disc's
    // gradient spans its top (196) to its bottom (228).
    g.fillEllipse (138.0f, 192.0f, 44.0f, 44.0f);
    g.setColour (juce::Colour (0xff2b2228));
    g.fillEllipse (138.0f, 190.0f, 44.0f, 44.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a5158), 160.0f, 196.0f, juce::Colour (0xff3a3238),
                                             160.0f, 228.0f, false));
    g.fillEllipse (144.0f, 196.0f, 32.0f, 32.0f);

    const auto e = knobAngle (v);
    g.setColour (creamColour);
    g.drawLine (juce::Line<float> (knobPoint (e, 5.0f), knobPoint (e, 17.0f)), 3.0f);
}

void KelvaneEditor::drawFace (juce::Graphics& g) const
{
    const auto mood = makeFaceMood (processorRef.getHeatNormalised());
    const auto t = animTime;
    const auto eyes = chooseEyeStyle (mood, blinkLeft);

    // The cheek alpha runs from 0.15 at no heat to 0.75 at full heat.
    g.setColour (blushColour.withAlpha (0.15f + 0.6f * mood.heat));
    g.fillEllipse (96.0f, 162.0f, 20.0f, 10.0f);
    g.fillEllipse (204.0f, 162.0f, 20.0f, 10.0f);

    g.setColour (inkColour);

    for (const float side : { -1.0f, 1.0f })
    {
        const auto w = 160.0f + 28.0f * side;

        switch (eyes)
        {
            case EyeStyle::wide:
                g.setColour (juce::Colours::white);
                g.fillEllipse (w - 9.0f, 140.0f, 18.0f, 20.0f);
                g.setColour (inkColour);
                g.drawEllipse (w - 9.0f, 140.0f, 18.0f, 20.0f, 2.0f);
                // The pupil jitters by up to 1.2 units; the side term gives the two eyes different
                // phases.
                g.fillEllipse (w - 2.5f + 1.2f * std::sin (31.0f * t + side), 147.5f, 5.0f, 5.0f);
                break;

            case EyeStyle::closed:
                g.fillRoundedRectangle (w - 7.0f, 148.5f, 14.0f, 3.0f, 1.5f);
                break;

            case EyeStyle::open:
                g.fillEllipse (w - 6.5f, 142.5f, 13.0f, 15.0f);
                g.setColour (juce::Colours::white);
                g.fillEllipse (w - 3.0f, 145.0f, 4.5f, 4.5f);
                g.setColour (inkColour);
                break;
        }

        if (mood.worry > 0.0f)
        {
            juce::Path brow;
            // For the left eye (w 132) the inner end at x 141 rises and the outer end at x 126
            // drops as worry grows; side mirrors this for the right eye.
            brow.startNewSubPath (w - 9.0f * side, 137.0f - 3.0f * mood.worry);
            brow.lineTo (w + 6.0f * side, 137.0f + 2.0f * mood.worry);
            g.setColour (inkColour.withAlpha (mood.worry));
            g.strokePath (brow, faceStroke (2.5f));
            g.setColour (inkColour);
        }
    }

    g.setColour (inkColour);
    g.strokePath (makeMouthPath (mood.worry), faceStroke (3.0f));

    const auto drops = sweatDropCount (mood);
    if (drops == 0)
        return;

    // p1 repeats every 1/0.6 ≈ 1.67 s, sliding the drop from a = 136 to 156 while it fades to 40 %
    // of its alpha.
    const auto p1 = std::fmod (0.6f * t, 1.0f);
    const auto drop = makeSweatDropPath (136.0f + 20.0f * p1);
    g.setColour (sweatColour.withAlpha ((1.0f - 0.6f * p1) * mood.worry));
    g.fillPath (drop);

    if (drops == 2)
    {
        const auto p2 = std::fmod (0.8f * t + 0.5f, 1.0f);
        g.setColour (sweatColour.withAlpha (1.0f - 0.6f * p2));
        // Shifting by 106 moves the second drop to x 212. The y shift turns its a from 136 + 20 p1
        // into 132 + 20 p2, so it runs on its own phase.
        g.fillPath (drop, juce::AffineTransform::translation (106.0f, (p2 - p1) * 20.0f - 4.0f));
    }
}
