// CXML against the naive transcription of the rules in ReferenceXml: the
// whole tree and FindChild's answers must be identical.
#include "ReferenceXml.h"
#include "RuleCases.h"

#include "xml/XML.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

const char* const kLookupNames[] = {"a", "B", "c", "a</b", "R", "", "!--", "\xC7\xD1"};

void ExpectAgreement(const std::string& text)
{
    CXML actual;
    ASSERT_TRUE(actual.Parse(text.c_str()));
    const std::unique_ptr<RefElement> expected = ParseReference(text);
    ASSERT_EQ("", FirstDifference(actual, *expected)) << "document: " << text;
    for (const char* name : kLookupNames) {
        EXPECT_EQ(FindReference(*expected, name), Counterpart(actual, *expected, actual.FindChild(name)))
            << "FindChild(" << name << ") in: " << text;
    }
}

// Pieces that exercise every rule when strung together at random: names
// that do and do not close, quotes, CDATA, declarations, stray markup.
const char* const kPieces[] = {
    "<a>", "</a>", "<b>", "</b>", "<A>", "</A>", "<c/>", "<a x='1'>", "<b y=\"&lt;&amp;\" z>", "<c =\"v\" \"w\">",
    "<![CDATA[", "]]>", "]]", "<?xml version=\"1.0\"?>", "<?", "?>", "\n", " ", "\t", "\v", "x", "\xC7\xD1",
    "<\xC7\xD1>", "</\xC7\xD1>", "<", ">", "/>", "/", "\"", "'", "=", "</", "<!-- c -->", "<a</b>", "</a</b>",
    "<>", "< >", "<R>", "</R>", "&quot;",
};

std::string RandomDocument(std::mt19937& random)
{
    std::uniform_int_distribution<int> count(0, 40);
    std::uniform_int_distribution<std::size_t> piece(0, sizeof kPieces / sizeof kPieces[0] - 1);
    std::string text;
    for (int n = count(random); n > 0; --n) text += kPieces[piece(random)];
    return text;
}

}  // namespace

TEST(CXMLReferenceTest, RuleCasesAgree)
{
    for (std::size_t i = 0; i < kRuleCaseCount; ++i) ExpectAgreement(kRuleCases[i].input);
}

TEST(CXMLReferenceTest, RandomDocumentsAgree)
{
    std::mt19937 random(20240501);
    for (int i = 0; i < 20000 && !HasFatalFailure(); ++i) ExpectAgreement(RandomDocument(random));
}

// Names may hold "</" any number of times. An end tag then also ends every
// name made of its last parts, so elements named by each such part, below and
// beyond the number of parts that are indexed, must find the right one.
TEST(CXMLReferenceTest, NamesHoldingEndTagOpenersAgree)
{
    for (int openers : {1, 2, 15, 16, 17, 40}) {
        std::string name = "x";
        for (int i = 0; i < openers; ++i) name += "</y" + std::to_string(i % 3);
        std::vector<std::string> parts = {name};
        for (std::size_t at = name.find("</"); at != std::string::npos; at = name.find("</", at + 1)) {
            parts.push_back(name.substr(at + 2));
        }
        std::string opened, closed;
        for (const std::string& part : parts) opened += "<" + part + ">";
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) closed += "<a/></" + *part + ">";
        ExpectAgreement("<R>" + opened + "t" + closed + "</R>");
        ExpectAgreement("<R>" + opened + "t</" + name + ">" + closed + "</R>");
    }
}

TEST(CXMLReferenceTest, DeepDocumentsAgreeAtTheBound)
{
    for (int depth : {CXML::kMaxDepth - 1, CXML::kMaxDepth, CXML::kMaxDepth + 1, CXML::kMaxDepth + 5}) {
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += "<n" + std::to_string(i) + "><a/>";
            close = "</n" + std::to_string(i) + "><b/>" + close;
        }
        ExpectAgreement("<R>" + open + "<c>x</c>" + close + "</R>");
    }
}
