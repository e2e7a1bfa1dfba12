/*
 * Tests three answer checks: IsXmlContentType on Content-Type values, IsStatusOk on status text,
 * and EvaluateCheckAnswer on answer envelopes. For envelopes, the return value and all three
 * out-values are compared with each row. The out-values are seeded with markers first, so a value
 * the call leaves untouched can be told apart from one it sets.
 */
#include "net/AnswerRules.h"

#include <gtest/gtest.h>

namespace {

struct ContentTypeCase {
    const char* value;
    bool isXml;
};

class ContentTypeTest : public testing::TestWithParam<ContentTypeCase> {};

TEST_P(ContentTypeTest, OnlyLowerOrUpperXmlWithinTwentyCharacters)
{
    // Going by the rows, a value passes only when an all-lower or all-upper "xml" ends within its
    // first 20 characters. "text/plain; kind=xml" is 20 long and passes; one letter more ends it
    // at 21 and it fails, as does "application/xhtml+xml".
    EXPECT_EQ(IsXmlContentType(GetParam().value), GetParam().isXml) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Cases, ContentTypeTest, testing::Values(
    ContentTypeCase{"text/xml", true},
    ContentTypeCase{"text/xml; charset=euc-kr", true},
    ContentTypeCase{"application/xml", true},
    ContentTypeCase{"TEXT/XML", true},
    ContentTypeCase{"Text/Xml", false},
    ContentTypeCase{"application/xhtml+xml", false},
    ContentTypeCase{"text/plain; kind=xml", true},    // "xml" ends at character 20
    ContentTypeCase{"text/plain; kinds=xml", false},  // ... and one past it
    ContentTypeCase{"text/html", false},
    ContentTypeCase{"", false}));

TEST(StatusTest, OnlyTheExactText200Passes)
{
    EXPECT_TRUE(IsStatusOk("200"));
    // The comparison is exact, so padding, extra digits and the empty string all fail.
    for (const char* other : {"201", "2000", "200 ", " 200", "404", ""}) {
        EXPECT_FALSE(IsStatusOk(other)) << '"' << other << '"';
    }
}

struct EnvelopeCase {
    const char* name;
    const char* answer;
    int isXml;
    int result;
    int answered;      // -7: left as the caller passed it
    const char* message;  // null: left as the caller passed it
};

class EnvelopeTest : public testing::TestWithParam<EnvelopeCase> {};

TEST_P(EnvelopeTest, ResultAndOutValues)
{
    const EnvelopeCase& c = GetParam();
    // The -7 and the two caller strings are markers; a row expecting -7 or a null message shows
    // the call returned before touching them.
    int answered = -7;
    CString answerOut("caller's answer");
    CString message("caller's message");
    EXPECT_EQ(EvaluateCheckAnswer(c.answer, c.isXml, answered, answerOut, message), c.result);
    EXPECT_EQ(answered, c.answered);
    EXPECT_STREQ(message, c.message ? c.message : "caller's message");
    // answerOut is replaced by the answer only when the result is 1.
    EXPECT_STREQ(answerOut, c.result == 1 ? c.answer : "caller's answer");
}

// By these rows, answered becomes 1 whenever a HEAD element is found, even with no RESULT. Element
// names match in either letter case, but the success word must be upper-case "SUCCESS" after
// trimming. A missing MSG empties the message. Without HEAD, with non-XML text, or with isXml 0,
// nothing is touched.
INSTANTIATE_TEST_SUITE_P(Cases, EnvelopeTest, testing::Values(
    EnvelopeCase{"Success",
                 "<QUILL><HEAD><RESULT>SUCCESS</RESULT><CODE>0</CODE><MSG>ok</MSG></HEAD><DATA/></QUILL>",
                 1, 1, 1, "ok"},
    EnvelopeCase{"TrimmedSuccess", "<QUILL><HEAD><RESULT>\r\n SUCCESS \t</RESULT><MSG> m </MSG></HEAD></QUILL>",
                 1, 1, 1, "m"},
    EnvelopeCase{"LowerCaseNames", "<quill><head><result>SUCCESS</result><msg>lower</msg></head></quill>",
                 1, 1, 1, "lower"},
    EnvelopeCase{"LowerCaseSuccessWord", "<QUILL><HEAD><RESULT>success</RESULT><MSG>no</MSG></HEAD></QUILL>",
                 1, 0, 1, "no"},
    EnvelopeCase{"FailureWord", "<QUILL><HEAD><RESULT>FAIL</RESULT><CODE>9</CODE><MSG>busy</MSG></HEAD></QUILL>",
                 1, 0, 1, "busy"},
    EnvelopeCase{"NoResult", "<QUILL><HEAD><MSG>half</MSG></HEAD></QUILL>", 1, 0, 1, "half"},
    EnvelopeCase{"NoMessageEmptiesIt", "<QUILL><HEAD><RESULT>SUCCESS</RESULT></HEAD></QUILL>", 1, 1, 1, ""},
    EnvelopeCase{"NoHead", "<QUILL><BODY><RESULT>SUCCESS</RESULT></BODY></QUILL>", 1, 0, -7, nullptr},
    EnvelopeCase{"NotXmlText", "Service unavailable", 1, 0, -7, nullptr},
    EnvelopeCase{"EmptyText", "", 1, 0, -7, nullptr},
    EnvelopeCase{"TypeNotXml", "<QUILL><HEAD><RESULT>SUCCESS</RESULT><MSG>x</MSG></HEAD></QUILL>", 0, 0, -7,
                 nullptr}),
    [](const testing::TestParamInfo<EnvelopeCase>& info) { return info.param.name; });

}  // namespace
