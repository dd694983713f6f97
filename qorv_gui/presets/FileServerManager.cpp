/*
 * Chooses the data folder once, during construction. When the override variable is set, it alone
 * decides. Otherwise a first pass adopts an existing "<company>/<product>" folder under any
 * candidate, and a second pass creates one under the first candidate that allows it. Adopting
 * records the folder, sets rootFound, derives the "Presets" path and tries to create it. When
 * every step fails, the fields keep their defaults.
 */
namespace juce::qorv_gui
{
const Array<File::SpecialLocationType> FileServerManager::possibleRootLocations {
    File::globalApplicationsDirectory,
    File::commonApplicationDataDirectory,
    File::commonDocumentsDirectory,
    File::userApplicationDataDirectory,
    File::userDocumentsDirectory,
    File::userHomeDirectory,
};

FileServerManager::FileServerManager (const String& companyName, const String& productIdentifier)
    : FileServerManager (companyName, productIdentifier, resolve (possibleRootLocations))
{
}

FileServerManager::FileServerManager (const String& companyName,
                                      const String& productIdentifier,
                                      const Array<File>& candidateLocations)
{
    establishDataFolder (companyName, productIdentifier, candidateLocations);
}

Array<File> FileServerManager::resolve (const Array<File::SpecialLocationType>& locations)
{
    Array<File> folders;

    // Empty entries are kept here, and both passes below skip them.
    for (auto location : locations)
        folders.add (File::getSpecialLocation (location));

    return folders;
}

void FileServerManager::establishDataFolder (const String& companyName,
                                             const String& productIdentifier,
                                             const Array<File>& candidateLocations)
{
    const auto overridePath = SystemStats::getEnvironmentVariable (dataFolderVariable, {});

    if (overridePath.isNotEmpty())
    {
        // getChildFile accepts absolute and relative paths alike.
        const auto folder = File::getCurrentWorkingDirectory().getChildFile (overridePath);

        // A relative override resolves against the working directory. When the folder can neither
        // be found nor created, no candidate is tried and rootFound stays false.
        if (folder.isDirectory() || createDirectory (folder))
            adoptRootFolder (folder);

        return;
    }

    // Spaces in the identifier become underscores, e.g. company "Co" and identifier "My Synth"
    // give "Co/My_Synth".
    const auto relativePath = companyName + "/" + productIdentifier.replace (" ", "_");

    const auto candidateFor = [&relativePath] (const File& location)
    {
        return location.getChildFile (relativePath);
    };

    // An existing data folder anywhere in the list wins over creating one earlier in the list,
    // so presets saved by an earlier run are found again.
    for (const auto& location : candidateLocations)
    {
        if (location == File())
            continue;

        const auto candidate = candidateFor (location);

        if (candidate.isDirectory())
        {
            adoptRootFolder (candidate);
            return;
        }
    }

    for (const auto& location : candidateLocations)
    {
        if (location == File())
            continue;

        const auto candidate = candidateFor (location);

        if (createDirectory (candidate))
        {
            adoptRootFolder (candidate);
            return;
        }
    }
}

void FileServerManager::adoptRootFolder (const File& folder)
{
    rootFolder = folder;
    rootFound = true;
    // Must come before the check below, which reads the presetsFolder this call sets.
    _specifyFilesFromRootDir (folder.getFullPathName());

    // A failure here is not fatal: the catalogue sees no "Presets" folder and disables user presets.
    if (! presetsFolder.isDirectory())
        createDirectory (presetsFolder);
}

void FileServerManager::_specifyFilesFromRootDir (const String& rootPath)
{
    // A relative root gives an empty presetsFolder, so the caller's creation attempt fails and
    // user presets stay disabled.
    presetsFolder = File::isAbsolutePath (rootPath) ? File (rootPath).getChildFile ("Presets") : File();
}
} // namespace juce::qorv_gui
