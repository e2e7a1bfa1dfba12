// Starts QuillarioUpdate.exe against the scripted update server with a
// 64-bit Excel registered, finds its dialog by the Korean caption once a
// download has begun (the server keeps it stalled), checks that it opened
// centred on the screen's work area and its four controls, saves a
// screenshot and cancels: the program must end by itself with 0.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DialogDriver.h"
#include "TestPaths.h"
#include "framework/win32/ScopedHandle.h"
#include "tests/net/wire/ScriptedServer.h"

namespace {

const char kCaption[] = "퀼라리오 프로그램 업데이트";
const char kHost[] = "127.0.0.2";
const char kAppPathsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\excel.exe";
const char kOptionKey[] = "Software\\QUILLARIO\\QuillarioPlus\\OPTION";
const char kAnswer[] =
    "<?xml version=\"1.0\"?><QUILL><HEAD><RESULT>SUCCESS</RESULT><CODE>0</CODE><MSG>ok</MSG>"
    "<DATE>ui-test</DATE></HEAD><DATA><X64><QUILLARIOPLUS VERSION=\"9.9.9.9\" EXENAME=\"ui_absent.exe\">"
    "<FILE><URL>/stalled.bin</URL><FILENAME>ui_absent.exe</FILENAME><ACTION>COPY</ACTION></FILE>"
    "</QUILLARIOPLUS></X64></DATA></QUILL>";
const char kDownloading[] = "다운로드 중입니다. [ui_absent.exe]";

void SetString(HKEY root, const char* key, const char* name, const std::string& value)
{
    HKEY opened = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              ::RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr));
    ScopedRegistryKey scoped(opened);
    ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                              static_cast<DWORD>(value.size() + 1)));
}

std::vector<RecordedRequest> SplitRequests(const std::vector<std::string>& raw)
{
    std::vector<RecordedRequest> split;
    for (const std::string& request : raw) split.push_back(SplitRequest(request));
    return split;
}

// Polls until the status line shows text, the process ends, or the wait runs out.
bool WaitForStatus(HWND dialog, const std::string& text, HANDLE process)
{
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < kDialogWaitMs) {
        if (WindowText(::GetDlgItem(dialog, 1001)) == text) return true;
        if (::WaitForSingleObject(process, 50) == WAIT_OBJECT_0) return false;
    }
    return false;
}

class DialogUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server.Reset();
        m_server.Host(kHost, HostScript()
                                 .Route("/kivcheck.htm", Reply::Ok("<html>ok</html>", "text/html"))
                                 .Route("/kiv/checkupdate.php", Reply::Ok(kAnswer))
                                 .Route("/stalled.bin", Reply::Silent()));
        SetString(HKEY_LOCAL_MACHINE, kAppPathsKey, nullptr, BesideTest("EXCEL.EXE"));
        SetString(HKEY_CURRENT_USER, kOptionKey, "DEBUGHOST", kHost);

        std::string commandLine = "\"" + BesideTest("QuillarioUpdate.exe") + "\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        ASSERT_TRUE(::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                     &startup, &started));
        m_process.Reset(started.hProcess);
        ScopedKernelHandle thread(started.hThread);
    }
    void TearDown() override
    {
        if (m_process && ::WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(m_process.Get(), 1);
        }
        m_server.Release(kHost);
        ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kAppPathsKey);
        HKEY option = nullptr;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, kOptionKey, 0, KEY_SET_VALUE, &option) == ERROR_SUCCESS) {
            ScopedRegistryKey scoped(option);
            ::RegDeleteValueA(option, "DEBUGHOST");
        }
    }

    ScriptedServer m_server;
    ScopedKernelHandle m_process;
};

struct ExpectedControl {
    int id;
    const char* windowClass;
    const char* text;
    LONG style;
    bool visible;
};

}  // namespace

TEST_F(DialogUi, ShowsKoreanDialogDuringADownloadAndClosesOnCancel)
{
    HWND dialog = WaitForDialog(kCaption, m_process.Get());
    ASSERT_NE(nullptr, dialog) << "no dialog captioned in Korean appeared";
    EXPECT_EQ(kCaption, WindowText(dialog));
    EXPECT_TRUE(::GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    // Centred within a pixel or two: the dialog has no owner.
    RECT window{};
    RECT work{};
    ASSERT_TRUE(::GetWindowRect(dialog, &window));
    ASSERT_TRUE(::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_LE(std::abs((window.left + window.right) - (work.left + work.right)), 4);
    EXPECT_LE(std::abs((window.top + window.bottom) - (work.top + work.bottom)), 4);
    ASSERT_TRUE(WaitForStatus(dialog, kDownloading, m_process.Get())) << "the download did not begin";

    const ExpectedControl controls[] = {
        // Hidden before the dialog is shown; the update starts by itself.
        {IDOK, "Button", "업데이트 시작", BS_DEFPUSHBUTTON | WS_TABSTOP, false},
        {IDCANCEL, "Button", "취소", WS_TABSTOP, true},
        {1001, "Static", kDownloading, WS_GROUP, true},
        {1000, "msctls_progress32", "", PBS_SMOOTH, true},
    };
    for (const ExpectedControl& c : controls) {
        SCOPED_TRACE(c.id);
        HWND control = ::GetDlgItem(dialog, c.id);
        ASSERT_NE(nullptr, control);
        EXPECT_EQ(c.windowClass, ClassName(control));
        EXPECT_EQ(c.text, WindowText(control));
        LONG style = ::GetWindowLongA(control, GWL_STYLE);
        EXPECT_EQ(c.style, style & c.style);
        EXPECT_EQ(c.visible, (style & WS_VISIBLE) != 0);
    }
    // One entry: a hundred for its download and ten for the end.
    HWND progress = ::GetDlgItem(dialog, 1000);
    EXPECT_EQ(0, ::SendMessageA(progress, PBM_GETRANGE, TRUE, 0));
    EXPECT_EQ(110, ::SendMessageA(progress, PBM_GETRANGE, FALSE, 0));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDCANCEL)));

    // Another timer message or the default-button command starts no second worker.
    ::PostMessageA(dialog, WM_TIMER, 777, 0);
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    WaitUntilPainted(dialog);

    ::CreateDirectoryA((ProgramFolder() + "\\..\\screenshots").c_str(), nullptr);
    EXPECT_TRUE(SaveScreenshot(ProgramFolder() + "\\..\\screenshots\\dialog.png"));

    ::SendMessageA(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(m_process.Get(), kDialogWaitMs)) << "dialog did not close";
    DWORD exitCode = 1;
    ::GetExitCodeProcess(m_process.Get(), &exitCode);
    EXPECT_EQ(0u, exitCode);

    // Counted once the program has ended: the stalled download kept the
    // dialog waiting for its worker long enough for any second one to ask.
    int downloads = 0;
    for (const RecordedRequest& request : SplitRequests(m_server.Requests(kHost))) {
        if (request.requestLine.rfind("GET /stalled.bin ", 0) == 0) ++downloads;
    }
    EXPECT_EQ(1, downloads);
}
