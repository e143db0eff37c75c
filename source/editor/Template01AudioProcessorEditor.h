#pragma once

#include "GravelinEditorComponent.h"
#include "OstrelResizeCorner.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Template01AudioProcessor;

/** The plug-in window: the main panel laid out at its base size and drawn enlarged
    by one uniform factor between 1x and 3x. The factor is kept in the processor's
    state tree, so it is saved with the plug-in and restored by the next editor. */
class Template01AudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit Template01AudioProcessorEditor (Template01AudioProcessor&);
    ~Template01AudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    float storedScale() const;

    const juce::Identifier scaleFactorId { "scale_fac_id" };
    const int baseWidth = 420;
    const int baseHeight = 436;
    Template01AudioProcessor& audioProcessor;
    GravelinEditorComponent mainPanel;
    OstrelResizeCorner resizeCorner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Template01AudioProcessorEditor)
};
