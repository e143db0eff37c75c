#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's bottom-right drag handle, drawn by the look-and-feel's standard corner resizer. */
class OstrelResizeCorner : public juce::ResizableCornerComponent
{
public:
    using juce::ResizableCornerComponent::ResizableCornerComponent;

    void paint (juce::Graphics&) override;
};
