#include "Vst2Session.h"
#include "HostWindow.h"

#include <juce_audio_formats/juce_audio_formats.h>

TestFiles& testFiles()
{
    static TestFiles files;
    return files;
}

namespace vst2_session
{
std::unique_ptr<Vst2Plugin> create (int numChannels, double sampleRate, int blockSize)
{
    if (! Vst2Plugin::load (testFiles().plugin.getFullPathName().toStdString()))
        return nullptr;
    auto plugin = std::make_unique<Vst2Plugin>();
    if (! plugin->isValid() || ! plugin->setChannels (numChannels))
        return nullptr;
    plugin->start (sampleRate, blockSize);
    return plugin;
}

void setValues (Vst2Plugin& plugin, const ParameterValues& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        plugin.setParameter ((int) i, toNormalised (i, values[i]));
}

ParameterValues valuesOf (Vst2Plugin& plugin)
{
    ParameterValues values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = fromNormalised (i, plugin.getParameter ((int) i));
    return values;
}

void process (Vst2Plugin& plugin, juce::AudioBuffer<float>& audio, int blockSize)
{
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const auto length = std::min (blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
        plugin.process (block.getArrayOfWritePointers(), block.getNumChannels(), length);
    }
}

juce::AudioBuffer<float> render (const ReferenceCase& c, const juce::AudioBuffer<float>& input, juce::MemoryBlock& chunk)
{
    const auto plugin = create (c.numChannels, referenceSampleRate, referenceBlockSize);
    if (plugin == nullptr)
        return {};
    setValues (*plugin, c.values);

    juce::AudioBuffer<float> audio (c.numChannels, input.getNumSamples());
    for (int ch = 0; ch < c.numChannels; ++ch)
        audio.copyFrom (ch, 0, input, ch, 0, input.getNumSamples());
    process (*plugin, audio, referenceBlockSize);

    const auto saved = plugin->getChunk();
    chunk.replaceAll (saved.data(), saved.size());
    return audio;
}

bool waitFor (const std::function<bool()>& condition)
{
    for (int i = 0; i < 100 && ! condition(); ++i)
        HostWindow::pumpEvents (20);
    return condition();
}
} // namespace vst2_session

void Vst2Test::SetUp()
{
    ASSERT_TRUE (Vst2Plugin::load (testFiles().plugin.getFullPathName().toStdString())) << testFiles().plugin.getFullPathName();
    Vst2Plugin::calls().reset();
}

void Vst2Test::TearDown()
{
    // audioMasterEndEdit (44) is the last host opcode of VST 2.4; FST's placeholders start at 100000.
    const auto& calls = Vst2Plugin::calls();
    EXPECT_EQ (0, calls.beyondCounted.load());
    EXPECT_LE (calls.highest.load(), 44);
}
