/*
 * Builds the header's three links, each taking its font and colour from the look and feel and its
 * justification from here, and turns the product identifier into the text the product link shows.
 */
namespace juce::qorv_gui
{
// The notice link starts with no text and no target, so a click on it opens nothing until
// setTarget gives it a well-formed address.
CompanyProductHyperlinkLabelSuite::CompanyProductHyperlinkLabelSuite (LookAndFeel& lookAndFeel,
                                                                      const String& companyName,
                                                                      const URL& companyTarget,
                                                                      const String& productIdentifier,
                                                                      const URL& productTarget)
    : companyLabel (companyName, companyTarget, lookAndFeel.titleFont, lookAndFeel.primaryColour,
                    Justification::bottom),
      productLabel (productDisplayText (productIdentifier), productTarget, lookAndFeel.subtitleFont,
                    lookAndFeel.secondaryColour, Justification::top),
      noticeLabel ({}, {}, lookAndFeel.mainFont, lookAndFeel.counterBackgroundColour, Justification::right)
{
}

String CompanyProductHyperlinkLabelSuite::productDisplayText (const String& productIdentifier)
{
    // Two separate character swaps, neither producing a character the other looks for:
    // "Synth_v2-1-3" reads "Synth v2.1.3".
    return productIdentifier.replaceCharacter ('_', ' ').replaceCharacter ('-', '.');
}
} // namespace juce::qorv_gui
