#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using namespace presets_test;

namespace
{
String textOf (const MemoryBlock& block)
{
    return String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

MemoryBlock rawDocument (uint32 magic, int32 storedLength, const String& text, bool terminator = true)
{
    MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt (storedLength);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());

    if (terminator)
        out.writeByte (0);

    return out.getMemoryBlock();
}

const String header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
} // namespace

TEST (StateDocument, WritesTheFrameworkBinaryLayoutWithSingleLineXml)
{
    auto state = makeState ({ { "Gain", 0.5f }, { "Mix", 1.0f } });
    MemoryBlock block ("stale content that must go", 26);
    StateDocument::write (state, block);

    const auto* b = static_cast<const uint8*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ ((int) b[0], 0x56);
    EXPECT_EQ ((int) b[1], 0x43);
    EXPECT_EQ ((int) b[2], 0x32);
    EXPECT_EQ ((int) b[3], 0x21);
    EXPECT_EQ (ByteOrder::littleEndianInt (b + 4), (uint32) block.getSize() - 9);
    EXPECT_EQ ((int) b[block.getSize() - 1], 0);

    const auto text = textOf (block);
    EXPECT_EQ (text, header + " <Hm10><PARAM id=\"Gain\" value=\"0.5\"/><PARAM id=\"Mix\" value=\"1.0\"/></Hm10>");
}

TEST (StateDocument, IdentityAndReferenceAreAppendedInOrderAndUpdatedInPlace)
{
    auto fresh = makeState ({});
    StateDocument::setIdentity (fresh, "Orvanta", "Hollowmarch", "1.0.2");
    StateDocument::setPresetReference (fresh, "FactoryPreset:Low", true);

    EXPECT_EQ (textOf (wrap (fresh)),
               header + " <Hm10 CompanyName=\"Orvanta\" ProductNameWithoutVersion=\"Hollowmarch\" ProductVersion=\"1.0.2\""
                        " LoadedPreset=\"FactoryPreset:Low\" LoadedPresetModified=\"1\"/>");

    // A tree that came from an older document keeps its attribute order; values change in place.
    auto restored = makeState ({});
    restored.setProperty ("LoadedPreset", "/old/path.hm10", nullptr);
    restored.setProperty ("ProductVersion", "0.9", nullptr);
    restored.setProperty ("Extra", "kept", nullptr);
    StateDocument::setIdentity (restored, "Orvanta", "Hollowmarch", "1.0.2");

    EXPECT_EQ (textOf (wrap (restored)),
               header + " <Hm10 LoadedPreset=\"/old/path.hm10\" ProductVersion=\"1.0.2\" Extra=\"kept\""
                        " CompanyName=\"Orvanta\" ProductNameWithoutVersion=\"Hollowmarch\"/>");
}

TEST (StateDocument, AnEmptyReferenceIsAlwaysWrittenUnmodified)
{
    struct Case
    {
        String reference;
        bool modified;
        const char* expected;
    };

    for (const auto& c : { Case { "", true, "0" }, Case { "", false, "0" }, Case { "/p.hm10", true, "1" }, Case { "/p.hm10", false, "0" } })
    {
        auto state = makeState ({});
        StateDocument::setPresetReference (state, c.reference, c.modified);
        auto xml = StateDocument::read (wrap (state).getData(), (int) wrap (state).getSize(), "Hm10");
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("LoadedPresetModified"), c.expected) << c.reference << " " << c.modified;
        EXPECT_EQ (StateDocument::getLoadedPresetModified (ValueTree::fromXml (*xml)), String (c.expected) == "1");
    }
}

TEST (StateDocument, ReadRejectsMalformedDocuments)
{
    const auto valid = header + " <Hm10/>";
    const auto validLength = (int32) valid.getNumBytesAsUTF8();

    struct Case
    {
        const char* what;
        MemoryBlock bytes;
    };

    const Case cases[] = {
        { "empty", {} },
        { "header only, 8 bytes", rawDocument (0x21324356, 0, {}, false) },
        { "wrong magic", rawDocument (0x21324357, validLength, valid) },
        { "zero length", rawDocument (0x21324356, 0, valid) },
        { "negative length", rawDocument (0x21324356, -1, valid) },
        { "text without a root element", rawDocument (0x21324356, 5, "hello") },
        { "empty text (zero byte at offset 8)", rawDocument (0x21324356, 4, String ("\0abc", 4)) },
        { "another root element", rawDocument (0x21324356, 14, header + "<Other/>") },
        { "root is a prefix of the type", rawDocument (0x21324356, 6, "<Hm1/>") },
        { "truncated XML", rawDocument (0x21324356, 10, "<Hm10><PAR") },
    };

    for (const auto& c : cases)
        EXPECT_EQ (StateDocument::read (c.bytes.getData(), (int) c.bytes.getSize(), "Hm10"), nullptr) << c.what;

    EXPECT_EQ (StateDocument::read (nullptr, 100, "Hm10"), nullptr);
}

TEST (StateDocument, ReadAcceptsCaseVariantsForeignVersionsAndMissingTerminators)
{
    struct Case
    {
        const char* what;
        MemoryBlock bytes;
        const char* expectedVersion;
    };

    const String other = header + " <hM10 CompanyName=\"Someone\" ProductVersion=\"9.9\"/>";

    const Case cases[] = {
        { "root differing in case, foreign identity", rawDocument (0x21324356, (int32) other.getNumBytesAsUTF8(), other), "9.9" },
        { "no terminator", rawDocument (0x21324356, 26, "<Hm10 ProductVersion=\"1\"/>", false), "1" },
        { "stored length beyond the data", rawDocument (0x21324356, 100000, "<Hm10 ProductVersion=\"2\"/>", false), "2" },
    };

    for (const auto& c : cases)
    {
        auto xml = StateDocument::read (c.bytes.getData(), (int) c.bytes.getSize(), "Hm10");
        ASSERT_NE (xml, nullptr) << c.what;
        EXPECT_EQ (xml->getStringAttribute ("ProductVersion"), c.expectedVersion) << c.what;
    }
}
