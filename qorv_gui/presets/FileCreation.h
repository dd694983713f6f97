#pragma once

namespace juce::qorv_gui
{
/** Retrying creators for the data folder and preset files. A folder or file can be briefly
    unavailable (a file-system indexer or another plug-in instance holding it), so each creator
    makes up to `attempts` tries and waits `waitMs` after every failed one. A framework thread
    that has been asked to exit gives up at once instead of waiting.

    createDirectory creates the folder with its missing parents and succeeds when it already
    exists. createFile creates an empty file with its missing parents and succeeds when the file
    already exists; it fails for an empty path and for a path that is a folder. */
bool createDirectory (const File& folder, int attempts = 5, int waitMs = 100);
bool createFile (const File& file, int attempts = 5, int waitMs = 100);
} // namespace juce::qorv_gui
