// The highest accepted serial in the real registry: per product key, never lowered.
#include "host/win32/AcceptedSerial.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Each run works under a key named after the process id below HKEY_CURRENT_USER. The tree is
// deleted before and after every test, so no value carries over between tests or runs.
class AcceptedSerialTest : public testing::Test {
protected:
    AcceptedSerialTest() : m_base("Software\\QuillarioSerialTest_" + std::to_string(::GetCurrentProcessId())) {}
    void SetUp() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, m_base.c_str()); }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, m_base.c_str()); }

    // Builds a product key path below the test base; the accepted serial for that product is kept
    // under it.
    std::string Product(const char* name) const { return m_base + "\\" + name; }

    std::string m_base;
};

TEST_F(AcceptedSerialTest, RisesAndNeverFalls)
{
    const std::string product = Product("QuillarioPlus");
    // A product with no stored value reads as 0.
    EXPECT_EQ(0u, ReadAcceptedSerial(product.c_str()));
    EXPECT_TRUE(RecordAcceptedSerial(product.c_str(), 5));
    EXPECT_EQ(5u, ReadAcceptedSerial(product.c_str()));
    // Recording a lower serial still reports success, but the stored 5 stays in place.
    EXPECT_TRUE(RecordAcceptedSerial(product.c_str(), 3));
    EXPECT_EQ(5u, ReadAcceptedSerial(product.c_str()));
    // A serial wider than 32 bits is stored and read back whole.
    EXPECT_TRUE(RecordAcceptedSerial(product.c_str(), 0x100000000ULL));
    EXPECT_EQ(0x100000000ULL, ReadAcceptedSerial(product.c_str()));
}

TEST_F(AcceptedSerialTest, EachProductKeepsItsOwn)
{
    EXPECT_TRUE(RecordAcceptedSerial(Product("QuillarioPlus").c_str(), 9));
    // Product keys are separate, so a serial recorded for one product is not seen for another.
    EXPECT_EQ(0u, ReadAcceptedSerial(Product("EXCEL_ADDIN").c_str()));
}

TEST_F(AcceptedSerialTest, AValueOfAnotherTypeReadsAsNone)
{
    // The serial is read from the ANSWERSERIAL value under the product's OPTION subkey. A
    // REG_DWORD there is ignored and reads as 0.
    const std::string option = Product("QuillarioPlus") + "\\OPTION";
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, option.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                               &key, nullptr));
    const DWORD value = 7;
    ::RegSetValueExA(key, "ANSWERSERIAL", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    ::RegCloseKey(key);
    EXPECT_EQ(0u, ReadAcceptedSerial(Product("QuillarioPlus").c_str()));
}

}  // namespace
