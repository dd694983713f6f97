#include "WavInput.h"

#include <cmath>
#include <cstdint>

// Arbitrary bytes as the renderer's input file, given straight to its reader: the reader either
// refuses them with a one-line reason, or accepts a header whose frames all lie within the bytes
// and reads every one of them (and silence past them). Integer PCM reads within [-1, 1].

namespace
{
void check (bool expectation)
{
    if (! expectation)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::String error;
    const auto reader = WavInput::open (std::make_unique<juce::MemoryInputStream> (data, size, false), "input", error);

    if (reader == nullptr)
    {
        check (error.startsWith ("input ") && ! error.containsChar ('\n'));
        return 0;
    }

    const auto frameBytes = (juce::int64) reader->numChannels * (juce::int64) (reader->bitsPerSample / 8);
    check (reader->numChannels >= 1 && frameBytes > 0);
    check (reader->lengthInSamples >= 0 && reader->lengthInSamples * frameBytes <= (juce::int64) size);

    constexpr int blockSize = 256;
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (juce::int64 start = 0; start < reader->lengthInSamples + blockSize; start += blockSize)
    {
        check (reader->read (&buffer, 0, blockSize, start, true, true));

        if (! reader->usesFloatingPointData)
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                check (buffer.getMagnitude (c, 0, blockSize) <= 1.0f);
    }

    return 0;
}
