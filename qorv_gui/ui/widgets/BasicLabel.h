#pragma once

#include "../lookandfeel/LookAndFeel.h"

namespace juce::qorv_gui
{
/** A one-line text label in the main font and counter-background colour, with a 6-pixel border.
    The value labels of the control suites, the hint line and the info panel's version line are
    BasicLabels, owned by those components. */
class BasicLabel : public Label
{
public:
    explicit BasicLabel (LookAndFeel& laf);
    /** Starts with `text`, set without change notification. */
    BasicLabel (LookAndFeel& laf, const String& text);

    static constexpr int borderSize = 6;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasicLabel)
};
} // namespace juce::qorv_gui
