#pragma once

#include "../suites/ToggleButtonSuite.h"

namespace juce::qorv_gui
{
/** The hint line: shows the help text of the component under the mouse, refreshed every 160 ms
    by its own background thread, with a switch at its left end that turns the hints off. The
    editor owns it. The thread touches components only while holding the message-manager lock,
    and is stopped in the destructor before any member goes. */
class TipDisplayComponent : public Component,
                            private Thread,
                            private Button::Listener
{
public:
    /** Starts the refresh thread. */
    explicit TipDisplayComponent (LookAndFeel& laf);
    ~TipDisplayComponent() override;

    void resized() override;

    bool areHintsEnabled() const noexcept { return hintsEnabled.load(); }
    bool isRefreshThreadRunning() const { return isThreadRunning(); }

    /** The text shown while no hovered component has a help text of its own. */
    static const String defaultHelpText;
    /** The text shown while the hints are switched off. */
    static const String hintsOffText;

    static constexpr int refreshIntervalMs = 160;
    static constexpr int stopTimeoutMs = 1000;

    /** Its label shows the current hint; its switch turns the hints on and off. */
    ToggleButtonSuite hintSuite;

private:
    void run() override;
    void buttonClicked (Button*) override;

    /** The text for the component the mouse is over, or the default text. */
    String hintFor (Component* componentUnderMouse) const;

    Desktop& desktop;
    // Written on the message thread, read on the refresh thread.
    std::atomic<bool> hintsEnabled { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TipDisplayComponent)
};
} // namespace juce::qorv_gui
