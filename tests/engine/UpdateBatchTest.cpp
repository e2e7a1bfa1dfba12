/*
 * Tests BuildUpdateBatch, which turns six paths and names into the text of a batch that copies the
 * download beside the destination, retries moving it over the destination with a pause between
 * tries, cleans up and starts the program again. The tests fix the exact bytes for ordinary
 * values, show that the attempt count changes only the retry bound, that code page bytes and empty
 * values pass through, and that a value which could leave its quotes or expand a variable yields
 * no batch.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "engine/UpdateBatch.h"

namespace {

// sourcePath, sourceFolder, destPath, appPath, product, program
using Values = std::array<const char*, 6>;

const Values kOrdinary = {"C:\\Q\\Update\\0f1e\\QuillarioUpdate.exe.tmp", "C:\\Q\\Update\\0f1e",
                          "C:\\Q\\QuillarioUpdate.exe", "C:\\Q\\QuillarioUpdate.exe", "EXCEL",
                          "C:\\Q\\QuillarioPlus.exe"};

// Maps the array onto UpdateBatchValues in the order listed above Values.
std::optional<std::string> Build(const Values& v, int attempts = kUpdateBatchAttempts)
{
    return BuildUpdateBatch(UpdateBatchValues{v[0], v[1], v[2], v[3], v[4], v[5]}, attempts);
}

TEST(UpdateBatch, PutsTheValuesIntoTheBatchByteForByte)
{
    std::optional<std::string> batch = Build(kOrdinary);
    ASSERT_TRUE(batch);
    // Each ping of two echoes to the loopback address waits about one second, so thirty tries give
    // the move roughly half a minute before the copy is deleted and the old file is started again.
    const std::string expected =
        "@echo off\r\n"
        "copy /y \"C:\\Q\\Update\\0f1e\\QuillarioUpdate.exe.tmp\" \"C:\\Q\\QuillarioUpdate.exe.new\" > nul\r\n"
        "if errorlevel 1 goto relaunch\r\n"
        "set tries=0\r\n"
        ":replace\r\n"
        "move /y \"C:\\Q\\QuillarioUpdate.exe.new\" \"C:\\Q\\QuillarioUpdate.exe\" > nul 2>&1\r\n"
        "if not errorlevel 1 goto replaced\r\n"
        "set /a tries+=1\r\n"
        "if %tries% geq 30 goto keep\r\n"
        "\"%SystemRoot%\\System32\\ping.exe\" -n 2 -w 1000 127.0.0.1 > nul\r\n"
        "goto replace\r\n"
        ":keep\r\n"
        "del \"C:\\Q\\QuillarioUpdate.exe.new\"\r\n"
        "goto relaunch\r\n"
        ":replaced\r\n"
        "del \"C:\\Q\\Update\\0f1e\\QuillarioUpdate.exe.tmp\"\r\n"
        "rd \"C:\\Q\\Update\\0f1e\"\r\n"
        ":relaunch\r\n"
        "\"C:\\Q\\QuillarioUpdate.exe\" \"EXCEL\" \"C:\\Q\\QuillarioPlus.exe\" 1\r\n"
        "exit\r\n";
    EXPECT_EQ(expected, *batch);
    EXPECT_EQ(expected.size(), batch->size());  // no terminating zero
}

TEST(UpdateBatch, AttemptsSetOnlyTheBound)
{
    std::string shipped = *Build(kOrdinary);
    const std::string shorter = *Build(kOrdinary, 3);
    const std::string bound = "if %tries% geq 30 goto keep";
    // Replacing the bound text in the default batch must give the three-attempt batch byte for
    // byte, so nothing else depends on the count.
    shipped.replace(shipped.find(bound), bound.size(), "if %tries% geq 3 goto keep");
    EXPECT_EQ(shipped, shorter);
}

TEST(UpdateBatch, KeepsCodePageBytesAndEmptyValues)
{
    std::optional<std::string> batch =
        Build({"C:\\퀼\\Update\\1\\u.exe", "C:\\퀼\\Update\\1", "C:\\퀼\\u.exe", "C:\\퀼\\u.exe", "", ""});
    ASSERT_TRUE(batch);
    EXPECT_NE(std::string::npos, batch->find("\r\n\"C:\\퀼\\u.exe\" \"\" \"\" 1\r\n"));
    EXPECT_NE(std::string::npos, batch->find("\r\nrd \"C:\\퀼\\Update\\1\"\r\n"));
}

struct Refusal {
    int value;  // 0..5 as in Values
    const char* text;
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << "value " << r.value << " \"" << r.text << '"'; }

// Double quotes, percent signs, carriage returns and line feeds are refused in any value; a
// trailing backslash only in the three relaunch values.
const Refusal kRefusals[] = {
    // Anything that can leave the quotes or expand.
    {0, "C:\\Q\\a\"&calc.exe"}, {2, "C:\\Q\\%TEMP%\\a.exe"}, {3, "C:\\Q\\a.exe\r\ncalc"},
    {4, "EX\nCEL"},            {5, "100%"},                   {5, "C:\\\"Q\""},
    {0, "C:\\Q\\a\r.exe"},     {4, "%"},                      {1, "C:\\Q\\Update\\%x%"},
    // On the relaunch line a trailing backslash would escape the closing quote.
    {3, "C:\\Q\\"}, {4, "EXCEL\\"}, {5, "C:\\Q\\Plus\\"},
};

class UpdateBatchRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(UpdateBatchRefusal, GivesNoBatch)
{
    Values values = kOrdinary;
    // Each case spoils one value of the ordinary set, so the refusal comes from that value alone.
    values[static_cast<size_t>(GetParam().value)] = GetParam().text;
    EXPECT_FALSE(Build(values));
}

INSTANTIATE_TEST_SUITE_P(Values, UpdateBatchRefusal, ::testing::ValuesIn(kRefusals));

// copy, move, del and rd are the command processor's own: a backslash
// before the quote is an ordinary character there.
TEST(UpdateBatch, AcceptsATrailingBackslashOutsideTheRelaunchLine)
{
    EXPECT_TRUE(Build({"C:\\Q\\Update\\", "C:\\Q\\Update\\", "C:\\Q\\", kOrdinary[3], kOrdinary[4], kOrdinary[5]}));
}

}  // namespace
