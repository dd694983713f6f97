#include "ModelTree.h"

using namespace juce;

const Identifier ModelTree::stateType { "Hm10" };

ModelTree::ModelTree (AudioProcessor& processorToConnectTo, UndoManager* undoManagerToUse)
    : AudioProcessorValueTreeState (processorToConnectTo, undoManagerToUse, stateType, _parameterLayout())
{
}

String ModelTree::ArgType_toString (ArgType type, int index)
{
    static const char* const baseIDs[] = { "Mix", "OutputGain", "DriverFeedback", "DriverDelay", "PFreq", "PRange",
                                           "PPeriod", "PLayers", "TFeedback", "TFeedbackTexture", "Stereo",
                                           "OscEnabled", "CEnabled", "CFeedback", "CPredelay", "CDepth", "CPeriod" };

    String id = isPositiveAndBelow ((int) type, numArgTypes) ? String (baseIDs[(int) type]) : String();

    if (index >= 0)
        id << "_" << (index == 0 ? "a" : "b");

    return id;
}

AudioProcessorValueTreeState::ParameterLayout ModelTree::_parameterLayout()
{
    ParameterLayout layout;

    auto addFloat = [&layout] (ArgType type, int index)
    {
        const auto id = ArgType_toString (type, index);
        layout.add (std::make_unique<AudioParameterFloat> (ParameterID { id, 0 }, id, 0.0f, 1.0f, 0.5f));
    };

    auto addBool = [&layout] (ArgType type, int index)
    {
        const auto id = ArgType_toString (type, index);
        layout.add (std::make_unique<AudioParameterBool> (ParameterID { id, 0 }, id, true));
    };

    addFloat (OutputGain, -1);
    addFloat (Mix, -1);
    addFloat (DriverFeedback, -1);
    addFloat (DriverDelay, -1);

    for (int index = 0; index < 2; ++index)
    {
        addBool (CEnabled, index);
        addFloat (CPredelay, index);
        addFloat (CDepth, index);
        addFloat (CFeedback, index);
        addFloat (CPeriod, index);
    }

    addFloat (PRange, -1);
    addFloat (PFreq, -1);
    addFloat (PPeriod, -1);
    layout.add (std::make_unique<AudioParameterInt> (ParameterID { "PLayers", 0 }, "PLayers", 1, 12, 5));
    addBool (OscEnabled, -1);
    addBool (Stereo, -1);
    addFloat (TFeedback, -1);
    addFloat (TFeedbackTexture, -1);

    return layout;
}

StringArray ModelTree::allParameterIDs()
{
    return { "OutputGain", "Mix", "DriverFeedback", "DriverDelay",
             "CEnabled_a", "CPredelay_a", "CDepth_a", "CFeedback_a", "CPeriod_a",
             "CEnabled_b", "CPredelay_b", "CDepth_b", "CFeedback_b", "CPeriod_b",
             "PRange", "PFreq", "PPeriod", "PLayers", "OscEnabled", "Stereo", "TFeedback", "TFeedbackTexture" };
}
