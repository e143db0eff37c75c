#include "Vst3Host.h"
#include "state/StateCases.h"

#include <gtest/gtest.h>

using namespace vst3_host;

namespace
{
void expectValues (const ParameterValues& expected, const ParameterValues& actual)
{
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (expected[i], actual[i], 1.0e-4f * (parameterTable[i].max - parameterTable[i].min)) << parameterTable[i].id;
}

// The same bad blobs as on the processor, now arriving through the VST3
// interface inside a host's state: each one is ignored or restores only what
// is sound, and the instance survives all of them in a row.
void expectIgnoredOrSoundlyRestored (const std::vector<state_cases::Case>& cases)
{
    const auto instance = create();
    ASSERT_NE (nullptr, instance);
    setValues (*instance, state_cases::priorValues);
    const auto before = hostStateWith (pluginBlob (*instance));
    const auto beforeBlob = pluginBlob (*instance);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto hostState = hostStateWith (c.blob);
        instance->setStateInformation (hostState.getData(), (int) hostState.getSize());

        if (c.restored)
        {
            expectValues (*c.restored, valuesOf (*instance));
            instance->setStateInformation (before.getData(), (int) before.getSize());
        }
        else
        {
            expectValues (state_cases::priorValues, valuesOf (*instance));
            EXPECT_EQ (beforeBlob, pluginBlob (*instance));
        }
    }
}
} // namespace

TEST (Vst3BadState, IsIgnoredOrRestoresOnlyWhatIsSound)
{
    expectIgnoredOrSoundlyRestored (state_cases::badStates());
}

TEST (Vst3BadState, CutAtAnyLengthIsIgnored)
{
    expectIgnoredOrSoundlyRestored (state_cases::truncations());
}

TEST (Vst3BadState, ProcessingInstructionAmidTextIsIgnored)
{
    expectIgnoredOrSoundlyRestored (state_cases::processingInstructions());
}

TEST (Vst3BadState, HugeExponentReturnsToTheDefault)
{
    expectIgnoredOrSoundlyRestored (state_cases::hugeExponents());
}
