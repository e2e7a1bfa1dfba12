/*
 * Checks how CXML looks up data in small parsed documents. FindChild and GetChildText prefer
 * direct children over any subtree, the first match wins, and names fold ASCII letters only, byte
 * by byte. GetAttribute sees only the element's own attributes, null names and out-of-range
 * indices throw framework exceptions, and an answer shaped like the server's is walked the way the
 * update code walks it. Parsed records a failed Parse as a test failure but lets the test go on.
 */
#include "framework/Exceptions.h"
#include "xml/XML.h"

#include <gtest/gtest.h>

namespace {

struct Parsed {
    explicit Parsed(const char* text) { EXPECT_TRUE(root.Parse(text)); }
    CXML root;
};

}  // namespace

TEST(CXMLFindChildTest, DirectChildrenComeBeforeAnySubtree)
{
    Parsed nested("<R><A><C><X>inA</X></C></A><B><X>inB</X></B></R>");
    // With no direct X, the search goes into the subtrees, and A's subtree comes before B's.
    EXPECT_EQ(CString("inA"), nested.root.GetChildText("X"));

    Parsed direct("<R><A><C><X>inA</X></C></A><B><X>inB</X></B><X>direct</X></R>");
    // A direct X placed after both subtrees still wins over the nested ones.
    EXPECT_EQ(CString("direct"), direct.root.GetChildText("X"));
}

TEST(CXMLFindChildTest, NamesMatchWithoutAsciiCaseAndFirstWins)
{
    Parsed doc("<R><A>x</A><A>y</A></R>");
    // "a" matches both A elements, and the first one is returned.
    EXPECT_EQ(doc.root.GetChild(0), doc.root.FindChild("a"));
    EXPECT_EQ(CString("x"), doc.root.GetChildText("A"));
}

TEST(CXMLFindChildTest, OnlyAsciiLettersFold)
{
    // 0xC0/0xE0 differ like a case pair in Latin-1, and 0x81 0x41 / 0x81 0x61
    // share a lead byte; neither may match the other.
    Parsed doc("<R><\xC0>1</\xC0><\x81\x41>2</\x81\x41></R>");
    EXPECT_EQ(nullptr, doc.root.FindChild("\xE0"));
    // The exact bytes still match.
    EXPECT_EQ(CString("1"), doc.root.GetChildText("\xC0"));
    EXPECT_EQ(CString("2"), doc.root.GetChildText("\x81\x41"));
    // A lowercase 'a' in trail-byte position matches 0x41.
    EXPECT_EQ(CString("2"), doc.root.GetChildText("\x81" "a"));  // folding is byte by byte, trail bytes too
    // The lookup name is not trimmed, so a trailing space means no match.
    EXPECT_EQ(nullptr, doc.root.FindChild("R "));
}

TEST(CXMLFindChildTest, ElementFindsItself)
{
    Parsed doc("<R><DATA><DATA>inner</DATA></DATA></R>");
    const CXML* data = doc.root.FindChild("DATA");
    ASSERT_NE(nullptr, data);
    // The element's own name is checked before its children, so the element itself is returned
    // rather than the inner DATA.
    EXPECT_EQ(data, data->FindChild("data"));
}

TEST(CXMLGetChildTextTest, ReturnsTrimmedMarkupOrNothing)
{
    Parsed doc("<R><H> <D>1</D> </H></R>");
    // Surrounding whitespace is trimmed, and child markup comes back as text.
    EXPECT_EQ(CString("<D>1</D>"), doc.root.GetChildText("H"));
    // A missing child gives an empty string rather than a failure.
    EXPECT_EQ(CString(""), doc.root.GetChildText("missing"));
}

TEST(CXMLGetAttributeTest, FirstMatchOfThisElementOnly)
{
    Parsed doc("<R version=\"1\" Version=\"2\"><C exename=\"c.exe\"/></R>");
    // Matching ignores case, and of the two spellings the first one is returned.
    EXPECT_STREQ("1", doc.root.GetAttribute("VERSION"));
    // A child's attributes are not visible from its parent.
    EXPECT_EQ(nullptr, doc.root.GetAttribute("EXENAME"));
    EXPECT_STREQ("c.exe", doc.root.GetChild(0)->GetAttribute("ExeName"));
    // A prefix of a name does not match.
    EXPECT_EQ(nullptr, doc.root.GetAttribute("versio"));
}

TEST(CXMLMisuseTest, NullNamesAndBadIndicesRaiseFrameworkExceptions)
{
    Parsed doc("<R a=\"1\"><A/></R>");
    EXPECT_THROW(doc.root.FindChild(nullptr), CFailureException);
    EXPECT_THROW(doc.root.GetChildText(nullptr), CFailureException);
    EXPECT_THROW(doc.root.GetAttribute(nullptr), CFailureException);
    // With one child and one attribute, both -1 and 1 are out of range.
    for (int index : {-1, 1}) {
        EXPECT_THROW(doc.root.GetChild(index), CInvalidArgException) << index;
        EXPECT_THROW(doc.root.GetAttributeName(index), CInvalidArgException) << index;
        EXPECT_THROW(doc.root.GetAttributeValue(index), CInvalidArgException) << index;
    }
    CXML empty;
    // A default-constructed CXML has no children, so even index 0 throws.
    EXPECT_THROW(empty.GetChild(0), CInvalidArgException);
}

// An answer shaped like the server's, read the way the update check and the
// update logic read it.
TEST(CXMLAnswerTest, ManifestReadsTheWayCallersWalkIt)
{
    Parsed answer(
        "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\r\n"
        "<QUILL>\r\n"
        " <HEAD><RESULT> SUCCESS </RESULT><CODE>0</CODE><MSG>\xBC\xBA\xB0\xF8</MSG><DATE>2024-05-01</DATE></HEAD>\r\n"
        " <DATA>\r\n"
        "  <X64><QuillarioPlus VERSION=\"1.0.0.0\" EXENAME=\"x64\\q.exe\"/></X64>\r\n"
        "  <X86>\r\n"
        "   <QuillarioPlus VERSION=\"1.4.2.1\" EXENAME=\"QuillarioPlus.exe\">\r\n"
        "    <FILE><URL>/d/q.zip</URL><FILENAME>QuillarioPlus.exe</FILENAME><SIZE>123</SIZE>"
        "<ACTION>uncompress</ACTION><ACTION>COPY</ACTION></FILE>\r\n"
        "    <FILE><URL>/d/\xC7\xD1.dll</URL><FILENAME>\xC7\xD1.dll</FILENAME></FILE>\r\n"
        "   </QuillarioPlus>\r\n"
        "   <QuillarioUPDATE VERSION=\"2.0.0.0\" EXENAME=\"QuillarioUpdate.exe\"/>\r\n"
        "  </X86>\r\n"
        " </DATA>\r\n"
        "</QUILL>\r\n");
    const CXML* head = answer.root.FindChild("HEAD");
    ASSERT_NE(nullptr, head);
    // The spaces around the result text are trimmed.
    EXPECT_EQ(CString("SUCCESS"), head->GetChildText("RESULT"));
    EXPECT_EQ(CString("\xBC\xBA\xB0\xF8"), head->GetChildText("MSG"));
    EXPECT_EQ(CString("2024-05-01"), head->GetChildText("DATE"));

    const CXML* platform = answer.root.FindChild("X86");
    ASSERT_NE(nullptr, platform);
    // The whitespace text between elements adds no children, so X86 has exactly two.
    ASSERT_EQ(2, platform->GetChildCount());
    const CXML* component = platform->GetChild(0);
    EXPECT_EQ(CString("QuillarioPlus"), component->GetName());
    EXPECT_STREQ("1.4.2.1", component->GetAttribute("VERSION"));
    ASSERT_EQ(2, component->GetChildCount());
    const CXML* entry = component->GetChild(0);
    EXPECT_EQ(CString("/d/q.zip"), entry->GetChildText("URL"));
    EXPECT_EQ(CString("123"), entry->GetChildText("SIZE"));
    // FILE holds URL, FILENAME, SIZE and two ACTION elements, which makes five children; index 3
    // is the first ACTION.
    ASSERT_EQ(5, entry->GetChildCount());
    EXPECT_EQ(CString("uncompress"), entry->GetChild(3)->GetText());
    EXPECT_EQ(CString("\xC7\xD1.dll"), component->GetChild(1)->GetChildText("FILENAME"));
    // Names keep the case used in the document.
    EXPECT_EQ(CString("QuillarioUPDATE"), platform->GetChild(1)->GetName());
}
