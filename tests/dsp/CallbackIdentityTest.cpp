#include "processor/Template01AudioProcessor.h"
#include "reference/Programme.h"
#include "reference/ReferenceCallback.h"

#include <gtest/gtest.h>

#include <cstring>

// The plug-in's audio callback must produce the same bits as its plain
// per-sample form: output samples and meter levels, over long renders with
// host automation between blocks, bypassed blocks and re-preparation.
namespace
{
const char* const ids[] = { "INPUT_ID", "OUTPUT_ID", "BOOST_ID", "FREQUENCY_ID", "DRIVE_ID", "TONE_ID",
                            "POSITION_ID", "POSITION_ACTIVE_ID", "STYLE_ID", "LINK_ID", "SOLO_ID" };

float* fieldFor (reference::Parameters& p, int index)
{
    float* fields[] = { &p.input, &p.output, &p.boost, &p.frequency, &p.drive, &p.tone,
                        &p.position, &p.positionActive, &p.style, &p.link, &p.solo };
    return fields[index];
}

// Hands the programme's values to the host parameters and returns the values
// the processor now holds, which is what its dispatch will read.
reference::Parameters automateHost (Template01AudioProcessor& processor, reference::Parameters wanted)
{
    reference::Parameters held;
    for (int i = 0; i < 11; ++i)
    {
        auto* parameter = processor.parameterManager.valueTreeState.getParameter (ids[i]);
        const float value = *fieldFor (wanted, i);
        if (value != processor.getParameterValue (ids[i]))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        *fieldFor (held, i) = processor.getParameterValue (ids[i]);
    }
    return held;
}

struct Config
{
    double sampleRate;
    bool stereo;
    unsigned seed;
};

::testing::AssertionResult callbackRendersIdentically (const Config& c, double seconds)
{
    Template01AudioProcessor processor;
    if (! c.stereo)
    {
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (juce::AudioChannelSet::mono());
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        if (! processor.setBusesLayout (mono))
            return ::testing::AssertionFailure() << "mono layout refused";
    }

    reference::Programme programme (c.seed);
    reference::Parameters wanted;
    wanted.boost = 40.0f;
    reference::Callback plain;
    plain.apply (automateHost (processor, wanted));
    processor.setRateAndBufferSizeDetails (c.sampleRate, 512);
    processor.prepareToPlay (c.sampleRate, 512);
    plain.prepare (c.sampleRate);

    const int channels = c.stereo ? 2 : 1;
    const int total = (int) (seconds * c.sampleRate);
    const auto input = programme.signal (c.sampleRate, total);
    juce::AudioBuffer<float> buffer (channels, 4096);
    std::vector<float> left (4096), right (4096);
    juce::MidiBuffer midi;

    for (int start = 0, block = 0; start < total; ++block)
    {
        programme.automate (wanted, 0.25);
        plain.apply (automateHost (processor, wanted));

        if (programme.pick (300) == 0)
        {
            processor.prepareToPlay (c.sampleRate, 512);
            plain.prepare (c.sampleRate);
        }

        const int n = std::min (programme.blockSize(), total - start);
        buffer.setSize (channels, n, false, false, true);
        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] = (float) input[2 * (size_t) (start + i)];
            right[(size_t) i] = (float) input[2 * (size_t) (start + i) + 1];
            buffer.setSample (0, i, left[(size_t) i]);
            if (c.stereo)
                buffer.setSample (1, i, right[(size_t) i]);
        }

        float* plainRight = c.stereo ? right.data() : nullptr;
        if (programme.pick (20) == 0)
        {
            processor.processBlockBypassed (buffer, midi);
            plain.processBypassed (left.data(), plainRight, n);
        }
        else
        {
            processor.processBlock (buffer, midi);
            plain.process (left.data(), plainRight, n);
        }

        for (int ch = 0; ch < channels; ++ch)
        {
            const float* expected = ch == 0 ? left.data() : right.data();
            if (std::memcmp (buffer.getReadPointer (ch), expected, (size_t) n * sizeof (float)) != 0)
                return ::testing::AssertionFailure() << "channel " << ch << " differs in block " << block << " (from sample " << start << ")";
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            const double level = processor.valueTracker.ballistics[(size_t) ch].current, expected = plain.meter[(size_t) ch].current;
            const float published = processor.valueTracker.getLevel (ch);
            if (std::memcmp (&level, &expected, sizeof (double)) != 0 || published != (float) expected)
                return ::testing::AssertionFailure() << "meter " << ch << " at " << std::hexfloat << level << " (reads " << published
                                                     << ") instead of " << expected << " after block " << block;
        }
        start += n;
    }
    return ::testing::AssertionSuccess();
}
} // namespace

TEST (CallbackIdentity, MatchesThePlainFormBitForBit)
{
    const Config cases[] = { { 44100.0, true, 11 }, { 48000.0, true, 12 }, { 96000.0, true, 13 }, { 48000.0, false, 14 }, { 44100.0, false, 15 } };
    for (const auto& c : cases)
        EXPECT_TRUE (callbackRendersIdentically (c, 6.0)) << c.sampleRate << " Hz, " << (c.stereo ? "stereo" : "mono");
}
