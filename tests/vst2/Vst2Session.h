#pragma once

#include "Vst2Plugin.h"
#include "host/ReferenceCases.h"
#include "host/ReferenceWav.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

/** The files a run works on; main sets them from its command line or the build's defaults. */
struct TestFiles
{
    juce::File plugin, testData, referenceDir;
};

TestFiles& testFiles();

namespace vst2_session
{
/** A new instance, loaded from testFiles().plugin, set to the channels and started. */
std::unique_ptr<Vst2Plugin> create (int numChannels = 2, double sampleRate = 44100.0, int blockSize = 512);

/** The first eleven parameters, through setParameter in normalised form. */
void setValues (Vst2Plugin&, const ParameterValues&);
ParameterValues valuesOf (Vst2Plugin&);

/** Processes `audio` in place, in blocks of at most `blockSize` samples. */
void process (Vst2Plugin&, juce::AudioBuffer<float>& audio, int blockSize);

/** A reference case rendered through a fresh instance, with the chunk it saves afterwards. */
juce::AudioBuffer<float> render (const ReferenceCase&, const juce::AudioBuffer<float>& input, juce::MemoryBlock& chunk);

/** Pumps the host's events until `condition` holds, for at most two seconds. */
bool waitFor (const std::function<bool()>& condition);
} // namespace vst2_session

/** Every test starts with a clean log of the plug-in's calls into the host and ends
    by checking that each was a VST 2.4 host opcode. */
class Vst2Test : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};
