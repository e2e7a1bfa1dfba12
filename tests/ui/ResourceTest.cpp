// Reads the resources straight out of QuillarioUpdate.exe and checks them
// against the dialog, icon, string and version the program must carry.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestPaths.h"

namespace {

// Every resource lookup in the fixture asks for this language, so a resource compiled only under
// another language reads as missing.
const WORD kKorean = MAKELANGID(LANG_KOREAN, SUBLANG_DEFAULT);

std::wstring Wide(const char* cp949)
{
    // Because the length is -1, n counts the terminating NUL; for "ab", n is 3 and the resize
    // leaves a string of length 2. Code page 949 is used to read the narrow literals.
    int n = ::MultiByteToWideChar(949, 0, cp949, -1, nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(949, 0, cp949, -1, &out[0], n);
    out.resize(static_cast<size_t>(n) - 1);
    return out;
}

class ProgramResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loaded only as a data file and image resource, so none of its code runs; the handle is
        // freed in TearDown.
        m_module = ::LoadLibraryExA(BesideTest("QuillarioUpdate.exe").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(nullptr, m_module);
    }
    void TearDown() override
    {
        if (m_module) ::FreeLibrary(m_module);
    }

    std::vector<std::uint8_t> Resource(LPCSTR type, LPCSTR name) const
    {
        HRSRC found = ::FindResourceExA(m_module, type, name, kKorean);
        // An empty vector stands for a missing resource.
        if (!found) return {};
        HGLOBAL loaded = ::LoadResource(m_module, found);
        auto* bytes = static_cast<const std::uint8_t*>(::LockResource(loaded));
        // The bytes are copied, so the result stays valid after the module is freed.
        return std::vector<std::uint8_t>(bytes, bytes + ::SizeofResource(m_module, found));
    }

    HMODULE m_module = nullptr;
};

// Walks a DLGTEMPLATEEX in memory.
class TemplateReader {
public:
    // Only a reference is kept, so the vector must outlive the reader.
    explicit TemplateReader(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
    WORD Word() { return Take<WORD>(); }
    DWORD Dword() { return Take<DWORD>(); }
    short Short() { return Take<short>(); }
    // A string, or an ordinal as "#n".
    std::wstring SzOrOrd()
    {
        WORD first = Word();
        // The word 0xFFFF marks an ordinal: the next word is its number, so FFFF 0080 reads as
        // "#128". Otherwise UTF-16 units are read up to a zero unit.
        if (first == 0xFFFF) return L"#" + std::to_wstring(Word());
        std::wstring text;
        for (WORD c = first; c != 0; c = Word()) text += static_cast<wchar_t>(c);
        return text;
    }
    void Skip(size_t count) { m_at += count; }
    // Rounds the offset up to a multiple of four, for example 18 to 20; each control item of the
    // template starts on such a boundary.
    void AlignDword() { m_at = (m_at + 3) & ~static_cast<size_t>(3); }
    // Reads past the end give zero but still advance the offset, so this reports whether the walk
    // overran the resource.
    bool Ok() const { return m_at <= m_bytes.size(); }

private:
    template <typename T>
    T Take()
    {
        T value{};
        // An out-of-range read leaves the zero-initialised value in place of reading memory.
        if (m_at + sizeof(T) <= m_bytes.size()) memcpy(&value, m_bytes.data() + m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }
    const std::vector<std::uint8_t>& m_bytes;
    size_t m_at = 0;
};

struct ControlTemplate {
    DWORD id;
    const wchar_t* windowClass;
    const char* text;
    short x, y, cx, cy;
    DWORD style;
};

}  // namespace

TEST_F(ProgramResources, DialogTemplateMatchesTheLayout)
{
    std::vector<std::uint8_t> bytes = Resource(RT_DIALOG, MAKEINTRESOURCEA(102));
    ASSERT_FALSE(bytes.empty()) << "no Korean dialog 102";
    TemplateReader t(bytes);
    // An extended template begins with version 1 and signature 0xFFFF, which sets it apart from a
    // plain DLGTEMPLATE.
    EXPECT_EQ(1, t.Word());
    EXPECT_EQ(0xFFFF, t.Word());
    t.Dword();  // help id
    EXPECT_EQ(static_cast<DWORD>(WS_EX_APPWINDOW), t.Dword());
    const DWORD style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS;
    EXPECT_EQ(style, t.Dword());
    // The item count; the loop below reads exactly four items.
    WORD count = t.Word();
    ASSERT_EQ(4, count);
    // Position and size of the dialog in dialog units.
    EXPECT_EQ(0, t.Short());
    EXPECT_EQ(0, t.Short());
    EXPECT_EQ(195, t.Short());
    EXPECT_EQ(70, t.Short());
    EXPECT_EQ(L"", t.SzOrOrd());  // menu
    EXPECT_EQ(L"", t.SzOrOrd());  // class
    EXPECT_EQ(Wide("퀼라리오 프로그램 업데이트"), t.SzOrOrd());
    // The point size is present only because the style includes DS_SETFONT.
    EXPECT_EQ(9, t.Word());
    t.Word();  // weight
    // The italic flag and the character set are one byte each, packed into one word.
    t.Word();  // italic, charset
    EXPECT_EQ(L"MS Shell Dlg", t.SzOrOrd());

    const DWORD child = WS_CHILD | WS_VISIBLE;
    // Ordinals 128 and 130 are the predefined Button and Static classes; the progress bar is named
    // by its class string.
    const ControlTemplate expected[] = {
        {IDOK, L"#128", "업데이트 시작", 86, 48, 58, 15, child | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {IDCANCEL, L"#128", "취소", 151, 48, 37, 15, child | WS_TABSTOP | BS_PUSHBUTTON},
        {1001, L"#130", "업데이트를 확인하고 있습니다.", 7, 8, 181, 10, child | WS_GROUP | SS_LEFT},
        {1000, L"msctls_progress32", "", 7, 26, 181, 12, child | WS_BORDER | PBS_SMOOTH},
    };
    for (const ControlTemplate& c : expected) {
        // Each control item is DWORD-aligned, so alignment comes first.
        t.AlignDword();
        t.Dword();  // help id
        t.Dword();  // extended style
        DWORD controlStyle = t.Dword();
        short x = t.Short(), y = t.Short(), cx = t.Short(), cy = t.Short();
        DWORD id = t.Dword();
        std::wstring windowClass = t.SzOrOrd();
        std::wstring text = t.SzOrOrd();
        // Creation-data bytes are skipped so that the next item lines up.
        WORD extra = t.Word();
        t.Skip(extra);
        SCOPED_TRACE(id);
        EXPECT_EQ(c.id, id);
        // Class names are compared without case; on mismatch, the class found is printed narrowed
        // to bytes.
        EXPECT_EQ(0, _wcsicmp(c.windowClass, windowClass.c_str())) << std::string(windowClass.begin(), windowClass.end());
        EXPECT_EQ(Wide(c.text), text);
        EXPECT_EQ(c.x, x);
        EXPECT_EQ(c.y, y);
        EXPECT_EQ(c.cx, cx);
        EXPECT_EQ(c.cy, cy);
        EXPECT_EQ(c.style, controlStyle);
    }
    // Confirms that no read went past the end of the template.
    EXPECT_TRUE(t.Ok());
}

TEST_F(ProgramResources, IconGroupAndSocketMessageArePresent)
{
    EXPECT_FALSE(Resource(RT_GROUP_ICON, MAKEINTRESOURCEA(128)).empty());
    char text[256] = {};
    // LoadStringA returns the number of characters copied, and 0 means the string is missing.
    ASSERT_GT(::LoadStringA(m_module, 103, text, sizeof text), 0);
    EXPECT_STREQ("Windows 소켓을 초기화하지 못했습니다.", text);
}

TEST(ProgramVersion, VersionResourceIsKoreanWithBothVersions)
{
    std::string path = BesideTest("QuillarioUpdate.exe");
    DWORD ignored = 0;
    DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &ignored);
    // A size of 0 means the file has no version resource.
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(::GetFileVersionInfoA(path.c_str(), 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG(low, high): the MS word 1.4 and the LS word 2.1 together make file version 1.4.2.1.
    EXPECT_EQ(static_cast<DWORD>(MAKELONG(4, 1)), fixed->dwFileVersionMS);
    EXPECT_EQ(static_cast<DWORD>(MAKELONG(1, 2)), fixed->dwFileVersionLS);
    EXPECT_EQ(static_cast<DWORD>(MAKELONG(4, 1)), fixed->dwProductVersionMS);
    // The product version is 1.4.0.0.
    EXPECT_EQ(0u, fixed->dwProductVersionLS);
    EXPECT_EQ(static_cast<DWORD>(VFT_APP), fixed->dwFileType);

    WORD* translation = nullptr;
    ASSERT_TRUE(::VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                                 &length));
    // The translation pair is Korean (0x0412) with code page 1200 (0x04B0), the same pair that
    // names the string block "041204b0" below.
    EXPECT_EQ(0x0412, translation[0]);
    EXPECT_EQ(0x04B0, translation[1]);

    const struct { const char* name; const char* value; } strings[] = {
        {"FileVersion", "1.4.2.1"},
        {"ProductVersion", "1.4"},
        {"FileDescription", "퀼라리오 업데이트 프로그램"},
        {"ProductName", "퀼라리오 업데이트 프로그램"},
        {"InternalName", "QuillarioUpdate.exe"},
        {"OriginalFilename", "QuillarioUpdate.exe"},
    };
    for (const auto& s : strings) {
        char* value = nullptr;
        // The string block path is the language and code page in hex, followed by the value name.
        std::string query = std::string("\\StringFileInfo\\041204b0\\") + s.name;
        ASSERT_TRUE(::VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
            << s.name;
        EXPECT_STREQ(s.value, value) << s.name;
    }
}
