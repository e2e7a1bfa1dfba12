#include <gtest/gtest.h>

#include <functional>

#include "HostTestSupport.h"
#include "host/win32/HostProbes.h"

namespace {

const char kAppPathsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\excel.exe";

// Every test starts without Excel's App Paths key and removes it at the end.
class ExcelBitness : public ::testing::Test {
protected:
    void SetUp() override { ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kAppPathsKey); }
    void TearDown() override { ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kAppPathsKey); }

    ScratchFolder m_scratch;
    // Lets a probe that expanded "%QU_HOST_TEST_EXCEL%" find a real program.
    ScopedEnvironmentVariable m_expandable{"QU_HOST_TEST_EXCEL", BesideTest("EXCEL.EXE")};
};

ScopedRegistryKey CreateAppPathsKey()
{
    HKEY opened = nullptr;
    ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                      nullptr);
    return ScopedRegistryKey(opened);
}

void SetDefaultValue(DWORD type, const std::string& data)
{
    ScopedRegistryKey key = CreateAppPathsKey();
    ASSERT_TRUE(key);
    ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExA(key.Get(), nullptr, 0, type,
                                              reinterpret_cast<const BYTE*>(data.data()),
                                              static_cast<DWORD>(data.size())));
}

std::string Terminated(const std::string& text) { return text + std::string(1, '\0'); }

TEST_F(ExcelBitness, NoAppPathsKey)
{
    EXPECT_EQ(-1, GetExcelBitness());
}

TEST_F(ExcelBitness, KeyWithoutDefaultValue)
{
    ASSERT_TRUE(CreateAppPathsKey());
    EXPECT_EQ(-1, GetExcelBitness());
}

struct BitnessCase {
    const char* name;
    DWORD type;
    // The value's data, given the scratch folder.
    std::function<std::string(const ScratchFolder&)> data;
    int expected;
};

class ExcelBitnessValue : public ExcelBitness, public ::testing::WithParamInterface<BitnessCase> {};

TEST_P(ExcelBitnessValue, ClassifiesTheRegisteredProgram)
{
    const BitnessCase& c = GetParam();
    SetDefaultValue(c.type, c.data(m_scratch));
    EXPECT_EQ(c.expected, GetExcelBitness());
}

std::string TextFile(const ScratchFolder& scratch)
{
    const std::string path = scratch.File("EXCEL.EXE");
    WriteFileBytes(path, "not a program\r\n");
    return path;
}

INSTANTIATE_TEST_SUITE_P(Cases, ExcelBitnessValue, ::testing::Values(
    BitnessCase{"Program64", REG_SZ, [](const ScratchFolder&) { return Terminated(BesideTest("EXCEL.EXE")); }, 1},
    BitnessCase{"Program32", REG_SZ, [](const ScratchFolder&) { return Terminated(BesideTest("excel_x86.exe")); }, 0},
    BitnessCase{"ExpandableUsedAsIs", REG_EXPAND_SZ,
                [](const ScratchFolder&) { return Terminated(BesideTest("EXCEL.EXE")); }, 1},
    BitnessCase{"ExpandableNotExpanded", REG_EXPAND_SZ,
                [](const ScratchFolder&) { return Terminated("%QU_HOST_TEST_EXCEL%"); }, -1},
    BitnessCase{"MissingProgram", REG_SZ,
                [](const ScratchFolder& s) { return Terminated(s.File("EXCEL.EXE")); }, -1},
    BitnessCase{"NotAProgram", REG_SZ, [](const ScratchFolder& s) { return Terminated(TextFile(s)); }, -1},
    BitnessCase{"NumberValue", REG_DWORD, [](const ScratchFolder&) { return std::string("\x06\0\0\0", 4); }, -1},
    // 260 bytes leave no room for the zero: the text is not a usable path.
    BitnessCase{"TextFillingTheBufferWithoutZero", REG_SZ,
                [](const ScratchFolder&) { return "C:\\" + std::string(256, 'x'); }, -1},
    BitnessCase{"BinaryPath", REG_BINARY,
                [](const ScratchFolder&) { return Terminated(BesideTest("EXCEL.EXE")); }, -1},
    BitnessCase{"PathLongerThanTheBuffer", REG_SZ,
                [](const ScratchFolder&) { return Terminated("C:\\" + std::string(300, 'x') + ".exe"); }, -1}),
    [](const ::testing::TestParamInfo<BitnessCase>& info) { return std::string(info.param.name); });

}  // namespace
