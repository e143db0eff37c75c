#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** One --set assignment resolved against the processor's own parameter objects,
    so names, ranges and value texts always come from the plug-in itself. */
struct ParameterSetting
{
    juce::RangedAudioParameter* parameter = nullptr;
    float value = 0.0f;   // in the parameter's own units

    /** Reads "ID=VALUE" (ID or name in any case; VALUE one of the parameter's value
        texts, matched exactly, or a number within its range). */
    static juce::Result resolve (juce::AudioProcessor& processor, const juce::String& assignment, ParameterSetting& result);

    /** Sets the value as host automation does: normalised, through the parameter. */
    void apply() const;

    /** One tab-separated line per parameter: ID, name, range, default, unit. */
    static juce::String describeAll (juce::AudioProcessor& processor);
};
