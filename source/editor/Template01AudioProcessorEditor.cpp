#include "Template01AudioProcessorEditor.h"

#include "processor/Template01AudioProcessor.h"

Template01AudioProcessorEditor::Template01AudioProcessorEditor (Template01AudioProcessor& p)
    : juce::GenericAudioProcessorEditor (p)
{
}
