#include "BlockCounts.h"
#include "Vst2Session.h"

#include <random>
#include <thread>

using namespace vst2_session;

namespace
{
constexpr int maxBlock = 128;
constexpr int callbacks = 10000;

// What JUCE 7.0.5's VST2 wrapper itself does in every processReplacing, whatever the
// plug-in: it holds the processor's callback lock around processBlock (one blocking lock).
constexpr realtime_guard::Counts wrapperPerBlock { 0, 0, 1 };
} // namespace

// The processor-class stress session through the VST2 interface: the audio thread
// calls processReplacing 10 000 times, with automation, position and slope switches
// arriving through setParameter just before each block, as VST2 hosts send them;
// another thread automates the other parameters and the main thread saves chunks.
TEST_F (Vst2Test, AudioCallsDoNothingBeyondTheWrappersFixedWork)
{
    if (! realtime_guard::isAvailable())
        GTEST_SKIP() << "sanitizer build owns malloc";

    const auto plugin = create (2, 48000.0, maxBlock);
    ASSERT_NE (nullptr, plugin);

    // Indices as registered: the audio thread owns mix, frequency, drive, tone, the
    // position switch and the slope; the automation thread owns the rest.
    constexpr int positionActive = 7, style = 8;
    constexpr std::array<int, 4> audioAutomated { 2, 3, 4, 5 };
    constexpr std::array<int, 5> threadAutomated { 0, 1, 6, 9, 10 };

    std::atomic<bool> audioDone { false };
    std::thread automation ([&] {
        std::mt19937 rng (7);
        while (! audioDone)
        {
            plugin->setParameter (threadAutomated[rng() % threadAutomated.size()], (float) (rng() % 1001) / 1000.0f);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    std::vector<realtime_guard::Counts> audioCounts ((size_t) callbacks);
    realtime_guard::Counts automationCounts;
    long changes = 0;
    std::thread audio ([&] {
        Vst2Plugin::markAudioThread();
        std::mt19937 rng (11);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        juce::AudioBuffer<float> buffer (2, maxBlock);
        // The first call on a thread makes glibc set up the plug-in's thread-local
        // storage; a host's audio thread does this once in its life.
        plugin->setParameter (2, 0.5f);
        plugin->process (buffer.getArrayOfWritePointers(), 2, maxBlock);

        for (int block = 0; block < callbacks; ++block)
        {
            {
                realtime_guard::Scope scope (automationCounts);
                if (block % 40 == 0)
                    plugin->setParameter (positionActive, block % 80 == 0 ? 1.0f : 0.0f), ++changes;
                if (block % 25 == 0)
                    plugin->setParameter (style, (float) (rng() % 4) / 3.0f), ++changes;
                plugin->setParameter (audioAutomated[rng() % audioAutomated.size()], (float) (rng() % 101) / 100.0f);
                ++changes;
            }

            const int n = 1 + (int) (rng() % maxBlock);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (c, i, noise (rng));
            realtime_guard::Counts counts;
            {
                realtime_guard::Scope scope (counts);
                plugin->process (buffer.getArrayOfWritePointers(), 2, n);
            }
            audioCounts[(size_t) block] = counts;
            std::this_thread::sleep_for (std::chrono::microseconds (20));
        }
        audioDone = true;
    });

    int saves = 0;
    while (! audioDone)
    {
        EXPECT_FALSE (plugin->getChunk().empty());
        ++saves;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    audio.join();
    automation.join();

    expectEveryBlockDoes (wrapperPerBlock, audioCounts);

    // A change that moves a value runs the framework's listener calls under locks of
    // its own around our lock-free parameterChanged; none of it touches the heap.
    EXPECT_EQ (automationCounts.allocations, 0);
    EXPECT_EQ (automationCounts.frees, 0);
    EXPECT_LE (automationCounts.blockingLocks, 2 * changes);
    RecordProperty ("blockingLocksPerChange", std::to_string ((double) automationCounts.blockingLocks / (double) changes));
    EXPECT_GT (saves, 100) << "the saves did not overlap the callbacks";
}
