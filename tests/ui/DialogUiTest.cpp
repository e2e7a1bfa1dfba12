// Starts QuillarioUpdate.exe, finds its dialog by the Korean caption, checks
// the four controls, saves a screenshot and closes the dialog with cancel.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "DialogDriver.h"
#include "TestPaths.h"
#include "framework/win32/ScopedHandle.h"

namespace {

const char kCaption[] = "퀼라리오 프로그램 업데이트";

class DialogUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string program = BesideTest("QuillarioUpdate.exe");
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        ASSERT_TRUE(::CreateProcessA(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                     &startup, &started));
        m_process.Reset(started.hProcess);
        ScopedKernelHandle thread(started.hThread);
    }
    void TearDown() override
    {
        if (m_process && ::WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(m_process.Get(), 1);
        }
    }
    ScopedKernelHandle m_process;
};

struct ExpectedControl {
    int id;
    const char* windowClass;
    const char* text;
    LONG style;
};

}  // namespace

TEST_F(DialogUi, ShowsKoreanDialogAndClosesOnCancel)
{
    HWND dialog = WaitForDialog(kCaption, m_process.Get());
    ASSERT_NE(nullptr, dialog) << "no dialog captioned in Korean appeared";
    EXPECT_EQ(kCaption, WindowText(dialog));
    EXPECT_TRUE(::GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW);

    const ExpectedControl controls[] = {
        {IDOK, "Button", "업데이트 시작", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "Button", "취소", WS_TABSTOP},
        {1001, "Static", "업데이트를 확인하고 있습니다.", WS_GROUP},
        {1000, "msctls_progress32", "", PBS_SMOOTH},
    };
    for (const ExpectedControl& c : controls) {
        SCOPED_TRACE(c.id);
        HWND control = ::GetDlgItem(dialog, c.id);
        ASSERT_NE(nullptr, control);
        EXPECT_EQ(c.windowClass, ClassName(control));
        EXPECT_EQ(c.text, WindowText(control));
        LONG style = ::GetWindowLongA(control, GWL_STYLE);
        EXPECT_EQ(c.style, style & c.style);
        EXPECT_TRUE(style & WS_VISIBLE);
    }

    WaitUntilPainted(dialog);
    ::CreateDirectoryA((ProgramFolder() + "\\..\\screenshots").c_str(), nullptr);
    EXPECT_TRUE(SaveScreenshot(ProgramFolder() + "\\..\\screenshots\\dialog.png"));

    ::SendMessageA(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(m_process.Get(), kDialogWaitMs)) << "dialog did not close";
    DWORD exitCode = 1;
    ::GetExitCodeProcess(m_process.Get(), &exitCode);
    EXPECT_EQ(0u, exitCode);
}
