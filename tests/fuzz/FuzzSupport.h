#pragma once

#include "PluginProcessor.h"
#include "../support/TemporaryFolder.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>

// The entry points libFuzzer (or tests/fuzz/ReplayMain.cpp) calls; each target defines them.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

/** Set-up and checks shared by the fuzz targets. Each target calls initialise() from
    LLVMFuzzerInitialize, once per process, and builds a fresh processor for every input, so that
    an input found to fail fails again on its own. A broken expectation traps, which the fuzzer
    reports like a crash. */
namespace fuzz_support
{
/** Initialises the framework on this thread, which becomes the message thread, and points the
    processors' data folder at a new folder in the temporary folder, removed when the process
    exits normally (a crash leaves it to whoever owns the temporary folder). */
inline void initialise()
{
    // Made atomically, so fuzzers running side by side never share a data folder.
    static auto* dataFolder = new TemporaryFolder ("hollowmarch-fuzz-data");
    ::setenv (juce::qorv_gui::FileServerManager::dataFolderVariable,
              dataFolder->getFile().getFullPathName().toRawUTF8(), 1);

    // Lives as long as the process; no message loop runs, so nothing posted is ever delivered.
    static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (framework);

    std::atexit ([] { delete dataFolder; });
}

inline void check (bool expectation)
{
    if (! expectation)
        __builtin_trap();
}

inline std::map<juce::String, float> parameterValues (PluginProcessor& processor)
{
    std::map<juce::String, float> values;

    for (const auto& id : ModelTree::allParameterIDs())
        values[id] = processor.modelTree.getRawParameterValue (id)->load();

    return values;
}

/** Every parameter holds a value of its range, as a host reading it back expects. */
inline void checkParametersInRange (PluginProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        check (value >= 0.0f && value <= 1.0f);
    }
}

/** Renders a few short blocks with whatever state was applied; the output must stay finite. */
inline void renderBriefly (PluginProcessor& processor)
{
    constexpr int blockSize = 64;
    processor.prepareToPlay (44100.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 3; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, (float) ((i * 7 + c * 3 + block) % 23) / 23.0f - 0.5f);

        processor.processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                check (std::isfinite (buffer.getSample (c, i)));
    }

    processor.releaseResources();
}
} // namespace fuzz_support
