namespace juce::qorv_gui
{
namespace
{
    const char* const loadedPresetName = "LoadedPreset";
    const char* const loadedPresetModifiedName = "LoadedPresetModified";

    /** A state document holds one element per parameter and a few more. */
    constexpr int maxElementsInText = 512;

    /** Whether the framework's parser can be given the document's text safely. It steps over a
        character's continuation bytes without looking for the end of the text, so text that is
        not valid UTF-8 can make it read past its end. It, the tree built from its result and that
        tree's destruction recurse once per nesting level, so text nested deeply enough overflows
        the caller's stack; every element starts with a '<', so counting those bounds the depth. */
    bool textIsSafeToParse (const void* data, int sizeInBytes)
    {
        if (sizeInBytes <= 8)
            return true;

        const auto storedLength = (int) ByteOrder::littleEndianInt (addBytesToPointer (data, 4));
        const auto textBytes = jmin (storedLength, sizeInBytes - 8);
        const auto* text = static_cast<const char*> (data) + 8;

        if (textBytes <= 0)
            return true;

        if (! CharPointer_UTF8::isValidString (text, textBytes))
            return false;

        int elements = 0;

        for (int i = 0; i < textBytes && text[i] != 0; ++i)
            if (text[i] == '<' && ++elements > maxElementsInText)
                return false;

        return true;
    }

    /** The parser keeps every repeat of an attribute; a value tree built from it would hold them
        all, with reads finding the first but some writes changing the last. Keeping only the first
        of each name gives one meaning everywhere. */
    void keepFirstAttributeOfEachName (XmlElement& element)
    {
        std::set<String> seen;
        std::vector<std::pair<String, String>> firsts;

        for (int i = 0; i < element.getNumAttributes(); ++i)
            if (seen.insert (element.getAttributeName (i)).second)
                firsts.emplace_back (element.getAttributeName (i), element.getAttributeValue (i));

        if ((int) firsts.size() != element.getNumAttributes())
        {
            element.removeAllAttributes();

            for (const auto& [name, value] : firsts)
                element.setAttribute (name, value);
        }

        for (auto* child : element.getChildIterator())
            keepFirstAttributeOfEachName (*child);
    }
} // namespace

void StateDocument::setIdentity (ValueTree& state,
                                 const String& companyName,
                                 const String& productNameWithoutVersion,
                                 const String& productVersion)
{
    // setProperty keeps an existing property's position and appends a new one, which is what
    // gives documents a stable attribute order across saves.
    state.setProperty ("CompanyName", companyName, nullptr);
    state.setProperty ("ProductNameWithoutVersion", productNameWithoutVersion, nullptr);
    state.setProperty ("ProductVersion", productVersion, nullptr);
}

void StateDocument::setPresetReference (ValueTree& state, const String& reference, bool modified)
{
    state.setProperty (loadedPresetName, reference, nullptr);
    state.setProperty (loadedPresetModifiedName, reference.isNotEmpty() && modified, nullptr);
}

String StateDocument::getLoadedPreset (const ValueTree& state)
{
    return state.getProperty (loadedPresetName).toString();
}

bool StateDocument::getLoadedPresetModified (const ValueTree& state)
{
    return (bool) state.getProperty (loadedPresetModifiedName, false);
}

void StateDocument::write (const ValueTree& state, MemoryBlock& destination)
{
    if (auto xml = state.createXml())
        AudioProcessor::copyXmlToBinary (*xml, destination);
    else
        destination.reset();
}

std::unique_ptr<XmlElement> StateDocument::read (const void* data, int sizeInBytes, const Identifier& rootType)
{
    if (data == nullptr || ! textIsSafeToParse (data, sizeInBytes))
        return {};

    // The framework's reader applies exactly the size, magic and length checks and clamps the
    // text to the bytes present.
    auto xml = AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (rootType.toString()))
        return {};

    keepFirstAttributeOfEachName (*xml);
    return xml;
}
} // namespace juce::qorv_gui
