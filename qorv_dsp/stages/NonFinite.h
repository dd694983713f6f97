#pragma once

#include <cstring>
#include <type_traits>

namespace juce::qorv_dsp
{
/** Finds NaNs and infinities in audio, cheaply enough to look at every block. One such sample
    taken into a stage's memory (a delay line, a filter or a feedback state) would come back in
    every later block. */
struct NonFinite
{
    /** True when any of the n samples is a NaN or an infinity. For float the test runs on the bits
        (an exponent of all ones), ORed together without a branch so that the compiler tests
        several samples at once; it holds whatever floating-point options the code is built with. */
    template <typename SampleType>
    static bool any (const SampleType* samples, size_t n) noexcept
    {
        if constexpr (std::is_same_v<SampleType, float>)
        {
            uint32 flags = 0;

            for (size_t i = 0; i < n; ++i)
            {
                uint32 bits;
                std::memcpy (&bits, samples + i, sizeof (bits));
                // The magnitude carries into the sign bit exactly when the exponent is all ones.
                flags |= (bits & 0x7fffffffu) + 0x00800000u;
            }

            return (flags & 0x80000000u) != 0;
        }
        else
        {
            for (size_t i = 0; i < n; ++i)
                if (! std::isfinite (samples[i]))
                    return true;

            return false;
        }
    }

    /** True when any sample of any channel of the block is a NaN or an infinity. */
    template <typename SampleType>
    static bool any (const dsp::AudioBlock<SampleType>& block) noexcept
    {
        for (size_t c = 0; c < block.getNumChannels(); ++c)
            if (any (block.getChannelPointer (c), block.getNumSamples()))
                return true;

        return false;
    }

    /** Replaces every NaN and infinity among the n samples with 0; true when there was one. */
    template <typename SampleType>
    static bool silence (SampleType* samples, size_t n) noexcept
    {
        if (! any (samples, n))
            return false;

        for (size_t i = 0; i < n; ++i)
            if (any (samples + i, 1))
                samples[i] = (SampleType) 0;

        return true;
    }
};

} // namespace juce::qorv_dsp
