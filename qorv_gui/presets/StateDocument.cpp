namespace juce::qorv_gui
{
namespace
{
    const char* const loadedPresetName = "LoadedPreset";
    const char* const loadedPresetModifiedName = "LoadedPresetModified";

    /** A state document holds one element per parameter and a few attributes; these bounds leave
        room for many times that. The element tree and the value tree built from it add an
        attribute by searching the element's others, and the processor matches children by
        searching the tree, so bounding both keeps every step after reading cheap. */
    constexpr int maxElements = 512;
    constexpr int maxAttributesPerElement = 64;

    /** The attributes that writing adds to what was read (the identity, the preset reference and
        a parameter's id and value) count against no bound, so that a document the processor
        accepted is accepted again once written back. */
    bool isAddedByWriting (const String& attributeName)
    {
        for (const auto* name : { "CompanyName", "ProductNameWithoutVersion", "ProductVersion",
                                  loadedPresetName, loadedPresetModifiedName, "id", "value" })
            if (attributeName == name)
                return true;

        return false;
    }

    /** Reads the one shape a state document has, in a single forward pass over its text:

            [<?xml ...?>] <Root attributes/>
            [<?xml ...?>] <Root attributes> ( <Child attributes/> | <Child attributes></Child> )* </Root>

        with whitespace allowed between the parts and around the '=' of an attribute. Values are
        quoted with " or ' and may hold the five predefined entities (in any letter case) and
        character references; they are decoded as the framework's parser decodes them, and of an
        attribute repeated on one element only the first counts. Anything else refuses the whole
        text: comments, processing instructions, a document type, text or CDATA between elements,
        deeper nesting, a closing tag that does not match, a '<' or an unknown entity in a value,
        anything after the root. The framework's own parser is never given the text: some of these
        constructs make it loop for ever or take time growing with the square of their length. */
    class ShapeReader
    {
    public:
        ShapeReader (const char* textToRead, size_t numBytes) : pos (textToRead), end (textToRead + numBytes) {}

        std::unique_ptr<XmlElement> readDocument()
        {
            skipWhitespace();

            if (skip ("<?xml") && ! skipDeclaration())
                return {};

            skipWhitespace();
            bool isEmpty = false;
            auto root = readStartTag (isEmpty);

            if (root == nullptr)
                return {};

            if (! isEmpty && ! readChildrenAndEndTag (*root))
                return {};

            skipWhitespace();
            return pos == end ? std::move (root) : nullptr;
        }

    private:
        static bool isWhitespace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
        static bool isDigit (char c) { return c >= '0' && c <= '9'; }
        static bool isNameStart (char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }
        static bool isNameChar (char c) { return isNameStart (c) || isDigit (c) || c == '-' || c == '.'; }

        bool atEnd() const { return pos == end; }
        bool at (char c) const { return pos != end && *pos == c; }

        /** Steps over the literal when the text continues with it; letters in any case with
            ignoreCase (the literal's are lower case). */
        bool skip (const char* literal, bool ignoreCase = false)
        {
            const auto length = std::strlen (literal);

            if ((size_t) (end - pos) < length)
                return false;

            for (size_t i = 0; i < length; ++i)
            {
                const auto c = ignoreCase && pos[i] >= 'A' && pos[i] <= 'Z' ? (char) (pos[i] - 'A' + 'a') : pos[i];

                if (c != literal[i])
                    return false;
            }

            pos += length;
            return true;
        }

        void skipWhitespace()
        {
            while (pos != end && isWhitespace (*pos))
                ++pos;
        }

        /** After "<?xml": everything up to the first "?>", which must come before any '<'. */
        bool skipDeclaration()
        {
            for (; pos != end && *pos != '<'; ++pos)
                if (*pos == '?' && pos + 1 != end && pos[1] == '>')
                    return (pos += 2), true;

            return false;
        }

        String readName()
        {
            const auto* start = pos;

            if (pos == end || ! isNameStart (*pos))
                return {};

            while (pos != end && isNameChar (*pos))
                ++pos;

            return String (start, (size_t) (pos - start));
        }

        /** "<Name attributes" then ">" or "/>" (isEmpty); nullptr when that is not what follows. */
        std::unique_ptr<XmlElement> readStartTag (bool& isEmpty)
        {
            if (! skip ("<"))
                return {};

            const auto name = readName();

            if (name.isEmpty() || ++numElements > maxElements)
                return {};

            auto element = std::make_unique<XmlElement> (name);

            for (int numAttributes = 0;;)
            {
                skipWhitespace();

                if ((isEmpty = skip ("/>")) || skip (">"))
                    return element;

                String attributeName;

                if (! readAttribute (*element, attributeName)
                    || (! isAddedByWriting (attributeName) && ++numAttributes > maxAttributesPerElement))
                    return {};
            }
        }

        /** name = "value", kept only when the element has no attribute of that name yet. */
        bool readAttribute (XmlElement& element, String& name)
        {
            name = readName();

            // The value tree reads a "base64:" name as a binary property of the rest of the name,
            // which the document never holds and which could stand beside a text one of that name.
            if (name.isEmpty() || name.startsWith ("base64:"))
                return false;

            skipWhitespace();

            if (! skip ("="))
                return false;

            skipWhitespace();

            if (! (at ('"') || at ('\'')))
                return false;

            const auto quote = *pos++;
            std::string value;

            for (;;)
            {
                if (pos == end || *pos == '<')
                    return false;

                if (*pos == quote)
                    break;

                if (*pos == '&')
                {
                    if (! readReference (value))
                        return false;
                }
                else
                {
                    value.push_back (*pos++);
                }
            }

            ++pos;

            if (! element.hasAttribute (name))
                element.setAttribute (name, String::fromUTF8 (value.data(), (int) value.size()));

            return true;
        }

        /** At '&': a predefined entity or a character reference, appended decoded as UTF-8. */
        bool readReference (std::string& value)
        {
            ++pos;

            static const std::pair<const char*, char> entities[] = {
                { "amp;", '&' }, { "quot;", '"' }, { "apos;", '\'' }, { "lt;", '<' }, { "gt;", '>' }
            };

            for (const auto& [name, character] : entities)
            {
                if (skip (name, true))
                {
                    value.push_back (character);
                    return true;
                }
            }

            if (! skip ("#"))
                return false;

            const bool hex = skip ("x") || skip ("X");
            const int maxDigits = hex ? 6 : 7; // enough for the last code point, 0x10ffff
            uint32 code = 0;
            int digits = 0;

            for (; pos != end && *pos != ';'; ++pos)
            {
                const auto digit = hex ? CharacterFunctions::getHexDigitValue ((juce_wchar) (uint8) *pos)
                                       : (isDigit (*pos) ? *pos - '0' : -1);

                if (digit < 0 || ++digits > maxDigits)
                    return false;

                code = code * (hex ? 16u : 10u) + (uint32) digit;
            }

            if (pos == end || digits == 0 || code == 0 || code > 0x10ffff)
                return false;

            ++pos;
            char encoded[8] = {};
            CharPointer_UTF8 (encoded).write ((juce_wchar) code);
            value.append (encoded);
            return true;
        }

        /** "</Name" and optional whitespace before ">". */
        bool readEndTag (const String& name)
        {
            if (! skip ("</") || readName() != name)
                return false;

            skipWhitespace();
            return skip (">");
        }

        /** After the root's ">": its childless children, then its end tag. Children are gathered
            first and prepended last to first, since appending walks the element's list. */
        bool readChildrenAndEndTag (XmlElement& root)
        {
            std::vector<std::unique_ptr<XmlElement>> children;

            for (;;)
            {
                skipWhitespace();

                if (at ('<') && pos + 1 != end && pos[1] == '/')
                    break;

                bool isEmpty = false;
                auto child = readStartTag (isEmpty);

                if (child == nullptr)
                    return false;

                if (! isEmpty)
                {
                    skipWhitespace();

                    if (! readEndTag (child->getTagName()))
                        return false;
                }

                children.push_back (std::move (child));
            }

            if (! readEndTag (root.getTagName()))
                return false;

            for (auto it = children.rbegin(); it != children.rend(); ++it)
                root.prependChildElement (it->release());

            return true;
        }

        const char* pos;
        const char* const end;
        int numElements = 0;
    };

    /** The document's text: from offset 8, the smaller of the stored length and the bytes
        present, up to the first zero byte. Empty when the wrapping is wrong or the text empty. */
    std::pair<const char*, size_t> textOf (const void* data, int sizeInBytes)
    {
        constexpr uint32 magicNumber = 0x21324356;

        if (data == nullptr || sizeInBytes <= 8 || ByteOrder::littleEndianInt (data) != magicNumber)
            return {};

        const auto storedLength = (int) ByteOrder::littleEndianInt (addBytesToPointer (data, 4));

        if (storedLength <= 0)
            return {};

        const auto* text = static_cast<const char*> (data) + 8;
        const auto* const limit = text + jmin (storedLength, sizeInBytes - 8);
        return { text, (size_t) (std::find (text, limit, '\0') - text) };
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
    const auto [text, numBytes] = textOf (data, sizeInBytes);

    // Values are turned into strings that trust their bytes to be UTF-8.
    if (numBytes == 0 || ! CharPointer_UTF8::isValidString (text, (int) numBytes))
        return {};

    auto xml = ShapeReader (text, numBytes).readDocument();

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (rootType.toString()))
        return {};

    return xml;
}
} // namespace juce::qorv_gui
