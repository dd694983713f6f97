#pragma once

#include <gtest/gtest.h>

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "gui/ui/UiTestSupport.h"

// Shared by the editor tests: a processor with its editor open, the editor's suites by name, and
// the helpers that read a suite's label and enabled state.
namespace EditorTestSupport
{
using namespace juce;
using juce::qorv_gui::LabeledSuite;
using juce::qorv_gui::LabeledSuiteGrid;

/** The label and control of a suite, whichever kind it is. */
inline std::pair<Label*, Component*> partsOf (LabeledSuite* suite)
{
    if (auto* dial = dynamic_cast<qorv_gui::SliderSuite*> (suite))
        return { &dial->label, &dial->slider };

    if (auto* box = dynamic_cast<qorv_gui::ToggleButtonSuite*> (suite))
        return { &box->label, &box->button };

    return { nullptr, nullptr };
}

inline String labelText (LabeledSuite* suite)
{
    auto* label = partsOf (suite).first;
    return label != nullptr ? label->getText() : String ("<no suite>");
}

/** "enabled", "disabled", or "mixed" when label and control disagree. */
inline String enabledState (LabeledSuite* suite)
{
    const auto [label, control] = partsOf (suite);

    if (label == nullptr)
        return "<no suite>";

    if (label->isEnabled() != control->isEnabled())
        return "mixed";

    return control->isEnabled() ? "enabled" : "disabled";
}

/** Sets a parameter the way a host or a control does: normalised, with notification. */
inline void setParameter (PluginProcessor& processor, const String& id, float plainValue)
{
    auto* parameter = processor.modelTree.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float parameterValue (PluginProcessor& processor, const String& id)
{
    return processor.modelTree.getRawParameterValue (id)->load();
}

/** One parameter's place in the editor: its type and stage, and the grid and index of its suite. */
struct SuitePlace
{
    const char* parameterID;
    ModelTree::ArgType type;
    int index;
    LabeledSuiteGrid PluginEditor::* grid; // for the global controls
    LabeledSuiteGrid TabbedControlSuite::* tabGrid; // for the stage tabs
    int suite;
};

/** Every parameter's suite, as the editor lays them out. */
inline const std::vector<SuitePlace>& allSuitePlaces()
{
    using T = TabbedControlSuite;
    static const std::vector<SuitePlace> places = {
        { "Mix", ModelTree::Mix, -1, &PluginEditor::globalControls, nullptr, 0 },
        { "OutputGain", ModelTree::OutputGain, -1, &PluginEditor::globalControls, nullptr, 2 },
        { "CEnabled_a", ModelTree::CEnabled, 0, &PluginEditor::globalControls, nullptr, 1 },
        { "CEnabled_b", ModelTree::CEnabled, 1, &PluginEditor::globalControls, nullptr, 3 },
        { "DriverFeedback", ModelTree::DriverFeedback, -1, nullptr, &T::driverGrid, 0 },
        { "DriverDelay", ModelTree::DriverDelay, -1, nullptr, &T::driverGrid, 1 },
        { "PRange", ModelTree::PRange, -1, nullptr, &T::pGrid, 0 },
        { "PFreq", ModelTree::PFreq, -1, nullptr, &T::pGrid, 1 },
        { "PPeriod", ModelTree::PPeriod, -1, nullptr, &T::pGrid, 2 },
        { "PLayers", ModelTree::PLayers, -1, nullptr, &T::pGrid, 3 },
        { "OscEnabled", ModelTree::OscEnabled, -1, nullptr, &T::textureGrid, 0 },
        { "TFeedback", ModelTree::TFeedback, -1, nullptr, &T::textureGrid, 1 },
        { "Stereo", ModelTree::Stereo, -1, nullptr, &T::textureGrid, 2 },
        { "TFeedbackTexture", ModelTree::TFeedbackTexture, -1, nullptr, &T::textureGrid, 3 },
        { "CPredelay_a", ModelTree::CPredelay, 0, nullptr, &T::caGrid, 0 },
        { "CDepth_a", ModelTree::CDepth, 0, nullptr, &T::caGrid, 1 },
        { "CFeedback_a", ModelTree::CFeedback, 0, nullptr, &T::caGrid, 2 },
        { "CPeriod_a", ModelTree::CPeriod, 0, nullptr, &T::caGrid, 3 },
        { "CPredelay_b", ModelTree::CPredelay, 1, nullptr, &T::cbGrid, 0 },
        { "CDepth_b", ModelTree::CDepth, 1, nullptr, &T::cbGrid, 1 },
        { "CFeedback_b", ModelTree::CFeedback, 1, nullptr, &T::cbGrid, 2 },
        { "CPeriod_b", ModelTree::CPeriod, 1, nullptr, &T::cbGrid, 3 },
    };
    return places;
}

inline LabeledSuite* suiteAt (PluginEditor& editor, const SuitePlace& place)
{
    auto& grid = place.grid != nullptr ? editor.*place.grid : editor.stageTabs.*place.tabGrid;
    return grid.suites[place.suite];
}

inline LabeledSuite* suiteOf (PluginEditor& editor, const String& parameterID)
{
    for (const auto& place : allSuitePlaces())
        if (parameterID == place.parameterID)
            return suiteAt (editor, place);

    ADD_FAILURE() << "no suite for " << parameterID;
    return nullptr;
}

/** A processor with its editor open (not on the desktop). */
class EditorTest : public ::testing::Test
{
protected:
    EditorTest()
    {
        // The preset bar may open windows of its own (its file dialogs).
        UiTestSupport::tolerateMissingWindowManager();
        editor = std::make_unique<PluginEditor> (processor);
    }

    ~EditorTest() override { editor.reset(); }

    LabeledSuite* suite (const String& parameterID) { return suiteOf (*editor, parameterID); }
    String state (const String& parameterID) { return enabledState (suite (parameterID)); }

    PluginProcessor processor;
    std::unique_ptr<PluginEditor> editor;
};
} // namespace EditorTestSupport
