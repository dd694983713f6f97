#include "PluginEditor.h"

using namespace juce;

PluginEditor::PluginEditor (PluginProcessor& p)
    : AudioProcessorEditor (p), processorRef (p)
{
    processorRef.labelUpdater = this;
    setSize (488, 340);
}

PluginEditor::~PluginEditor()
{
    processorRef.labelUpdater = nullptr;
}

void PluginEditor::paint (Graphics& g)
{
    g.fillAll (Colours::black);
}

void PluginEditor::updateLabel (const String&, int, int)
{
}
