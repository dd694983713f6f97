#pragma once

#include "LabeledControlSuite.h"

namespace juce::qorv_gui
{
/** A dial with its value label. The dial is the framework's rotary slider without a text box,
    drawn by the given look and feel; apart from that it keeps the framework's defaults (holding
    Control, Alt or Command while dragging switches to the finer velocity-sensitive drag).
    LabeledSuiteGrid owns these. */
class SliderSuite final : public LabeledControlSuite<Slider, AudioProcessorValueTreeState::SliderAttachment>
{
public:
    explicit SliderSuite (LookAndFeel& lookAndFeel);

    Slider& slider = control;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderSuite)
};
} // namespace juce::qorv_gui
