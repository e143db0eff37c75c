#include "ProcessorState.h"
#include "StateCases.h"

#include <gtest/gtest.h>

using namespace processor_state;

namespace
{
struct Golden
{
    const char* file;
    ParameterValues values;
    juce::var scale;
};

juce::MemoryBlock load (const char* name)
{
    juce::MemoryBlock blob;
    juce::File (GRAVELIN_TEST_DATA_DIR).getChildFile (name).loadFileAsData (blob);
    return blob;
}
} // namespace

// Saved states live in projects forever: these blobs, once written by the
// plug-in, must restore to the same values and save back to the same bytes.
TEST (GoldenState, RestoresExactlyAndSavesTheSameBytes)
{
    const Golden goldens[] {
        { "state-default.bin", defaultValues(), {} },
        { "state-off-default.bin", offDefaultValues, {} },
        // -30.2 dB snaps to the float just above it on the 0.1 dB grid.
        { "state-scaled.bin", { 12.5f, -30.19999885559082f, 100.0f, 320.0f, 0.0f, 100.0f, 50.0f, 1.0f, 0.0f, 0.0f, 1.0f }, 1.75 },
    };

    for (const auto& golden : goldens)
    {
        SCOPED_TRACE (golden.file);
        const auto blob = load (golden.file);
        ASSERT_GT (blob.getSize(), 9u);

        Template01AudioProcessor processor;
        setValues (processor, state_cases::priorValues);
        setScale (processor, 1.25);
        restore (processor, blob);

        EXPECT_EQ (golden.values, valuesOf (processor));
        EXPECT_EQ (golden.scale, scaleOf (processor));
        EXPECT_EQ (blob, save (processor));
    }
}
