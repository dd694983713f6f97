/*
 * Builds the framework parameter tree that the processor and the editor share: the constructor
 * hands the framework the layout built here, and ArgType_toString turns a kind and a chorus stage
 * index into the ID every lookup uses. The order of the layout is the host order, and
 * allParameterIDs repeats that order as a literal list, so the two lists must be kept in step
 * whenever a parameter is added or moved.
 */
#include "ModelTree.h"
#include "HostParameters.h"

using namespace juce;

const Identifier ModelTree::stateType { "Hm10" };

ModelTree::ModelTree (AudioProcessor& processorToConnectTo, UndoManager* undoManagerToUse)
    : AudioProcessorValueTreeState (processorToConnectTo, undoManagerToUse, stateType, _parameterLayout())
{
}

String ModelTree::ArgType_toString (ArgType type, int index)
{
    // Indexed by the enumerator's value, so this array must follow the enum's order exactly: Mix
    // is entry 0 and CPeriod is entry 16.
    static const char* const baseIDs[] = { "Mix", "OutputGain", "DriverFeedback", "DriverDelay", "PFreq", "PRange",
                                           "PPeriod", "PLayers", "TFeedback", "TFeedbackTexture", "Stereo",
                                           "OscEnabled", "CEnabled", "CFeedback", "CPredelay", "CDepth", "CPeriod" };

    // A type outside 0-16 gives an empty base instead of reading past the array.
    String id = isPositiveAndBelow ((int) type, numArgTypes) ? String (baseIDs[(int) type]) : String();

    // CDepth with index 0 gives "CDepth_a", with index 1 "CDepth_b", and with -1 the bare
    // "CDepth".
    if (index >= 0)
        id << "_" << (index == 0 ? "a" : "b");

    return id;
}

AudioProcessorValueTreeState::ParameterLayout ModelTree::_parameterLayout()
{
    ParameterLayout layout;

    // Each parameter shows hosts its stage value's text once the processor has given it the value
    // model (HostValueText); IDs, ranges and defaults are those of the plain framework parameters.
    auto addFloat = [&layout] (ArgType type, int index)
    {
        layout.add (std::make_unique<ValueTextParameter> (ArgType_toString (type, index)));
    };

    auto addBool = [&layout] (ArgType type, int index)
    {
        layout.add (std::make_unique<SwitchParameter> (ArgType_toString (type, index)));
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
    // PLayers is a whole-number parameter of its own, so it is added directly rather than through
    // addFloat.
    layout.add (std::make_unique<LayersParameter>());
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
