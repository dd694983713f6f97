#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

/** A new, empty folder under the system's temporary folder, created atomically (mkdtemp) so that
    no two test processes running side by side can ever be handed the same one, and deleted with
    everything in it when the object goes. A name merely checked to be free (the framework's
    getNonexistentChildFile or createTempFile) can be picked by two processes at once, and the first
    to finish then deletes the other's files. */
class TemporaryFolder
{
public:
    explicit TemporaryFolder (const char* prefix = "hollowmarch-test")
    {
        auto path = juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile (juce::String (prefix) + "-XXXXXX")
                        .getFullPathName()
                        .toStdString();

        if (::mkdtemp (path.data()) != nullptr)
            folder = juce::File (juce::String (path));
    }

    ~TemporaryFolder()
    {
        if (folder != juce::File())
            folder.deleteRecursively (false);
    }

    /** The folder; the null file when it could not be created. */
    const juce::File& getFile() const { return folder; }
    bool exists() const { return folder != juce::File() && folder.isDirectory(); }

    juce::File operator/ (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

private:
    juce::File folder;
};
