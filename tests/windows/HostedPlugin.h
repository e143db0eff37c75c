#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in under test, loaded through JUCE's VST3 hosting the way a Windows
    host loads it: from the DLL inside the bundle, on the message thread. */
namespace HostedPlugin
{
    /** The inner DLL, .../Gravelin.vst3/Contents/x86_64-win/Gravelin.vst3 (JUCE's
        Windows VST3 hosting does not resolve the bundle folder). */
    void setFile (const juce::File& dll);
    juce::File getFile();

    /** What a host's scan of the file finds. */
    juce::OwnedArray<juce::PluginDescription> scan();

    /** A new instance in its default stereo layout; ends the process when the file holds none. */
    std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate, int blockSize);

    /** Lets the plug-in's and the host's timers and async updates run. */
    void pumpMessages (int milliseconds);

    /** The processor's own state blob, cut from the component state the VST3
        wrapper hands to the host (which appends the wrapper's private data). */
    juce::MemoryBlock getProcessorState (juce::AudioPluginInstance& instance);

    /** Restores a processor state blob as a host restores a saved project. */
    void setProcessorState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& blob);
}
