#include "Vst2Session.h"

#include <thread>

using namespace vst2_session;

namespace
{
/** Processes one block of silence on a thread of its own, marked as the host's audio
    thread, as hosts run processReplacing and their automation. */
void processOnAudioThread (Vst2Plugin& plugin, const std::function<void()>& beforeBlock = {})
{
    std::thread audio ([&] {
        Vst2Plugin::markAudioThread();
        if (beforeBlock)
            beforeBlock();
        juce::AudioBuffer<float> silence (2, 256);
        silence.clear();
        plugin.process (silence.getArrayOfWritePointers(), 2, silence.getNumSamples());
    });
    audio.join();
}

int ioChangedCalls()
{
    return Vst2Plugin::calls().total[vst24::hostIOChanged].load();
}
} // namespace

// The position stage switched by automation on the audio thread: the plug-in
// updates initialDelay and tells the host with audioMasterIOChanged (13), from its
// message thread and never from the audio thread.
TEST_F (Vst2Test, PositionStageChangesTheLatencyAndTellsTheHost)
{
    const auto plugin = create (2, 44100.0, 512);
    ASSERT_NE (nullptr, plugin);
    auto& effect = plugin->aeffect();
    EXPECT_EQ (0, effect.initialDelay);

    processOnAudioThread (*plugin, [&] { plugin->setParameter (7, 1.0f); });
    EXPECT_TRUE (waitFor ([&] { return effect.initialDelay == 2205 && ioChangedCalls() >= 1; }))
        << effect.initialDelay << ", " << ioChangedCalls() << " calls";

    const auto beforeRateChange = ioChangedCalls();
    plugin->stop();
    plugin->start (48000.0, 512);
    EXPECT_TRUE (waitFor ([&] { return effect.initialDelay == 2400 && ioChangedCalls() > beforeRateChange; }))
        << effect.initialDelay << ", " << ioChangedCalls() << " calls";

    const auto beforeSwitchingOff = ioChangedCalls();
    processOnAudioThread (*plugin, [&] { plugin->setParameter (7, 0.0f); });
    EXPECT_TRUE (waitFor ([&] { return effect.initialDelay == 0 && ioChangedCalls() > beforeSwitchingOff; }))
        << effect.initialDelay << ", " << ioChangedCalls() << " calls";

    EXPECT_EQ (0, Vst2Plugin::calls().onAudioThread[vst24::hostIOChanged].load());
}
