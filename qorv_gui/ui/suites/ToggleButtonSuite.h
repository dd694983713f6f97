#pragma once

#include "LabeledControlSuite.h"
#include "../widgets/BoxToggleButton.h"

namespace juce::qorv_gui
{
/** An on/off switch (a BoxToggleButton) with its label. LabeledSuiteGrid owns these for the
    parameter switches; the hint display owns one, never attached, as its hints switch. */
class ToggleButtonSuite final : public LabeledControlSuite<BoxToggleButton, AudioProcessorValueTreeState::ButtonAttachment>
{
public:
    explicit ToggleButtonSuite (LookAndFeel& lookAndFeel);

    BoxToggleButton& button = control;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleButtonSuite)
};
} // namespace juce::qorv_gui
