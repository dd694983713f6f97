#pragma once

namespace juce::qorv_gui
{
/** A suite is a label-control pair: a value label next to a control (a dial or a switch).

    The two are handled as one unit for text, layout, enabling, visibility, help text and
    parameter attachment. Suites are not components: their label and control are children of
    whatever component holds them (a LabeledSuiteGrid, or the hint display). Owners keep suites
    in arrays of their concrete type, which is why this interface cannot be deleted through. */
class LabeledSuite
{
public:
    /** Shows `text` in the label without change notification. */
    virtual void setLabelText (const String& text) = 0;
    /** Makes label and control visible children of `parent`, the label first. */
    virtual void addToParentAndMakeVisible (Component& parent) = 0;
    /** Control bounds = rectangles[0], label bounds = rectangles[1], each coordinate rounded
        separately. Fewer than two rectangles leave the bounds as they are. */
    virtual void resizeInParent (Array<Rectangle<float>> rectangles) = 0;
    virtual void setEnabled (bool shouldBeEnabled) = 0;
    virtual void setVisible (bool shouldBeVisible) = 0;
    /** Label and control both carry `helpText`, so the hint line shows it over either. */
    virtual void setComponentHelpText (const String& helpText) = 0;
    /** Attaches the control to the parameter `parameterID` of `parameterTree`, replacing any
        previous attachment. An unknown ID leaves the control unattached. */
    virtual void setAttachment (AudioProcessorValueTreeState& parameterTree, const String& parameterID) = 0;

protected:
    LabeledSuite() = default;
    ~LabeledSuite() = default;

    /** Rounds each coordinate of a suite rectangle separately, as the layout expects. */
    static Rectangle<int> roundedBounds (Rectangle<float> r)
    {
        return { roundToInt (r.getX()), roundToInt (r.getY()), roundToInt (r.getWidth()), roundToInt (r.getHeight()) };
    }
};
} // namespace juce::qorv_gui
