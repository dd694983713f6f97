#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

// Every test runs with the framework initialised on the main thread, which is the message
// thread, as in a host. Processors created by tests keep their data folder in a temporary folder,
// never in the system's or the user's folders.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Made atomically: test processes run side by side, and two of them must never share (and
    // delete each other's) data folder.
    const bool ownDataFolder = juce::SystemStats::getEnvironmentVariable ("HOLLOWMARCH_DATA_DIR", {}).isEmpty();
    juce::File dataFolder;

    if (ownDataFolder)
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("hollowmarch-test-data-XXXXXX")
                           .getFullPathName()
                           .toStdString();

        if (::mkdtemp (pattern.data()) == nullptr)
            return 1;

        dataFolder = juce::File (pattern);
        setenv ("HOLLOWMARCH_DATA_DIR", pattern.c_str(), 1);
    }

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }

    if (ownDataFolder)
        dataFolder.deleteRecursively();

    return result;
}
