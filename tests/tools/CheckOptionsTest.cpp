/*
 * Checks how ParseCheckOptions reads a command line into CheckOptions and an error text. Each test
 * passes its words through Parse, which puts a program name in front as the real command line has.
 * The tests cover three accepted shapes: hosts alone, a dry run with --appdir and --platform plus
 * at least one host, and --log with one folder and nothing else. Every other shape must return
 * false with a non-empty error.
 */
#include "tools/QuillarioCheck/CheckOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One parse outcome: the return value of ParseCheckOptions with the options and error it filled
// in.
struct Parsed {
    bool ok;
    CheckOptions options;
    CString error;
};

Parsed Parse(std::vector<const char*> args)
{
    // ParseCheckOptions is given argc and argv as main receives them, so the first word is the
    // program and the options start after it.
    args.insert(args.begin(), "QuillarioCheck.exe");
    // Value-initialised so ok starts false.
    Parsed parsed{};
    parsed.ok = ParseCheckOptions(static_cast<int>(args.size()), args.data(), parsed.options, parsed.error);
    return parsed;
}

}  // namespace

TEST(CheckOptions, HostsAloneKeepTheirOrder)
{
    Parsed p = Parse({"127.0.0.2", "127.0.0.3"});
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(2u, p.options.hosts.size());
    EXPECT_EQ(CString("127.0.0.2"), p.options.hosts[0]);
    EXPECT_EQ(CString("127.0.0.3"), p.options.hosts[1]);
    EXPECT_TRUE(p.options.appDir.IsEmpty());
}

TEST(CheckOptions, DryRunTakesFolderAndPlatformInEitherOrder)
{
    // The same four option words in both orders must give the same result, so options are matched
    // by name and not by position.
    for (const std::vector<const char*>& args :
         {std::vector<const char*>{"--appdir", "C:\\Q", "--platform", "X64", "h"},
          std::vector<const char*>{"--platform", "X64", "--appdir", "C:\\Q", "h"}}) {
        Parsed p = Parse(args);
        ASSERT_TRUE(p.ok) << p.error.GetString();
        EXPECT_EQ(CString("C:\\Q"), p.options.appDir);
        EXPECT_EQ(CString("X64"), p.options.platform);
        ASSERT_EQ(1u, p.options.hosts.size());
        EXPECT_EQ(CString("h"), p.options.hosts[0]);
    }
}

TEST(CheckOptions, LogTakesTheProgramFolderAlone)
{
    Parsed p = Parse({"--log", "C:\\Program Files\\Q"});
    ASSERT_TRUE(p.ok) << p.error.GetString();
    EXPECT_EQ(CString("C:\\Program Files\\Q"), p.options.logDir);
    EXPECT_TRUE(p.options.hosts.empty());
}

TEST(CheckOptions, RejectsCommandLinesItCannotActOn)
{
    // Each entry misses something the parser needs: a host for the dry run, a platform, a folder,
    // a platform word in capitals out of X64 and X86, a non-empty value after --appdir or --log,
    // or, with --log, no hosts.
    const std::vector<std::vector<const char*>> rejected = {
        {},
        {"--appdir", "C:\\Q", "--platform", "X64"},    // no host
        {"--appdir", "C:\\Q", "h"},                    // no platform
        {"--platform", "X86", "h"},                    // no folder
        {"--appdir", "C:\\Q", "--platform", "x64", "h"},  // platform words are capitals
        {"--appdir", "C:\\Q", "--platform", "ARM", "h"},
        {"--appdir", "", "--platform", "X86", "h"},
        {"--appdir"},
        {"--log"},
        {"--log", ""},
        {"--log", "C:\\Q", "h"},                       // the log is read, no check is run
    };
    for (const auto& args : rejected) {
        Parsed p = Parse(args);
        // The argument count is printed so a failing case can be told apart from the others.
        EXPECT_FALSE(p.ok) << args.size();
        EXPECT_FALSE(p.error.IsEmpty());
    }
}
