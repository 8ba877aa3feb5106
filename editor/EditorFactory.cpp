/*
 * Gives the processor its editor, a new KelvaneEditor bound to it.
 */
#include "editor/KelvaneEditor.h"

juce::AudioProcessorEditor* KelvaneProcessor::createEditor()
{
    return new KelvaneEditor (*this);
}
