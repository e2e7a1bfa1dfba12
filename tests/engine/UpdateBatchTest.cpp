#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "engine/UpdateBatch.h"

namespace {

// sourcePath, destPath, appPath, product, program
using Values = std::array<const char*, 5>;

const Values kOrdinary = {"C:\\Q\\Update\\QuillarioUpdate.exe", "C:\\Q\\QuillarioUpdate.exe",
                          "C:\\Q\\QuillarioUpdate.exe", "EXCEL", "C:\\Q\\QuillarioPlus.exe"};

std::optional<std::string> Build(const Values& v) { return BuildUpdateBatch(v[0], v[1], v[2], v[3], v[4]); }

TEST(UpdateBatch, PutsTheValuesIntoTheTemplateByteForByte)
{
    std::optional<std::string> batch = Build(kOrdinary);
    ASSERT_TRUE(batch);
    const std::string expected =
        "@ping 1.1.1.1 -n 1 -w 3000 > nul\r\n"
        "COPY \"C:\\Q\\Update\\QuillarioUpdate.exe\" \"C:\\Q\\QuillarioUpdate.exe\"\r\n"
        "DEL \"C:\\Q\\Update\\QuillarioUpdate.exe\"\r\n"
        "\"C:\\Q\\QuillarioUpdate.exe\" \"EXCEL\" \"C:\\Q\\QuillarioPlus.exe\" 1\r\n"
        "exit\r\n";
    EXPECT_EQ(expected, *batch);
    EXPECT_EQ(expected.size(), batch->size());  // no terminating zero
}

TEST(UpdateBatch, KeepsCodePageBytesAndEmptyValues)
{
    std::optional<std::string> batch =
        Build({"C:\\퀼\\Update\\u.exe", "C:\\퀼\\u.exe", "C:\\퀼\\u.exe", "", ""});
    ASSERT_TRUE(batch);
    EXPECT_NE(std::string::npos, batch->find("\"C:\\퀼\\u.exe\" \"\" \"\" 1\r\n"));
}

struct Refusal {
    int value;  // 0..4 as in Values
    const char* text;
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << "value " << r.value << " \"" << r.text << '"'; }

const Refusal kRefusals[] = {
    // Anything that can leave the quotes or expand.
    {0, "C:\\Q\\a\"&calc.exe"}, {1, "C:\\Q\\%TEMP%\\a.exe"}, {2, "C:\\Q\\a.exe\r\ncalc"},
    {3, "EX\nCEL"},            {4, "100%"},                   {4, "C:\\\"Q\""},
    {0, "C:\\Q\\a\r.exe"},     {3, "%"},
    // On the relaunch line a trailing backslash would escape the closing quote.
    {2, "C:\\Q\\"}, {3, "EXCEL\\"}, {4, "C:\\Q\\Plus\\"},
};

class UpdateBatchRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(UpdateBatchRefusal, GivesNoBatch)
{
    Values values = kOrdinary;
    values[static_cast<size_t>(GetParam().value)] = GetParam().text;
    EXPECT_FALSE(Build(values));
}

INSTANTIATE_TEST_SUITE_P(Values, UpdateBatchRefusal, ::testing::ValuesIn(kRefusals));

// COPY and DEL are the command processor's own: a backslash before the quote
// is an ordinary character there.
TEST(UpdateBatch, AcceptsATrailingBackslashOutsideTheRelaunchLine)
{
    EXPECT_TRUE(Build({"C:\\Q\\Update\\", "C:\\Q\\", kOrdinary[2], kOrdinary[3], kOrdinary[4]}));
}

}  // namespace
