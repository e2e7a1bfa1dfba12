// QuillarioCheck.exe [--appdir DIR --platform X86|X64] HOST...: probes the
// hosts in order, runs the update check and prints what happened; with
// --appdir it also prints the decision a run would take in DIR, without
// downloading or writing anything. Exit status 0 only when the check succeeded.
// QuillarioCheck.exe --log DIR prints the last run's lines of the updater's
// run log in DIR (exit status 1 when there is none).
#include "engine/win32/PendingDryRun.h"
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
    if (result == 1 && !options.appDir.IsEmpty()) {
        PendingDecision decision = DryRunPendingUpdates(answer, options.appDir, options.platform);
        std::printf("%s\n", DescribePendingDecision(decision).GetString());
    }
    DestroySession();
    return result == 1 ? 0 : 1;
}
