#pragma once

#include "../lookandfeel/LookAndFeel.h"

namespace juce::qorv_gui
{
/** A text button in a 2-pixel frame that lights up (filled with the primary colour) while the
    mouse is over it, while it is pressed and while its toggle state is on. The info panel owns
    its Close button as one. */
class MouseoverTextButton : public Button
{
public:
    /** The listener, when given, is added; it must outlive the button. */
    MouseoverTextButton (LookAndFeel& lookAndFeel, const String& text, bool togglesOnClick,
                         Button::Listener* listener);

    const String& getText() const noexcept { return text; }

protected:
    void paintButton (Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    LookAndFeel& lookAndFeel;
    const String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MouseoverTextButton)
};
} // namespace juce::qorv_gui
