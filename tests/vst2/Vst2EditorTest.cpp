#include "HostWindow.h"
#include "Vst2Session.h"

#include <atomic>
#include <thread>

using namespace vst2_session;

namespace
{
/** processReplacing on a thread of its own until destroyed, as a playing host runs it. */
class RunningAudio
{
public:
    explicit RunningAudio (Vst2Plugin& p) : plugin (p), thread ([this] { run(); }) {}

    ~RunningAudio()
    {
        stopping = true;
        thread.join();
    }

    int blocks() const noexcept { return processed.load(); }

private:
    void run()
    {
        Vst2Plugin::markAudioThread();
        juce::AudioBuffer<float> buffer (2, 256);
        for (int block = 0; ! stopping; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, 0.5f * std::sin (0.01f * (float) (block * 256 + i)));
            plugin.process (buffer.getArrayOfWritePointers(), 2, buffer.getNumSamples());
            ++processed;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    Vst2Plugin& plugin;
    std::atomic<bool> stopping { false };
    std::atomic<int> processed { 0 };
    std::thread thread;
};
} // namespace

TEST_F (Vst2Test, EditorAsksForItsSizeAtScaleOne)
{
    const auto plugin = create();
    ASSERT_NE (nullptr, plugin);
    ERect* rect = nullptr;
    ASSERT_NE (0, plugin->dispatch (vst24::effEditGetRect, 0, 0, &rect));
    ASSERT_NE (nullptr, rect);
    EXPECT_EQ (420, rect->right - rect->left);
    EXPECT_EQ (436, rect->bottom - rect->top);
}

// Opened into the host's own window, idled and closed again and again while the
// audio thread keeps processing: it paints its panel there, and neither crashes
// nor hangs.
TEST_F (Vst2Test, EditorOpensIdlesAndClosesAHundredTimesWhileAudioRuns)
{
    HostWindow window;
    if (! window.isValid())
        GTEST_SKIP() << "no display (the editor tests run under Xvfb)";

    const auto plugin = create();
    ASSERT_NE (nullptr, plugin);
    RunningAudio audio (*plugin);

    for (int i = 0; i < 100; ++i)
    {
        SCOPED_TRACE ("opening " + std::to_string (i + 1));
        ASSERT_EQ (1, plugin->dispatch (vst24::effEditOpen, 0, 0, window.nativeHandle()));
        // The first time, until the panel shows (the window alone is black); then briefly.
        const auto idle = [&] (int times)
        {
            for (int t = 0; t < times; ++t)
            {
                plugin->dispatch (vst24::effEditIdle);
                HostWindow::pumpEvents (5);
            }
        };
        if (i == 0)
        {
            EXPECT_TRUE (waitFor ([&] { idle (1); return window.paintedShare (420, 436) > 0.5; }))
                << window.paintedShare (420, 436) << " of the editor's area painted";
        }
        idle (3);
        ERect* rect = nullptr;
        plugin->dispatch (vst24::effEditGetRect, 0, 0, &rect);
        ASSERT_NE (nullptr, rect);
        EXPECT_EQ (420, rect->right - rect->left);
        plugin->dispatch (vst24::effEditClose);
        HostWindow::pumpEvents (1);
    }
    EXPECT_GT (audio.blocks(), 100);
}
