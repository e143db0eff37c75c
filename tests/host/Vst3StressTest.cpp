/*
 * Puts the built VST3 under load: many live instances, many rates and block sizes, and state
 * changes during processing on another thread. Random settings and noise go in, and the output
 * must stay finite and within a fixed bound. The generators have fixed seeds, so the sequences of
 * settings and noise repeat from run to run.
 */
#include "Vst3Host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vst3_host;

namespace
{
// Random settings keep both gains at or below +6 dB (x2 each); with input
// peaks of 1 the output stays within the gains' product (4) times four, room
// for the added band on top of the dry signal. Seen so far: peaks near 3.1.
constexpr float maxGainDb = 6.0f;
constexpr float outputBound = 16.0f;

// Draws each value evenly from its row's range: 0.25 in a range of 0 to 100 gives 25. The first
// two rows are the gains, capped at maxGainDb because outputBound is derived from that cap.
// Switches and choices get fractional values too.
ParameterValues randomValues (juce::Random& random)
{
    ParameterValues values {};
    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto& row = parameterTable[i];
        const auto max = i < 2 ? maxGainDb : row.max;
        values[i] = row.min + random.nextFloat() * (max - row.min);
    }
    return values;
}

// Maps 0..1 to -1..1, so 0.75 becomes 0.5. Peaks must not exceed 1, or outputBound no longer fits.
void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
}

/** The first sample that is not finite or beyond the bound, as text; empty when all are sane. */
std::string insaneSample (const juce::AudioBuffer<float>& buffer)
{
    // The finiteness test is needed beside the bound, because a NaN compares false with any number
    // and would pass the bound alone.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (const auto x = buffer.getSample (c, i); ! std::isfinite (x) || std::abs (x) > outputBound)
                return "channel " + std::to_string (c) + " sample " + std::to_string (i) + ": " + std::to_string (x);
    return {};
}

void processBlocks (juce::AudioPluginInstance& instance, int blockSize, int numBlocks, juce::Random& random)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < numBlocks; ++block)
    {
        // New settings arrive on blocks 0, 8, 16 and so on, which leaves seven more blocks to run
        // on each set.
        if (block % 8 == 0)
            setValues (instance, randomValues (random));
        fillNoise (buffer, random);
        instance.processBlock (buffer, midi);
        // A fatal failure leaves only this helper; the calling test goes on.
        ASSERT_EQ ("", insaneSample (buffer)) << "block " << block;
    }
}
} // namespace

TEST (Vst3Stress, ManyInstancesCreatedAndDestroyed)
{
    juce::Random random (1);
    for (int round = 0; round < 3; ++round)
    {
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
        for (int i = 0; i < 12; ++i)
        {
            instances.push_back (create (44100.0, 256));
            ASSERT_NE (nullptr, instances.back());
        }
        // Processing starts once all twelve exist, so each runs with the others alive. The vector
        // then destroys them before the next round.
        for (auto& instance : instances)
            processBlocks (*instance, 256, 4, random);
    }
}

TEST (Vst3Stress, EveryRateAndBlockSizeWithPrepareReleaseCycles)
{
    const double rates[] { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    // Every power of two and its odd neighbours, up to 4096.
    std::vector<int> blockSizes { 1, 2, 3 };
    for (int size = 4; size < 4096; size *= 2)
        blockSizes.insert (blockSizes.end(), { size - 1, size, size + 1 });
    // Added by hand, because the loop stops at 2049 and would otherwise have to include 4097.
    blockSizes.insert (blockSizes.end(), { 4095, 4096 });
    juce::Random random (2);
    const auto instance = create();
    ASSERT_NE (nullptr, instance);

    for (const auto rate : rates)
        for (const auto blockSize : blockSizes)
        {
            SCOPED_TRACE (std::to_string (rate) + " Hz, blocks of " + std::to_string (blockSize));
            instance->prepareToPlay (rate, blockSize);
            // Small blocks get enough repeats for about 4096 samples: 4096 blocks of 1, or 1365 of
            // 3. From 512 upwards the minimum of 8 applies, so the settings are drawn once.
            processBlocks (*instance, blockSize, std::max (8, 4096 / blockSize), random);
            juce::AudioBuffer<float> empty (2, 0);
            juce::MidiBuffer midi;
            // A block without samples must be accepted, and the blocks after it show that the
            // instance still works.
            instance->processBlock (empty, midi);
            // Hosts may send less than the prepared size. The minimum of 1 matters for sizes 1 and
            // 2, where the division gives 0.
            processBlocks (*instance, std::max (1, blockSize / 3), 8, random);
            instance->releaseResources();
        }
}

TEST (Vst3Stress, StateSavedAndRestoredWhileAnotherThreadProcesses)
{
    const auto instance = create (48000.0, 128);
    ASSERT_NE (nullptr, instance);
    juce::Random random (3);
    juce::MemoryBlock states[2];
    for (auto& state : states)
    {
        // The saved states also come from randomValues, so restoring one later keeps the gains
        // within the cap behind outputBound.
        setValues (*instance, randomValues (random));
        instance->getStateInformation (state);
    }

    std::atomic<bool> running { true };
    std::string failure;
    std::thread audio ([&] {
        // The thread has its own generator because juce::Random is not meant to be shared between
        // threads.
        juce::Random noise (4);
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        while (running && failure.empty())
        {
            fillNoise (buffer, noise);
            instance->processBlock (buffer, midi);
            failure = insaneSample (buffer);
        }
    });

    for (int i = 0; i < 200 && failure.empty(); ++i)
    {
        juce::MemoryBlock saved;
        instance->getStateInformation (saved);
        // Not a fatal check: returning from here would destroy a thread that has not been joined,
        // which ends the whole program.
        EXPECT_GT (saved.getSize(), 0u);
        instance->setStateInformation (states[i % 2].getData(), (int) states[i % 2].getSize());
        setValues (*instance, randomValues (random));
        // Lets messages triggered by the restore and the new values be handled while audio is
        // still running.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    running = false;
    // The thread uses the instance and other locals by reference, so it must have ended before
    // they are destroyed.
    audio.join();
    EXPECT_EQ ("", failure);
}
