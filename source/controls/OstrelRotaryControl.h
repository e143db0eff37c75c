#pragma once

#include "OstrelValueEditor.h"

/** Knob bound to one float parameter by ID: vertical drag, default on double-click or
    alt-click, typed entry after a double-click on the value text in the centre. */
class OstrelRotaryControl : public juce::Slider
{
public:
    /** Draws a flat disc: 270-degree track and value wedges, an inner disc that leaves a ring
        of both, and the value text in the middle. */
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
        bool arcReversed = false;
        bool arcFromCentre = false;
        float valueTextAlpha = 1.0f;
    };

    OstrelRotaryControl (juce::AudioProcessorValueTreeState& state, const juce::String& id);
    ~OstrelRotaryControl() override;

    /** Font of the value text and of the value editor, at the given height. */
    void setFont (juce::Font font, int height);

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
