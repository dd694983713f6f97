#include "PluginEditor.h"

using namespace juce;

PluginEditor::PluginEditor (PluginProcessor& p)
    : AudioProcessorEditor (p), processorRef (p)
{
    processorRef.setLabelUpdater (this);
    setSize (488, 340);
}

PluginEditor::~PluginEditor()
{
    processorRef.setLabelUpdater (nullptr);
}

void PluginEditor::paint (Graphics& g)
{
    g.fillAll (Colours::black);
}

void PluginEditor::updateLabel (const String&, int, int)
{
}
