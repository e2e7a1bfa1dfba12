// QuillarioCheck.exe [--appdir DIR --platform X86|X64] HOST...: probes the
// hosts in order, runs the update check and prints what happened; with
// --appdir it also prints the decision a run would take in DIR, without
// downloading or writing anything. A build with answer keys also prints its
// verdict on the answer's signature and rules ("answer verdict=WORD signed=S
// serial=N"; the serial is not recorded); a build without keys prints as
// ever. Exit status 0 only when the check succeeded and the answer would be
// used.
// QuillarioCheck.exe --log DIR prints the last run's lines of the updater's
// run log in DIR (exit status 1 when there is none).
#include "dialog/StartupRules.h"
#include "engine/win32/MachineAnswerCheck.h"
#include "engine/win32/PendingDryRun.h"
#include "host/win32/ProcessCodePage.h"
#include "framework/win32/WinApp.h"
#include "net/win32/UpdateCheck.h"
#include "net/win32/UpdateSession.h"
#include "tools/QuillarioCheck/CheckOptions.h"
#include "tools/QuillarioCheck/CheckReport.h"
#include "tools/QuillarioCheck/RunLogPrint.h"

#include <cstdio>

int main(int argc, char** argv)
{
    CheckOptions options;
    CString error;
    if (!ParseCheckOptions(argc, argv, options, error)) {
        std::fprintf(stderr,
                     "QuillarioCheck: %s\nusage: QuillarioCheck [--appdir DIR --platform X86|X64] HOST...\n"
                     "       QuillarioCheck --log DIR\n",
                     error.GetString());
        return 1;
    }
    if (!options.logDir.IsEmpty()) return PrintLastRun(options.logDir) ? 0 : 1;
    if (!AfxSocketInit()) {
        std::fprintf(stderr, "QuillarioCheck: Windows Sockets could not be started\n");
        return 1;
    }
    CreateUpdateSession(options.hosts);

    int answered = 0;
    CString answer;
    CString message;
    const int result = CheckForUpdates(answered, answer, message);
    std::fputs(FormatCheckReport(GetChosenHost(), result, answered, message).c_str(), stdout);
    bool used = result == 1;
    if (used) {
        // The main product's record of accepted serials, as its updater keeps it.
        const AnswerAcceptance acceptance = CheckAnswerOnThisMachine(
            answer, DebugHostKeyFor("", IsProcessLeadByte), options.appDir,
            options.platform.IsEmpty() ? CString("X86") : options.platform);
        if (!BuiltInAnswerKeyEntries().empty()) {
            std::printf("answer verdict=%s signed=%d serial=%llu\n", AnswerVerdictWord(acceptance.verdict),
                        acceptance.isSigned ? 1 : 0, static_cast<unsigned long long>(acceptance.serial));
        }
        used = acceptance.verdict == AnswerVerdict::Accepted;
        if (used && !options.appDir.IsEmpty()) {
            PendingDecision decision = DryRunPendingUpdates(acceptance.body, options.appDir, options.platform);
            std::printf("%s\n", DescribePendingDecision(decision).GetString());
        }
    }
    DestroySession();
    return used ? 0 : 1;
}
