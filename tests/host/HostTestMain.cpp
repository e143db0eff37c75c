#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// The test thread is the message thread, as a host's is for VST3 calls.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
