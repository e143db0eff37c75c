/*
 * Checks the editor right after opening and after parameter changes: where its children sit and
 * how they scale, which layer lies in front, when the Position knob is enabled, and what the style
 * box shows. Tests reach children by index, so the panel's child order, listed in childBounds, is
 * part of what is fixed here. Anything set before open has to be visible at once, while later
 * changes need the message loop to run.
 */
#include "EditorFixture.h"

#include "controls/OstrelComboBoxControl.h"
#include "controls/OstrelRotaryControl.h"

#include <gtest/gtest.h>

namespace
{
// Every child of the panel, back to front, at its place in panel coordinates.
const juce::Rectangle<int> childBounds[] = {
    { 0, 0, 420, 436 },   // background
    { 18, 66, 41, 227 },  // input
    { 363, 67, 41, 227 }, // output
    { 160, 59, 100, 100 },
    { 75, 153, 94, 94 },
    { 248, 153, 47, 94 },
    { 295, 153, 47, 94 },
    { 176, 244, 68, 68 },
    { 180, 307, 60, 14 },
    { 141, 329, 138, 43 }, // style
    { 0, 329, 140, 43 },   // link
    { 280, 329, 140, 43 }, // solo
    { 0, 372, 420, 64 },   // meter
    { 248, 192, 94, 55 },  // "%"
    { 248, 153, 94, 94 },  // "|"
};

constexpr int positionKnobIndex = 7;
constexpr int styleBoxIndex = 9;

struct PanelTest : EditorFixture, testing::Test
{
    OstrelRotaryControl& positionKnob()
    {
        // A child of another type at this index throws std::bad_cast, which fails the test.
        return dynamic_cast<OstrelRotaryControl&> (*panel().getChildComponent (positionKnobIndex));
    }
};
} // namespace

TEST_F (PanelTest, PlacesEveryChildAtItsBaseBoundsAndScalesThemAsAWhole)
{
    for (auto scale : { 1, 3 })
    {
        storeScale (scale);
        auto& window = open();
        // Fatal, because the loop below indexes childBounds by child number.
        ASSERT_EQ (panel().getNumChildComponents(), (int) std::size (childBounds));

        for (int i = 0; i < panel().getNumChildComponents(); ++i)
        {
            auto& child = *panel().getChildComponent (i);
            EXPECT_EQ (child.getBounds(), childBounds[i]) << "child " << i;
            // Whole-number scales keep the expected bounds exact: the input child at { 18, 66, 41,
            // 227 } becomes { 54, 198, 123, 681 } at 3x.
            EXPECT_EQ (window.getLocalArea (&child, child.getLocalBounds()), childBounds[i] * scale)
                << "child " << i << " at " << scale << "x";
            EXPECT_TRUE (child.isVisible());
            EXPECT_NE (child.getCachedComponentImage(), nullptr) << "child " << i << " is not buffered";
        }
        editor.reset();
    }
}

TEST_F (PanelTest, LayersBackgroundBehindAndLabelsInFront)
{
    open();
    EXPECT_NE (dynamic_cast<juce::Drawable*> (panel().getChildComponent (0)), nullptr);

    for (auto [index, text] : { std::pair { 13, "%" }, std::pair { 14, "|" } })
    {
        auto* label = dynamic_cast<juce::Label*> (panel().getChildComponent (index));
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), text);

        // Clicks on the labels reach the Drive and Tone halves below them.
        const auto centre = label->getBounds().getCentre();
        // Both centres have x = 248 + 47 = 295, where the two halves meet, so either child counts
        // as a hit.
        auto* hit = panel().getComponentAt (centre);
        EXPECT_TRUE (hit == panel().getChildComponent (5) || hit == panel().getChildComponent (6));
    }
}

TEST_F (PanelTest, PositionKnobIsDimmedWhileItsStageIsOff)
{
    open();
    EXPECT_FALSE (positionKnob().isEnabled());
    EXPECT_FLOAT_EQ (positionKnob().lookAndFeel.valueTextAlpha, 0.65f);

    setParameter ("POSITION_ACTIVE_ID", 1.0f);

    // The panel polls every 20 ms; allow one period plus the scheduling slack of a
    // loaded two-core CI machine (a slower poll would still fail).
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // 500 ms keeps a knob that never wakes from hanging the test; the limit on elapsed below is
    // the actual requirement.
    while (! positionKnob().isEnabled() && juce::Time::getMillisecondCounterHiRes() - start < 500.0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    EXPECT_TRUE (positionKnob().isEnabled());
    EXPECT_FLOAT_EQ (positionKnob().lookAndFeel.valueTextAlpha, 1.0f);
    EXPECT_LT (elapsed, 100.0);

    setParameter ("POSITION_ACTIVE_ID", 0.0f);
    // 60 ms covers three polling periods.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
    EXPECT_FALSE (positionKnob().isEnabled());
    EXPECT_FLOAT_EQ (positionKnob().lookAndFeel.valueTextAlpha, 0.65f);
}

TEST_F (PanelTest, PositionKnobOpensUsableWhenItsStageIsOn)
{
    setParameter ("POSITION_ACTIVE_ID", 1.0f);
    open();
    // No message loop has run since open, so the state has to come from construction, not from the
    // poll.
    EXPECT_TRUE (positionKnob().isEnabled());
    EXPECT_FLOAT_EQ (positionKnob().lookAndFeel.valueTextAlpha, 1.0f);
}

TEST_F (PanelTest, StyleBoxShowsTheCurrentSlopeWhenItOpens)
{
    // Opens a fresh editor each time and closes it again, so the text comes from its opening
    // state, not from an update while open.
    const auto shownStyle = [this]
    {
        open();
        auto& box = dynamic_cast<OstrelComboBoxControl&> (*panel().getChildComponent (styleBoxIndex));
        EXPECT_EQ (box.getNumItems(), 4);
        const auto text = box.getText();
        editor.reset();
        return text;
    };

    EXPECT_EQ (shownStyle(), "12db") << "at the default";

    for (auto [style, text] : { std::pair { 0.0f, "6db" }, std::pair { 3.0f, "48db" } })
    {
        setParameter ("STYLE_ID", style);
        EXPECT_EQ (shownStyle(), text) << "STYLE_ID " << style;
    }
}
