#include "ReferenceCases.h"
#include "ReferenceWav.h"
#include "processor/Template01AudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

// Writes input.wav and, for each reference case, the processor's own output of
// it, processed as a host would: prepare, set the parameters, then blocks.

namespace
{
juce::AudioBuffer<float> makeInput()
{
    const int length = (int) (1.5 * referenceSampleRate) + 123;
    juce::AudioBuffer<float> input (2, length);
    juce::Random noise (1234);
    for (int i = 0; i < length; ++i)
    {
        const auto t = (double) i / referenceSampleRate;
        const auto envelope = std::min (1.0, t * 8.0) * (t < 1.0 ? 1.0 : 0.3);
        const auto tau = juce::MathConstants<double>::twoPi;
        const auto left = 0.4 * std::sin (tau * 55.0 * t) + 0.2 * std::sin (tau * 440.0 * t);
        const auto right = 0.3 * std::sin (tau * 82.0 * t + 1.0) + 0.25 * std::sin (tau * 1000.0 * t);
        input.setSample (0, i, (float) (envelope * left + 0.05 * (noise.nextDouble() - 0.5)));
        input.setSample (1, i, (float) (envelope * right + 0.05 * (noise.nextDouble() - 0.5)));
    }
    return input;
}

juce::AudioBuffer<float> render (const ReferenceCase& c, const juce::AudioBuffer<float>& input)
{
    Template01AudioProcessor processor;
    const auto layout = juce::AudioChannelSet::canonicalChannelSet (c.numChannels);
    processor.setBusesLayout ({ { layout }, { layout } });
    processor.prepareToPlay (referenceSampleRate, referenceBlockSize);
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        auto* parameter = processor.parameterManager.valueTreeState.getParameter (parameterTable[i].id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (c.values[i]));
    }

    juce::AudioBuffer<float> output (c.numChannels, input.getNumSamples());
    for (int ch = 0; ch < c.numChannels; ++ch)
        output.copyFrom (ch, 0, input, ch, 0, input.getNumSamples());

    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += referenceBlockSize)
    {
        const auto length = std::min (referenceBlockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), c.numChannels, start, length);
        processor.processBlock (block, midi);
    }
    return output;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File dir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    dir.createDirectory();

    const auto input = makeInput();
    bool ok = writeReferenceWav (dir.getChildFile ("input.wav"), input);
    for (const auto& c : referenceCases)
        ok = writeReferenceWav (dir.getChildFile (juce::String (c.name) + ".wav"), render (c, input)) && ok;
    return ok ? 0 : 1;
}
