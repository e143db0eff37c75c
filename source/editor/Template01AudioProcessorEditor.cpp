#include "Template01AudioProcessorEditor.h"

#include "processor/Template01AudioProcessor.h"

Template01AudioProcessorEditor::Template01AudioProcessorEditor (Template01AudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      mainPanel (p),
      resizeCorner (this, getConstrainer())
{
    addAndMakeVisible (mainPanel);
    addAndMakeVisible (resizeCorner);

    const auto scale = storedScale();
    setResizable (true, false);
    setSize ((int) ((float) baseWidth * scale), (int) ((float) baseHeight * scale));

    auto& limits = *getConstrainer();
    limits.setMaximumSize (baseWidth * 3, baseHeight * 3);
    limits.setMinimumSize (baseWidth, baseHeight);
    limits.setFixedAspectRatio ((double) ((float) baseWidth / (float) baseHeight));
}

Template01AudioProcessorEditor::~Template01AudioProcessorEditor() = default;

// A state from elsewhere may hold any number here: outside 1..3 it would open a
// window the constrainer never allows, and a non-number gives the base size.
float Template01AudioProcessorEditor::storedScale() const
{
    const auto stored = (double) audioProcessor.parameterManager.valueTreeState.state
                                     .getProperty (scaleFactorId, 1.0);
    return std::isfinite (stored) ? (float) juce::jlimit (1.0, 3.0, stored) : 1.0f;
}

void Template01AudioProcessorEditor::paint (juce::Graphics&)
{
}

void Template01AudioProcessorEditor::resized()
{
    mainPanel.setBounds (0, 0, baseWidth, baseHeight);

    const auto cornerSize = (float) getWidth() * 0.025f;
    resizeCorner.setBounds ((int) ((float) getWidth() - cornerSize),
                            (int) ((float) getHeight() - cornerSize),
                            (int) cornerSize,
                            (int) cornerSize);

    const auto scale = juce::jlimit (1.0f, 3.0f, (float) getHeight() / (float) baseHeight);

    if (auto& state = audioProcessor.parameterManager.valueTreeState.state; state.isValid())
        state.setProperty (scaleFactorId, (double) scale, nullptr);

    mainPanel.setTransform (juce::AffineTransform::scale (scale));
}
