#include "FuzzSupport.h"

// Arbitrary bytes as the host's saved state: whatever is applied or rejected, the processor keeps
// parameters in range, writes a document it accepts again unchanged, and renders finite audio.

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz_support::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using fuzz_support::check;

    if (size > (size_t) std::numeric_limits<int>::max())
        return -1;

    PluginProcessor processor;
    processor.setStateInformation (data, (int) size);
    fuzz_support::checkParametersInRange (processor);

    juce::MemoryBlock written;
    processor.getStateInformation (written);
    const auto values = fuzz_support::parameterValues (processor);

    check (processor.setFromStateData (written.getData(), (int) written.getSize()));
    check (fuzz_support::parameterValues (processor) == values);

    juce::MemoryBlock writtenAgain;
    processor.getStateInformation (writtenAgain);
    check (writtenAgain == written);

    fuzz_support::renderBriefly (processor);
    return 0;
}
