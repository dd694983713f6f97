#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The smallest audio processor a parameter tree can be built on. The preset generator owns one
    so that it can set parameters and copy the state exactly as the plug-in does, without the
    plug-in's processing code (which embeds the generated presets and so cannot be part of the
    tool that makes them). It never processes audio. */
class ParameterHost final : public juce::AudioProcessor
{
public:
    ParameterHost() = default;

    using AudioProcessor::processBlock;

    const juce::String getName() const override { return "ParameterHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterHost)
};
