#pragma once

#include "PluginProcessor.h"

/** The editor window, 488 x 340. Placeholder until the editor's components exist: it registers
    as the processor's label sink while open and paints the background. */
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::qorv_gui::LabelUpdater
{
public:
    explicit PluginEditor (PluginProcessor&);
    ~PluginEditor() override;

    void paint (juce::Graphics&) override;
    void updateLabel (const juce::String& text, int argType, int index) override;

private:
    PluginProcessor& processorRef;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
