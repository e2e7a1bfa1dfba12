// An answer with the signed-facts element and signature comments reads, for
// every reader that does not know them, as the same answer: the comments
// stand after the root's end tag and the element is one more childless child
// of the root, after DATA.
#include "TreeRendering.h"

#include "xml/XML.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kAnswer =
    "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\n<QUILL>\n"
    "<HEAD><RESULT>SUCCESS</RESULT><CODE>0</CODE><MSG>m</MSG><DATE>2027-01-01</DATE></HEAD>\n<DATA>\n<X64>\n"
    "<MAIN VERSION=\"1.3.0.0\" EXENAME=\"Quillario.exe\">\n<FILE><URL>/f/a</URL><FILENAME>a</FILENAME>"
    "<SHA256>00</SHA256><ACTION>COPY</ACTION></FILE>\n</MAIN>\n</X64>\n</DATA>\n";
const std::string kFacts =
    "<QUSIGNED PRODUCT=\"QUILLARIOPLUS\" PLATFORMS=\"X64\" SERIAL=\"9\" SIGNED=\"1800000000\" EXPIRES=\"1802592000\" "
    "ROLLBACK=\"NO\"/>\n";
const std::string kSignatures =
    "<!--QUSIG 0123456789abcdef " + std::string(128, 'e') + "-->\n<!--QUSIG fedcba9876543210 " + std::string(128, '5') +
    "-->\n";

TEST(SignedAnswerReadingTest, SignaturesAndFactsChangeNothingTheClientLooksUp)
{
    CXML plain, signedAnswer;
    plain.Parse((kAnswer + "</QUILL>\n").c_str());
    signedAnswer.Parse((kAnswer + kFacts + "</QUILL>\n" + kSignatures).c_str());

    for (const char* name : {"HEAD", "RESULT", "MSG", "DATE", "DATA", "X64", "MAIN", "FILE", "SHA256", "ACTION"}) {
        const CXML* a = plain.FindChild(name);
        const CXML* b = signedAnswer.FindChild(name);
        ASSERT_NE(nullptr, a) << name;
        ASSERT_NE(nullptr, b) << name;
        EXPECT_EQ(RenderTree(*a), RenderTree(*b)) << name;
    }
    ASSERT_EQ(plain.GetChildCount() + 1, signedAnswer.GetChildCount());
    const CXML& facts = *signedAnswer.GetChild(signedAnswer.GetChildCount() - 1);
    EXPECT_EQ(CString("QUSIGNED"), facts.GetName());
    EXPECT_EQ(0, facts.GetChildCount());
    EXPECT_STREQ("9", facts.GetAttribute("SERIAL"));
    EXPECT_EQ(nullptr, signedAnswer.FindChild("!--QUSIG"));
}

}  // namespace
