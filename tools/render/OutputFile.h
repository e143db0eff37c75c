#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** The rendered file. It is written to a temporary file beside the target and
    moved into place only when complete, so a failed run leaves no partial file
    and an existing one untouched. WAV by default, FLAC for a .flac target. */
class OutputFile
{
public:
    explicit OutputFile (const juce::File& target);

    /** Checks the target and the sample format before anything is rendered. */
    static juce::Result check (const juce::File& target, int requestedBits);

    juce::Result open (double sampleRate, int numChannels, int requestedBits);

    juce::AudioFormatWriter& getWriter() const;

    /** Finishes the file and moves it onto the target. */
    juce::Result commit();

    /** The sample format written, e.g. "32-bit float WAV". */
    juce::String getDescription() const;

    bool isFloat() const;

private:
    static bool isFlac (const juce::File& file);
    static int bitsFor (const juce::File& file, int requestedBits);

    const juce::File target;
    juce::TemporaryFile temporary;
    std::unique_ptr<juce::AudioFormat> format;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    int bits = 0;
};
