/*
 * Verifies how the link row builds and places its labels. There is one label per URL target, and
 * extra texts are dropped. Every label but the first carries a " // " separator, which is added
 * when missing and stripped from the first text. The labels are packed right to left so that the
 * last one ends at the row's right edge. Each case is laid out twice, by setBounds and by a forced
 * resized(), and the second layout must match the first rectangle for rectangle.
 */
#include "../UiTestSupport.h"

using namespace juce;
using namespace UiTestSupport;

TEST (HyperlinkLabelRow, LinksSitRightAlignedWithSeparatorsOnlyBetweenThem)
{
    const URL a ("https://orvanta.example/a");
    const URL b ("https://orvanta.example/b");

    struct Case { const char* name; StringArray texts; Array<URL> targets; StringArray shown; };
    // The label count follows the targets, not the texts: three texts with two targets give two
    // labels, and no targets give none.
    const Case cases[] = {
        { "one link", { "Help" }, { a }, { "Help" } },
        { "two links", { "Help", "Share Music" }, { a, b }, { "Help", " // Share Music" } },
        { "three texts, two targets", { "Help", "Share Music", "Extra" }, { a, b }, { "Help", " // Share Music" } },
        { "separator already there", { "Help", " // Share Music" }, { a, b }, { "Help", " // Share Music" } },
        { "first text with a separator", { " // Help", "Share" }, { a, b }, { "Help", " // Share" } },
        { "no targets", { "Help" }, {}, {} },
    };

    const auto lf = makeLookAndFeel();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        qorv_gui::HyperlinkLabelRow row (*lf, c.texts, c.targets);
        ASSERT_EQ (row.getNumLabels(), c.shown.size());
        EXPECT_EQ (row.getNumChildComponents(), c.shown.size());

        std::vector<Rectangle<int>> firstLayout;

        for (int pass = 0; pass < 2; ++pass)
        {
            SCOPED_TRACE ("layout " + String (pass + 1));
            // The first layout happens on setBounds, the second one forced.
            if (pass == 0)
                row.setBounds (10, 316, 468, 24);
            else
                row.resized();

            auto right = 468;

            // The walk starts at the last label with the row width 468 as its right edge and moves
            // that edge to each label's x, so the labels must touch with no gap or overlap.
            for (int i = row.getNumLabels(); --i >= 0;)
            {
                auto* label = row.getLabel (i);
                EXPECT_EQ (label->getButtonText(), c.shown[i]);
                // As text: URL equality compares the empty post data through memcmp with null pointers.
                EXPECT_EQ (label->getURL().toString (true), c.targets[i].toString (true));
                EXPECT_TRUE (label->isVisible());

                const auto bounds = label->getBounds();
                EXPECT_EQ (bounds.getRight(), right) << "link " << i << " ends where the next begins";
                EXPECT_EQ (bounds.getY(), 0);
                EXPECT_EQ (bounds.getHeight(), 24);
                // Comparing against width minus one makes this a "width is at least the text
                // width" check on integers.
                EXPECT_GT (bounds.getWidth(), lf->mainFont.getStringWidth (c.shown[i]) - 1) << "fits its text";
                right = bounds.getX();

                // firstLayout is filled from the last label to the first, so label i's first-pass
                // bounds sit at index getNumLabels() - 1 - i; with two labels, label 1 is entry 0.
                if (pass == 0)
                    firstLayout.push_back (bounds);
                else
                    EXPECT_EQ (bounds, firstLayout[(size_t) (row.getNumLabels() - 1 - i)]);
            }
        }
    }
}
