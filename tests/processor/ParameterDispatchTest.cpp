/*
 * Drives a ParameterManager on a bare processor with three parameters and checks which ids reach
 * its listener, how often and in what order. Changes go in through the value tree's parameters,
 * wait until dispatchPendingChanges() runs, and come out in the recorder, which the fixture's
 * dispatch() empties first. A new manager starts with its three parameters pending, so tests about
 * later changes dispatch once to drain them.
 */
#include "NullProcessor.h"
#include "processor/ParameterManager.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
struct Recorder : ParameterManager::CallbackListener
{
    void handleParameterChange (juce::String id) override
    {
        received.add (id);
        // Runs inside the dispatch, so a test can read values or make further changes while the
        // manager is still delivering.
        if (onHandle)
            onHandle (id);
    }
    juce::StringArray received;
    std::function<void (const juce::String&)> onHandle;
};

class ParameterDispatch : public ::testing::Test
{
protected:
    ParameterDispatch()
    {
        for (auto id : { "A_ID", "B_ID", "C_ID" })
            manager.addNew (id, id, "", { 0.0f, 100.0f, 1.0f }, 10.0f, {}, {});
    }

    void set (const char* id, float value)
    {
        auto* p = manager.valueTreeState.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    juce::StringArray dispatch()
    {
        recorder.received.clear();
        manager.dispatchPendingChanges();
        return recorder.received;
    }

    NullProcessor processor;
    Recorder recorder;
    // Declared after the processor and the recorder because it is built from both; members are
    // built in this order and destroyed in reverse.
    ParameterManager manager { processor, &recorder };
};
} // namespace

TEST_F (ParameterDispatch, FirstDispatchDeliversEveryParameterInRegistrationOrder)
{
    EXPECT_EQ (dispatch(), juce::StringArray ({ "A_ID", "B_ID", "C_ID" }));
    EXPECT_TRUE (dispatch().isEmpty());
}

TEST_F (ParameterDispatch, RepeatedChangesAreDeliveredOnceWithTheLatestValue)
{
    dispatch();
    float seen = -1.0f;
    recorder.onHandle = [&] (const juce::String& id) { seen = manager.getValue (id); };
    set ("C_ID", 20.0f);
    set ("B_ID", 30.0f);
    set ("C_ID", 40.0f);
    set ("C_ID", 50.0f);
    // C_ID was set first and three times, yet it comes once and after B_ID: delivery follows
    // registration, not the order of changes. C_ID is therefore handled last and leaves 50 in
    // seen.
    EXPECT_EQ (dispatch(), juce::StringArray ({ "B_ID", "C_ID" }));
    EXPECT_EQ (seen, 50.0f);
}

TEST_F (ParameterDispatch, ChangeAnnouncedDuringDispatchIsNotLost)
{
    dispatch();
    set ("B_ID", 1.0f);
    recorder.onHandle = [&] (const juce::String& id) {
        // The join makes both changes land while the callback for B_ID is still running. A_ID's
        // turn has passed and B_ID is being handled, so both must wait for the next dispatch.
        if (id == "B_ID")
            std::thread ([&] { set ("A_ID", 70.0f); set ("B_ID", 71.0f); }).join();
    };
    EXPECT_EQ (dispatch(), juce::StringArray ({ "B_ID" }));
    // B_ID is delivered again below; with the handler still set it would announce the two changes
    // once more.
    recorder.onHandle = nullptr;
    EXPECT_EQ (dispatch(), juce::StringArray ({ "A_ID", "B_ID" }));
    EXPECT_EQ (manager.getValue ("B_ID"), 71.0f);
}

TEST_F (ParameterDispatch, UnknownAndDuplicateIdsAreIgnored)
{
    manager.addNew ("A_ID", "again", "", { 0.0f, 1.0f, 1.0f }, 0.0f, {}, {});
    EXPECT_EQ (processor.getParameters().size(), 3);
    manager.parameterChanged ("NOPE_ID", 1.0f);
    dispatch();
    EXPECT_TRUE (dispatch().isEmpty());
    EXPECT_EQ (manager.getValue ("NOPE_ID"), 0.0f);
}

TEST_F (ParameterDispatch, NumberTextsWithoutExplicitConversions)
{
    auto* p = manager.valueTreeState.getParameter ("A_ID");
    EXPECT_EQ (p->getText (p->convertTo0to1 (42.0f), 0), "42");
    // The unit after the number is ignored, and 12.5 lies halfway between two steps of 1, so it
    // snaps up to 13.
    EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getValueForText ("12.5 %")), 13.0f);
}
