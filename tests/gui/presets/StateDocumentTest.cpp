/*
 * Checks the state document: a binary frame holding a four-byte magic, a four-byte little-endian
 * text length, single-line UTF-8 XML and a zero terminator, plus the reader that turns such bytes
 * back into XML for one expected root. The writing tests look at the exact bytes and at attribute
 * order. The reading tests feed hand-built frames through rawDocument or documentOf and expect
 * either nullptr or a tree equal to what the framework's own getXmlFromBinary gives. The refusal
 * cases pin the reader's limits: one Hm10 root of plain elements and attributes, at most 512
 * elements and 64 ordinary attributes, and no processing instructions besides one declaration,
 * comments, DOCTYPE, CDATA or text.
 */
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using namespace presets_test;

namespace
{
// Skips the eight header bytes and drops the trailing terminator, so a block of 8 + n + 1 bytes
// yields its n text bytes.
String textOf (const MemoryBlock& block)
{
    return String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

// Builds a frame by hand so tests can set any magic, stored length and text, whether they agree or
// not; MemoryOutputStream writes each int little-endian, the same order the write test reads the
// length back in.
MemoryBlock rawDocument (uint32 magic, int32 storedLength, const String& text, bool terminator = true)
{
    MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt (storedLength);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());

    // Leaving the terminator off lets tests check frames that end right after the text.
    if (terminator)
        out.writeByte (0);

    return out.getMemoryBlock();
}

const String header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
} // namespace

TEST (StateDocument, WritesTheFrameworkBinaryLayoutWithSingleLineXml)
{
    auto state = makeState ({ { "Gain", 0.5f }, { "Mix", 1.0f } });
    // The destination starts with 26 bytes of other content, and the checks at offset 0 and on the
    // stored length only hold if write replaces that content rather than appending to it.
    MemoryBlock block ("stale content that must go", 26);
    StateDocument::write (state, block);

    const auto* b = static_cast<const uint8*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ ((int) b[0], 0x56);
    EXPECT_EQ ((int) b[1], 0x43);
    EXPECT_EQ ((int) b[2], 0x32);
    EXPECT_EQ ((int) b[3], 0x21);
    // The stored length counts only the text: the total size minus the 8 header bytes and the one
    // terminator.
    EXPECT_EQ (ByteOrder::littleEndianInt (b + 4), (uint32) block.getSize() - 9);
    EXPECT_EQ ((int) b[block.getSize() - 1], 0);

    const auto text = textOf (block);
    // The declaration and the root share one line, separated by a single space, with no newlines
    // or indentation between elements.
    EXPECT_EQ (text, header + " <Hm10><PARAM id=\"Gain\" value=\"0.5\"/><PARAM id=\"Mix\" value=\"1.0\"/></Hm10>");
}

TEST (StateDocument, IdentityAndReferenceAreAppendedInOrderAndUpdatedInPlace)
{
    auto fresh = makeState ({});
    StateDocument::setIdentity (fresh, "Orvanta", "Hollowmarch", "1.0.2");
    StateDocument::setPresetReference (fresh, "FactoryPreset:Low", true);

    // On a fresh root the identity attributes come first and the preset reference after them, in
    // the order of the calls.
    EXPECT_EQ (textOf (wrap (fresh)),
               header + " <Hm10 CompanyName=\"Orvanta\" ProductNameWithoutVersion=\"Hollowmarch\" ProductVersion=\"1.0.2\""
                        " LoadedPreset=\"FactoryPreset:Low\" LoadedPresetModified=\"1\"/>");

    // A tree that came from an older document keeps its attribute order; values change in place.
    auto restored = makeState ({});
    restored.setProperty ("LoadedPreset", "/old/path.hm10", nullptr);
    restored.setProperty ("ProductVersion", "0.9", nullptr);
    restored.setProperty ("Extra", "kept", nullptr);
    // ProductVersion is overwritten where it stands, CompanyName and ProductNameWithoutVersion are
    // new and go after Extra, and the old LoadedPreset stays as it was because only setIdentity is
    // called.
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

    // An empty reference writes "0" even when it is marked modified; a non-empty one writes its
    // flag as "1" or "0".
    for (const auto& c : { Case { "", true, "0" }, Case { "", false, "0" }, Case { "/p.hm10", true, "1" }, Case { "/p.hm10", false, "0" } })
    {
        auto state = makeState ({});
        StateDocument::setPresetReference (state, c.reference, c.modified);
        auto xml = StateDocument::read (wrap (state).getData(), (int) wrap (state).getSize(), "Hm10");
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("LoadedPresetModified"), c.expected) << c.reference << " " << c.modified;
        // The getter reports the same flag once the document has been read back into a tree.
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

    // Each frame is refused for one reason: no bytes, a header with no text, a magic that differs
    // in its lowest byte, a stored length of zero or below, text that is not XML, a zero byte at
    // offset 8 that leaves the text empty although length 4 is stored, a root other than Hm10 (Hm1
    // is only a prefix), or XML cut off inside a child tag.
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

    // A null pointer is refused even when a positive size is claimed.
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

    // The root name is compared ignoring case and the identity inside is not checked; in the
    // second case the stored length of 26 equals the text length exactly and no terminator
    // follows, and in the third a stored length of 100000 against 26 bytes of text is cut down to
    // the data actually present.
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

namespace
{
// A correct frame for any text: the stored length equals its UTF-8 byte count and a terminator
// follows.
MemoryBlock documentOf (const String& text)
{
    return rawDocument (0x21324356, (int32) text.getNumBytesAsUTF8(), text);
}

std::unique_ptr<XmlElement> readText (const String& text)
{
    const auto bytes = documentOf (text);
    return StateDocument::read (bytes.getData(), (int) bytes.getSize(), "Hm10");
}

String repeated (const String& piece, int times)
{
    MemoryOutputStream out;

    for (int i = 0; i < times; ++i)
        out << piece;

    return out.toString();
}

/** A root with `count` children, each <PARAM id="pN"/>. */
String rootWithChildren (int count)
{
    String children;

    for (int i = 0; i < count; ++i)
        children << "<PARAM id=\"p" << i << "\"/>";

    // Counting the root, count children give count + 1 elements, so 511 gives the accepted 512 and
    // 512 gives the refused 513.
    return "<Hm10>" + children + "</Hm10>";
}

// A self-closing root with attributes a0="0" up to a(count-1), all with distinct names.
String rootWithAttributes (int count)
{
    String attributes;

    for (int i = 0; i < count; ++i)
        attributes << " a" << i << "=\"" << i << "\"";

    return "<Hm10" + attributes + "/>";
}
} // namespace

// A 484-byte host state that made the framework's parser spin for ever: inside an element, a
// processing instruction followed by anything but '<' or whitespace (minimised: <a><?p?>x</a>).
// The parser skips the instruction looking for the next element, finds none, steps back before
// the instruction to read text, and the text reader stops at once at its '<'.
TEST (StateDocument, TheDocumentThatHungTheParserIsRefused)
{
    // HM_SOURCE_DIR is a macro naming the source tree; the size check confirms the file read is
    // the 484-byte finding.
    const auto finding = File (HM_SOURCE_DIR).getChildFile ("tests/fuzz/corpus/state-information/finding-state-hang-484");
    MemoryBlock bytes;
    ASSERT_TRUE (finding.loadFileAsData (bytes));
    ASSERT_EQ (bytes.getSize(), 484u);

    EXPECT_EQ (StateDocument::read (bytes.getData(), (int) bytes.getSize(), "Hm10"), nullptr);
    // readText wraps the minimised construct in a correct frame, so the refusal cannot come from
    // the frame itself.
    EXPECT_EQ (readText (header + " <Hm10><?p?>x</Hm10>"), nullptr) << "the construct alone";
}

TEST (StateDocument, ReadRefusesEveryOtherShape)
{
    const String param = "<PARAM id=\"Mix\" value=\"1\"/>";

    struct Case
    {
        const char* what;
        String text;
    };

    // Each text is framed correctly by readText, so only its XML shape is refused: markup other
    // than elements and attributes, broken nesting or quoting, unknown entities, a lone '&',
    // character references to zero, beyond 0x10FFFF or without digits, base64 properties, anything
    // after the root, a byte order mark, too many elements or attributes, and runs of 1 << 20
    // (1,048,576) or 1 << 16 (65,536) repeats of a refused shape.
    const Case cases[] = {
        { "processing instruction among the children", "<Hm10>" + param + "<?p?>x</Hm10>" },
        { "processing instruction before the root", "<?p?><Hm10/>" },
        { "second declaration", header + header + "<Hm10/>" },
        { "declaration without its end", "<?xml version=\"1.0\"<Hm10/>" },
        { "comment before the root", "<!-- c --><Hm10/>" },
        { "comment among the children", "<Hm10><!-- c -->" + param + "</Hm10>" },
        { "document type", "<!DOCTYPE Hm10 [<!ENTITY e \"x\">]><Hm10 a=\"&e;\"/>" },
        { "CDATA among the children", "<Hm10><![CDATA[x]]></Hm10>" },
        { "text among the children", "<Hm10>" + param + "text</Hm10>" },
        { "root not closed", "<Hm10>" + param },
        { "child not closed", "<Hm10><PARAM id=\"Mix\"></Hm10>" },
        { "mismatched end tag", "<Hm10>" + param + "</Other>" },
        { "end tag differing in case", "<Hm10>" + param + "</hm10>" },
        { "nested child", "<Hm10><PARAM id=\"Mix\"><x/></PARAM></Hm10>" },
        { "'<' inside a value", "<Hm10 a=\"x<y\"/>" },
        { "unknown entity", "<Hm10 a=\"&nbsp;\"/>" },
        { "'&' alone", "<Hm10 a=\"x & y\"/>" },
        { "character reference to zero", "<Hm10 a=\"&#0;\"/>" },
        { "character reference beyond Unicode", "<Hm10 a=\"&#x110000;\"/>" },
        { "character reference without digits", "<Hm10 a=\"&#;\"/>" },
        { "value without quotes", "<Hm10 a=1/>" },
        { "value without its closing quote", "<Hm10 a=\"1/>" },
        { "attribute without a value", "<Hm10 a/>" },
        { "gap after '<'", "< Hm10/>" },
        { "binary property", "<Hm10 base64:LoadedPreset=\"AAAA\"/>" },
        { "name starting with a digit", "<Hm10><1a/></Hm10>" },
        { "second root", "<Hm10/><Hm10/>" },
        { "text after the root", "<Hm10/>x" },
        { "byte order mark", "\xef\xbb\xbf<Hm10/>" },
        { "513 elements", rootWithChildren (512) },
        { "65 attributes", rootWithAttributes (65) },
        { "long run of '<'", repeated ("<", 1 << 20) },
        { "long run of spaces inside the root", "<Hm10>" + repeated (" ", 1 << 20) },
        { "long unterminated value", "<Hm10 a=\"" + repeated ("x", 1 << 20) },
        { "long run of '?' in the declaration", "<?xml" + repeated ("?", 1 << 20) },
        { "long run of the hanging construct", "<Hm10>" + repeated ("<?p?>x", 1 << 16) + "</Hm10>" },
        { "long run of child start tags", "<Hm10>" + repeated ("<PARAM>", 1 << 16) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (readText (c.text), nullptr) << c.what;
}

TEST (StateDocument, ReadAcceptsTheDocumentShapeAsTheFrameworkParsesIt)
{
    struct Case
    {
        const char* what;
        String text;
    };

    // Single quotes, whitespace around '=' and before '>' in end tags, named entities in any
    // letter case and raw UTF-8 must all read as the framework reads them; in the last-but-one
    // case the seven names that writing adds do not count towards the 64.
    const Case cases[] = {
        { "as written", header + " <Hm10 CompanyName=\"Orvanta\" LoadedPreset=\"/a/b c.hm10\"><PARAM id=\"Mix\" value=\"0.5\"/></Hm10>" },
        { "empty root without a declaration", "<Hm10/>" },
        { "whitespace wherever it may stand",
          "\n\t " + header + "\r\n<Hm10 a = 'x'  b=\"y\" >\n <PARAM id=\"Mix\" value=\"1\" ></PARAM >\t<PARAM id='Gain' value='0.5' />\n</Hm10 >\n " },
        { "entities and character references",
          "<Hm10 a=\"&amp;&LT;&Gt;&quot;&apos;&#65;&#x42;&#X1F600;&#233;\" b='\"' c=\"'\" d=\"a>b\" e=\"\xc3\xa9\xf0\x9f\x98\x80\"/>" },
        { "512 elements", rootWithChildren (511) },
        { "64 attributes", rootWithAttributes (64) },
        { "64 attributes besides those that writing adds",
          rootWithAttributes (64).replace ("/>", " CompanyName=\"c\" ProductNameWithoutVersion=\"p\" ProductVersion=\"1\""
                                                 " LoadedPreset=\"\" LoadedPresetModified=\"0\" id=\"i\" value=\"1\"/>") },
        { "a value of a megabyte", "<Hm10 a=\"" + repeated ("x", 1 << 20) + "\"/>" },
    };

    for (const auto& c : cases)
    {
        const auto bytes = documentOf (c.text);
        // getXmlFromBinary is the framework's reader for the same frame; each case must parse
        // there first for the comparison to mean anything.
        const auto expected = AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
        ASSERT_NE (expected, nullptr) << c.what;

        const auto xml = StateDocument::read (bytes.getData(), (int) bytes.getSize(), "Hm10");
        ASSERT_NE (xml, nullptr) << c.what;
        // isEquivalentTo is told not to ignore attribute order, so order must match as well as
        // names and values.
        EXPECT_TRUE (xml->isEquivalentTo (expected.get(), false)) << c.what << "\n" << xml->toString().substring (0, 300);
    }

    // The framework keeps every repeat of an attribute; the first one is the one that counts.
    const auto repeats = readText ("<Hm10 a=\"1\" b=\"2\" a=\"3\"><PARAM id=\"x\" id=\"y\"/></Hm10>");
    ASSERT_NE (repeats, nullptr);
    // The later a="3" is dropped and the first-seen order is kept, so the root holds a then b, and
    // the child keeps only id="x".
    EXPECT_EQ (repeats->getNumAttributes(), 2);
    EXPECT_EQ (repeats->getAttributeName (0), "a");
    EXPECT_EQ (repeats->getStringAttribute ("a"), "1");
    EXPECT_EQ (repeats->getAttributeName (1), "b");
    ASSERT_EQ (repeats->getNumChildElements(), 1);
    EXPECT_EQ (repeats->getChildElement (0)->getNumAttributes(), 1);
    EXPECT_EQ (repeats->getChildElement (0)->getStringAttribute ("id"), "x");
}

TEST (StateDocument, EveryValueWrittenIsReadBackUnchanged)
{
    // Every character the writer escapes (controls, markup, everything beyond ASCII), and a
    // character beyond the basic plane.
    String everything;

    // Starts at 1 because a zero character would end the string.
    for (juce_wchar c = 1; c < 0x300; ++c)
        everything += String::charToString (c);

    // 0x1F600 lies beyond the basic plane and takes four bytes in UTF-8.
    everything += String::charToString ((juce_wchar) 0x1f600);

    auto state = makeState ({ { "Mix", 0.25f }, { "Gain", -3.5f } });
    StateDocument::setIdentity (state, "Orvanta", "Hollowmarch", "1.0.2");
    StateDocument::setPresetReference (state, "/folder/" + everything + ".hm10", true);
    // Child 0 is the Mix parameter, so escaping is checked on a child's attribute as well as on
    // the root's LoadedPreset.
    state.getChild (0).setProperty ("extra", everything, nullptr);

    const auto bytes = wrap (state);
    const auto xml = StateDocument::read (bytes.getData(), (int) bytes.getSize(), "Hm10");
    ASSERT_NE (xml, nullptr);
    // Equivalence with attribute order shows that every escaped value, and its position, survived
    // the write and the read.
    EXPECT_TRUE (xml->isEquivalentTo (state.createXml().get(), false));
    EXPECT_EQ (StateDocument::getLoadedPreset (ValueTree::fromXml (*xml)), "/folder/" + everything + ".hm10");
}
