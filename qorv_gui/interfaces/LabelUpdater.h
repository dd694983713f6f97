#pragma once

namespace juce::qorv_gui
{
/** The sink for value-label texts. The editor implements it and registers itself with the
    processor while it is open; the processor formats a parameter's value text and hands it over
    together with the parameter's type and chorus stage index. Called on the message thread only. */
class LabelUpdater
{
public:
    virtual ~LabelUpdater() = default;

    /** argType is a ModelTree::ArgType value, index the chorus stage (0 = a, 1 = b, -1 = none). */
    virtual void updateLabel (const String& text, int argType, int index) = 0;
};
} // namespace juce::qorv_gui
