#include "EditorFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
struct EditorWindowTest : EditorFixture, testing::Test
{
    float panelScale() { return panel().getTransform().mat00; }
};
} // namespace

TEST_F (EditorWindowTest, FirstOpeningIsAtBaseSizeAndStoresOne)
{
    auto& window = open();
    EXPECT_EQ (window.getWidth(), 420);
    EXPECT_EQ (window.getHeight(), 436);
    EXPECT_FLOAT_EQ (panelScale(), 1.0f);
    EXPECT_EQ ((double) storedScale(), 1.0);

    // The panel and the editor's own corner; the framework's corner is not made.
    EXPECT_EQ (window.getNumChildComponents(), 2);
}

TEST_F (EditorWindowTest, ResizeCornerGrowsWithTheWindow)
{
    const std::pair<juce::Rectangle<int>, juce::Rectangle<int>> cases[] = {
        { { 420, 436 }, { 409, 425, 10, 10 } },
        { { 1260, 1308 }, { 1228, 1276, 31, 31 } },
    };
    auto& window = open();
    for (auto [size, corner] : cases)
    {
        window.setSize (size.getWidth(), size.getHeight());
        EXPECT_EQ (window.getChildComponent (1)->getBounds(), corner);
    }
}

TEST_F (EditorWindowTest, ResizedWindowReopensAtItsSize)
{
    open().setSize (840, 872);
    EXPECT_EQ ((double) storedScale(), 2.0);
    EXPECT_FLOAT_EQ (panelScale(), 2.0f);

    auto& reopened = open();
    EXPECT_EQ (reopened.getBounds(), juce::Rectangle<int> (0, 0, 840, 872));
    EXPECT_FLOAT_EQ (panelScale(), 2.0f);
    EXPECT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 0, 420, 436));
}

TEST_F (EditorWindowTest, FractionalScaleTruncatesAndSettles)
{
    storeScale (1.2345);
    auto& window = open();
    EXPECT_EQ (window.getWidth(), 518);
    EXPECT_EQ (window.getHeight(), 538);
    EXPECT_EQ ((double) storedScale(), (double) (538.0f / 436.0f));

    auto& reopened = open();
    EXPECT_EQ (reopened.getWidth(), 518);
    EXPECT_EQ (reopened.getHeight(), 538);
}

TEST_F (EditorWindowTest, ReopeningGivesTheLeftHeightOrOnePixelLess)
{
    // The stored factor is height / 436 in single precision and the reopened size is
    // truncated, so some heights come back one pixel lower; that height then stays.
    const std::pair<int, int> cases[] = { { 436, 436 }, { 443, 442 }, { 538, 538 }, { 872, 872 },
                                          { 886, 885 }, { 1308, 1308 } };
    for (auto [left, reopened] : cases)
    {
        open().setSize (left * 420 / 436, left);
        EXPECT_EQ (open().getHeight(), reopened) << "left " << left << " high";
        EXPECT_EQ (open().getHeight(), reopened) << "left " << left << " high, opened twice";
    }
}

TEST_F (EditorWindowTest, HostResizeRequestsKeepRatioAndLimits)
{
    struct Case
    {
        int width, height;
    };
    const Case requests[] = { { 2000, 500 }, { 100, 100 }, { 5000, 5000 }, { 900, 700 }, { 700, 1200 }, { 1000, 1038 } };

    auto& window = open();
    for (auto [width, height] : requests)
    {
        window.setBoundsConstrained ({ 0, 0, width, height });
        const auto w = window.getWidth(), h = window.getHeight();
        EXPECT_TRUE (w >= 420 && w <= 1260 && h >= 436 && h <= 1308) << w << " x " << h;
        EXPECT_NEAR ((double) w, h * 420.0 / 436.0, 1.0) << "asked " << width << " x " << height;
        EXPECT_FLOAT_EQ (panelScale(), (float) h / 436.0f);
        EXPECT_EQ ((double) storedScale(), (double) ((float) h / 436.0f));
    }
}

TEST_F (EditorWindowTest, WindowTallerThanTheLimitDrawsThePanelAtThreeTimes)
{
    open().setSize (1500, 1600);
    EXPECT_FLOAT_EQ (panelScale(), 3.0f);
    EXPECT_EQ ((double) storedScale(), 3.0);
}

TEST_F (EditorWindowTest, UnusableStoredScaleOpensAWindowWithinTheLimits)
{
    const std::pair<double, int> cases[] = { { std::numeric_limits<double>::quiet_NaN(), 1 },
                                             { std::numeric_limits<double>::infinity(), 1 },
                                             { -std::numeric_limits<double>::infinity(), 1 },
                                             { 0.0, 1 },
                                             { 5.0, 3 },
                                             { -1.0, 1 } };
    for (auto [stored, expectedScale] : cases)
    {
        storeScale (stored);
        auto& window = open();
        EXPECT_EQ (window.getWidth(), 420 * expectedScale) << "stored " << stored;
        EXPECT_EQ (window.getHeight(), 436 * expectedScale) << "stored " << stored;
        EXPECT_EQ ((double) storedScale(), (double) expectedScale) << "stored " << stored;
        editor.reset();
    }
}
