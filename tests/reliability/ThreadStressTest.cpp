#include "processor/Template01AudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int editorCycles = 40;

// Sets every parameter in turn to a random value until told to stop.
void automateAllParameters (Template01AudioProcessor& processor, unsigned seed, const std::atomic<bool>& running)
{
    auto& params = processor.getParameters();
    std::mt19937 rng (seed);
    while (running)
        for (auto* p : params)
            p->setValueNotifyingHost ((float) (rng() % 1001) / 1000.0f);
}
} // namespace

// Everything that may run at once in a host: the audio thread processing, two threads
// automating every parameter, and the message thread saving and restoring the state
// while it opens an editor, lets its timers run and closes it again. Under
// ThreadSanitizer any unsynchronised access among them is reported as a failure.
TEST (ThreadStress, AudioAutomationStateAndEditorTogether)
{
    Template01AudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        std::mt19937 rng (3);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        while (running)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, (float) (rng() % 2001) / 1000.0f - 1.0f);
            processor.processBlock (buffer, midi);
            ++blocks;
        }
    });
    std::thread automationA ([&] { automateAllParameters (processor, 5, running); });
    std::thread automationB ([&] { automateAllParameters (processor, 6, running); });

    juce::MemoryBlock state;
    for (int cycle = 0; cycle < editorCycles; ++cycle)
    {
        processor.getStateInformation (state);
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setSize (editor->getWidth(), editor->getHeight());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (25);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    running = false;
    audio.join();
    automationA.join();
    automationB.join();
    EXPECT_GT (blocks.load(), editorCycles) << "the audio thread did not overlap the message thread";
}
