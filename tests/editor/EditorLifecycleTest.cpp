/*
 * Opens and closes the editor repeatedly while a second thread feeds the processor, and checks
 * that the heap stays level, the audio thread keeps going and its output stays finite. SetUp sets
 * the parameters and prepares the processor before the thread starts; test and thread then share
 * only the atomics and the processor.
 */
#include "EditorFixture.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <thread>

namespace
{
/** Runs the processor on its own thread, as a host's audio callback would. */
struct RunningInstance : EditorFixture, testing::Test
{
    static constexpr int blockSize = 256;

    void SetUp() override
    {
        setParameter ("BOOST_ID", 60.0f);
        setParameter ("POSITION_ACTIVE_ID", 1.0f);
        processor.prepareToPlay (48000.0, blockSize);
        audio = std::thread ([this] { runAudio(); });
    }

    // Joined here because the thread still uses the processor, which goes with the fixture, and
    // destroying a joinable std::thread ends the program.
    void TearDown() override
    {
        running = false;
        audio.join();
    }

    void runAudio()
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        for (juce::int64 n = 0; running; )
        {
            // n runs on across blocks, so the sine has no jump at block borders.
            for (int i = 0; i < blockSize; ++i, ++n)
                for (int c = 0; c < 2; ++c)
                    block.setSample (c, i, 0.5f * std::sin (0.01f * (float) n));
            processor.processBlock (block, midi);
            if (! std::isfinite (block.getSample (0, 0)) || ! std::isfinite (block.getSample (1, 0)))
                badOutput = true;
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    std::thread audio;
    std::atomic<bool> running { true };
    std::atomic<bool> badOutput { false };
    std::atomic<int> blocks { 0 };
};

size_t heapInUse()
{
    return mallinfo2().uordblks;
}
} // namespace

TEST_F (RunningInstance, OpeningAndClosingTheEditorLeaksNothingAndAudioGoesOn)
{
    const auto cycle = [this]
    {
        open();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        editor.reset();
    };

    // The first editors fill the framework's caches and the allocator's pools.
    for (int i = 0; i < 100; ++i)
        cycle();
    const auto heapBefore = heapInUse();

    for (int i = 0; i < 10; ++i)
    {
        const auto blocksBefore = blocks.load();
        for (int j = 0; j < 10; ++j)
            cycle();
        EXPECT_GT (blocks.load(), blocksBefore) << "audio stalled while editors came and went";
    }

    const auto growth = (long) heapInUse() - (long) heapBefore;
    // 8 KiB over 100 editors is about 82 bytes each, so a leak of 100 bytes per editor already
    // fails.
    EXPECT_LT (growth, 8 * 1024) << "heap grew by " << growth << " bytes over 100 editors";
    EXPECT_FALSE (badOutput.load());
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}
