#pragma once

#include "processor/Template01AudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A processor and an editor opened on it the way a host opens one. */
struct EditorFixture
{
    void setParameter (const juce::String& id, float value)
    {
        auto* parameter = processor.parameterManager.valueTreeState.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    juce::AudioProcessorEditor& open()
    {
        editor.reset(); // the processor hands out its open editor again otherwise
        editor.reset (processor.createEditorIfNeeded());
        return *editor;
    }

    juce::Component& panel() { return *editor->getChildComponent (0); }

    juce::var storedScale() { return processor.parameterManager.valueTreeState.state.getProperty ("scale_fac_id"); }

    void storeScale (double scale)
    {
        processor.parameterManager.valueTreeState.state.setProperty ("scale_fac_id", scale, nullptr);
    }

    Template01AudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
