#pragma once

#include "HyperlinkLabel.h"

namespace juce::qorv_gui
{
/** A row of links aligned to its right edge, each after the first preceded by the separator
    " // " as part of its own text: "Help // Share Music". The editor owns the one at its bottom. */
class HyperlinkLabelRow : public Component
{
public:
    /** Creates one link per pair of text and target; extra texts or targets are ignored. */
    HyperlinkLabelRow (LookAndFeel& laf, const StringArray& texts, const Array<URL>& targets);

    void resized() override;

    int getNumLabels() const noexcept { return numLabels; }
    HyperlinkLabel* getLabel (int index) const noexcept { return labels[index]; }

    static const String separatorText;

private:
    OwnedArray<HyperlinkLabel> labels;
    int numLabels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HyperlinkLabelRow)
};
} // namespace juce::qorv_gui
