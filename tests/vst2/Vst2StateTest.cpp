#include "Vst2Session.h"
#include "state/StateCases.h"

using namespace vst2_session;

namespace
{
juce::MemoryBlock blockOf (const std::vector<char>& bytes)
{
    return { bytes.data(), bytes.size() };
}

juce::MemoryBlock goldenBlob()
{
    juce::MemoryBlock golden;
    testFiles().testData.getChildFile ("state-off-default.bin").loadFileAsData (golden);
    return golden;
}

void expectValues (const ParameterValues& expected, const ParameterValues& actual)
{
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (expected[i], actual[i], 1.0e-4f * (parameterTable[i].max - parameterTable[i].min)) << parameterTable[i].id;
}

// Each blob arrives as a host's chunk: ignored, or restoring only what is sound;
// the instance survives all of them in a row.
void expectIgnoredOrSoundlyRestored (const std::vector<state_cases::Case>& cases)
{
    const auto plugin = create();
    ASSERT_NE (nullptr, plugin);
    setValues (*plugin, state_cases::priorValues);
    const auto before = plugin->getChunk();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name.toStdString());
        plugin->setChunk (c.blob.getData(), (VstIntPtr) c.blob.getSize());
        if (c.restored)
        {
            expectValues (*c.restored, valuesOf (*plugin));
            plugin->setChunk (before.data(), (VstIntPtr) before.size());
        }
        else
        {
            expectValues (state_cases::priorValues, valuesOf (*plugin));
            EXPECT_EQ (before, plugin->getChunk());
        }
    }
}
} // namespace

// The same bytes the VST3 saves for these values (tests/host checks the VST3
// against this golden blob, saved by version 1.0).
TEST_F (Vst2Test, ChunkIsTheGoldenBlobByteForByte)
{
    const auto golden = goldenBlob();
    ASSERT_GT (golden.getSize(), 8u);

    const auto saving = create();
    ASSERT_NE (nullptr, saving);
    setValues (*saving, offDefaultValues);
    EXPECT_EQ (golden, blockOf (saving->getChunk()));

    const auto restoring = create();
    ASSERT_NE (nullptr, restoring);
    restoring->setChunk (golden.getData(), (VstIntPtr) golden.getSize());
    expectValues (offDefaultValues, valuesOf (*restoring));
    EXPECT_EQ (golden, blockOf (restoring->getChunk()));
}

TEST_F (Vst2Test, BadChunkIsIgnoredOrRestoresOnlyWhatIsSound)
{
    expectIgnoredOrSoundlyRestored (state_cases::badStates());
    expectIgnoredOrSoundlyRestored (state_cases::processingInstructions());
    expectIgnoredOrSoundlyRestored (state_cases::hugeExponents());
}

TEST_F (Vst2Test, ChunkCutAtAnyLengthIsIgnored)
{
    expectIgnoredOrSoundlyRestored (state_cases::truncations());
}

// Sizes a host may pass with the pointer: none, negative, beyond 32 bits (the
// interface's size is pointer-wide, the plug-in's int), and a chunk of 16 MiB whose
// header's length covers only the sound text.
TEST_F (Vst2Test, ChunkOfAnySizeIsHandledWithinItsBytes)
{
    const auto golden = goldenBlob();
    ASSERT_GT (golden.getSize(), 8u);
    const auto plugin = create();
    ASSERT_NE (nullptr, plugin);
    setValues (*plugin, state_cases::priorValues);

    plugin->setChunk (nullptr, (VstIntPtr) golden.getSize());
    plugin->setChunk (golden.getData(), 0);
    plugin->setChunk (golden.getData(), -1);
    plugin->setChunk (golden.getData(), (VstIntPtr) 1 << 32);
    plugin->setChunk (golden.getData(), std::numeric_limits<VstIntPtr>::min());
    expectValues (state_cases::priorValues, valuesOf (*plugin));

    juce::MemoryBlock huge (16 << 20, true);
    huge.copyFrom (golden.getData(), 0, golden.getSize());
    plugin->setChunk (huge.getData(), (VstIntPtr) huge.getSize());
    expectValues (offDefaultValues, valuesOf (*plugin));
}
