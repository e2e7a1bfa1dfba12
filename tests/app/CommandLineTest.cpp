/*
 * Checks ReadCommandLine over argument vectors of one to six entries. Positions one and two become
 * product and program exactly as given, and any that are missing stay empty.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

TEST(CommandLine, PositionsOneToThree)
{
    struct Case {
        std::vector<const char*> argv;
        const char* product;
        const char* program;
        bool relaunched;
    } cases[] = {
        {{"u.exe"}, "", "", false},
        {{"u.exe", "excel"}, "excel", "", false},
        {{"u.exe", "EXCEL", "C:\\Q\\q.exe"}, "EXCEL", "C:\\Q\\q.exe", false},
        {{"u.exe", "EXCEL", "C:\\Q\\q.exe", "1"}, "EXCEL", "C:\\Q\\q.exe", true},
        {{"u.exe", "", "p", "yes"}, "", "p", true},
        {{"u.exe", "a", "p", ""}, "a", "p", false},
        {{"u.exe", "a", "p", "", "4", "5"}, "a", "p", false},
        {{"u.exe", "a", "p", "1", "4"}, "a", "p", true},
    };
    // Any non-empty fourth argument marks a relaunch, while an empty or missing one does not;
    // arguments past the fourth are ignored.
    for (const Case& c : cases) {
        const CommandLine line = ReadCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(CString(c.product), line.product);
        EXPECT_EQ(CString(c.program), line.program);
        EXPECT_EQ(c.relaunched, line.relaunched) << c.argv.size();
    }
}
