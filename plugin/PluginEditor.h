#pragma once

#include "ControlBar.h"
#include "PluginProcessor.h"
#include "TabbedControlSuite.h"

/** The editor window, a fixed 488 x 340: header links, the control bar, the global controls, the
    stage tabs, the hint line and the link row, with the info panel on top when it is shown. The
    processor creates one whenever the host opens the window; while it exists it is the
    processor's label sink, turns the icon buttons and key commands into actions on the processor
    and its preset catalogue, and runs one low-priority thread that refreshes the preset bar once
    and then shows the processor's web notice, if it has one, in the header. */
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::Button::Listener,
                     public juce::qorv_gui::LabelUpdater,
                     public juce::KeyListener,
                     public juce::Thread
{
public:
    explicit PluginEditor (PluginProcessor&);
    ~PluginEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void buttonClicked (juce::Button*) override;

    using juce::AudioProcessorEditor::keyPressed;
    /** Control+Z undo, Control+Shift+Z redo, Control+S save, Control+R reset to the default
        preset; true when the key was one of them. */
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

    /** Shows a parameter's value text under its control and re-evaluates the controls that depend
        on it. Message thread. */
    void updateLabel (const juce::String& text, int argType, int index) override;

    /** The header's notice area for the two link widths: it starts 20 pixels right of the
        narrower link's width and reaches the window's right edge. */
    static juce::Rectangle<int> noticeAreaFor (int companyLinkWidth, int productLinkWidth);

    static constexpr int editorWidth = 488;
    static constexpr int editorHeight = 340;
    static constexpr int threadStopTimeoutMs = 1000;
    static constexpr int noticePollIntervalMs = 2000;
    static constexpr int noticePollStepMs = 200;

private:
    void run() override;
    /** Fills the notice link and places it right-aligned in the notice area. Message thread. */
    void showNotice (const juce::qorv_gui::NoticeSource::Notice& notice);

    /** The suite that shows the parameter's label, or none for an unknown type or stage. */
    juce::qorv_gui::LabeledSuite* suiteFor (int argType, int index);
    juce::qorv_gui::LabeledSuiteGrid* chorusGrid (int index);
    void applyPeriodRule();
    void applyTextureRule();
    void applyChorusRules (int index, bool includingStageControls);

    PluginProcessor& processorRef;

public:
    // The components, in construction order (they are destroyed in reverse, the look and feel
    // after everything that uses it). Public so that the tests and the snapshot command can
    // reach them.
    juce::qorv_gui::LookAndFeel lookAndFeel;
    juce::qorv_gui::CompanyProductHyperlinkLabelSuite headerLinks;
    juce::qorv_gui::InfoComponent infoPanel;
    juce::qorv_gui::LabeledSuiteGrid globalControls;
    ControlBar controlBar;
    TabbedControlSuite stageTabs;
    juce::qorv_gui::TipDisplayComponent tipDisplay;
    juce::qorv_gui::HyperlinkLabelRow linkRow;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
