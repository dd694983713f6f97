#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in's parameter model: the framework's parameter tree with the 22 automatable
    parameters. Every float parameter is a plain 0-1 position; what a position means (unit,
    curve, real range) lives in the stage value that the processor drives with it. */
class ModelTree : public juce::AudioProcessorValueTreeState
{
public:
    /** Parameter kinds; with a chorus stage index (0 = a, 1 = b, -1 = none) they name one
        parameter. The enumerators bear the names of their base IDs. The underlying type is
        fixed, so that a value outside 0-16 (an unknown type in a label update) is defined and
        can be told apart. */
    enum ArgType : int
    {
        Mix = 0,
        OutputGain,
        DriverFeedback,
        DriverDelay,
        PFreq,
        PRange,
        PPeriod,
        PLayers,
        TFeedback,
        TFeedbackTexture,
        Stereo,
        OscEnabled,
        CEnabled,
        CFeedback,
        CPredelay,
        CDepth,
        CPeriod
    };

    static constexpr int numArgTypes = 17;

    /** The state tree's type, also the root element of every state document. */
    static const juce::Identifier stateType;

    ModelTree (juce::AudioProcessor& processorToConnectTo, juce::UndoManager* undoManagerToUse);

    /** Base ID of the type, plus "_a" (index 0) or "_b" (index >= 1) for index >= 0. */
    static juce::String ArgType_toString (ArgType type, int index);
    /** The 22 parameters in host order. */
    static ParameterLayout _parameterLayout();
    /** Every parameter ID, in host order. */
    static juce::StringArray allParameterIDs();
};
