#include "RestoreCases.h"
#include "processor/Template01AudioProcessor.h"
#include "state/ProcessorState.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace processor_state;
using namespace restore_cases;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

juce::MemoryBlock blobOf (const ParameterValues& values)
{
    Template01AudioProcessor source;
    setValues (source, values);
    return save (source);
}

void prepare (Template01AudioProcessor& processor)
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

void process (Template01AudioProcessor& processor, juce::AudioBuffer<float>& audio)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, std::min (blockSize, audio.getNumSamples() - start));
        processor.processBlock (block, midi);
    }
}

void processSilence (Template01AudioProcessor& processor, int numSamples)
{
    juce::AudioBuffer<float> silence (2, numSamples);
    silence.clear();
    process (processor, silence);
}

/** Half a second of low tones, different on the two channels. */
juce::AudioBuffer<float> music()
{
    juce::AudioBuffer<float> audio (2, 22050);
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const double t = i / sampleRate;
        audio.setSample (0, i, (float) (0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * t)));
        audio.setSample (1, i, (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 82.0 * t + 1.0)));
    }
    return audio;
}

juce::AudioBuffer<float> render (Template01AudioProcessor& processor)
{
    auto audio = music();
    process (processor, audio);
    return audio;
}

/** What a session sounds like when the host hands over its state before preparing. */
juce::AudioBuffer<float> freshRender (const juce::MemoryBlock& blob)
{
    Template01AudioProcessor fresh;
    restore (fresh, blob);
    prepare (fresh);
    processSilence (fresh, warmUpSamples);
    return render (fresh);
}

int differingSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    int differing = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            differing += a.getSample (ch, i) != b.getSample (ch, i);
    return differing;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return largest;
}
} // namespace

// A host restores a session into an instance that is already prepared and
// running: from the next block on it must sound as if it had been loaded first.
TEST (StateRestore, ARunningInstanceSoundsLikeOneRestoredBeforePrepare)
{
    for (const auto& c : positionChanges)
    {
        SCOPED_TRACE (describe (c));
        const auto blob = blobOf (session (c.restoredActive, c.restoredPosition));

        Template01AudioProcessor running;
        restore (running, blobOf (session (c.priorActive, c.priorPosition)));
        prepare (running);
        processSilence (running, warmUpSamples / 2);
        restore (running, blob);
        processSilence (running, warmUpSamples / 2);
        const auto output = render (running);

        const auto expected = freshRender (blob);
        EXPECT_EQ (0, differingSamples (expected, output)) << "largest difference " << largestDifference (expected, output);
        EXPECT_GT (output.getMagnitude (0, output.getNumSamples()), 0.1f);
    }
}

// Only the delays skip their glide: the gains, the mix and the other short
// glides move after a restore exactly as after the same change from the host.
TEST (StateRestore, EverythingButTheDelaysGlidesAsAfterAHostChange)
{
    const auto prior = session (1.0f, 12.0f);
    const ParameterValues changed { -6.0f, 4.0f, 80.0f, 90.0f, 20.0f, 70.0f, 12.0f, 1.0f, 0.0f, 1.0f, 1.0f };

    Template01AudioProcessor restored, automated;
    for (auto* p : { &restored, &automated })
    {
        setValues (*p, prior);
        prepare (*p);
        processSilence (*p, warmUpSamples);
    }
    restore (restored, blobOf (changed));
    setValues (automated, changed);

    const auto output = render (restored);
    const auto expected = render (automated);
    EXPECT_EQ (0, differingSamples (expected, output)) << "largest difference " << largestDifference (expected, output);
}

// The delays skip their glide once, for the restore; a Position change from the
// host after it glides as it always does.
TEST (StateRestore, AHostChangeAfterARestoreStillGlides)
{
    const auto before = blobOf (session (1.0f, -30.0f));
    const auto moved = session (1.0f, 40.0f);

    Template01AudioProcessor restoredWhileRunning, restoredFirst;
    restore (restoredWhileRunning, blobOf (session (0.0f, 0.0f)));
    prepare (restoredWhileRunning);
    processSilence (restoredWhileRunning, warmUpSamples / 2);
    restore (restoredWhileRunning, before);
    processSilence (restoredWhileRunning, warmUpSamples / 2);

    restore (restoredFirst, before);
    prepare (restoredFirst);
    processSilence (restoredFirst, warmUpSamples);

    for (auto* p : { &restoredWhileRunning, &restoredFirst })
        setValues (*p, moved);
    const auto output = render (restoredWhileRunning);
    EXPECT_EQ (0, differingSamples (render (restoredFirst), output));

    // Had the change skipped its glide, it would sound like a session loaded with it.
    EXPECT_GT (largestDifference (freshRender (blobOf (moved)), output), 0.01f);
}
