#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/ExcelLookup.h"

namespace {

// A registry with at most one App Paths entry per view, environment
// variables written %LIKE_THIS%, and files that are 64-bit programs, 32-bit
// programs or nothing the system recognises. It records what was read.
class FakeExcelRegistry : public ExcelRegistry {
public:
    std::map<RegistryView, AppPathValue> entries;
    std::map<std::string, std::string> variables;
    std::map<std::string, int> programs;  // path -> 1 (64-bit) or 0
    mutable std::vector<RegistryView> viewsRead;

    AppPathValue ReadAppPath(RegistryView view) const override
    {
        viewsRead.push_back(view);
        auto found = entries.find(view);
        return found == entries.end() ? AppPathValue{} : found->second;
    }
    CString ExpandEnvironment(const CString& text) const override
    {
        std::string out = text.Bytes();
        for (const auto& [name, value] : variables) {
            const std::string token = "%" + name + "%";
            for (std::size_t at = out.find(token); at != std::string::npos; at = out.find(token))
                out.replace(at, token.size(), value);
        }
        return out.find('%') == std::string::npos ? CString(out) : CString();
    }
    int ProgramBitness(const CString& path) const override
    {
        auto found = programs.find(path.Bytes());
        return found == programs.end() ? -1 : found->second;
    }
};

const char kExcel64[] = "C:\\Program Files\\Microsoft Office\\root\\Office16\\EXCEL.EXE";
const char kExcel32[] = "C:\\Program Files (x86)\\Microsoft Office\\root\\Office16\\EXCEL.EXE";
const char kGone[] = "C:\\Program Files\\Microsoft Office\\Office15\\EXCEL.EXE";

AppPathValue Text(const char* path) { return AppPathValue{AppPathValue::Text, path}; }
AppPathValue Expandable(const char* path) { return AppPathValue{AppPathValue::ExpandableText, path}; }

struct LookupCase {
    const char* name;
    AppPathValue view64;
    AppPathValue view32;
    int expected;
};

class ExcelLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ExcelLookup, JudgesTheFirstViewThatNamesAProgram)
{
    const LookupCase& c = GetParam();
    FakeExcelRegistry registry;
    registry.entries = {{RegistryView::Bits64, c.view64}, {RegistryView::Bits32, c.view32}};
    // As the 32-bit updater sees a 64-bit Windows.
    registry.variables = {{"ProgramFiles", "C:\\Program Files (x86)"},
                          {"ProgramFiles(x86)", "C:\\Program Files (x86)"},
                          {"ProgramW6432", "C:\\Program Files"}};
    registry.programs = {{kExcel64, 1}, {kExcel32, 0}};
    EXPECT_EQ(c.expected, FindExcelBitness(registry));
}

INSTANTIATE_TEST_SUITE_P(Cases, ExcelLookup, ::testing::Values(
    LookupCase{"NoExcelInEitherView", {}, {}, -1},
    // A 64-bit Office registers only in the 64-bit view, which a 32-bit
    // process does not see by default: it must not count as missing.
    LookupCase{"Only64BitView", Text(kExcel64), {}, 1},
    LookupCase{"Only32BitView", {}, Text(kExcel32), 0},
    LookupCase{"The64BitViewWins", Text(kExcel64), Text(kExcel32), 1},
    LookupCase{"The64BitViewWinsAlsoForA32BitProgram", Text(kExcel32), Text(kExcel64), 0},
    // A leftover entry of an uninstalled Office does not hide the real one.
    LookupCase{"StaleEntryIn64BitView", Text(kGone), Text(kExcel32), 0},
    LookupCase{"StaleEntriesInBoth", Text(kGone), Text(kGone), -1},
    LookupCase{"ExpandableEntryIsExpanded", Expandable("%ProgramFiles%\\Microsoft Office\\root\\Office16\\EXCEL.EXE"),
               {}, 1},
    LookupCase{"ExpandableEntryIn32BitView", {},
               Expandable("%ProgramFiles(x86)%\\Microsoft Office\\root\\Office16\\EXCEL.EXE"), 0},
    // Only an expandable string is expanded, as Windows itself does.
    LookupCase{"PlainTextIsNotExpanded", Text("%ProgramFiles%\\Microsoft Office\\root\\Office16\\EXCEL.EXE"),
               Text(kExcel32), 0},
    LookupCase{"ExpansionFailsThenThe32BitView", Expandable("%NoSuchVariable%\\EXCEL.EXE"), Text(kExcel32), 0}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST(ExcelLookupOn32BitWindows, TheOneViewDecidesWithItsOwnProgramFolder)
{
    // One view, seen through both flags; no %ProgramW6432%.
    const char excel[] = "C:\\Program Files\\Microsoft Office\\root\\Office16\\EXCEL.EXE";
    const AppPathValue entry = Expandable("%PROGRAMFILES%\\Microsoft Office\\root\\Office16\\EXCEL.EXE");
    FakeExcelRegistry registry;
    registry.entries = {{RegistryView::Bits64, entry}, {RegistryView::Bits32, entry}};
    registry.variables = {{"PROGRAMFILES", "C:\\Program Files"}};
    registry.programs = {{excel, 0}};
    EXPECT_EQ(0, FindExcelBitness(registry));
}

TEST(ExcelLookupOrder, StopsAtThe64BitViewWhenItNamesAProgram)
{
    FakeExcelRegistry registry;
    registry.entries = {{RegistryView::Bits64, Text(kExcel64)}, {RegistryView::Bits32, Text(kExcel32)}};
    registry.programs = {{kExcel64, 1}, {kExcel32, 0}};
    EXPECT_EQ(1, FindExcelBitness(registry));
    EXPECT_EQ(std::vector<RegistryView>{RegistryView::Bits64}, registry.viewsRead);
}

TEST(ExcelLookupOrder, ReadsBothViewsInOrderWhenNeitherNamesAProgram)
{
    FakeExcelRegistry registry;
    EXPECT_EQ(-1, FindExcelBitness(registry));
    EXPECT_EQ((std::vector<RegistryView>{RegistryView::Bits64, RegistryView::Bits32}), registry.viewsRead);
}

}  // namespace
