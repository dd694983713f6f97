/*
 * Checks the header suite of company, product and notice links. The product link's text is derived
 * from the identifier string it is given. Each link keeps the URL it was handed, while the notice
 * starts with no text, no URL and an empty area.
 */
#include "../UiTestSupport.h"

using namespace juce;
using namespace UiTestSupport;

TEST (CompanyProductHyperlinkLabelSuite, ProductTextIsComputedFromTheIdentifier)
{
    // Each identifier is paired with the text the product link must show: underscores become
    // spaces and the version's hyphens become dots, so "Some_Other_Name_v2-10-3" reads "Some Other
    // Name v2.10.3". A name with none of these, or an empty one, passes through unchanged.
    const struct { const char* identifier; const char* shown; } cases[] = {
        { ProductInfo::productIdentifier, "Hollowmarch v1.0" },
        { "Some_Other_Name_v2-10-3", "Some Other Name v2.10.3" },
        { "Plain", "Plain" },
        { "", "" },
    };

    const auto lf = makeLookAndFeel();

    for (const auto& c : cases)
    {
        // A new suite is built for every case, so the label text can come only from that case's
        // identifier.
        qorv_gui::CompanyProductHyperlinkLabelSuite header (*lf, "Orvanta", EditorConstants::companyUrl,
                                                            c.identifier, EditorConstants::productUrl);
        EXPECT_EQ (header.productLabel.getButtonText(), c.shown) << c.identifier;
    }
}

TEST (CompanyProductHyperlinkLabelSuite, LinksCarryTheirTargetsAndTheNoticeStartsEmpty)
{
    const auto lf = makeLookAndFeel();
    qorv_gui::CompanyProductHyperlinkLabelSuite header (*lf, ProductInfo::companyName, EditorConstants::companyUrl,
                                                        ProductInfo::productIdentifier, EditorConstants::productUrl);

    EXPECT_EQ (header.companyLabel.getButtonText(), "Orvanta");
    // Compared as text: the framework's URL equality also compares the (empty) post data, whose
    // comparison hands null pointers to memcmp.
    EXPECT_EQ (header.companyLabel.getURL().toString (true), EditorConstants::companyUrl.toString (true));
    EXPECT_EQ (header.productLabel.getURL().toString (true), EditorConstants::productUrl.toString (true));
    EXPECT_TRUE (header.noticeLabel.getButtonText().isEmpty());
    EXPECT_TRUE (header.noticeLabel.getURL().isEmpty());
    EXPECT_TRUE (header.noticeArea.isEmpty());

    for (const auto& url : { EditorConstants::companyUrl, EditorConstants::productUrl,
                             EditorConstants::supportUrl, EditorConstants::shareMusicUrl })
        EXPECT_EQ (url.getDomain(), "orvanta.example") << "links stay on the maker's site";
}
