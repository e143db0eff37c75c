#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
struct SnapshotToolTest : testing::Test
{
    int run (juce::StringArray args)
    {
        args.insert (0, GRAVELIN_SNAPSHOT_PATH);
        juce::ChildProcess tool;
        if (! tool.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return -1;
        output = tool.readAllProcessOutput();
        tool.waitForProcessToFinish (60000);
        return (int) tool.getExitCode();
    }

    juce::TemporaryFile png { ".png" };
    juce::String output;
};

/** Colour of meter tick i at 2x, in the top (channel 0) or bottom (channel 1) row. */
juce::Colour tick (const juce::Image& image, int i, bool top)
{
    const auto meterTop = 372 * 2;
    return image.getPixelAt (2 * (i * 8 + 17), top ? meterTop + 12 : meterTop + 128 - 12);
}
} // namespace

TEST_F (SnapshotToolTest, DrawsTheEditorWithRealMeterLevels)
{
    ASSERT_EQ (run ({ "--scale", "2", "--set", "BOOST_ID=50", "--levels", "0.5", "0.25",
                      png.getFile().getFullPathName() }), 0) << output;

    const auto image = juce::ImageFileFormat::loadFrom (png.getFile());
    ASSERT_EQ (image.getWidth(), 840);
    ASSERT_EQ (image.getHeight(), 872);

    const auto lit = juce::Colour::fromString ("FF8CAFD9");
    const auto peak = juce::Colour::fromString ("FFFF8CC4");
    const auto unlit = juce::Colour::fromString ("FF464647");
    EXPECT_EQ (tick (image, 10, true), lit);
    EXPECT_EQ (tick (image, 24, true), peak);
    EXPECT_EQ (tick (image, 30, true), unlit);
    EXPECT_EQ (tick (image, 6, false), lit);
    EXPECT_EQ (tick (image, 12, false), peak);
    EXPECT_EQ (tick (image, 20, false), unlit);
}

TEST_F (SnapshotToolTest, RefusesWhatItCannotDraw)
{
    const auto out = png.getFile().getFullPathName();
    EXPECT_EQ (run ({ "--set", "NO_SUCH_ID=1", out }), 1) << output;
    EXPECT_EQ (run ({ "--levels", "0.5", "0.5", out }), 1) << "Mix 0 silences the metered band";
    EXPECT_EQ (run ({ "--scale", "1.5", out }), 2);
    EXPECT_EQ (run ({ "--measure", "1", "--measure-signal", "noise" }), 2);
    EXPECT_FALSE (png.getFile().existsAsFile());
}
