#pragma once

#include "HyperlinkLabel.h"

namespace juce::qorv_gui
{
/** The header's three links, top left in the editor: the company name, the product name with its
    version, and a notice link that stays hidden until the editor has a web notice to show. This
    is a plain holder, not a component: the editor adds the labels to itself, lays them out and
    fills `noticeArea`. The editor owns it. */
class CompanyProductHyperlinkLabelSuite
{
public:
    /** The product label reads `productIdentifier` with every "_" replaced by a space and every
        "-" by ".". */
    CompanyProductHyperlinkLabelSuite (LookAndFeel& lookAndFeel,
                                       const String& companyName, const URL& companyTarget,
                                       const String& productIdentifier, const URL& productTarget);

    /** The product identifier as shown to the user: "Name_v1-0" reads "Name v1.0". */
    static String productDisplayText (const String& productIdentifier);

    HyperlinkLabel companyLabel;
    HyperlinkLabel productLabel;
    HyperlinkLabel noticeLabel;
    /** Where the notice link goes, right-aligned; zero until the editor's first layout. */
    Rectangle<int> noticeArea;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompanyProductHyperlinkLabelSuite)
};
} // namespace juce::qorv_gui
