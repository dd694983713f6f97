#include "PluginProcessor.h"
#include "PluginEditor.h"

using namespace juce;

PluginProcessor::PluginProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", AudioChannelSet::stereo(), true)
                          .withOutput ("Output", AudioChannelSet::stereo(), true)),
      modelTree (*this, &undoManager)
{
    for (auto* id : { "OutputGain", "Mix", "DriverFeedback", "DriverDelay", "CFeedback_a", "CFeedback_b", "TFeedback",
                      "Stereo", "PFreq", "PRange", "PPeriod", "PLayers", "TFeedbackTexture", "OscEnabled", "CEnabled_a",
                      "CEnabled_b", "CPredelay_a", "CPredelay_b", "CDepth_a", "CDepth_b", "CPeriod_a", "CPeriod_b" })
        modelTree.addParameterListener (id, this);

    undoManager.clearUndoHistory();
}

PluginProcessor::~PluginProcessor()
{
    for (auto& id : ModelTree::allParameterIDs())
        modelTree.removeParameterListener (id, this);
}

//==============================================================================
bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != AudioChannelSet::mono() && output != AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

void PluginProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const dsp::ProcessSpec spec { sampleRate, (uint32) jmax (0, maximumExpectedSamplesPerBlock),
                                  (uint32) getTotalNumInputChannels() };

    wetBuffer.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);

    wetChainPlaceholder.prepare (spec);

    outputGain.prepare (spec);
    mixer.prepare (spec);
    masterLfo.resetSmoothing (sampleRate);
}

void PluginProcessor::processBlock (AudioBuffer<float>& buffer, MidiBuffer&)
{
    const ScopedNoDenormals noDenormals;
    bypassResetPending = true;

    const auto numInputChannels = getTotalNumInputChannels();

    for (auto c = numInputChannels; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    wetBuffer.makeCopyOf (buffer, true);

    dsp::AudioBlock<float> wetBlock (wetBuffer);
    const dsp::ProcessContextReplacing<float> context (wetBlock);

    wetChainPlaceholder.process (context);

    const dsp::AudioBlock<const float> dryBlock (buffer.getArrayOfReadPointers(),
                                                 (size_t) buffer.getNumChannels(),
                                                 (size_t) buffer.getNumSamples());
    mixer.process (context.getInputBlock(), dryBlock, wetBlock);
    outputGain.process (context);

    const auto channels = jmin (buffer.getNumChannels(), wetBuffer.getNumChannels());
    const auto samples = jmin (buffer.getNumSamples(), wetBuffer.getNumSamples());

    for (int c = 0; c < channels && samples > 0; ++c)
        buffer.copyFrom (c, 0, wetBuffer, c, 0, samples);
}

void PluginProcessor::processBlockBypassed (AudioBuffer<float>&, MidiBuffer&)
{
    if (bypassResetPending)
    {
        reset();
        bypassResetPending = false;
    }
}

void PluginProcessor::reset()
{
    wetChainPlaceholder.reset();
    mixer.reset();
    outputGain.reset();
}

//==============================================================================
void PluginProcessor::parameterChanged (const String& parameterID, float newValue)
{
    const auto index = parameterID.containsChar ('_') ? (parameterID.endsWithChar ('b') ? 1 : 0) : -1;
    const auto baseID = parameterID.upToFirstOccurrenceOf ("_", false, false);

    if (baseID == "Mix")
        mixer.mix.setValue (newValue, true, true);
    else if (baseID == "OutputGain")
        outputGain.gain.setValue (newValue, true, true);

    ignoreUnused (index);
}

void PluginProcessor::callUpdateLabel (ModelTree::ArgType type, int index)
{
    if (labelUpdater == nullptr)
        return;

    String text;

    switch (type)
    {
        case ModelTree::Mix:        text = mixer.mix.getLabelText (0); break;
        case ModelTree::OutputGain: text = outputGain.gain.getLabelText (1); break;
        default: break;
    }

    labelUpdater->updateLabel (text, (int) type, index);
}

//==============================================================================
void PluginProcessor::getStateInformation (MemoryBlock& destination)
{
    // Placeholder until the state document exists: the parameter tree as binary XML.
    if (auto xml = modelTree.copyState().createXml())
        copyXmlToBinary (*xml, destination);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    setFromStateData (data, sizeInBytes);
}

bool PluginProcessor::setFromStateData (const void* data, int sizeInBytes)
{
    // Placeholder until the state document exists: the parameter tree as binary XML.
    auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (modelTree.state.getType().toString()))
        return false;

    modelTree.replaceState (ValueTree::fromXml (*xml));
    stateLoaded = true;
    return true;
}

AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor (*this);
}

//==============================================================================
AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
