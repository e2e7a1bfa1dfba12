#include <gtest/gtest.h>

#include <winternl.h>

#include <functional>

#include "HostTestSupport.h"
#include "host/win32/HostProbes.h"

// Deletes a key, also a link itself (the registry calls delete its target).
extern "C" NTSTATUS NTAPI NtDeleteKey(HANDLE key);

namespace {

const char kAppPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";
const char kAppPathsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\excel.exe";
// The registry views of HKLM\SOFTWARE: this 64-bit test's own, and the one
// a 32-bit process sees by default.
const REGSAM k64BitView = KEY_WOW64_64KEY;
const REGSAM k32BitView = KEY_WOW64_32KEY;

void DeleteAppPathsKey(REGSAM view)
{
    HKEY opened = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAppPaths, 0, KEY_ALL_ACCESS | view, &opened) != ERROR_SUCCESS) return;
    ScopedRegistryKey appPaths(opened);
    ::RegDeleteTreeA(appPaths.Get(), "excel.exe");
}

// Every test starts without Excel's App Paths key in either view and
// removes it at the end.
class ExcelBitness : public ::testing::Test {
protected:
    void SetUp() override { TearDown(); }
    void TearDown() override
    {
        DeleteAppPathsKey(k64BitView);
        DeleteAppPathsKey(k32BitView);
    }

    ScratchFolder m_scratch;
    // Lets a probe that expanded "%QU_HOST_TEST_EXCEL%" find a real program.
    ScopedEnvironmentVariable m_expandable{"QU_HOST_TEST_EXCEL", BesideTest("EXCEL.EXE")};
};

ScopedRegistryKey CreateAppPathsKey(REGSAM view = k64BitView)
{
    HKEY opened = nullptr;
    ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &opened,
                      nullptr);
    return ScopedRegistryKey(opened);
}

void SetDefaultValue(DWORD type, const std::string& data, REGSAM view = k64BitView)
{
    ScopedRegistryKey key = CreateAppPathsKey(view);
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
    BitnessCase{"ExpandableWithoutVariables", REG_EXPAND_SZ,
                [](const ScratchFolder&) { return Terminated(BesideTest("EXCEL.EXE")); }, 1},
    BitnessCase{"ExpandableIsExpanded", REG_EXPAND_SZ,
                [](const ScratchFolder&) { return Terminated("%QU_HOST_TEST_EXCEL%"); }, 1},
    // Only an expandable string is expanded.
    BitnessCase{"TextWithVariableNotExpanded", REG_SZ,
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

// Wine shares App Paths between the views (the 32-bit view's key is a link
// to the 64-bit one); Windows keeps them apart, so a 64-bit Office is missing
// from the 32-bit view. For as long as it lives, this gives the 32-bit view
// a key of its own, as on Windows, and puts the link back at the end.
class SeparateAppPathsViews {
public:
    SeparateAppPathsViews()
    {
        HKEY link = nullptr;
        if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kWow64AppPaths, REG_OPTION_OPEN_LINK, KEY_ALL_ACCESS, &link) !=
            ERROR_SUCCESS)
            return;
        DWORD type = 0;
        const bool isLink = ::RegQueryValueExA(link, "SymbolicLinkValue", nullptr, &type, nullptr, nullptr) ==
                                ERROR_SUCCESS &&
                            type == REG_LINK;
        m_wasLink = isLink && NT_SUCCESS(::NtDeleteKey(link));
        ::RegCloseKey(link);
        HKEY own = nullptr;
        if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kWow64AppPaths, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &own,
                              nullptr) == ERROR_SUCCESS)
            ::RegCloseKey(own);
    }
    ~SeparateAppPathsViews()
    {
        if (!m_wasLink) return;
        HKEY own = nullptr;
        if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kWow64AppPaths, 0, KEY_ALL_ACCESS, &own) == ERROR_SUCCESS) {
            ::RegDeleteTreeA(own, nullptr);
            ::NtDeleteKey(own);
            ::RegCloseKey(own);
        }
        HKEY link = nullptr;
        if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kWow64AppPaths, 0, nullptr, REG_OPTION_CREATE_LINK,
                              KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, &link, nullptr) != ERROR_SUCCESS)
            return;
        const wchar_t target[] = L"\\Registry\\Machine\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";
        ::RegSetValueExW(link, L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(target),
                         sizeof target - sizeof target[0]);
        ::RegCloseKey(link);
    }
    SeparateAppPathsViews(const SeparateAppPathsViews&) = delete;
    SeparateAppPathsViews& operator=(const SeparateAppPathsViews&) = delete;

    // True when the 32-bit view's key is now its own.
    static bool AreSeparate()
    {
        SetMarker(k64BitView, "64");
        SetMarker(k32BitView, "32");
        return ReadMarker(k64BitView) == "64" && ReadMarker(k32BitView) == "32";
    }

private:
    static constexpr char kWow64AppPaths[] = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths";

    static void SetMarker(REGSAM view, const char* marker)
    {
        HKEY key = nullptr;
        if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAppPaths, 0, KEY_SET_VALUE | view, &key) != ERROR_SUCCESS) return;
        ::RegSetValueExA(key, "QuViewMarker", 0, REG_SZ, reinterpret_cast<const BYTE*>(marker), 3);
        ::RegCloseKey(key);
    }
    static std::string ReadMarker(REGSAM view)
    {
        HKEY key = nullptr;
        if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAppPaths, 0, KEY_ALL_ACCESS | view, &key) != ERROR_SUCCESS)
            return std::string();
        char marker[8] = {};
        DWORD size = sizeof marker - 1;
        ::RegQueryValueExA(key, "QuViewMarker", nullptr, nullptr, reinterpret_cast<BYTE*>(marker), &size);
        ::RegDeleteValueA(key, "QuViewMarker");
        ::RegCloseKey(key);
        return marker;
    }

    bool m_wasLink = false;
};

// The entries of the two registry views, written as a 64-bit and a 32-bit
// Office register themselves; empty leaves a view without the key.
struct ViewCase {
    const char* name;
    std::function<std::string(const ScratchFolder&)> view64;
    std::function<std::string(const ScratchFolder&)> view32;
    int expected;
};

class ExcelBitnessViews : public ExcelBitness, public ::testing::WithParamInterface<ViewCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SeparateAppPathsViews::AreSeparate()) << "the two views of App Paths are one key";
        ExcelBitness::SetUp();
    }
    // Made before SetUp and undone after TearDown: the views are apart for
    // the whole test.
    SeparateAppPathsViews m_separateViews;
};

TEST_P(ExcelBitnessViews, ReadsThe64BitViewFirst)
{
    const ViewCase& c = GetParam();
    const std::string view64 = c.view64(m_scratch);
    const std::string view32 = c.view32(m_scratch);
    if (!view64.empty()) SetDefaultValue(REG_SZ, Terminated(view64), k64BitView);
    if (!view32.empty()) SetDefaultValue(REG_SZ, Terminated(view32), k32BitView);
    EXPECT_EQ(c.expected, GetExcelBitness());
}

std::string None(const ScratchFolder&) { return std::string(); }
std::string Excel64(const ScratchFolder&) { return BesideTest("EXCEL.EXE"); }
std::string Excel32(const ScratchFolder&) { return BesideTest("excel_x86.exe"); }
std::string Gone(const ScratchFolder& s) { return s.File("EXCEL.EXE"); }

INSTANTIATE_TEST_SUITE_P(Cases, ExcelBitnessViews, ::testing::Values(
    ViewCase{"Only32BitView", None, Excel32, 0},
    ViewCase{"Only64BitView", Excel64, None, 1},
    ViewCase{"Both64BitFirst", Excel64, Excel32, 1},
    ViewCase{"Both32BitProgramIn64BitView", Excel32, Excel64, 0},
    ViewCase{"StaleEntryIn64BitView", Gone, Excel32, 0}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

}  // namespace
