/*
 * Checks that ModelTree::ArgType_toString joins a type's name with a lane suffix: index 0 adds
 * "_a", indices 1 and 7 add "_b", -1 adds nothing, and types 17 and -3 have an empty name.
 */
#include <gtest/gtest.h>

#include "ModelTree.h"

TEST (ModelTree, ArgTypeToStringCases)
{
    struct Case { int type; int index; const char* expected; };
    const Case cases[] = {
        { ModelTree::CEnabled, 0, "CEnabled_a" },
        { ModelTree::CEnabled, 7, "CEnabled_b" },
        { ModelTree::CEnabled, -1, "CEnabled" },
        { ModelTree::CDepth, 1, "CDepth_b" },
        { ModelTree::Mix, -1, "Mix" },
        { 17, -1, "" },
        { 17, 0, "_a" },
        { -3, 1, "_b" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ModelTree::ArgType_toString ((ModelTree::ArgType) c.type, c.index), juce::String (c.expected))
            << "type " << c.type << " index " << c.index;
}
