#include "Vst2Session.h"

using namespace vst2_session;

namespace
{
juce::AudioBuffer<float> referenceInput()
{
    return readReferenceWav (testFiles().referenceDir.getChildFile ("input.wav"));
}

// Samples of `a`'s channel in [start, end) that differ from `b`'s `offset` samples earlier.
int countDelayedDiffering (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel, int start, int end, int offset)
{
    int differing = 0;
    for (int i = start; i < end; ++i)
        differing += a.getSample (channel, i) != b.getSample (channel, i - offset);
    return differing;
}
} // namespace

// The reference audio is the processor class's own output, rendered in-process
// (tests/host); mono and stereo reach the plug-in through effSetSpeakerArrangement.
TEST_F (Vst2Test, ProcessesExactlyLikeTheProcessorClass)
{
    const auto input = referenceInput();
    ASSERT_GT (input.getNumSamples(), 0);

    for (const auto& c : referenceCases)
    {
        SCOPED_TRACE (c.name);
        const auto expected = readReferenceWav (testFiles().referenceDir.getChildFile (juce::String (c.name) + ".wav"));
        ASSERT_EQ (c.numChannels, expected.getNumChannels());

        juce::MemoryBlock chunk;
        const auto output = render (c, input, chunk);
        ASSERT_EQ (c.numChannels, output.getNumChannels());
        ASSERT_EQ (expected.getNumSamples(), output.getNumSamples());
        EXPECT_EQ (0, countDifferingSamples (output, expected));
        EXPECT_GT (output.getMagnitude (0, output.getNumSamples()), 0.1f);
    }
}

// While the host bypasses the plug-in, the input comes out delayed by the latency
// the plug-in reports, so the host's compensation still lines it up; without the
// position stage it comes out unchanged. Unbypassed, the effect is back.
TEST_F (Vst2Test, HostBypassPlaysTheInputDelayedByTheLatency)
{
    const auto input = referenceInput();
    ASSERT_GT (input.getNumSamples(), 0);
    const auto& stereo = referenceCases[0];
    ASSERT_EQ (1.0f, stereo.values[7]); // position stage on

    for (const bool positionActive : { true, false })
    {
        SCOPED_TRACE (positionActive ? "position stage on" : "position stage off");
        const auto plugin = create (2, referenceSampleRate, referenceBlockSize);
        ASSERT_NE (nullptr, plugin);
        auto values = stereo.values;
        values[7] = positionActive ? 1.0f : 0.0f;
        setValues (*plugin, values);
        const int delay = positionActive ? 2205 : 0;

        juce::AudioBuffer<float> audio (input);
        const int bypassStart = 40 * referenceBlockSize, bypassEnd = 80 * referenceBlockSize;
        ASSERT_LT (bypassEnd, audio.getNumSamples());
        juce::AudioBuffer<float> before (audio.getArrayOfWritePointers(), 2, 0, bypassStart);
        juce::AudioBuffer<float> during (audio.getArrayOfWritePointers(), 2, bypassStart, bypassEnd - bypassStart);
        juce::AudioBuffer<float> after (audio.getArrayOfWritePointers(), 2, bypassEnd, audio.getNumSamples() - bypassEnd);

        process (*plugin, before, referenceBlockSize);
        EXPECT_TRUE (waitFor ([&] { return plugin->aeffect().initialDelay == delay; })) << plugin->aeffect().initialDelay;
        ASSERT_EQ (1, plugin->dispatch (vst24::effSetBypass, 0, 1));
        process (*plugin, during, referenceBlockSize);
        ASSERT_EQ (1, plugin->dispatch (vst24::effSetBypass, 0, 0));
        process (*plugin, after, referenceBlockSize);

        for (int ch = 0; ch < 2; ++ch)
        {
            SCOPED_TRACE ("channel " + std::to_string (ch));
            EXPECT_EQ (0, countDelayedDiffering (audio, input, ch, bypassStart, bypassEnd, delay));
            EXPECT_GT (countDelayedDiffering (audio, input, ch, bypassEnd + delay, audio.getNumSamples(), delay),
                       (audio.getNumSamples() - bypassEnd - delay) / 2);
        }
    }
}
