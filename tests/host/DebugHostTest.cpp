/*
 * Tests ReadDebugHost, which reads the DEBUGHOST value below an OPTION subkey of a given HKCU
 * path. The fixture works below a key named by the process id and deletes that tree before and
 * after each test. Helpers create OPTION and write DEBUGHOST with any type and raw bytes. The
 * cases show that bytes are read up to the first zero whatever the type, that 2500 bytes without a
 * zero come back whole, and that 2601 bytes give empty text.
 */
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/win32/HostProbes.h"

namespace {

// Each test works below its own HKCU key, removed before and after.
class DebugHost : public ::testing::Test {
protected:
    DebugHost() : m_base("Software\\QuillarioHostTest_" + std::to_string(::GetCurrentProcessId())) {}
    // Deleting first clears a tree that an earlier failed run with the same process id left
    // behind.
    void SetUp() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, m_base.c_str()); }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, m_base.c_str()); }

    std::string OptionKey() const { return m_base + "\\OPTION"; }
    bool OptionKeyExists() const
    {
        HKEY opened = nullptr;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, OptionKey().c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(opened);
        return true;
    }
    // When the create fails the key is null, which callers assert on.
    ScopedRegistryKey CreateOptionKey()
    {
        HKEY opened = nullptr;
        ::RegCreateKeyExA(HKEY_CURRENT_USER, OptionKey().c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          &opened, nullptr);
        return ScopedRegistryKey(opened);
    }
    void SetValue(DWORD type, const std::string& data)
    {
        ScopedRegistryKey key = CreateOptionKey();
        ASSERT_TRUE(key);
        // The bytes are written exactly as given, with any inner zero and without an added
        // terminator.
        ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExA(key.Get(), "DEBUGHOST", 0, type,
                                                  reinterpret_cast<const BYTE*>(data.data()),
                                                  static_cast<DWORD>(data.size())));
    }

    std::string m_base;
};

TEST_F(DebugHost, MissingKeyGivesEmptyTextAndCreatesTheOptionKey)
{
    ASSERT_FALSE(OptionKeyExists());
    EXPECT_EQ(ReadDebugHost(m_base.c_str()), "");
    EXPECT_TRUE(OptionKeyExists());
}

TEST_F(DebugHost, KeyWithoutTheValueGivesEmptyText)
{
    ASSERT_TRUE(CreateOptionKey());
    EXPECT_EQ(ReadDebugHost(m_base.c_str()), "");
}

struct ValueCase {
    const char* name;
    DWORD type;
    std::string data;
    std::string expected;
};

class DebugHostValue : public DebugHost, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(DebugHostValue, ReadsTheBytesUpToTheFirstZero)
{
    const ValueCase& c = GetParam();
    SetValue(c.type, c.data);
    EXPECT_EQ(ReadDebugHost(m_base.c_str()), c.expected.c_str());
}

// REG_SZ data here carries its terminating zero only when this helper appends it.
std::string Terminated(const std::string& text) { return text + std::string(1, '\0'); }

INSTANTIATE_TEST_SUITE_P(Cases, DebugHostValue, ::testing::Values(
    ValueCase{"HostName", REG_SZ, Terminated("127.0.0.2"), "127.0.0.2"},
    ValueCase{"EmptyText", REG_SZ, Terminated(""), ""},
    ValueCase{"HangulText", REG_SZ, Terminated("퀼라리오.서버"), "퀼라리오.서버"},
    ValueCase{"TypeNotExamined", REG_BINARY, std::string("abc\0def", 7), "abc"},
    // Fills the whole buffer without a zero byte: read no further than the data.
    ValueCase{"FullBufferWithoutZero", REG_BINARY, std::string(2500, 'h'), std::string(2500, 'h')},
    ValueCase{"LargerThanTheBuffer", REG_SZ, Terminated(std::string(2600, 'h')), ""}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

}  // namespace
