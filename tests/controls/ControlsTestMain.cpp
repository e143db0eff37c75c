/*
 * Runs the tests with JUCE's GUI alive until they finish.
 */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
