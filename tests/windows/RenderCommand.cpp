/*
 * Renders an audio file through the plug-in offline and writes a WAV of the same length, with the
 * reported latency removed. Arguments are parsed into options first; then the instance gets its
 * layout, an optional state and single settings. Silence is run through it until the settings have
 * settled, and a second preparation clears the leftovers before the real pass. The first failure
 * ends the run as a juce::Result, which becomes a message and an exit status.
 */
#include "RenderCommand.h"

#include "HostedPlugin.h"
#include "ParameterTable.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
    // Shared by creation, preparation and both processing loops, so no block exceeds the size the
    // plug-in was prepared for.
    constexpr int blockSize = 512;

    struct Options
    {
        // Host index and value in the parameter's own units, applied in command-line order, so a
        // repeated ID ends with its last value.
        std::vector<std::pair<int, float>> settings;
        // A default File in state or saveState means the option was not given.
        juce::File state, saveState, input, output;
    };

    juce::File fileFor (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    // Whatever is not one of the three options counts as a path, even with leading dashes.
    juce::Result parse (const juce::StringArray& args, Options& options)
    {
        juce::StringArray paths;

        for (int i = 0; i < args.size(); ++i)
        {
            const auto& arg = args[i];

            if (arg == "--set" || arg == "--state" || arg == "--save-state")
            {
                // Steps onto the option's value, which also keeps the loop from taking it for a
                // path.
                if (++i == args.size())
                    return juce::Result::fail (arg + " wants a value");

                // For --set, "DRIVE_ID=80" is split at the first "=" into index 4 and the value
                // 80. Without an "=" the whole text is the ID and the value is 0.
                if (arg == "--state")
                    options.state = fileFor (args[i]);
                else if (arg == "--save-state")
                    options.saveState = fileFor (args[i]);
                else if (const auto index = parameterIndex (args[i].upToFirstOccurrenceOf ("=", false, false).toRawUTF8()); index >= 0)
                    options.settings.emplace_back (index, args[i].fromFirstOccurrenceOf ("=", false, false).getFloatValue());
                else
                    return juce::Result::fail ("unknown parameter in " + args[i]);
            }
            else
            {
                paths.add (arg);
            }
        }

        if (paths.size() != 2)
            return juce::Result::fail ("wants IN.wav OUT.wav");

        options.input = fileFor (paths[0]);
        options.output = fileFor (paths[1]);
        return juce::Result::ok();
    }

    void prepare (juce::AudioPluginInstance& instance, double sampleRate)
    {
        // JUCE's host skips a preparation for an unchanged rate and block size.
        instance.releaseResources();
        instance.setRateAndBufferSizeDetails (sampleRate, blockSize);
        instance.prepareToPlay (sampleRate, blockSize);
        // The latency reaches the host through an async restart.
        HostedPlugin::pumpMessages (50);
    }

    /** Silence through the plug-in until every smoothed value has reached its setting. */
    void settle (juce::AudioPluginInstance& instance, int channels, double sampleRate)
    {
        constexpr double settleSeconds = 8.0;
        juce::AudioBuffer<float> silence (channels, blockSize);
        juce::MidiBuffer midi;

        // At 44100 Hz this is 352800 samples, or 690 blocks, as the last one is run in full.
        for (auto remaining = (int) (settleSeconds * sampleRate); remaining > 0; remaining -= blockSize)
        {
            // processBlock leaves its output in the buffer, which would otherwise be fed back in
            // as the next input.
            silence.clear();
            instance.processBlock (silence, midi);
        }
    }

    /** Plays the whole input and cuts the reported latency from the start, flushing the
        tail with silence, as the native renderer does. */
    juce::AudioBuffer<float> process (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input)
    {
        const auto length = input.getNumSamples();
        const auto latency = instance.getLatencySamples();
        const auto channels = input.getNumChannels();
        juce::AudioBuffer<float> output (channels, length);
        juce::AudioBuffer<float> block (channels, blockSize);
        juce::MidiBuffer midi;

        // Runs past the input by the latency, so the last input samples still come out. A length
        // of 1000 and a latency of 2205 take 3205 samples: six full blocks and one of 133.
        for (int done = 0; done < length + latency; done += blockSize)
        {
            const auto numSamples = juce::jmin (blockSize, length + latency - done);
            // How many samples the input still has for this block. With a length of 1000 the
            // blocks get 512, 488 and then 0; the cleared rest stays silent.
            const auto fromInput = juce::jlimit (0, numSamples, length - done);
            block.setSize (channels, numSamples, false, false, true);
            block.clear();

            for (int c = 0; c < channels; ++c)
                if (fromInput > 0)
                    block.copyFrom (c, 0, input, c, done, fromInput);

            midi.clear();
            instance.processBlock (block, midi);

            // Where in the block the output to keep begins. With a latency of 2205, the block at
            // 2048 skips 157 samples and its sample 157 lands at 2048 + 157 - 2205 = 0; earlier
            // blocks are dropped whole.
            const auto firstKept = juce::jlimit (0, numSamples, latency - done);

            for (int c = 0; c < channels; ++c)
                if (firstKept < numSamples)
                    output.copyFrom (c, done + firstKept - latency, block, c, firstKept, numSamples - firstKept);
        }

        return output;
    }

    juce::Result render (const Options& options)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input));

        if (reader == nullptr || reader->numChannels < 1 || reader->numChannels > 2)
            return juce::Result::fail (options.input.getFullPathName() + ": not a mono or stereo audio file");

        const auto channels = (int) reader->numChannels;
        juce::AudioBuffer<float> input (channels, (int) reader->lengthInSamples);
        reader->read (&input, 0, input.getNumSamples(), 0, true, true);

        auto instance = HostedPlugin::create (reader->sampleRate, blockSize);
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);

        // The layout has to match the file's channels before preparing, since every buffer later
        // passed to processBlock has that many.
        if (! instance->setBusesLayout (layout))
            return juce::Result::fail ("the plug-in refuses a " + set.getDescription() + " layout");

        instance->setNonRealtime (true);
        prepare (*instance, reader->sampleRate);

        if (options.state != juce::File())
        {
            juce::MemoryBlock blob;

            if (! options.state.loadFileAsData (blob))
                return juce::Result::fail (options.state.getFullPathName() + ": cannot read");

            HostedPlugin::setProcessorState (*instance, blob);
        }

        // Applied after the state, so a --set overrides the value from the --state file.
        for (const auto& [index, value] : options.settings)
            setParameter (*instance, index, value);

        settle (*instance, channels, reader->sampleRate);
        // Preparing again clears what settling left in the filters and delay lines,
        // keeps the settled values and reports the settings' latency.
        prepare (*instance, reader->sampleRate);

        const auto output = process (*instance, input);

        // A JUCE file output stream appends to an existing file, so an old one has to go first.
        options.output.deleteFile();
        // The writer takes over the released stream. JUCE writes 32-bit WAV as floating point, so
        // samples beyond full scale are kept.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            options.output.createOutputStream().release(), reader->sampleRate, (unsigned int) channels, 32, {}, 0));

        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (output, 0, output.getNumSamples()))
            return juce::Result::fail ("cannot write " + options.output.getFullPathName());

        // Destroying the writer completes the WAV header and closes the file before success is
        // reported.
        writer.reset();

        if (options.saveState != juce::File())
        {
            // A host's message loop runs all the time; the value-tree state copies
            // parameter values into its tree on a timer.
            HostedPlugin::pumpMessages (1000);
            const auto blob = HostedPlugin::getProcessorState (*instance);

            if (! options.saveState.replaceWithData (blob.getData(), blob.getSize()))
                return juce::Result::fail ("cannot write " + options.saveState.getFullPathName());
        }

        std::cout << "rendered " << output.getNumSamples() << " samples, latency " << instance->getLatencySamples() << std::endl;
        return juce::Result::ok();
    }
}

namespace RenderCommand
{
    // A parse error skips rendering, so no instance is created for bad arguments.
    int run (const juce::StringArray& args)
    {
        Options options;
        auto result = parse (args, options);

        if (result.wasOk())
            result = render (options);

        if (result.failed())
            std::cerr << "render: " << result.getErrorMessage() << std::endl;

        return result.wasOk() ? 0 : 1;
    }
}
