#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A built-in test signal: two bars of an eighth-note bass riff with harmonics,
    a kick on every beat and a light hi-hat on the off-beats, generated the same
    way on every run so renders of it can be compared. */
struct DemoSignal
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int numChannels = 2;

    /** Four seconds of stereo at sampleRate, peaking at -6 dBFS. */
    static juce::AudioBuffer<float> generate();
};
