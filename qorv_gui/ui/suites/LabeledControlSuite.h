#pragma once

#include "LabeledSuite.h"
#include "../widgets/BasicLabel.h"

namespace juce::qorv_gui
{
/** The common body of the dial and switch suites: a BasicLabel, the control and the framework's
    attachment of that control to a parameter. SliderSuite and ToggleButtonSuite only choose the
    control, its attachment type and how the control is built. */
template <typename ControlType, typename AttachmentType>
class LabeledControlSuite : public LabeledSuite
{
public:
    ~LabeledControlSuite()
    {
        // The attachment holds the control, so it goes first.
        attachment.reset();
    }

    void setLabelText (const String& text) override
    {
        label.setText (text, dontSendNotification);
    }

    void addToParentAndMakeVisible (Component& parent) override
    {
        parent.addAndMakeVisible (label);
        parent.addAndMakeVisible (control);
    }

    void resizeInParent (Array<Rectangle<float>> rectangles) override
    {
        if (rectangles.size() < 2)
            return;

        control.setBounds (roundedBounds (rectangles[0]));
        label.setBounds (roundedBounds (rectangles[1]));
    }

    void setEnabled (bool shouldBeEnabled) override
    {
        label.setEnabled (shouldBeEnabled);
        control.setEnabled (shouldBeEnabled);
    }

    void setVisible (bool shouldBeVisible) override
    {
        label.setVisible (shouldBeVisible);
        control.setVisible (shouldBeVisible);
    }

    void setComponentHelpText (const String& helpText) override
    {
        label.setHelpText (helpText);
        control.setHelpText (helpText);
    }

    void setAttachment (AudioProcessorValueTreeState& parameterTree, const String& parameterID) override
    {
        attachment.reset();
        attachment = std::make_unique<AttachmentType> (parameterTree, parameterID, control);
    }

    // Declared in this order so that destruction takes the attachment, then the control, then
    // the label.
    BasicLabel label;
    ControlType control;
    std::unique_ptr<AttachmentType> attachment;

protected:
    template <typename... ControlArgs>
    explicit LabeledControlSuite (LookAndFeel& lookAndFeel, ControlArgs&&... controlArgs)
        : label (lookAndFeel),
          control (std::forward<ControlArgs> (controlArgs)...)
    {
    }

private:
    JUCE_DECLARE_NON_COPYABLE (LabeledControlSuite)
};
} // namespace juce::qorv_gui
