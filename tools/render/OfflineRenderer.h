#pragma once

#include "ParameterSetting.h"
#include "ProgressBar.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** Drives a processor through a whole file the way a host renders offline:
    layout, preparation, state, automation, then the audio callback block by block. */
class OfflineRenderer
{
public:
    OfflineRenderer (juce::AudioProcessor& processor, int numChannels, double sampleRate, int blockSize);

    /** Negotiates a matching mono or stereo layout, prepares, restores the state blob
        (if not empty), applies the settings, lets them settle and prepares again, so
        the render starts from the settled state and the reported latency is theirs. */
    juce::Result prepare (const juce::MemoryBlock& state, const std::vector<ParameterSetting>& settings);

    /** The latency the processor reports after prepare(). */
    int getLatencySamples() const;

    /** The largest magnitude written by render(). */
    float getPeak() const;

    /** Processes length samples of the source and writes length samples. With latency
        compensation the reported latency is cut from the start and made up for by
        flushing the tail with silence, so the output lines up with the input. */
    bool render (juce::PositionableAudioSource& source, juce::int64 length, bool compensateLatency,
                 juce::AudioFormatWriter& writer, ProgressBar& progress);

private:
    /** Runs silence through the processor, as a host does while a loaded plug-in
        idles, until every parameter glide has arrived: the slowest, the position
        delay's with its 250 ms time constant, has e^-32 of its way left after 8 s.
        Without it every render would start with the glides from the plug-in's
        construction values, and the position delay would not yet match the latency. */
    void settle();
    void prepareToPlay();

    static constexpr double settleSeconds = 8.0;

    juce::AudioProcessor& processor;
    const int numChannels;
    const double sampleRate;
    const int blockSize;
    float peak = 0.0f;
};
