#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include <qorv_dsp/qorv_dsp.h>
#include <qorv_gui/qorv_gui.h>

#include "ModelTree.h"

/** The audio processor the host instantiates, one per plug-in instance. It owns the parameter
    tree, the undo history and the signal chain: a wet chain on a working copy of each block,
    blended with the dry input by the mixer and scaled by the output gain. */
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Hollowmarch_v1-0"; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;
    using AudioProcessor::processBlockBypassed;
    void reset() override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** Parameter-tree listener: forwards a change to its stage value. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    /** Formats the label text of one parameter and hands it to the label sink. Message thread. */
    void callUpdateLabel (ModelTree::ArgType type, int index);

    /** Applies a state document; false (and nothing changed) when it is rejected. */
    bool setFromStateData (const void* data, int sizeInBytes);

    //==============================================================================
    ModelTree modelTree;
    juce::UndoManager undoManager;

    juce::qorv_gui::LabelUpdater* labelUpdater = nullptr;
    juce::AudioBuffer<float> wetBuffer;

    // Placeholder until the wet chain's stages exist: the wet chain passes its input through.
    juce::qorv_dsp::Processor<float> wetChainPlaceholder;

    juce::qorv_dsp::Mixer<float> mixer;
    juce::qorv_dsp::Gain<float> outputGain;
    juce::qorv_dsp::BoolArg<float> masterLfo { true, "OSC" };
    bool stateLoaded = false;
    bool bypassResetPending = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
