#include "RealtimeGuard.h"
#include "processor/Template01AudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int maxBlock = 128;
constexpr int callbacks = 10000;

float randomNormalised (std::mt19937& rng)
{
    return (float) (rng() % 1001) / 1000.0f;
}

void fillWithNoise (juce::AudioBuffer<float>& buffer, std::mt19937& rng)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, 2.0f * randomNormalised (rng) - 1.0f);
}
} // namespace

// A session as a host runs it: the audio thread processes blocks of varying length,
// another thread automates every parameter at random, the message thread saves the
// state (restoring it now and then) and runs the timers, and the position stage and
// the slope are switched on a schedule from the audio thread, as wrappers deliver
// automation that arrives with the block. Only the callbacks are counted.
TEST (RealtimeStress, TenThousandCallbacksNeverAllocateFreeOrBlock)
{
    if (! realtime_guard::isAvailable())
        GTEST_SKIP() << "sanitizer build owns malloc";

    Template01AudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, maxBlock);
    processor.prepareToPlay (sampleRate, maxBlock);

    auto& params = processor.getParameters();
    auto* positionActive = processor.parameterManager.valueTreeState.getParameter ("POSITION_ACTIVE_ID");
    auto* style = processor.parameterManager.valueTreeState.getParameter ("STYLE_ID");
    std::atomic<bool> audioDone { false };

    std::thread automation ([&] {
        std::mt19937 rng (7);
        while (! audioDone)
        {
            params[(int) (rng() % 11)]->setValueNotifyingHost (randomNormalised (rng));
            std::this_thread::yield();
        }
    });

    realtime_guard::Counts total;
    std::thread audio ([&] {
        std::mt19937 rng (11);
        juce::AudioBuffer<float> buffer (2, maxBlock);
        juce::MidiBuffer midi;
        for (int block = 0; block < callbacks; ++block)
        {
            if (block % 40 == 0)
                positionActive->setValueNotifyingHost (block % 80 == 0 ? 1.0f : 0.0f);
            if (block % 25 == 0)
                style->setValueNotifyingHost ((float) (rng() % 4) / 3.0f);

            buffer.setSize (2, 1 + (int) (rng() % maxBlock), false, false, true);
            fillWithNoise (buffer, rng);
            {
                realtime_guard::Scope scope (total);
                processor.processBlock (buffer, midi);
            }
            // Paced so that saves and restores overlap the callbacks.
            std::this_thread::sleep_for (std::chrono::microseconds (20));
        }
        audioDone = true;
    });

    int saves = 0;
    juce::MemoryBlock state;
    while (! audioDone)
    {
        processor.getStateInformation (state);
        if (++saves % 10 == 0)
            processor.setStateInformation (state.getData(), (int) state.getSize());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    audio.join();
    automation.join();

    EXPECT_EQ (total.allocations, 0);
    EXPECT_EQ (total.frees, 0);
    EXPECT_EQ (total.blockingLocks, 0);
    EXPECT_GT (saves, 100) << "the saves did not overlap the callbacks";
}
