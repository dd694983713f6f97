#pragma once

#include <gtest/gtest.h>

#include "PluginProcessor.h"

// Setting up a whole processor for a render, shared by the tests that render through it.
namespace processortest
{
/** Sets a parameter to a plain value (a 0-1 position for the knobs and switches) as a host would. */
inline void setParameter (PluginProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.modelTree.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Gives the processor a mono input and output. */
inline void useMonoLayout (PluginProcessor& processor)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_TRUE (processor.setBusesLayout (mono));
}
} // namespace processortest
