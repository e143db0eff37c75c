#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

/** The reference renders' files: 32-bit float WAV at the reference rate. An
    unreadable file reads as an empty buffer. */
juce::AudioBuffer<float> readReferenceWav (const juce::File&);
bool writeReferenceWav (const juce::File&, const juce::AudioBuffer<float>&);
