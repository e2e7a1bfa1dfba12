/*
 * Checks CXML::Parse by comparing RenderTree output. It runs the table of rule cases, then covers
 * null input and reparsing, both of which replace the whole tree. It also covers the kMaxDepth
 * nesting bound, beyond which markup stays as text, and large inputs: very deep documents,
 * megabytes of unclosed start tags, and many values under one long attribute name.
 */
#include "RuleCases.h"
#include "TreeRendering.h"

#include "xml/XML.h"

#include <gtest/gtest.h>

TEST(CXMLParseTest, EachRuleGivesItsTree)
{
    for (std::size_t i = 0; i < kRuleCaseCount; ++i) {
        const RuleCase& c = kRuleCases[i];
        CXML root;
        // The rule name is printed so a failing case can be found in the table.
        ASSERT_TRUE(root.Parse(c.input)) << c.rule;
        EXPECT_EQ(c.expected, RenderTree(root)) << c.rule;
    }
}

TEST(CXMLParseTest, NullTextFails)
{
    CXML root;
    EXPECT_FALSE(root.Parse(nullptr));
    // A failed parse leaves an empty tree, rendered as "{}".
    EXPECT_EQ("{}", RenderTree(root));
}

TEST(CXMLParseTest, ParsingAgainReplacesTheWholeTree)
{
    CXML root;
    ASSERT_TRUE(root.Parse("<R a=\"1\"><A>x</A><B/></R>"));
    ASSERT_TRUE(root.Parse("<S>y</S>"));
    EXPECT_EQ("S{y}", RenderTree(root));
    // A failed parse also clears a tree parsed earlier.
    EXPECT_FALSE(root.Parse(nullptr));
    EXPECT_EQ("{}", RenderTree(root));
}

// Nested elements with distinct names, so every level really nests.
static std::string NestedDocument(int depth)
{
    std::string text;
    // A depth of 3 gives <e0><e1><e2>x</e2></e1></e0>.
    for (int i = 0; i < depth; ++i) text += "<e" + std::to_string(i) + ">";
    text += "x";
    for (int i = depth - 1; i >= 0; --i) text += "</e" + std::to_string(i) + ">";
    return text;
}

TEST(CXMLParseTest, ElementsAtTheDepthBoundKeepTheirTextButNoChildren)
{
    // Forty levels beyond the bound, so the cut-off is plainly visible.
    const std::string inner = NestedDocument(CXML::kMaxDepth + 40);
    CXML root;
    ASSERT_TRUE(root.Parse(("<top>" + inner + "<after>found</after></top>").c_str()));

    const CXML* element = &root;
    // "top" is the first level, so kMaxDepth steps down from it reach e(kMaxDepth-1).
    for (int depth = 0; depth < CXML::kMaxDepth; ++depth) {
        ASSERT_GE(element->GetChildCount(), 1) << "depth " << depth;
        element = element->GetChild(0);
    }
    const std::string name = "e" + std::to_string(CXML::kMaxDepth - 1);
    EXPECT_EQ(CString(name.c_str()), element->GetName());
    EXPECT_EQ(0, element->GetChildCount());
    // The element at the bound keeps the rest of its content as raw text, beginning with the next
    // start tag.
    EXPECT_EQ(0, element->GetText().Find(("<e" + std::to_string(CXML::kMaxDepth) + ">").c_str()));

    // Positions after the bounded subtree are unaffected.
    EXPECT_EQ(CString("found"), root.GetChildText("after"));
    // Elements below the bound are not reachable by search either.
    EXPECT_EQ(nullptr, root.FindChild(("e" + std::to_string(CXML::kMaxDepth)).c_str()));
}

TEST(CXMLParseTest, HundredThousandLevelsParseWithinTheBound)
{
    const std::string deep = NestedDocument(100000);
    // Over a megabyte of input, far beyond any real answer.
    ASSERT_GT(deep.size(), 1000000u);
    CXML root;
    ASSERT_TRUE(root.Parse(("<top>" + deep + "<after/></top>").c_str()));
    int depth = 0;
    for (const CXML* e = &root; e->GetChildCount() > 0; e = e->GetChild(0)) ++depth;
    // The count is of edges below "top", which stop at kMaxDepth.
    EXPECT_EQ(CXML::kMaxDepth, depth);
    ASSERT_EQ(2, root.GetChildCount());
    EXPECT_EQ(CString("after"), root.GetChild(1)->GetName());
}

TEST(CXMLParseTest, TenMebibytesOfUnclosedStartTagsGiveOneElement)
{
    std::string text;
    // About 3.5 million unclosed "<a>" tags: the first becomes the root, and everything after it
    // becomes its text.
    for (int i = 0; i < 10 * 1024 * 1024 / 3; ++i) text += "<a>";
    CXML root;
    ASSERT_TRUE(root.Parse(text.c_str()));
    EXPECT_EQ(CString("a"), root.GetName());
    EXPECT_EQ(0, root.GetChildCount());
    // The text is the whole input minus the first three-byte tag.
    EXPECT_EQ(static_cast<int>(text.size()) - 3, root.GetText().GetLength());
}

// Each further value under one pending name is stored again, but the name
// must not be copied each time.
TEST(CXMLParseTest, ManyValuesUnderOneLongNameStayCheap)
{
    const std::string name(100000, 'n');
    std::string tag = "<A " + name + "=";
    // Each of the 100000 empty values becomes its own attribute, all named with the same long
    // name.
    for (int i = 0; i < 100000; ++i) tag += "\"\"";
    CXML root;
    ASSERT_TRUE(root.Parse((tag + "/>").c_str()));
    ASSERT_EQ(100000, root.GetAttributeCount());
    EXPECT_EQ(name, root.GetAttributeName(99999));
    EXPECT_STREQ("", root.GetAttributeValue(99999));
}
