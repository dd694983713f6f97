/*
 * Shifts a block read as one little-endian integer. Trailing zero bytes are dropped first, the
 * shift splits into whole bytes and leftover bits, and the result is trimmed the same way before
 * it replaces the block.
 */
namespace juce::qorv_gui
{
namespace
{
    size_t significantBytes (const uint8* bytes, size_t size) noexcept
    {
        while (size > 0 && bytes[size - 1] == 0)
            --size;

        return size;
    }
} // namespace

void applyBitShift (MemoryBlock& block, int shift)
{
    const auto* in = static_cast<const uint8*> (block.getData());
    const auto used = significantBytes (in, block.getSize());

    if (used == 0)
    {
        block.reset();
        return;
    }

    // 64-bit so that negating the most negative int is defined.
    const auto amount = (int64) shift;
    const auto bits = (size_t) (amount < 0 ? -amount : amount);
    const auto byteShift = bits / 8;
    const auto bitShift = (unsigned) (bits % 8);

    MemoryBlock result;

    if (amount >= 0)
    {
        // One spare byte takes the bits carried out of the top byte; e.g. used 2 and shift 12 give
        // byteShift 1, bitShift 4 and size 4.
        result.setSize (used + byteShift + 1, true);
        auto* out = static_cast<uint8*> (result.getData());

        for (size_t i = 0; i < used; ++i)
        {
            const auto value = (unsigned) in[i] << bitShift;
            out[i + byteShift] |= (uint8) (value & 0xffu);
            out[i + byteShift + 1] |= (uint8) (value >> 8);
        }
    }
    else
    {
        // Every significant byte is shifted out, so the result is zero and the block becomes
        // empty.
        if (byteShift >= used)
        {
            block.reset();
            return;
        }

        result.setSize (used - byteShift, true);
        auto* out = static_cast<uint8*> (result.getData());

        for (size_t i = 0; i < result.getSize(); ++i)
        {
            const auto low = (unsigned) in[i + byteShift];
            // Bits from the next byte up fill the top of each output byte, and zeros fill it past
            // the top byte.
            const auto high = i + byteShift + 1 < used ? (unsigned) in[i + byteShift + 1] : 0u;
            out[i] = (uint8) (((high << 8) | low) >> bitShift);
        }
    }

    result.setSize (significantBytes (static_cast<const uint8*> (result.getData()), result.getSize()));
    block.swapWith (result);
}
} // namespace juce::qorv_gui
