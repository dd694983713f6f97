#pragma once

namespace juce::qorv_gui
{
/** Helpers for the plug-in's one persistent format, used by the host's state calls, preset
    files and undo snapshots alike: the parameter tree as single-line XML, wrapped as the
    framework's binary XML (magic 0x21324356, uint32 length of the text, the UTF-8 text, a zero
    byte; all little-endian).

    The processor owns the tree and decides when to write or apply a document; these functions
    only shape and parse it. Not instantiable. */
struct StateDocument
{
    StateDocument() = delete;

    /** Sets CompanyName, ProductNameWithoutVersion and ProductVersion on the tree: in place when
        present, else appended in that order after the tree's existing properties. */
    static void setIdentity (ValueTree& state,
                             const String& companyName,
                             const String& productNameWithoutVersion,
                             const String& productVersion);

    /** Sets LoadedPreset to the reference and LoadedPresetModified to "1" or "0". An empty
        reference is always written as unmodified, whatever `modified` says. */
    static void setPresetReference (ValueTree& state, const String& reference, bool modified);

    /** Reads LoadedPreset (empty when absent) and LoadedPresetModified (false when absent). */
    static String getLoadedPreset (const ValueTree& state);
    static bool getLoadedPresetModified (const ValueTree& state);

    /** Replaces the destination's content with the wrapped document of the tree. An invalid tree
        leaves the destination empty. */
    static void write (const ValueTree& state, MemoryBlock& destination);

    /** Parses a wrapped document, in time linear in its size. Returns nullptr when it is
        rejected: fewer than 9 bytes, a wrong magic number, a stored length of zero or less, text
        that is empty or not valid UTF-8, text of any other shape than a root element holding only
        childless elements (an optional XML declaration and whitespace aside: no comments,
        processing instructions, document type, text or CDATA, matching end tags, nothing after
        the root), more than 512 elements or 64 attributes on one element (not counting the
        attributes that writing adds: identity, preset reference, id and value), an attribute name beginning with
        "base64:" (binary properties, which the document never holds), or a root whose name
        differs from rootType other than in letter case. The text is taken from offset 8 for the
        smaller of the stored length and the bytes present, up to its first zero byte, so a
        missing terminator is fine. An attribute repeated on one element keeps its first value
        only. Identity attributes are not examined. */
    static std::unique_ptr<XmlElement> read (const void* data, int sizeInBytes, const Identifier& rootType);
};
} // namespace juce::qorv_gui
