/*
 * Tests the processor's state document: the wrapped XML written by getStateInformation and
 * getStateData and read back by setFromStateData and setStateInformation, together with the preset
 * selection and undo history that reading touches. Helpers build wrapped documents by hand as
 * magic, little-endian length, UTF-8 text and an optional zero byte. Other helpers parse documents
 * with the framework, set or edit parameters, and snapshot everything observable into Observed so
 * rejected input can be shown to change nothing. The ProcessorState fixture owns one processor and
 * a test folder for user presets. Processors built later, after presets are saved, show the effect
 * of what exists when a processor is constructed.
 */
#include <gtest/gtest.h>

#include "PluginProcessor.h"

#include <functional>
#include <map>
#include <optional>

using namespace juce;

namespace
{
using PresetManager = qorv_gui::PresetManager;

// The write test expects these four bytes low byte first, the order MemoryOutputStream::writeInt
// uses.
constexpr uint32 magicNumber = 0x21324356;
// Every written text starts with this header followed by one space before the root element.
const String xmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

/** The XML text of a wrapped document: everything between the 8-byte header and the final zero. */
String textOf (const MemoryBlock& document)
{
    // Fewer than 9 bytes cannot hold the 8-byte header plus a terminator, so the result is empty.
    // A 20-byte document yields 11 bytes of text.
    if (document.getSize() < 9)
        return {};

    return String::fromUTF8 (static_cast<const char*> (document.getData()) + 8, (int) document.getSize() - 9);
}

/** Wraps text as a document; the stored length defaults to the text's size. */
MemoryBlock wrapText (const String& text, std::optional<int32> storedLength = {}, bool terminator = true,
                      uint32 magic = magicNumber)
{
    MemoryOutputStream out;
    out.writeInt ((int) magic);
    // By default the stored length counts the text's bytes without the terminator. "abc" stores 3
    // in a 12-byte document. Tests pass other lengths to fake a damaged length field.
    out.writeInt (storedLength.value_or ((int32) text.getNumBytesAsUTF8()));
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());

    if (terminator)
        out.writeByte (0);

    return out.getMemoryBlock();
}

MemoryBlock hostState (PluginProcessor& processor)
{
    MemoryBlock block;
    // This is the call a host makes, which writes the reference and the modified flag.
    processor.getStateInformation (block);
    return block;
}

std::unique_ptr<XmlElement> parse (const MemoryBlock& document)
{
    // This is the framework's reader for the wrapped format. Tests check its result for null where
    // the document might be rejected.
    return AudioProcessor::getXmlFromBinary (document.getData(), (int) document.getSize());
}

bool apply (PluginProcessor& processor, const MemoryBlock& document)
{
    // Used instead of setStateInformation when the outcome matters, because the host call returns
    // nothing.
    return processor.setFromStateData (document.getData(), (int) document.getSize());
}

float valueOf (PluginProcessor& processor, const String& id)
{
    // The raw value is the plain value, e.g. 7 for PLayers, not its normalised position.
    return processor.modelTree.getRawParameterValue (id)->load();
}

/** Sets a parameter as host automation does. */
void setParameter (PluginProcessor& processor, const String& id, float plainValue)
{
    auto* parameter = processor.modelTree.getParameter (id);
    // This uses the same plain-to-normalised path as host automation, so listeners and smoothers
    // react as they would in a host.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

/** Changes a parameter as a dial gesture does: a new transaction, the change, and the parameter
    tree's flush, which records it in the undo history. */
void edit (PluginProcessor& processor, const String& id, float plainValue)
{
    processor.undoManager.beginNewTransaction();
    setParameter (processor, id, plainValue);
    processor.modelTree.copyState();
}

// Keyed by ID in a std::map, so EXPECT_EQ compares two snapshots as a whole whatever the parameter
// order.
std::map<String, float> parameterValues (PluginProcessor& processor)
{
    std::map<String, float> values;

    for (const auto& id : ModelTree::allParameterIDs())
        values[id] = valueOf (processor, id);

    return values;
}

int factoryIdOf (const PluginProcessor& processor, const String& title)
{
    // Matches the exact title and returns -1 when no factory preset has it.
    for (const auto& [id, preset] : processor.presetManager.factoryPresets)
        if (preset.title == title)
            return id;

    return -1;
}

/** The state document of a factory preset (its embedded bytes, unscrambled). */
MemoryBlock factoryDocument (PluginProcessor& processor, const String& title)
{
    auto bytes = processor.presetManager.factoryPresets.at (factoryIdOf (processor, title)).data;
    // Shifting by the negated bit shift reverses the stored form, so the bytes become a plain
    // wrapped document that parse and apply accept.
    qorv_gui::applyBitShift (bytes, -processor.getBitShift());
    return bytes;
}

/** The processor's own document with Mix set to a value, as text, so that cases can edit it. */
String documentTextWithMix (PluginProcessor& processor, float mix)
{
    auto xml = parse (hostState (processor));
    xml->getChildByAttribute ("id", "Mix")->setAttribute ("value", mix);
    // The text is rebuilt as one line without the framework's own header, then given the header
    // and the single space the writer uses. Cases can then alter it as text and wrap it.
    return xmlHeader + " " + xml->toString (XmlElement::TextFormat().singleLine().withoutHeader());
}

/** Everything applying a document may change. */
struct Observed
{
    // Each field copies one piece of processor state at construction. Comparing two snapshots
    // shows whether applying a document changed anything.
    explicit Observed (PluginProcessor& p)
        : parameters (parameterValues (p)),
          tree (p.modelTree.state),
          undo (p.undoManager.getUndoDescriptions()),
          redo (p.undoManager.getRedoDescriptions()),
          canUndo (p.undoManager.canUndo()),
          stateLoaded (p.stateLoaded),
          currentId (p.presetManager.currentId),
          currentUserPreset (p.presetManager.currentUserPreset),
          modified (p.presetModified)
    {
    }

    void expectSameAs (const Observed& other, const String& what) const
    {
        EXPECT_EQ (parameters, other.parameters) << what;
        // ValueTree's == compares object identity, not contents, so this catches a live tree that
        // was swapped for a new one. Value changes made in place are caught by parameters instead.
        EXPECT_TRUE (tree == other.tree) << what << ": the live tree was replaced";
        EXPECT_EQ (undo, other.undo) << what;
        EXPECT_EQ (redo, other.redo) << what;
        EXPECT_EQ (canUndo, other.canUndo) << what;
        EXPECT_EQ (stateLoaded, other.stateLoaded) << what;
        EXPECT_EQ (currentId, other.currentId) << what;
        EXPECT_EQ (currentUserPreset, other.currentUserPreset) << what;
        EXPECT_EQ (modified, other.modified) << what;
    }

    std::map<String, float> parameters;
    ValueTree tree;
    StringArray undo, redo;
    bool canUndo, stateLoaded;
    int currentId;
    // Compared by address: the same catalogue entry must stay selected, not merely an equal one.
    PresetManager::Preset* currentUserPreset;
    bool modified;
};

/** Counts what the preset bar would be told. */
struct CountingDisplay : public PresetManager::PresetLoader::PresetDisplay
{
    void updatedPresetModified (bool) override {}
    void selectNewPreset (NotificationType) override { ++newSelections; }

    int newSelections = 0;
};

/** A processor constructed before any user preset exists, and a folder below its "Presets"
    folder (in the test run's temporary data folder) for the user presets a test creates, deleted
    at the end so that later processors start without user presets. */
class ProcessorState : public ::testing::Test
{
protected:
    // A test may point display at a local of its body, which is already destroyed here, so the
    // pointer is cleared before the processor member is torn down. The folder is deleted so
    // processors in later tests find no user presets.
    ~ProcessorState() override
    {
        processor.display = nullptr;
        userFolder.deleteRecursively();
    }

    /** Saves the processor's current state as a user preset through the catalogue. */
    File saveUserPreset (PluginProcessor& owner, const String& name)
    {
        // The file is returned even when saving fails, so the failing test reports the name and
        // goes on.
        const auto file = userFolder.getChildFile (name);
        EXPECT_TRUE (owner.presetManager.saveUserPreset (file)) << name;
        return file;
    }

    PluginProcessor processor;
    // Members initialise in declaration order, so processor exists before its presets folder is
    // read here.
    const File userFolder = processor.fileServerManager.presetsFolder.getChildFile ("state-document-test");
};
} // namespace

// A fresh processor selects the factory preset the test expects at id 110, titled "Default",
// applies it as a state document, and has no user preset, no modification and no history.
TEST_F (ProcessorState, AFreshProcessorStartsOnTheDefaultPresetWithNothingToUndo)
{
    ASSERT_TRUE (processor.presetManager.userPresets.empty()) << "no user presets at construction";

    EXPECT_EQ (processor.presetManager.currentId, 110);
    EXPECT_EQ (processor.presetManager.factoryPresets.at (110).title, "Default");
    EXPECT_EQ (processor.presetManager.currentUserPreset, nullptr);
    EXPECT_FALSE (processor.presetModified);
    EXPECT_TRUE (processor.stateLoaded) << "the default preset was applied as a state document";

    // The parameter tree's flush must find nothing to record: the default preset's values are
    // the parameters' own.
    processor.modelTree.copyState();
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_FALSE (processor.undoManager.canRedo());

    // Each PARAM of the default preset's own document must match the live value, which shows the
    // preset really was applied.
    auto expected = parse (factoryDocument (processor, "Default"));
    ASSERT_NE (expected, nullptr);

    for (auto* param : expected->getChildWithTagNameIterator ("PARAM"))
        EXPECT_FLOAT_EQ (valueOf (processor, param->getStringAttribute ("id")), (float) param->getDoubleAttribute ("value"))
            << param->getStringAttribute ("id");
}

// Checks the host document byte by byte: the magic, the length, the terminator, the single-line
// text with the root's five attributes in order, and one PARAM per parameter in the live tree's
// order.
TEST_F (ProcessorState, WritesTheWrappedSingleLineDocumentWithIdentityReferenceAndEveryParameter)
{
    setParameter (processor, "Mix", 0.37f);
    setParameter (processor, "PLayers", 7.0f);
    setParameter (processor, "Stereo", 0.0f);

    // The block starts with stale bytes; the length check below shows they were replaced rather
    // than appended to.
    MemoryBlock block ("stale content that must be replaced", 35);
    processor.getStateInformation (block);

    const auto* bytes = static_cast<const uint8*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ ((int) bytes[0], 0x56);
    EXPECT_EQ ((int) bytes[1], 0x43);
    EXPECT_EQ ((int) bytes[2], 0x32);
    EXPECT_EQ ((int) bytes[3], 0x21);
    // The stored length is the size minus the 8 header bytes and the terminator, e.g. a 1009-byte
    // block stores 1000.
    EXPECT_EQ (ByteOrder::littleEndianInt (bytes + 4), (uint32) block.getSize() - 9);
    EXPECT_EQ ((int) bytes[block.getSize() - 1], 0);

    const auto text = textOf (block);
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << "a single line";
    // LoadedPresetModified is "1" because the three parameters were changed after the default
    // preset was applied.
    EXPECT_TRUE (text.startsWith (xmlHeader + " <Hm10 CompanyName=\"Orvanta\" ProductNameWithoutVersion=\"Hollowmarch\""
                                              " ProductVersion=\"1.0.2\" LoadedPreset=\"FactoryPreset:Default\""
                                              " LoadedPresetModified=\"1\"><PARAM "))
        << text;
    EXPECT_TRUE (text.endsWith ("/></Hm10>")) << text;

    auto xml = parse (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumAttributes(), 5);

    // One PARAM per parameter, in the live tree's order, holding the parameter's plain value.
    StringArray ids;

    for (auto* child : xml->getChildIterator())
    {
        ASSERT_EQ (child->getTagName(), "PARAM");
        EXPECT_EQ (child->getNumAttributes(), 2);
        const auto id = child->getStringAttribute ("id");
        ids.add (id);
        // Each written value, read back as a float, must equal the live plain value exactly, so
        // the writer keeps full float precision.
        EXPECT_EQ ((float) child->getDoubleAttribute ("value", -1.0), valueOf (processor, id)) << id;
    }

    StringArray liveOrder;

    for (const auto& child : processor.modelTree.state)
        liveOrder.add (child["id"].toString());

    EXPECT_EQ (ids, liveOrder);
    auto sorted = ids;
    sorted.sort (false);
    auto expected = ModelTree::allParameterIDs();
    expected.sort (false);
    EXPECT_EQ (sorted, expected) << "every parameter exactly once";

    // Integer and boolean parameters are written as decimals, 7 as "7.0" and off as "0.0".
    EXPECT_EQ (xml->getChildByAttribute ("id", "PLayers")->getStringAttribute ("value"), "7.0");
    EXPECT_EQ (xml->getChildByAttribute ("id", "Stereo")->getStringAttribute ("value"), "0.0");

    // Without the reference, a tree that came from a preset file carries the identity only.
    MemoryBlock withoutReference;
    // With false, the reference and its flag are left out, which is the form saved to preset
    // files.
    processor.getStateData (withoutReference, false);
    EXPECT_TRUE (textOf (withoutReference).startsWith (xmlHeader + " <Hm10 CompanyName=\"Orvanta\""
                                                                   " ProductNameWithoutVersion=\"Hollowmarch\""
                                                                   " ProductVersion=\"1.0.2\"><PARAM "))
        << textOf (withoutReference);
}

// Applies a list of malformed documents, each through setFromStateData and through the host call.
// Every one must return false and leave the parameters, the tree, the history, the selection and
// the flags exactly as they were.
TEST_F (ProcessorState, EveryRejectedDocumentReturnsFalseAndChangesNothing)
{
    // The setup makes every observed field distinctive: an undo step, Low selected, modified set,
    // stateLoaded cleared. Any change by a rejected document therefore shows up.
    edit (processor, "Mix", 0.2f);
    processor.presetManager.currentId = factoryIdOf (processor, "Low");
    processor.presetModified = true;
    processor.stateLoaded = false;

    const auto valid = documentTextWithMix (processor, 0.9f);
    const auto validBytes = wrapText (valid);
    // Cutting at the last "<PARAM" drops the final parameter and the closing root tag.
    const auto truncated = valid.upToLastOccurrenceOf ("<PARAM", false, false);

    struct Case
    {
        String what;
        MemoryBlock document;
    };

    std::vector<Case> cases {
        { "empty", {} },
        { "one byte", MemoryBlock (validBytes.getData(), 1) },
        { "magic and length only (8 bytes)", MemoryBlock (validBytes.getData(), 8) },
        { "an empty text (zero byte at offset 8)", wrapText ({}, 1, true) },
        { "zero length", wrapText (valid, 0) },
        { "length -1", wrapText (valid, -1) },
        { "most negative length", wrapText (valid, std::numeric_limits<int32>::min()) },
        { "text without a root element", wrapText ("just some words") },
        { "the XML header alone", wrapText (xmlHeader) },
        { "truncated XML", wrapText (truncated) },
        { "an attribute value without its closing quote", wrapText (valid.replace ("\"Orvanta\"", "\"Orvanta")) },
        { "another root element", wrapText (valid.replace ("Hm10", "Other")) },
        { "a root that is a prefix of the type", wrapText (valid.replace ("Hm10", "Hm1")) },
        { "a root that extends the type", wrapText (valid.replace ("Hm10", "Hm100")) },
    };

    // A character's lead byte without its continuation bytes, just before the closing '>'.
    auto invalidUtf8 = validBytes;
    // The last byte is the terminator and the one before it the final '>', so size - 3 is the last
    // character of the root's name.
    static_cast<uint8*> (invalidUtf8.getData())[invalidUtf8.getSize() - 3] = 0xff;
    cases.push_back ({ "text that is not valid UTF-8", invalidUtf8 });

    // Nested deeply enough, the framework's parser and tree run out of stack.
    String nested;

    // The opening tags are never closed, and the depth is meant to exhaust the parser before the
    // tree is applied.
    for (int level = 0; level < 40000; ++level)
        nested << "<a>";

    cases.push_back ({ "elements nested 40000 deep", wrapText (valid.replace ("</Hm10>", nested + "</Hm10>")) });

    for (size_t byte = 0; byte < 4; ++byte)
    {
        auto wrongMagic = validBytes;
        // Flips the lowest bit of one magic byte at a time, so each of the four positions is
        // checked on its own.
        static_cast<uint8*> (wrongMagic.getData())[byte] ^= 0x01;
        cases.push_back ({ "magic byte " + String ((int) byte) + " changed", wrongMagic });
    }

    for (const auto& c : cases)
    {
        const Observed before (processor);
        EXPECT_FALSE (apply (processor, c.document)) << c.what;
        // The snapshot is taken before each case, so one case's effects cannot hide another's.
        Observed (processor).expectSameAs (before, c.what);

        processor.setStateInformation (c.document.getData(), (int) c.document.getSize());
        Observed (processor).expectSameAs (before, c.what + " (host call)");
    }

    // A null pointer with a nonzero size is refused rather than read.
    EXPECT_FALSE (processor.setFromStateData (nullptr, 100));
    // The unaltered document still applies, which shows each case failed because of its own
    // change.
    EXPECT_TRUE (apply (processor, validBytes)) << "the untouched document is fine";
    EXPECT_FLOAT_EQ (valueOf (processor, "Mix"), 0.9f);
}

// Shows what reading tolerates: the root name in any letter case, a foreign company, version or
// product name, a missing terminator, and a stored length past the data. Each is applied and must
// clear the history, and writing afterwards restores the processor's own identity.
TEST_F (ProcessorState, AcceptsRootCaseVariantsForeignIdentityAndMissingTerminators)
{
    struct Case
    {
        const char* what;
        std::function<MemoryBlock (const String& text)> document;
    };

    const Case cases[] = {
        { "root in lower case", [] (const String& t) { return wrapText (t.replace ("Hm10", "hm10")); } },
        { "root in upper case", [] (const String& t) { return wrapText (t.replace ("Hm10", "HM10")); } },
        { "another company", [] (const String& t) { return wrapText (t.replace ("\"Orvanta\"", "\"Someone Else\"")); } },
        { "another version", [] (const String& t) { return wrapText (t.replace ("\"1.0.2\"", "\"0.0.1\"")); } },
        { "another product name", [] (const String& t) { return wrapText (t.replace ("\"Hollowmarch\"", "\"Other\"")); } },
        { "no terminator", [] (const String& t) { return wrapText (t, {}, false); } },
        { "stored length beyond the data", [] (const String& t) { return wrapText (t, 1 << 20, false); } },
    };

    float mix = 0.1f;

    for (const auto& c : cases)
    {
        // The value grows by 0.05 per case, 0.15 up to 0.45, so each case applies a Mix different
        // from the last.
        mix += 0.05f;
        // The OutputGain edit leaves an undo step, so the check that applying clears the history
        // has something to clear.
        edit (processor, "OutputGain", mix);
        // stateLoaded is cleared first so the check below shows that this apply set it.
        processor.stateLoaded = false;

        ASSERT_TRUE (apply (processor, c.document (documentTextWithMix (processor, mix)))) << c.what;
        EXPECT_FLOAT_EQ (valueOf (processor, "Mix"), mix) << c.what;
        EXPECT_TRUE (processor.stateLoaded) << c.what;
        EXPECT_FALSE (processor.undoManager.canUndo()) << c.what << ": the history is cleared";

        // Writing puts the product's own identity back, in place.
        auto written = parse (hostState (processor));
        EXPECT_EQ (written->getTagName(), "Hm10") << c.what;
        EXPECT_EQ (written->getAttributeName (0), "CompanyName") << c.what;
        EXPECT_EQ (written->getStringAttribute ("CompanyName"), "Orvanta") << c.what;
        EXPECT_EQ (written->getStringAttribute ("ProductVersion"), "1.0.2") << c.what;
        EXPECT_EQ (written->getStringAttribute ("ProductNameWithoutVersion"), "Hollowmarch") << c.what;
    }
}

TEST_F (ProcessorState, UnusableValuesAndMissingChildrenLeaveEveryParameterInItsRange)
{
    setParameter (processor, "Mix", 0.3f);
    setParameter (processor, "TFeedback", 0.8f);

    auto xml = parse (hostState (processor));
    // Rewrites one child's value attribute in the parsed host document, which is then written back
    // to text.
    const auto setValue = [&] (const char* id, const char* value) { xml->getChildByAttribute ("id", id)->setAttribute ("value", value); };
    setValue ("OutputGain", "nan");
    setValue ("PLayers", "nan");
    setValue ("Stereo", "NaN");
    setValue ("DriverFeedback", "inf");
    setValue ("DriverDelay", "-inf");
    setValue ("CDepth_a", "1e300");
    setValue ("CDepth_b", "not a number");
    setValue ("CPeriod_a", "0.123");
    xml->getChildByAttribute ("id", "PFreq")->removeAttribute ("value");
    xml->removeChildElement (xml->getChildByAttribute ("id", "TFeedback"), true);
    // An unknown child, which must be carried along without being interpreted.
    xml->createNewChildElement ("PARAM")->setAttribute ("id", "NoSuchParameter");

    // A repeated attribute: the first one counts.
    const auto text = xml->toString (XmlElement::TextFormat().singleLine())
                          .replace ("id=\"CPredelay_b\"", "id=\"CPredelay_b\" value=\"0.3\"");
    ASSERT_TRUE (apply (processor, wrapText (text)));

    const std::pair<const char*, float> expected[] = {
        { "OutputGain", 0.5f },     // not a number: the default
        { "PLayers", 5.0f },        // not a number: the default
        { "Stereo", 1.0f },         // not a number: the default
        { "DriverFeedback", 1.0f }, // clamped
        { "DriverDelay", 0.0f },    // clamped
        { "CDepth_a", 1.0f },       // clamped
        { "CDepth_b", 0.0f },       // read as zero
        { "CPeriod_a", 0.12f },     // snapped to the parameter's step
        { "CPredelay_b", 0.3f },    // the first of two values
        { "PFreq", 0.5f },          // no value: the default
        { "TFeedback", 0.8f },      // no child: kept
        { "Mix", 0.3f },
    };

    for (const auto& [id, value] : expected)
        EXPECT_FLOAT_EQ (valueOf (processor, id), value) << id;

    for (const auto& [id, value] : parameterValues (processor))
    {
        auto* parameter = processor.modelTree.getParameter (id);
        // Whatever was applied, every normalised value lies in 0..1, so the audio code never sees
        // an out-of-range setting.
        EXPECT_TRUE (parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f) << id;
    }

    processor.prepareToPlay (44100.0, 64);
    AudioBuffer<float> buffer (2, 64);
    MidiBuffer midi;

    for (int block = 0; block < 4; ++block)
    {
        for (int i = 0; i < 64; ++i)
            buffer.setSample (i % 2, i, 0.5f);

        processor.processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << c << " " << i;
    }

    // The written document holds the values the parameters hold, the missing child included, and
    // carries the unknown child along without interpreting it.
    const auto written = hostState (processor);
    EXPECT_FALSE (textOf (written).containsIgnoreCase ("nan")) << textOf (written);
    EXPECT_FALSE (textOf (written).containsIgnoreCase ("inf")) << textOf (written);

    auto writtenXml = parse (written);

    for (const auto& [id, value] : parameterValues (processor))
    {
        auto* child = writtenXml->getChildByAttribute ("id", id);
        ASSERT_NE (child, nullptr) << id;
        // Each child holds only an id and a value, rewritten from the live value.
        EXPECT_EQ (child->getNumAttributes(), 2) << id;
        EXPECT_EQ ((float) child->getDoubleAttribute ("value", -1.0), value) << id;
    }

    EXPECT_NE (writtenXml->getChildByAttribute ("id", "NoSuchParameter"), nullptr);

    processor.modelTree.copyState();
    EXPECT_FALSE (processor.undoManager.canUndo()) << "the tree holds what the parameters hold: the flush records nothing";
}

// Factory references are matched by title, not id. A processor built after three user presets
// exist gives the factory presets ids three higher, yet it restores the same preset, keeps its
// user preset pointer and gets the same parameter values.
TEST_F (ProcessorState, AFactoryReferenceSelectsThePresetWithThatExactTitleWhateverItsId)
{
    // Three user presets make a processor constructed now hand the factory presets ids three
    // higher than this fixture's processor did.
    for (const auto* name : { "a.hm10", "b.hm10", "c.hm10" })
        saveUserPreset (processor, name);

    PluginProcessor restored;
    ASSERT_EQ (restored.presetManager.userPresets.size(), 3u);
    // The first user preset's id, loaded before each factory document so the switch to the factory
    // preset can be seen.
    const auto someUserPreset = restored.presetManager.userPresets.begin()->second.id;

    for (const auto* title : { "Flight of dragons", "Fountain of youth", "Flying partner", "3am lab", "Low", "Default" })
    {
        ASSERT_TRUE (processor.presetManager.loadPreset (factoryIdOf (processor, title))) << title;
        const auto state = hostState (processor);
        EXPECT_EQ (parse (state)->getStringAttribute ("LoadedPreset"), "FactoryPreset:" + String (title));

        ASSERT_TRUE (restored.presetManager.loadPreset (someUserPreset));
        const auto* userPreset = restored.presetManager.currentUserPreset;
        restored.setStateInformation (state.getData(), (int) state.getSize());

        EXPECT_EQ (restored.presetManager.currentId, factoryIdOf (restored, title)) << title;
        // The id differs by exactly 3 between the two processors, so this match is by title and
        // not by a copied number.
        EXPECT_EQ (restored.presetManager.currentId, factoryIdOf (processor, title) + 3) << title;
        EXPECT_EQ (restored.presetManager.currentUserPreset, userPreset) << title << ": a factory reference leaves it";
        EXPECT_EQ (parameterValues (restored), parameterValues (processor)) << title;
    }

    // References that name no factory preset exactly leave the selection; one without the exact
    // prefix is read as a path, and no file has that path.
    const std::pair<const char*, int> others[] = {
        { "FactoryPreset:flight of dragons", PresetManager::noSelectionId },
        { "FactoryPreset: Flight of dragons", PresetManager::noSelectionId },
        { "FactoryPreset:Unknown", PresetManager::noSelectionId },
        { "FactoryPreset:", PresetManager::noSelectionId },
        { "factorypreset:Low", PresetManager::newId },
    };

    for (const auto& [reference, expectedId] : others)
    {
        auto xml = parse (hostState (processor));
        xml->setAttribute ("LoadedPreset", reference);
        MemoryBlock document;
        // copyXmlToBinary writes the framework's wrapped format, which apply reads like a host
        // document.
        AudioProcessor::copyXmlToBinary (*xml, document);

        restored.presetManager.currentId = PresetManager::noSelectionId;
        // The parameters are still applied; only the selection is at stake.
        ASSERT_TRUE (apply (restored, document)) << reference;
        EXPECT_EQ (restored.presetManager.currentId, expectedId) << reference;
    }
}

// A user reference names the preset file's full path. Applying it selects that file's catalogue
// entry, takes the document's modified flag, and applies the document's parameters. When the path
// no longer names a file, the selection becomes "New", unmodified.
TEST_F (ProcessorState, AUserReferenceRestoresItsFileAndFlagOrFallsBackToNew)
{
    // Built before the file exists, so its catalogue lacks the preset until applying a reference
    // makes it look again.
    PluginProcessor builtBeforeTheFile;

    setParameter (processor, "Mix", 0.6f);
    const auto file = saveUserPreset (processor, "mine.hm10");
    // Written straight after saving, so the flag is "0". The next change makes it "1".
    const auto unmodified = hostState (processor);
    setParameter (processor, "Mix", 0.65f);
    const auto modified = hostState (processor);

    EXPECT_EQ (parse (unmodified)->getStringAttribute ("LoadedPreset"), file.getFullPathName());
    EXPECT_EQ (parse (unmodified)->getStringAttribute ("LoadedPresetModified"), "0");
    EXPECT_EQ (parse (modified)->getStringAttribute ("LoadedPresetModified"), "1");

    PluginProcessor builtAfterTheFile;

    struct Case
    {
        const char* what;
        PluginProcessor& target;
        const MemoryBlock& document;
        bool expectedModified;
        float expectedMix;
    };

    const Case cases[] = {
        { "modified", builtAfterTheFile, modified, true, 0.65f },
        { "unmodified, although parameters changed", builtAfterTheFile, unmodified, false, 0.6f },
        { "a file the processor finds by rescanning", builtBeforeTheFile, modified, true, 0.65f },
    };

    for (const auto& c : cases)
    {
        // Selecting Low first makes the switch to the user preset visible.
        c.target.presetManager.currentId = factoryIdOf (c.target, "Low");
        ASSERT_TRUE (apply (c.target, c.document)) << c.what;

        ASSERT_NE (c.target.presetManager.currentUserPreset, nullptr) << c.what;
        EXPECT_EQ (c.target.presetManager.currentUserPreset->file, file) << c.what;
        EXPECT_EQ (c.target.presetManager.currentId, c.target.presetManager.currentUserPreset->id) << c.what;
        EXPECT_EQ ((bool) c.target.presetModified, c.expectedModified) << c.what;
        EXPECT_FLOAT_EQ (valueOf (c.target, "Mix"), c.expectedMix) << c.what;
    }

    // A reference to a file that is gone, or to a folder: "New", no user preset, not modified;
    // the parameters are applied all the same.
    const auto folderReference = wrapText (textOf (modified).replace (file.getFullPathName(), userFolder.getFullPathName()));
    ASSERT_TRUE (file.deleteFile());

    for (const auto* document : { &modified, &folderReference })
    {
        builtAfterTheFile.presetModified = true;
        builtAfterTheFile.presetManager.currentId = factoryIdOf (builtAfterTheFile, "Low");
        // The flag, selection and Mix are set before each apply, so the reset to "New",
        // unmodified, and the applied 0.65 are observable.
        setParameter (builtAfterTheFile, "Mix", 0.1f);

        ASSERT_TRUE (apply (builtAfterTheFile, *document));
        EXPECT_EQ (builtAfterTheFile.presetManager.currentId, PresetManager::newId);
        EXPECT_EQ (builtAfterTheFile.presetManager.currentUserPreset, nullptr);
        EXPECT_FALSE (builtAfterTheFile.presetModified);
        EXPECT_FLOAT_EQ (valueOf (builtAfterTheFile, "Mix"), 0.65f);
    }
}

// The host document always carries LoadedPreset. It is empty with flag "0" unless a factory preset
// is selected, in which case the flag follows presetModified. "New", no selection, a missing user
// file and an unknown id all write an empty reference.
TEST_F (ProcessorState, TheWrittenModifiedFlagIsSetOnlyWithAReference)
{
    setParameter (processor, "Mix", 0.4f);
    const auto file = saveUserPreset (processor, "gone.hm10");
    // After saving, the saved user preset is selected, so this is its id. The file is then deleted
    // to make it a dangling selection.
    const auto goneId = processor.presetManager.currentId;
    ASSERT_TRUE (file.deleteFile());

    struct Case
    {
        const char* what;
        int currentId;
        bool modified;
        String expectedReference;
        const char* expectedFlag;
    };

    const Case cases[] = {
        { "\"New\"", PresetManager::newId, true, {}, "0" },
        { "nothing selected", -1, true, {}, "0" },
        { "a user preset whose file is gone", goneId, true, {}, "0" },
        { "an id that names nothing", 999, true, {}, "0" },
        { "a factory preset, modified", factoryIdOf (processor, "Low"), true, "FactoryPreset:Low", "1" },
        { "a factory preset, unmodified", factoryIdOf (processor, "Low"), false, "FactoryPreset:Low", "0" },
    };

    for (const auto& c : cases)
    {
        processor.presetManager.currentId = c.currentId;
        processor.presetModified = c.modified;

        auto xml = parse (hostState (processor));
        ASSERT_TRUE (xml->hasAttribute ("LoadedPreset")) << c.what << ": the host's state always has the reference";
        EXPECT_EQ (xml->getStringAttribute ("LoadedPreset"), c.expectedReference) << c.what;
        EXPECT_EQ (xml->getStringAttribute ("LoadedPresetModified"), c.expectedFlag) << c.what;
    }
}

// A document without a reference, such as a preset file's, changes only the parameters and marks
// the selection modified. A document written without the reference repeats the last applied host
// document's reference and flag, in the same attribute positions.
TEST_F (ProcessorState, DocumentsWithoutAReferenceKeepTheSelectionAndCarryTheLastAppliedOne)
{
    setParameter (processor, "Mix", 0.55f);
    const auto file = saveUserPreset (processor, "carried.hm10");
    setParameter (processor, "Mix", 0.56f);
    const auto host = hostState (processor);

    PluginProcessor restored;
    // Applying the host document selects the saved user preset from its path.
    ASSERT_TRUE (apply (restored, host));
    const auto* userPreset = restored.presetManager.currentUserPreset;
    ASSERT_NE (userPreset, nullptr);

    // A preset-file document (no reference) changes the parameters only.
    PluginProcessor other;
    setParameter (other, "Mix", 0.2f);
    MemoryBlock presetDocument;
    other.getStateData (presetDocument, false);

    ASSERT_TRUE (apply (restored, presetDocument));
    EXPECT_FLOAT_EQ (valueOf (restored, "Mix"), 0.2f);
    EXPECT_EQ (restored.presetManager.currentUserPreset, userPreset);
    EXPECT_EQ (restored.presetManager.currentId, userPreset->id);
    // The selection stays on the user preset but is marked modified, since the values now differ
    // from it.
    EXPECT_TRUE (restored.presetModified);

    // After the host's document, a document written without the reference still holds the
    // host document's reference, in its place, whatever is selected now.
    ASSERT_TRUE (apply (restored, host));
    restored.presetManager.currentId = factoryIdOf (restored, "Low");
    restored.presetModified = false;

    MemoryBlock withoutReference;
    restored.getStateData (withoutReference, false);
    auto xml = parse (withoutReference);
    ASSERT_EQ (xml->getNumAttributes(), 5);
    EXPECT_EQ (xml->getAttributeName (3), "LoadedPreset");
    // This is the path from the host document, and its flag is "1" because Mix moved from 0.55 to
    // 0.56 after saving. Neither reflects the Low selection made just above.
    EXPECT_EQ (xml->getAttributeValue (3), file.getFullPathName());
    EXPECT_EQ (xml->getAttributeName (4), "LoadedPresetModified");
    EXPECT_EQ (xml->getAttributeValue (4), "1");

    // With the reference, both are updated in place.
    auto withReference = parse (hostState (restored));
    EXPECT_EQ (withReference->getAttributeValue (3), "FactoryPreset:Low");
    EXPECT_EQ (withReference->getAttributeValue (4), "0");
}

// Loading a factory preset becomes one undo transaction that replaces earlier history. Undoing it
// restores the earlier values and the Default selection and tells the display once. Redo applies
// the preset again. Edits made after the load undo and redo on top of it.
TEST_F (ProcessorState, UndoAndRedoOfAFactoryLoadRestoreTheStateAndSelection)
{
    CountingDisplay display;
    processor.display = &display;
    const auto defaultId = processor.presetManager.currentId;
    const auto flightId = factoryIdOf (processor, "Flight of dragons");

    PluginProcessor reference;
    // A separate processor applies the preset's document directly, giving the values the load must
    // produce.
    ASSERT_TRUE (apply (reference, factoryDocument (reference, "Flight of dragons")));
    const auto presetValues = parameterValues (reference);

    edit (processor, "Mix", 0.3f);
    edit (processor, "DriverDelay", 0.71f);
    ASSERT_TRUE (processor.undoManager.canUndo());
    const auto editedValues = parameterValues (processor);
    ASSERT_NE (editedValues, presetValues);

    ASSERT_TRUE (processor.presetManager.loadPreset (flightId));
    EXPECT_EQ (parameterValues (processor), presetValues);
    EXPECT_EQ (processor.presetManager.currentId, flightId);
    EXPECT_FALSE (processor.presetModified);
    // The two earlier edits are gone from the history, leaving only the load.
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), 1) << "the load is the only transaction";

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (parameterValues (processor), editedValues);
    EXPECT_EQ (processor.presetManager.currentId, defaultId);
    EXPECT_EQ (processor.presetManager.currentUserPreset, nullptr);
    // One selection notification, for the return to Default.
    EXPECT_EQ (display.newSelections, 1);
    EXPECT_FALSE (processor.undoManager.canUndo()) << "edits before the load can no longer be undone";
    ASSERT_TRUE (processor.undoManager.canRedo());

    ASSERT_TRUE (processor.undoManager.redo());
    EXPECT_EQ (parameterValues (processor), presetValues);
    EXPECT_EQ (processor.presetManager.currentId, flightId);
    EXPECT_FALSE (processor.undoManager.canRedo());

    // An edit after the load survives undoing and redoing the load underneath it.
    edit (processor, "Mix", 0.91f);
    // The first undo takes back the edit made after the load, and the second takes back the load
    // itself.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (valueOf (processor, "Mix"), presetValues.at ("Mix"));
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (parameterValues (processor), editedValues);
    ASSERT_TRUE (processor.undoManager.redo());
    ASSERT_TRUE (processor.undoManager.redo());
    EXPECT_FLOAT_EQ (valueOf (processor, "Mix"), 0.91f) << "redoing the edit sets the parameter again";
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (valueOf (processor, "Mix"), presetValues.at ("Mix"));

    // Undo and redo never record the state they apply.
    processor.modelTree.copyState();
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), 1);
    EXPECT_TRUE (processor.undoManager.canRedo());
}
