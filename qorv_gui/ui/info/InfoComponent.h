#pragma once

#include "../widgets/BasicLabel.h"
#include "../widgets/MouseoverTextButton.h"

namespace juce::qorv_gui
{
/** A small panel with the plug-in's version and a Close button, shown on top of the editor's
    controls when asked for and hidden by Close, or by Delete, Escape or Return without modifier
    keys once it has keyboard focus. The editor owns it and keeps it hidden until the preset bar
    asks to show it. */
class InfoComponent : public Component,
                      private Button::Listener,
                      private KeyListener
{
public:
    InfoComponent (LookAndFeel& lookAndFeel, const String& versionString);
    ~InfoComponent() override;

    void paint (Graphics&) override;
    void resized() override;

    using Component::keyPressed;
    /** Hides a visible panel on Delete, Escape or Return with no modifier held. */
    bool keyPressed (const KeyPress& key, Component* originatingComponent) override;

    BasicLabel versionLabel;
    MouseoverTextButton closeButton;

private:
    void buttonClicked (Button*) override;

    LookAndFeel& lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoComponent)
};
} // namespace juce::qorv_gui
