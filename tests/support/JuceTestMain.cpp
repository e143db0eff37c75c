#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// Tests run with a message manager, as the plug-in does inside a host; tests
// that need the message thread's timers pump it with runDispatchLoopUntil.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
