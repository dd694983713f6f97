#include "FuzzSupport.h"

// Arbitrary bytes straight into the state document's reader: a refused document gives nothing; an
// accepted one is a root named like the state's type holding only childless elements, with each
// attribute once, within the reader's bounds; it reads as the framework's parser reads it (the
// first of a repeated attribute kept); and it is written and read back unchanged.

namespace
{
using juce::XmlElement;

/** The framework's reading, with only the first of each repeated attribute kept. */
std::unique_ptr<XmlElement> frameworkReading (const uint8_t* data, size_t size)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (data, (int) size);

    if (xml == nullptr)
        return {};

    const std::function<void (XmlElement&)> keepFirsts = [&] (XmlElement& element)
    {
        juce::StringArray names, values;

        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            if (! names.contains (element.getAttributeName (i)))
            {
                names.add (element.getAttributeName (i));
                values.add (element.getAttributeValue (i));
            }
        }

        element.removeAllAttributes();

        for (int i = 0; i < names.size(); ++i)
            element.setAttribute (names[i], values[i]);

        for (auto* child : element.getChildIterator())
            keepFirsts (*child);
    };

    keepFirsts (*xml);
    return xml;
}

void checkShape (const XmlElement& root)
{
    using fuzz_support::check;

    check (root.getTagName().equalsIgnoreCase (ModelTree::stateType.toString()));
    check (root.getNumChildElements() < 512);

    const auto checkAttributes = [] (const XmlElement& element)
    {
        check (element.getNumAttributes() <= 64);

        for (int i = 0; i < element.getNumAttributes(); ++i)
            for (int j = 0; j < i; ++j)
                check (element.getAttributeName (i) != element.getAttributeName (j));
    };

    checkAttributes (root);

    for (auto* child : root.getChildIterator())
    {
        check (! child->isTextElement());
        check (child->getNumChildElements() == 0);
        checkAttributes (*child);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using fuzz_support::check;

    if (size > (size_t) std::numeric_limits<int>::max())
        return -1;

    auto xml = juce::qorv_gui::StateDocument::read (data, (int) size, ModelTree::stateType);

    if (xml == nullptr)
        return 0;

    checkShape (*xml);

    // Safe to hand to the framework's parser now: the text has the shape it reads promptly.
    const auto expected = frameworkReading (data, size);
    check (expected != nullptr && xml->isEquivalentTo (expected.get(), false));

    juce::MemoryBlock written;
    juce::qorv_gui::StateDocument::write (juce::ValueTree::fromXml (*xml), written);
    auto again = juce::qorv_gui::StateDocument::read (written.getData(), (int) written.getSize(), ModelTree::stateType);
    check (again != nullptr && again->isEquivalentTo (xml.get(), false));
    return 0;
}
