#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class Template01AudioProcessor;

/** The plug-in window. */
class Template01AudioProcessorEditor : public juce::GenericAudioProcessorEditor
{
public:
    explicit Template01AudioProcessorEditor (Template01AudioProcessor&);
};
