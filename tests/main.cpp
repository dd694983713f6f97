#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/TemporaryFolder.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

// Every test runs with the framework initialised on the main thread, which is the message
// thread, as in a host. Processors created by tests keep their data folder in a temporary folder
// of this process's own, never in the system's or the user's folders, nor in another test
// process's: ctest runs the cases as processes side by side.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    std::unique_ptr<TemporaryFolder> dataFolder;

    if (juce::SystemStats::getEnvironmentVariable ("HOLLOWMARCH_DATA_DIR", {}).isEmpty())
    {
        dataFolder = std::make_unique<TemporaryFolder> ("hollowmarch-test-data");

        if (! dataFolder->exists())
        {
            std::fprintf (stderr, "cannot create a temporary data folder\n");
            return 1;
        }

        setenv ("HOLLOWMARCH_DATA_DIR", dataFolder->getFile().getFullPathName().toRawUTF8(), 1);
    }

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }

    return result;
}
