namespace juce::qorv_gui
{
namespace
{
    const char* const loadedPresetName = "LoadedPreset";
    const char* const loadedPresetModifiedName = "LoadedPresetModified";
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
    if (data == nullptr)
        return {};

    // The framework's reader applies exactly the size, magic and length checks and clamps the
    // text to the bytes present.
    auto xml = AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (rootType.toString()))
        return {};

    return xml;
}
} // namespace juce::qorv_gui
