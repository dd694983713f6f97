// Runs a fuzz target's entry point once on every file given, or on every file in every folder
// given, in name order: the committed corpora replayed by the ordinary test suite, in builds
// without libFuzzer. Fails when there was nothing to replay; a broken expectation in the target
// ends the process, after the name of the input that broke it was printed.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv) __attribute__ ((weak));

int main (int argc, char** argv)
{
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize (&argc, &argv);

    juce::Array<juce::File> inputs;

    for (int i = 1; i < argc; ++i)
    {
        const juce::File given (juce::File::getCurrentWorkingDirectory().getChildFile (argv[i]));
        auto files = given.isDirectory() ? given.findChildFiles (juce::File::findFiles, false)
                                         : juce::Array<juce::File> { given };
        files.sort();
        inputs.addArray (files);
    }

    if (inputs.isEmpty())
    {
        std::fprintf (stderr, "no inputs to replay\n");
        return 1;
    }

    for (const auto& input : inputs)
    {
        juce::MemoryBlock bytes;

        if (! input.loadFileAsData (bytes))
        {
            std::fprintf (stderr, "cannot read %s\n", input.getFullPathName().toRawUTF8());
            return 1;
        }

        std::fprintf (stderr, "replaying %s\n", input.getFullPathName().toRawUTF8());
        std::fflush (stderr);
        LLVMFuzzerTestOneInput (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
    }

    std::printf ("%d inputs replayed\n", inputs.size());
    return 0;
}
