/*
 * Tests applyBitShift. The function treats a MemoryBlock as one little-endian unsigned integer,
 * shifts it left for positive counts and right for negative counts, and drops high zero bytes from
 * the result. Fixed cases pin down the edges, and 500 random blocks are compared with JUCE's
 * BigInteger. A round trip on a state document shows that shifting back returns the document
 * without its final zero byte, and that the result can still be read.
 */
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using namespace presets_test;
using juce::qorv_gui::applyBitShift;

namespace
{
MemoryBlock bytes (std::initializer_list<int> values)
{
    MemoryBlock block;

    for (auto v : values)
        block.append (&v, 1); // little-endian host: the low byte comes first

    return block;
}

std::vector<int> toVector (const MemoryBlock& block)
{
    std::vector<int> values;

    // Bytes are read as unsigned, so 0xff compares as 255, the value the expected lists use.
    for (size_t i = 0; i < block.getSize(); ++i)
        values.push_back ((int) static_cast<const uint8*> (block.getData())[i]);

    return values;
}

/** The same operation through the framework's arbitrary-precision integer. */
MemoryBlock shiftedWithBigInteger (const MemoryBlock& block, int shift)
{
    BigInteger value;
    value.loadFromMemoryBlock (block);

    // toMemoryBlock writes (highest bit + 8) / 8 bytes, rounded down, so its result is trimmed the
    // same way: a highest bit of 11 gives 2 bytes, and zero, whose highest bit is -1, gives none.
    if (! value.isZero())
        value.shiftBits (shift, 0);

    return value.toMemoryBlock();
}
} // namespace

TEST (BitShift, ShiftsTheWholeBlockAsOneLittleEndianIntegerAndKeepsTheFewestBytes)
{
    struct Case
    {
        const char* what;
        std::initializer_list<int> in;
        int shift;
        std::vector<int> expected;
    };

    // Worked case: {0xff, 0x01} is 0x01ff, shifting left by 3 gives 0x0ff8, stored low byte first
    // as {0xf8, 0x0f}. The last case is 0x010000 shifted right by 9, which is 0x80. The int
    // minimum gets its own case because its negation does not fit in an int.
    const Case cases[] = {
        { "empty stays empty", {}, 5, {} },
        { "all zero bytes become empty", { 0, 0, 0 }, 5, {} },
        { "zero shift only drops trailing zero bytes", { 0x34, 0x12, 0, 0 }, 0, { 0x34, 0x12 } },
        { "a carry grows the block", { 0x80 }, 1, { 0x00, 0x01 } },
        { "bits cross byte boundaries", { 0xff, 0x01 }, 3, { 0xf8, 0x0f } },
        { "whole-byte shift left", { 0xab }, 16, { 0, 0, 0xab } },
        { "right shift moves bits down across bytes", { 0x00, 0x01 }, -1, { 0x80 } },
        { "bits shifted out at the bottom are lost", { 0x03 }, -1, { 0x01 } },
        { "shifting everything out gives empty", { 0xff, 0xff }, -16, {} },
        { "a shift far beyond the size gives empty", { 0xff }, -1000, {} },
        { "the most negative shift gives empty", { 0xff }, std::numeric_limits<int>::min(), {} },
        { "right shift then trailing zero dropped", { 0x00, 0x00, 0x01 }, -9, { 0x80 } },
    };

    for (const auto& c : cases)
    {
        auto block = bytes (c.in);
        applyBitShift (block, c.shift);
        EXPECT_EQ (toVector (block), c.expected) << c.what;
    }
}

TEST (BitShift, AgreesWithArbitraryPrecisionArithmeticOnRandomBlocks)
{
    // A fixed seed repeats the same 500 blocks and shifts on every run.
    Random random (1234);

    for (int trial = 0; trial < 500; ++trial)
    {
        MemoryBlock block ((size_t) random.nextInt (64));
        random.fillBitsRandomly (block.getData(), block.getSize());

        // Half the time the top byte is zeroed, so the trimming of a high zero byte is also
        // checked against BigInteger.
        if (random.nextBool() && block.getSize() > 0)
            static_cast<uint8*> (block.getData())[block.getSize() - 1] = 0;

        // The range end is exclusive, so shifts run from -80 to 80, past the whole length of the
        // shorter blocks.
        const auto shift = random.nextInt ({ -80, 81 });
        const auto expected = shiftedWithBigInteger (block, shift);

        applyBitShift (block, shift);
        ASSERT_EQ (toVector (block), toVector (expected)) << "trial " << trial << ", shift " << shift;
    }
}

TEST (BitShift, UnscramblingReturnsTheDocumentWithoutItsTerminatorAndItStillReads)
{
    auto state = makeState ({ { "Gain", 0.25f } });
    StateDocument::setIdentity (state, "Orvanta", "Hollowmarch", "1.0.2");
    const auto document = wrap (state);

    for (const auto shift : { 1, 5, 8, 13 })
    {
        auto block = document;
        // A shift of 8 moves whole bytes, while 1, 5 and 13 split bits across byte boundaries.
        applyBitShift (block, shift);
        EXPECT_NE (block, document);
        applyBitShift (block, -shift);

        // The result is one byte shorter because the document's final zero byte is trimmed as a
        // high zero byte; every remaining byte must match.
        ASSERT_EQ (block.getSize(), document.getSize() - 1) << "shift " << shift;
        EXPECT_EQ (0, memcmp (block.getData(), document.getData(), block.getSize()));

        auto xml = StateDocument::read (block.getData(), (int) block.getSize(), "Hm10");
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getChildByName ("PARAM")->getDoubleAttribute ("value"), 0.25);
    }
}
