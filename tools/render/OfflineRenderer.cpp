/*
 * Feeds a source through a processor in blocks and writes what comes out, with the latency cut
 * from the front if asked. prepare() has to succeed before render(), because it sets layout, state
 * and settings and leaves the processor with the latency that render() reads. No block is longer
 * than the blockSize announced to the processor. The peak gathered while rendering is there for
 * the caller afterwards.
 */
#include "OfflineRenderer.h"

#include <algorithm>

OfflineRenderer::OfflineRenderer (juce::AudioProcessor& processorToUse, int channels, double rate, int samplesPerBlock)
    : processor (processorToUse), numChannels (channels), sampleRate (rate), blockSize (samplesPerBlock)
{
}

juce::Result OfflineRenderer::prepare (const juce::MemoryBlock& state, const std::vector<ParameterSetting>& settings)
{
    const auto channelSet = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    // Input and output get the same channel set because one buffer is processed in place.
    layout.inputBuses.add (channelSet);
    layout.outputBuses.add (channelSet);

    if (! processor.checkBusesLayoutSupported (layout) || ! processor.setBusesLayout (layout))
        return juce::Result::fail ("the plug-in refuses a " + channelSet.getDescription() + " layout");

    // Set before preparing, so the processor can take offline mode into account there.
    processor.setNonRealtime (true);
    prepareToPlay();

    if (! state.isEmpty())
        processor.setStateInformation (state.getData(), (int) state.getSize());

    // Applied after the state, so single settings override restored values.
    for (const auto& setting : settings)
        setting.apply();

    settle();

    // Preparing again clears what the settling left in the filters and delay lines,
    // keeps the settled values, and reports the latency of the settings at once.
    prepareToPlay();
    return juce::Result::ok();
}

int OfflineRenderer::getLatencySamples() const
{
    return processor.getLatencySamples();
}

float OfflineRenderer::getPeak() const
{
    return peak;
}

bool OfflineRenderer::render (juce::PositionableAudioSource& source, juce::int64 length, bool compensateLatency,
                              juce::AudioFormatWriter& writer, ProgressBar& progress)
{
    // With length 1000 and a latency of 100, total is 1100: the first 100 processed samples are
    // dropped and 1000 are written.
    const juce::int64 skipped = compensateLatency ? getLatencySamples() : 0;
    const auto total = length + skipped;
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    source.setNextReadPosition (0);

    for (juce::int64 done = 0; done < total;)
    {
        const auto numSamples = (int) juce::jmin<juce::int64> (blockSize, total - done);
        // Continuing with blocks of 512, the second block takes 488 source samples and 24 zeros;
        // the third has 76 samples and takes none, as the negative remainder is clamped to 0.
        const auto fromSource = (int) juce::jlimit<juce::int64> (0, numSamples, length - done);
        // A view onto buffer's memory with the real length, so the processor sees a shorter last
        // block.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, numSamples);

        block.clear();
        source.getNextAudioBlock ({ &block, 0, fromSource });
        midi.clear();
        processor.processBlock (block, midi);

        // The part of this block that is still latency. With 700 to skip, the first block of 512
        // is dropped whole and the second is kept from sample 188.
        const auto firstKept = (int) juce::jlimit<juce::int64> (0, numSamples, skipped - done);

        if (firstKept < numSamples)
        {
            peak = std::max (peak, block.getMagnitude (firstKept, numSamples - firstKept));

            if (! writer.writeFromAudioSampleBuffer (block, firstKept, numSamples - firstKept))
                return false;
        }

        done += numSamples;
        progress.update ((double) done / (double) total);
    }

    return true;
}

void OfflineRenderer::settle()
{
    juce::AudioBuffer<float> silence (numChannels, blockSize);
    juce::MidiBuffer midi;

    // Rounded up to whole blocks: 8 s at 48 kHz with blocks of 512 takes 750 passes.
    for (auto remaining = (juce::int64) (settleSeconds * sampleRate); remaining > 0; remaining -= blockSize)
    {
        // processBlock writes into the same buffer, so without clearing its output would be fed
        // back as input.
        silence.clear();
        processor.processBlock (silence, midi);
    }
}

void OfflineRenderer::prepareToPlay()
{
    // prepareToPlay does not itself update what getSampleRate() and getBlockSize() return, so
    // these are set first.
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}
