// The run log's file under Wine: the bound at a run's start, lines on disk
// at once, and the system's error texts.
#include "framework/RunLog.h"
#include "framework/win32/ErrorText.h"
#include "framework/win32/RunLogFile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Binary mode keeps CR LF pairs as written, and a file that cannot be opened reads as an empty
// string.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode writes each CR LF once; text mode would turn each LF into a further CR LF.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// 300 KiB of earlier runs' lines, numbered so each line is unique.
std::string EarlierRuns()
{
    std::string log;
    // The loop stops once the log reaches 300 KiB. Every 40th line is a run start, and 0 to 16
    // trailing x's make the lines differ in length, so the half-way point falls somewhere inside a
    // line.
    for (int i = 0; log.size() < 300 * 1024; ++i) {
        const std::string message = (i % 40 == 0 ? std::string(kRunStartMessage) + " old " : "old line ") +
                                    std::to_string(i) + std::string(static_cast<std::size_t>(i % 17), 'x');
        log += FormatLogLine(LogStamp{2026, 1, 15, 18, 0, 0, 0}, 7, message);
    }
    return log;
}

}  // namespace

TEST(RunLogFile, LogPastTheBoundIsCutToItsLaterHalfAtALineStartAndLinesReachTheDiskAtOnce)
{
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    // The process id gives this run a folder and log of its own.
    const std::string appDir = std::string(temp) + "qu_run_log_" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(appDir.c_str(), nullptr);
    ::CreateDirectoryA((appDir + "\\Update").c_str(), nullptr);
    const std::string logPath = appDir + "\\Update\\update.log";
    const std::string old = EarlierRuns();
    WriteBytes(logPath, old);

    // Opening the log trims the old content before the new run's first line is written.
    OpenRunLog(appDir.c_str());
    LogEvent("%s new", kRunStartMessage);
    // Read while the log stays open: nothing waits in a buffer.
    const std::string log = ReadBytes(logPath);

    // Searching back from three bytes before the end skips the last line's own CR LF, so newLine
    // is where the new run's line begins and everything before it is what the trim kept.
    const std::size_t newLine = log.rfind("\r\n", log.size() - 3) + 2;
    const std::string kept = log.substr(0, newLine);
    EXPECT_NE(std::string::npos, log.find("] run start new\r\n", newLine)) << "the new run's line comes last";
    ASSERT_FALSE(kept.empty());
    EXPECT_LE(kept.size(), old.size() / 2);
    EXPECT_GT(kept.size(), old.size() / 2 - 100) << "no more than the line at the half goes";
    EXPECT_EQ(old.substr(old.size() - kept.size()), kept) << "the later part, unchanged";
    EXPECT_EQ("\r\n", old.substr(old.size() - kept.size() - 2, 2)) << "cut at a line start";
    // No file named update.log.new is left beside the log.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((logPath + ".new").c_str()));

    ::DeleteFileA(logPath.c_str());
}

TEST(ErrorText, NamesTheCodeWithTheSystemsText)
{
    const std::string notFound = Win32ErrorText(ERROR_FILE_NOT_FOUND).Bytes();
    // The text starts with the code in decimal, gives the system's message in parentheses and
    // stays on one line.
    EXPECT_EQ(0u, notFound.find("error 2 (")) << notFound;
    EXPECT_EQ(')', notFound.back());
    EXPECT_EQ(std::string::npos, notFound.find_first_of("\r\n")) << notFound;

    EXPECT_EQ(0u, Win32ErrorText(0x800B0100u).Bytes().find("error 0x800B0100")) << "trust errors in hex";
    EXPECT_EQ("error 99999", Win32ErrorText(99999).Bytes()) << "a code the system has no text for";
}
