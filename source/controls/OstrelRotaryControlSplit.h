#pragma once

#include "OstrelValueEditor.h"

/** One half of a knob: two of them side by side form one circle whose left half sets one
    parameter and whose right half sets another. Each half is a complete slider with its own
    drag area, value editor and number. */
class OstrelRotaryControlSplit : public juce::Slider
{
public:
    /** Draws half of the track, value wedge and inner disc of a circle centred on the edge
        where the halves meet; both value wedges grow from the bottom towards twelve o'clock. */
    class OstrelLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float startAngle, float endAngle, juce::Slider&) override;

        juce::Colour trackColour { 0xFFD3D3D3 };
        juce::Colour valueArcColour { 0xFF555555 };
        int ringWidth = 10;
        juce::Font font;
        int decimalPlaces = 1;
        int splitSide = 0; // 0 left half, 1 right half, anything else draws nothing
        double textOffsetX = 0.0;
        double textOffsetY = 0.0;
    };

    OstrelRotaryControlSplit (juce::AudioProcessorValueTreeState& state, const juce::String& id);
    ~OstrelRotaryControlSplit() override;

    /** Font of the number and of the value editor; the height is always 19. */
    void setFont (juce::Font font);

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void resized() override;
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

private:
    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::String parameterId;
    juce::AudioProcessorValueTreeState::SliderAttachment attachment;

public:
    OstrelLookAndFeel lookAndFeel;
    OstrelValueEditor valueEditor;
    bool inverted = false;
};
