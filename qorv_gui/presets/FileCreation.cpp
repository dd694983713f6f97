namespace juce::qorv_gui
{
namespace
{
    template <typename Attempt>
    bool retry (int attempts, int waitMs, Attempt&& attempt)
    {
        for (int i = 0; i < attempts; ++i)
        {
            if (attempt())
                return true;

            if (Thread::currentThreadShouldExit())
                return false;

            Thread::sleep (waitMs);
        }

        return false;
    }
} // namespace

bool createDirectory (const File& folder, int attempts, int waitMs)
{
    if (folder == File())
        return false;

    return retry (attempts, waitMs, [&] { return folder.createDirectory().wasOk(); });
}

bool createFile (const File& file, int attempts, int waitMs)
{
    // The framework's create() reports success for an existing folder too, which would let a
    // caller go on to treat a folder as a preset file.
    if (file == File() || file.isDirectory())
        return false;

    return retry (attempts, waitMs, [&] { return file.create().wasOk() && file.existsAsFile(); });
}
} // namespace juce::qorv_gui
