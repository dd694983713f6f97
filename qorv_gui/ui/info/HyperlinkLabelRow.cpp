/*
 * Builds one link per text and target pair and lays the links out right to left from the row's
 * right edge, giving every link after the first a leading separator.
 */
namespace juce::qorv_gui
{
const String HyperlinkLabelRow::separatorText = " // ";

HyperlinkLabelRow::HyperlinkLabelRow (LookAndFeel& laf, const StringArray& texts, const Array<URL>& targets)
{
    // Pairs beyond the shorter list are dropped: three texts and two targets make two links.
    const auto count = jmin (texts.size(), targets.size());

    for (int i = 0; i < count; ++i)
    {
        auto* label = labels.add (std::make_unique<HyperlinkLabel> (texts[i], targets[i], laf.mainFont,
                                                                     laf.counterBackgroundColour,
                                                                     Justification::bottomLeft));
        addAndMakeVisible (label);
    }

    numLabels = labels.size();
}

void HyperlinkLabelRow::resized()
{
    auto x = getWidth();

    // Walking back from the last link keeps the row flush right: in a 300-wide row with widths 60
    // and 100, the last link sits at 200 and the first at 140.
    for (int i = numLabels; --i >= 0;)
    {
        auto& label = *labels.getUnchecked (i);
        const auto text = label.getButtonText();

        // Idempotent, so that laying out again never adds a second separator.
        if (i > 0 && ! text.startsWith (separatorText))
            label.setButtonText (separatorText + text);
        else if (i == 0 && text.startsWith (separatorText))
            label.setButtonText (text.trimCharactersAtStart (separatorText));

        label.changeWidthToFitText();
        x -= label.getWidth();
        label.setBounds (x, 0, label.getWidth(), getHeight());
    }
}
} // namespace juce::qorv_gui
