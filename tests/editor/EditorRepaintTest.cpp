/*
 * Checks the editor's buffered drawing in two ways: that pictures built from timer repaints alone
 * equal fully redrawn ones, and that a change makes only the children it concerns repaint. Both
 * tests change the processor through setTicks and setParameter, let pumpTimers run the message
 * loop so the editors notice, and then compare pixels or read the recorders' areas.
 */
#include "../controls/ControlsFixture.h"
#include "../controls/RepaintRecorder.h"
#include "EditorFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int positionKnobIndex = 7;
constexpr int positionToggleIndex = 8;
constexpr int meterIndex = 12;

void pumpTimers()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
}

// Different sizes return -1, which fails both the test for 0 and the test for more than 0.
int differentPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return -1;

    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}

/** Two editors on one processor: one only ever repaints what its timers ask for, the
    other has every child's image redrawn in full before each picture. */
struct EditorRepaintTest : EditorFixture, testing::Test
{
    juce::Component& meterOf (juce::AudioProcessorEditor& e) { return *e.getChildComponent (0)->getChildComponent (meterIndex); }

    /** Moves the meter's levels (in ticks) the way the audio callback does. */
    void setTicks (int left, int right)
    {
        const auto target = [] (int ticks) { return ticks / 48.0; };
        const auto near = [this, target] (int channel, int ticks)
        {
            // One tick is 1 / 48, about 0.0208, so the tolerance is under a tenth of a tick.
            return std::abs (processor.valueTracker.getLevel (channel) - target (ticks)) < 0.002;
        };

        // One push need not reach the target, so the same one is pushed until both channels
        // arrive; the limit turns a level that never arrives into a failure instead of a hang.
        for (int i = 0; i < 1000000 && ! (near (0, left) && near (1, right)); ++i)
            processor.valueTracker.push (target (left), target (right));

        ASSERT_TRUE (near (0, left) && near (1, right));
    }

    static juce::Image picture (juce::AudioProcessorEditor& e)
    {
        return e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
    }

    // Dropping each child's cached image makes the snapshot paint it afresh. Every child of the
    // panel has to have one, or the call goes through a null pointer.
    static juce::Image fullyRepainted (juce::AudioProcessorEditor& e)
    {
        auto& panel = *e.getChildComponent (0);
        for (auto* child : panel.getChildren())
            child->getCachedComponentImage()->invalidateAll();
        return picture (e);
    }
};
} // namespace

TEST_F (EditorRepaintTest, EveryFrameMatchesAFullRepaint)
{
    struct Step
    {
        int left, right;
        bool positionActive, click;
    };
    // Each step has to look different from the one before, or the check against previous fails.
    const Step steps[] = {
        { 24, 12, false, false },
        { 25, 12, false, false }, // one tick up, the peak follows
        { 25, 30, true, false },  // the Position knob wakes up
        { 10, 30, true, false },  // falling: the left peak stays at 25
        { 10, 30, true, true },   // a click clears it
        { 48, 0, false, false },
        { 0, 0, false, false },
        { 1, 47, true, false },
    };

    for (auto scale : { 1.0, 1.2345, 3.0 })
    {
        SCOPED_TRACE (testing::Message() << scale << "x");
        storeScale (scale);
        // createEditor is called directly because createEditorIfNeeded would return the same
        // editor twice.
        std::unique_ptr<juce::AudioProcessorEditor> incremental (processor.createEditor());
        std::unique_ptr<juce::AudioProcessorEditor> reference (processor.createEditor());
        // Declared per scale, since pictures of different sizes cannot be compared.
        juce::Image previous;

        for (const auto& step : steps)
        {
            SCOPED_TRACE (testing::Message() << "ticks " << step.left << ", " << step.right);
            setTicks (step.left, step.right);
            setParameter ("POSITION_ACTIVE_ID", step.positionActive ? 1.0f : 0.0f);
            // Both editors get the click so that they go through the same events.
            if (step.click)
                for (auto* e : { incremental.get(), reference.get() })
                    mouse::click (meterOf (*e), { 10, 10 });
            pumpTimers();

            const auto shown = picture (*incremental);
            EXPECT_EQ (differentPixels (shown, fullyRepainted (*reference)), 0);
            if (previous.isValid())
            {
                EXPECT_GT (differentPixels (shown, previous), 0) << "the step shows no change, so it proves nothing";
            }
            previous = shown;
        }
    }
}

TEST_F (EditorRepaintTest, TimersRepaintOnlyTheChildThatChanged)
{
    auto& panel = *open().getChildComponent (0);
    std::vector<RepaintRecorder*> recorders;
    // The meter gets a null entry instead of a recorder, which keeps positions in the vector equal
    // to child indices.
    for (int i = 0; i < panel.getNumChildComponents(); ++i)
        recorders.push_back (i == meterIndex ? nullptr : &RepaintRecorder::attachTo (*panel.getChildComponent (i)));

    const auto repainted = [&]
    {
        std::vector<int> indices;
        for (size_t i = 0; i < recorders.size(); ++i)
            if (recorders[i] != nullptr && ! recorders[i]->areas.isEmpty())
                indices.push_back ((int) i);
        return indices;
    };

    pumpTimers();
    EXPECT_EQ (repainted(), std::vector<int> {}) << "nothing changed";

    // The meter redraws itself; the background below it keeps its image.
    setTicks (30, 20);
    pumpTimers();
    EXPECT_EQ (repainted(), std::vector<int> {}) << "the meter moved";

    setParameter ("POSITION_ACTIVE_ID", 1.0f);
    auto& knobAreas = recorders[(size_t) positionKnobIndex]->areas;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Stops as soon as the knob repaints, so this first repaint can be checked before more timers
    // run; 500 ms bounds the wait.
    while (knobAreas.isEmpty() && juce::Time::getMillisecondCounterHiRes() - start < 500.0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

    EXPECT_TRUE (knobAreas.containsRectangle (panel.getChildComponent (positionKnobIndex)->getLocalBounds()));
    pumpTimers();
    EXPECT_EQ (repainted(), (std::vector<int> { positionKnobIndex, positionToggleIndex })) << "the switch shows its new state too";

    // Recorded areas accumulate, so they are cleared before looking for new repaints.
    for (auto* recorder : recorders)
        if (recorder != nullptr)
            recorder->areas.clear();
    pumpTimers();
    EXPECT_EQ (repainted(), std::vector<int> {}) << "nothing changed since";
}
