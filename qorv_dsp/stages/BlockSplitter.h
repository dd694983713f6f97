#pragma once

namespace juce::qorv_dsp
{
/** Keeps a stage's per-sample work inside the vectors it sized when prepared. A block longer than
    the prepared maximum (outside the host's promise, but possible) is processed in pieces of at
    most that length, so nothing is read or written past a vector and no sample is lost; a stage
    that was never prepared passes its audio through. Used by the stages' _process. */
struct BlockSplitter
{
    template <typename SampleType, typename ChunkFunction>
    static void process (const dsp::AudioBlock<const SampleType>& in,
                         dsp::AudioBlock<SampleType>& out,
                         size_t maxChunk,
                         ChunkFunction&& processChunk)
    {
        const auto n = std::min (in.getNumSamples(), out.getNumSamples());

        if (maxChunk == 0)
        {
            for (size_t c = 0; c < std::min (in.getNumChannels(), out.getNumChannels()); ++c)
                if (in.getChannelPointer (c) != out.getChannelPointer (c))
                    FloatVectorOperations::copy (out.getChannelPointer (c), in.getChannelPointer (c), (int) n);

            return;
        }

        if (n <= maxChunk)
        {
            processChunk (in, out);
            return;
        }

        for (size_t start = 0; start < n; start += maxChunk)
        {
            const auto length = std::min (maxChunk, n - start);
            const auto inChunk = in.getSubBlock (start, length);
            auto outChunk = out.getSubBlock (start, length);
            processChunk (inChunk, outChunk);
        }
    }
};

} // namespace juce::qorv_dsp
