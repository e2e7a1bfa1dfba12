// The modal dialog as the program leans on it: results that are the dialog
// procedure's return value, dialog keys while a handler pumps messages,
// default processing across nested dispatches, and exceptions that must not
// unwind through the dialog manager; where each dialog opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>

#include "framework/win32/Controls.h"
#include "framework/win32/Dialog.h"
#include "framework/win32/WinApp.h"
#include "res/resource.h"

namespace {

CWinAppEx g_app;

const UINT kRun = WM_APP + 1;
const UINT kOuter = WM_APP + 2;
const UINT kInner = WM_APP + 3;
const UINT kThrow = WM_APP + 4;
const LRESULT kDragIcon = 0x1234;

// The program's own dialog template with a scripted body: once shown, it runs
// `scenario` from a posted message.
class ProbeDialog : public CDialog {
public:
    explicit ProbeDialog(CWnd* owner = nullptr) : CDialog(IDD_QUILLARIOUPDATE_DIALOG, owner) {}

    std::function<void(ProbeDialog&)> scenario;
    // Where the dialog places itself while initialising, if anywhere.
    std::optional<POINT> placeItselfAt;
    int cancels = 0;
    LRESULT innerResult = -1;

    using CDialog::SendMessage;
    HWND Window() const { return m_hWnd; }

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (placeItselfAt) {
            ::SetWindowPos(m_hWnd, nullptr, placeItselfAt->x, placeItselfAt->y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        PostMessage(kRun);
        return TRUE;
    }
    void OnCancel() override
    {
        ++cancels;
        CDialog::OnCancel();
    }
    const MessageMap& GetMessageMap() const override
    {
        static const MessageEntry entries[] = {
            QU_ON_MESSAGE(kRun, ProbeDialog, OnRun),
            QU_ON_MESSAGE(WM_QUERYDRAGICON, ProbeDialog, OnQueryDragIcon),
            QU_ON_MESSAGE(kOuter, ProbeDialog, OnOuter),
            QU_ON_MESSAGE(kInner, ProbeDialog, OnInner),
            QU_ON_MESSAGE(kThrow, ProbeDialog, OnThrow),
        };
        static const MessageMap map{entries, sizeof entries / sizeof entries[0]};
        return map;
    }

    LRESULT OnRun(WPARAM, LPARAM)
    {
        scenario(*this);
        return 0;
    }
    LRESULT OnQueryDragIcon(WPARAM, LPARAM) { return kDragIcon; }
    LRESULT OnOuter(WPARAM, LPARAM)
    {
        Default();
        innerResult = SendMessage(kInner);
        return 55;
    }
    LRESULT OnInner(WPARAM, LPARAM) { return 7; }
    LRESULT OnThrow(WPARAM, LPARAM) { throw std::runtime_error("handler failed"); }
};

}  // namespace

TEST(DialogFramework, ReturnValueMessagesGiveTheHandlersResult)
{
    ProbeDialog dialog;
    LRESULT dragIcon = 0;
    dialog.scenario = [&](ProbeDialog& d) {
        dragIcon = d.SendMessage(WM_QUERYDRAGICON);
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(kDragIcon, dragIcon);
}

TEST(DialogFramework, EscapeReachesTheDialogWhileAHandlerPumpsMessages)
{
    ProbeDialog dialog;
    dialog.scenario = [](ProbeDialog& d) {
        AfxGetApp()->m_pMainWnd = &d;
        HWND button = ::GetDlgItem(d.Window(), IDCANCEL);
        ::SetFocus(button);
        ::PostMessageA(button, WM_KEYDOWN, VK_ESCAPE, 0);
        MSG waiting;
        while (::PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE) && d.cancels == 0) {
            AfxGetApp()->PumpMessage();
        }
        AfxGetApp()->m_pMainWnd = nullptr;
        // Missed by the pump: end anyway, so the test fails instead of waiting.
        if (d.cancels == 0) d.EndDialog(IDOK);
    };
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(1, dialog.cancels);
}

TEST(DialogFramework, NestedDispatchKeepsTheOuterRequestForDefaultProcessing)
{
    ProbeDialog dialog;
    LRESULT outer = -1;
    dialog.scenario = [&](ProbeDialog& d) {
        outer = d.SendMessage(kOuter);
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(7, dialog.innerResult);
    // Default processing of a private message answers 0, not the handler's 55.
    EXPECT_EQ(0, outer);
}

TEST(DialogFramework, AnExceptionInAHandlerEndsTheDialogInsteadOfUnwindingThroughIt)
{
    ProbeDialog dialog;
    dialog.scenario = [](ProbeDialog& d) { d.SendMessage(kThrow); };
    EXPECT_EQ(-1, dialog.DoModal());
}

namespace {

// Shows the dialog, then ends it; its window rectangle as it was shown.
RECT ShownRect(ProbeDialog& dialog)
{
    RECT shown{};
    dialog.scenario = [&](ProbeDialog& d) {
        ::GetWindowRect(d.Window(), &shown);
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(IDOK, dialog.DoModal());
    return shown;
}

// Within two pixels of centred on reference (dialog units round).
void ExpectCentredOn(const RECT& reference, const RECT& window)
{
    EXPECT_LE(std::abs((window.left + window.right) - (reference.left + reference.right)), 4);
    EXPECT_LE(std::abs((window.top + window.bottom) - (reference.top + reference.bottom)), 4);
}

RECT WorkArea()
{
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

}  // namespace

TEST(DialogFramework, ADialogWithoutOwnerOpensCentredOnTheWorkArea)
{
    ProbeDialog dialog;
    ExpectCentredOn(WorkArea(), ShownRect(dialog));
}

TEST(DialogFramework, ADialogOpensCentredOnItsOwner)
{
    HWND ownerWindow = ::CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 40, 30, 640, 480, nullptr,
                                         nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, ownerWindow);
    CWnd owner;
    owner.Attach(ownerWindow);
    ProbeDialog dialog(&owner);
    const RECT shown = ShownRect(dialog);
    RECT ownerRect{};
    ::GetWindowRect(ownerWindow, &ownerRect);
    ::DestroyWindow(ownerWindow);
    ExpectCentredOn(ownerRect, shown);
}

TEST(DialogFramework, ADialogThatPlacedItselfStaysThere)
{
    ProbeDialog dialog;
    dialog.placeItselfAt = POINT{37, 23};
    const RECT shown = ShownRect(dialog);
    EXPECT_EQ(37, shown.left);
    EXPECT_EQ(23, shown.top);
}
