#include "ControlsFixture.h"
#include "controls/OstrelMeterControl.h"

#include <vector>

namespace
{
struct FixedLevels : OstrelMeterControl::ValueSetter
{
    float getLevel (int channel) override { return levels[channel]; }

    float levels[2] {};
};

const auto unlit = juce::Colour::fromString ("FF464647");
const auto lit = juce::Colour::fromString ("FFD40067");
const auto peak = juce::Colour::fromString ("FFFF8CC4");

struct MeterTest : testing::Test
{
    MeterTest() { meter.setBounds (0, 0, 420, 64); }

    /** One paint per pair of levels, as the timer would do. */
    juce::Image show (const std::vector<std::pair<float, float>>& steps)
    {
        juce::Image image;

        for (auto [left, right] : steps)
        {
            source.levels[0] = left;
            source.levels[1] = right;
            image = snapshot (meter);
        }

        return image;
    }

    FixedLevels source;
    OstrelMeterControl meter { source };
};

/** Checks every tick of a row: ticks 0..lastLit lit, the others unlit, the peak tick (if any) in its colour. */
void expectRow (const juce::Image& image, int y, int lastLit, int peakTick)
{
    for (int i = 0; i <= 48; ++i)
    {
        auto expected = i == peakTick ? peak : (i <= lastLit ? lit : unlit);
        EXPECT_TRUE (hasColour (image, i * 8 + 17, y, expected, 6)) << "tick " << i;
        EXPECT_TRUE (isClear (image, i * 8 + 21, y)) << "between ticks " << i;
    }
}
}

TEST_F (MeterTest, TicksShowTheRoundedLevelAndTheHeldPeak)
{
    struct Case
    {
        std::vector<std::pair<float, float>> steps;
        int lastLitLeft, peakLeft, lastLitRight, peakRight;
    };
    // No peak tick is -1: tick 0 never shows the peak, and a peak above 48 has no tick.
    const Case cases[] = {
        { { { 0.0f, 0.0f } }, -1, -1, -1, -1 },
        { { { 0.01f, 0.011f } }, -1, -1, 1, 1 },
        { { { 1.0f, 0.5f } }, 48, 48, 24, 24 },
        { { { 0.5f, 0.0f }, { 0.25f, 0.0f } }, 12, 24, -1, -1 },
        { { { 1.5f, -0.5f } }, 48, -1, -1, -1 },
        { { { 0.0f, 1.0f }, { 0.0f, 0.75f } }, -1, -1, 36, 48 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "last levels " << c.steps.back().first << ", " << c.steps.back().second);
        auto image = show (c.steps);
        expectRow (image, 6, c.lastLitLeft, c.peakLeft);
        expectRow (image, 64 - 6, c.lastLitRight, c.peakRight);
        mouse::click (meter, { 200, 30 });
    }
}

TEST_F (MeterTest, ClickClearsThePeakHold)
{
    show ({ { 0.5f, 0.75f } });
    mouse::click (meter, { 10, 10 });
    auto image = show ({ { 0.25f, 0.5f } });
    expectRow (image, 6, 12, 12);
    expectRow (image, 58, 24, 24);

    meter.mouseDoubleClick (mouse::at (meter, { 10, 10 }));
    image = show ({ { 0.125f, 0.0f } });
    expectRow (image, 6, 6, 6);
    expectRow (image, 58, -1, -1);
}

TEST_F (MeterTest, EverySixthTickIsLongAndNumbered)
{
    auto image = show ({ { 0.0f, 0.0f } });

    for (int i = 0; i <= 48; ++i)
    {
        auto x = i * 8 + 17;
        EXPECT_EQ (isClear (image, x, 13), i % 6 != 0) << "top tick " << i;
        EXPECT_EQ (isClear (image, x, 64 - 13), i % 6 != 0) << "bottom tick " << i;
    }
}

TEST_F (MeterTest, ZeroTwentyFourAndFortyEightAreBrighterThanTheOtherNumbers)
{
    auto image = show ({ { 0.0f, 0.0f } });

    for (int i = 0; i <= 48; i += 6)
    {
        int strongest = 0;
        for (int y = 22; y < 42; ++y)
            for (int x = i * 8 + 2; x < i * 8 + 32; ++x)
                strongest = juce::jmax (strongest, (int) image.getPixelAt (x, y).getAlpha());

        if (i == 0 || i == 24 || i == 48)
            EXPECT_GT (strongest, 0xF0) << i;
        else
            EXPECT_NEAR (strongest, 0x99, 8) << i;
    }
}
