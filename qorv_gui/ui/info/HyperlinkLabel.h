#pragma once

#include "../lookandfeel/LookAndFeel.h"

namespace juce::qorv_gui
{
/** A text link that opens its target address in the system's browser when clicked: the
    framework's hyperlink button with a fixed font (not scaled to the component's height), a text
    colour and a justification. Owned by the header link trio and the link row. */
class HyperlinkLabel : public HyperlinkButton
{
public:
    HyperlinkLabel (const String& linkText, const URL& target, const Font& linkFont, Colour colour,
                    Justification linkJustification);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HyperlinkLabel)
};
} // namespace juce::qorv_gui
