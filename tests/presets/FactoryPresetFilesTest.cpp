#include <gtest/gtest.h>

#include "BinaryData.h"
#include "FactoryTable.h"
#include "ModelTree.h"
#include "ProductInfo.h"
#include "tools/make-presets/ParameterHost.h"

#include <qorv_gui/qorv_gui.h>

#include <map>

using namespace juce;

namespace
{
/** One embedded factory preset, unscrambled and parsed. */
struct DecodedPreset
{
    String title;
    std::unique_ptr<XmlElement> document;
};

MemoryBlock embeddedBytesOf (const String& title)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (FactoryTable::resourceNameOf (title).toRawUTF8(), size);
    return data != nullptr ? MemoryBlock (data, (size_t) size) : MemoryBlock();
}

DecodedPreset decode (const String& title)
{
    auto bytes = embeddedBytesOf (title);
    qorv_gui::applyBitShift (bytes, -ProductInfo::presetBitShift);
    return { title, qorv_gui::StateDocument::read (bytes.getData(), (int) bytes.getSize(), ModelTree::stateType) };
}

/** Every factory preset decoded once for the whole suite; decoding is the slow part. */
const std::vector<DecodedPreset>& allDecodedPresets()
{
    static const auto presets = []
    {
        std::vector<DecodedPreset> decoded;

        for (const auto& title : FactoryTable::presetTitles())
            decoded.push_back (decode (title));

        return decoded;
    }();

    return presets;
}

/** The parameter values a document holds, keyed by parameter ID. */
std::map<String, double> parameterValuesOf (const XmlElement& document)
{
    std::map<String, double> values;

    for (auto* param : document.getChildWithTagNameIterator ("PARAM"))
        values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");

    return values;
}
} // namespace

TEST (FactoryPresetFiles, EveryTitleIsEmbeddedUnderItsResourceAndSourceFileName)
{
    ASSERT_EQ (FactoryTable::presetTitles().size(), FactoryTable::numPresets);

    for (const auto& title : FactoryTable::presetTitles())
    {
        const auto name = FactoryTable::resourceNameOf (title);
        int size = 0;
        EXPECT_NE (BinaryData::getNamedResource (name.toRawUTF8(), size), nullptr) << name;
        EXPECT_GT (size, 0) << name << ": an empty file means the generator never wrote it";
        EXPECT_EQ (String (BinaryData::getNamedResourceOriginalFilename (name.toRawUTF8())),
                   FactoryTable::fileNameOf (title))
            << name;
    }
}

TEST (FactoryPresetFiles, EachUnscramblesToAStateDocumentOfTheParameterTree)
{
    // The framework's parameter tree decides the order of the PARAM children; what matters is
    // that every parameter has exactly one.
    auto ids = ModelTree::allParameterIDs();
    ids.sort (false);

    for (const auto& preset : allDecodedPresets())
    {
        SCOPED_TRACE (preset.title.toStdString());
        ASSERT_NE (preset.document, nullptr);
        EXPECT_EQ (preset.document->getTagName(), "Hm10");
        EXPECT_EQ (preset.document->getStringAttribute ("CompanyName"), "Orvanta");
        EXPECT_EQ (preset.document->getStringAttribute ("ProductNameWithoutVersion"), "Hollowmarch");
        EXPECT_EQ (preset.document->getStringAttribute ("ProductVersion"), "1.0.2");
        // Preset files never name a preset; loading one must leave the catalogue's selection alone.
        EXPECT_FALSE (preset.document->hasAttribute ("LoadedPreset"));

        StringArray paramIDs;

        for (auto* param : preset.document->getChildWithTagNameIterator ("PARAM"))
        {
            paramIDs.add (param->getStringAttribute ("id"));
            EXPECT_TRUE (param->hasAttribute ("value")) << param->getStringAttribute ("id");
        }

        paramIDs.sort (false);
        EXPECT_EQ (paramIDs.joinIntoString (" "), ids.joinIntoString (" "));
    }
}

TEST (FactoryPresetFiles, ValuesSurviveLoadingIntoTheParameterTree)
{
    // Applying the document to the real parameter tree must give back every stored value: a value
    // off the parameter's range or step would be changed on the way in.
    ParameterHost host;
    ModelTree modelTree (host, nullptr);

    for (const auto& preset : allDecodedPresets())
    {
        SCOPED_TRACE (preset.title.toStdString());
        ASSERT_NE (preset.document, nullptr);
        modelTree.replaceState (ValueTree::fromXml (*preset.document));

        for (const auto& [id, stored] : parameterValuesOf (*preset.document))
        {
            auto* parameter = modelTree.getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            const auto applied = modelTree.getParameterRange (id).convertFrom0to1 (parameter->getValue());
            EXPECT_NEAR (applied, stored, 1.0e-6) << id;
        }
    }
}

TEST (FactoryPresetFiles, NoTwoPresetsAreEqual)
{
    std::map<std::map<String, double>, String> titleOfValues;

    for (const auto& preset : allDecodedPresets())
    {
        ASSERT_NE (preset.document, nullptr) << preset.title;
        const auto [other, inserted] = titleOfValues.emplace (parameterValuesOf (*preset.document), preset.title);
        EXPECT_TRUE (inserted) << preset.title << " equals " << other->second;
    }
}
