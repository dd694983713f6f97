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

    /** Changes the address a click opens. The framework's own setURL assigns a URL, and that
        assignment copies the URL's empty post data with memcpy from a null pointer, which is
        undefined behaviour; the new target is copy-constructed instead. */
    void setTarget (const URL& newTarget);
    /** The address a click opens: the last one set with setTarget, else the one given at
        construction. */
    URL getTarget() const;

    void clicked() override;

private:
    // The framework's default forwards a click with modifier keys to clicked(); declared here so
    // that the override above does not hide it.
    void clicked (const ModifierKeys&) override { clicked(); }

    std::optional<URL> replacedTarget;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HyperlinkLabel)
};
} // namespace juce::qorv_gui
