#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test runs with the framework initialised on the main thread, which is the message
// thread, as in a host.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
