// The dialog's start-up checks: run by OnInitDialog before the dialog is
// shown. Either the dialog ends at once after one message, or it stays open
// with the start timer armed.
#include "dialog/win32/QuillarioUpdateDlg.h"

#include "dialog/DialogTexts.h"
#include "dialog/StartupRules.h"
#include "engine/Manifest.h"
#include "engine/OutOfDate.h"
#include "engine/win32/SystemBackupFiles.h"
#include "engine/win32/MachineAnswerCheck.h"
#include "framework/RunLog.h"
#include "framework/win32/RunLogFile.h"
#include "host/MultibyteUpper.h"
#include "host/win32/HostProbes.h"
#include "host/win32/ProcessCodePage.h"
#include "net/UpdateHosts.h"
#include "net/win32/UpdateCheck.h"
#include "net/win32/UpdateSession.h"

namespace {

const UINT kStartTimerMs = 1000;
const DWORD kExcelRetestMs = 600;

// The program's own bitness word, asked of the system for an .exe path.
CString OwnPlatform(const CString& appPath, const CString& excelPlatform)
{
    if (!ShouldQueryBinaryType(appPath)) return excelPlatform;
    DWORD type = 0;
    ::GetBinaryTypeA(appPath, &type);
    return type == SCS_64BIT_BINARY ? "X64" : "X86";
}

// Opens the run log in the program folder with the run's first line.
void StartRunLog(const UpdateRunState& state)
{
    OpenRunLog(state.m_strAppDir);
    LogEvent("%s QuillarioUpdate %s, %d-bit, product \"%s\", program \"%s\", relaunched %d", kRunStartMessage,
             GetFileVersionText(state.m_strAppPath).GetString(), static_cast<int>(sizeof(void*) * 8),
             state.m_strProduct.GetString(), state.m_strProgram.GetString(), state.m_bRelaunched ? 1 : 0);
}

}  // namespace

BOOL CQuillarioUpdateDlg::EndAtStart(const char* text, const char* title, UINT style)
{
    LogEvent("end at start: \"%s\"", text);
    MessageBox(text, title, style);
    EndDialog(IDCANCEL);
    return FALSE;
}

BOOL CQuillarioUpdateDlg::OnInitDialog()
{
    using namespace dialog_texts;
    CDialog::OnInitDialog();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    m_strAppDir = GetProgramFolder();
    m_strAppPath = GetProgramPath();
    m_strProduct = UpperCaseMultibyte(m_strProduct, IsProcessLeadByte);
    StartRunLog(*this);
    // A batch left in the program folder itself; the update folder's own is not ours to remove here.
    ::DeleteFileA(JoinPath(m_strAppDir, "update.bat"));
    // An install ended by a kill or a power loss is put back before anything
    // is compared with the installed files.
    SettleInstallJournalsIn(m_strAppDir);

    const char* productKey = DebugHostKeyFor(m_strProduct, IsProcessLeadByte);
    const CString debugHost = ReadDebugHost(productKey);
    CreateUpdateSession(UpdateHostsFor(debugHost, BuiltInUpdateHosts()));

    const int excelBitness = GetExcelBitness();
    if (excelBitness == -1) MessageBox(kNoExcel, kTitleError, MB_ICONERROR | MB_OK);
    m_strPlatform = PlatformForExcelBitness(excelBitness);
    LogEvent("excel: bitness %d (1 64-bit, 0 32-bit, -1 none), platform %s", excelBitness, m_strPlatform.GetString());
    if (const char* mismatch = BitnessMismatchText(OwnPlatform(m_strAppPath, m_strPlatform), m_strPlatform)) {
        return EndAtStart(mismatch, kTitleError, MB_ICONERROR | MB_OK);
    }

    int answered = 0;
    CString message;
    if (CheckForUpdates(answered, m_strAnswerText, message) != 1 || answered != 1) {
        return EndAtStart(kNoConnection, kTitleConnection, MB_ICONWARNING | MB_OK);
    }
    // An answer this build cannot trust is no answer: nothing of it is used.
    const AnswerAcceptance acceptance = CheckAnswerOnThisMachine(m_strAnswerText, productKey, m_strAppDir, m_strPlatform);
    LogEvent("answer verdict %s, signed %d, serial %llu", AnswerVerdictWord(acceptance.verdict),
             acceptance.isSigned ? 1 : 0, static_cast<unsigned long long>(acceptance.serial));
    if (acceptance.verdict != AnswerVerdict::Accepted) {
        return EndAtStart(kNoConnection, kTitleConnection, MB_ICONWARNING | MB_OK);
    }
    RecordAcceptedAnswer(acceptance, productKey);
    m_strAnswerText = acceptance.body;
    m_xmlAnswer.Parse(m_strAnswerText);

    if (!FindPendingUpdates()) {
        return m_bRelaunched ? EndAtStart(kCompleted, kTitleDone, MB_ICONINFORMATION | MB_OK)
                             : EndAtStart(kNothingToUpdate, kTitleNothing, MB_ICONINFORMATION | MB_OK);
    }
    if (m_bSelfUpdate) m_strEntryFilter = kSelfComponentMark;

    while (IsExcelProduct(m_strProduct, IsProcessLeadByte) && IsExcelRunning()) {
        if (MessageBox(kExcelRunning, kTitleExcel, MB_ICONWARNING | MB_OKCANCEL) != IDOK) {
            LogEvent("end at start: Excel is running, the user cancelled");
            EndDialog(IDCANCEL);
            return FALSE;
        }
        ::Sleep(kExcelRetestMs);
    }

    m_btnStart.ShowWindow(SW_HIDE);
    m_btnCancel.EnableWindow(TRUE);
    m_nStartTimer = SetTimer(kStartTimerId, kStartTimerMs);
    return TRUE;
}
