#pragma once

namespace juce::qorv_gui
{
/** The preset-file scrambler. Reads the whole block as one unsigned little-endian integer
    (byte i holds bits 8i to 8i+7), shifts it left by `shift` bits when positive or right by
    -`shift` bits when negative (bits shifted out at the bottom are lost), and writes it back
    with the fewest bytes that hold it, so a zero integer becomes an empty block.

    Saving shifts by +S and loading by -S; the round trip returns the original bytes minus any
    trailing zero bytes, which is why readers of scrambled documents take lengths from headers
    and never rely on a terminator. */
void applyBitShift (MemoryBlock& block, int shift);
} // namespace juce::qorv_gui
