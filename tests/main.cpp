#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// Every test runs with the framework initialised on the main thread, which is the message
// thread, as in a host. Processors created by tests keep their data folder in a temporary folder,
// never in the system's or the user's folders.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const auto dataFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("hollowmarch-test-data", {});
    const bool ownDataFolder = juce::SystemStats::getEnvironmentVariable ("HOLLOWMARCH_DATA_DIR", {}).isEmpty();

    if (ownDataFolder)
        setenv ("HOLLOWMARCH_DATA_DIR", dataFolder.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }

    if (ownDataFolder)
        dataFolder.deleteRecursively();

    return result;
}
