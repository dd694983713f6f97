#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/TemporaryFolder.h"

#include <cstdio>
#include <cstdlib>

// Every test runs with the framework initialised on the main thread, which is the message
// thread, as in a host. Whatever the environment holds, the process works only in folders it
// made itself: one temporary folder of its own (made atomically, so processes running side by
// side never share one) holds the data folder the processors use, the temporary folder and the
// home folder, and the variables naming them point there for the whole run. A user's own data
// folder (HOLLOWMARCH_DATA_DIR, which portable set-ups keep set) and home are never written.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    TemporaryFolder processFolder ("hollowmarch-test");

    const std::pair<const char*, const char*> ownFolders[] = {
        { "HOLLOWMARCH_DATA_DIR", "data" },
        { "TMPDIR", "tmp" },
        { "HOME", "home" },
    };

    for (const auto& [variable, name] : ownFolders)
    {
        const auto folder = processFolder / name;

        if (! processFolder.exists() || ! folder.createDirectory())
        {
            std::fprintf (stderr, "cannot create a temporary folder for %s\n", variable);
            return 1;
        }

        ::setenv (variable, folder.getFullPathName().toRawUTF8(), 1);
    }

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }

    return result;
}
