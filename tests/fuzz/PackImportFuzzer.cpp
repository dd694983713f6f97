#include <qorv_gui/qorv_gui.h>

#include "../support/TemporaryFolder.h"

#include <cstdint>
#include <cstdlib>
#include <map>

// Arbitrary bytes as a preset pack, unpacked straight into a target folder inside a "Presets"
// folder, with the work folder in the data folder above it: whatever the archive holds, nothing
// outside the target changes and no work folder is left behind; a refused archive leaves no
// target at all; an accepted one leaves only folders and files (no links) within the limits.

namespace
{
using juce::File;
using juce::qorv_gui::PresetPack;

void check (bool expectation)
{
    if (! expectation)
        __builtin_trap();
}

/** Path -> size below the root (-1 for a folder, -2 for a symbolic link), links not followed. */
std::map<juce::String, juce::int64> listing (const File& root)
{
    std::map<juce::String, juce::int64> entries;

    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", File::findFilesAndDirectories, File::FollowSymlinks::no))
    {
        const auto& f = entry.getFile();
        entries[f.getRelativePathFrom (root)] = f.isSymbolicLink() ? -2 : (f.isDirectory() ? -1 : f.getSize());
    }

    return entries;
}

/** A world of its own, made once per process: a data folder with a "Presets" folder holding a
    user preset, and a folder beside it that nothing may touch. */
struct World
{
    World()
    {
        presets.getChildFile ("Mine").createDirectory();
        presets.getChildFile ("Mine/mine.hm10").replaceWithText ("a preset");
        (base / "outside").createDirectory();
        (base / "outside/keep.hm10").replaceWithText ("keep");
        untouched = listing (base.getFile());
    }

    TemporaryFolder base { "hollowmarch-fuzz-pack" };
    File data = base / "data";
    File presets = data.getChildFile ("Presets");
    File target = presets.getChildFile ("Pack");
    std::map<juce::String, juce::int64> untouched;
};

World& world()
{
    // Removed when the process exits normally (a crash leaves it to whoever owns the temporary folder).
    static auto* w = new World();
    static const bool cleanUp = (std::atexit ([] { delete w; }), true);
    juce::ignoreUnused (cleanUp);
    return *w;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    world();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& w = world();
    check (w.base.exists());

    juce::MemoryInputStream archive (data, size, false);
    const auto result = PresetPack::unpack (archive, "fuzz", w.target, w.data);

    const auto targetPath = w.target.getRelativePathFrom (w.base.getFile());
    auto after = listing (w.base.getFile());
    int files = 0;
    juce::int64 bytes = 0;

    for (auto it = after.begin(); it != after.end();)
    {
        if (it->first == targetPath || it->first.startsWith (targetPath + "/"))
        {
            check (it->second != -2);
            files += it->second >= 0 ? 1 : 0;
            bytes += juce::jmax ((juce::int64) 0, it->second);
            it = after.erase (it);
        }
        else
        {
            ++it;
        }
    }

    check (after == w.untouched);
    check (result.wasOk() || ! w.target.exists());
    check (files <= PresetPack::maxEntries && bytes <= PresetPack::maxUnpackedBytes);
    check (result.wasOk() || result.getErrorMessage().isNotEmpty());

    w.target.deleteRecursively (false);
    return 0;
}
