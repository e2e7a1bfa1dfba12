// install_bench FOLDER: the install phase of a release of 300 files, each a
// COPY over an installed file (3 MiB in all), under Wine: the steps done at
// once as before the backups, and the worker's phase as shipped, with its
// backups and journal (both with their run log lines). Each way is run three times on a fresh program
// folder; the best run counts. Prints both times and their ratio.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/InstallPhase.h"
#include "engine/OutOfDate.h"
#include "engine/WorkerRun.h"
#include "engine/win32/SystemBackupFiles.h"
#include "engine/win32/SystemDecisionHost.h"
#include "engine/win32/SystemInstall.h"
#include "engine/win32/SystemWorkerMachine.h"
#include "framework/RunLog.h"
#include "framework/win32/RunLogFile.h"
#include "host/win32/PrivateFolder.h"

namespace {

const int kFiles = 300;
const int kFileBytes = 10 * 1024;
const int kRounds = 3;

class QuietWindow : public WorkerWindow {
public:
    void SetStatusText(const CString&) override {}
    void Invalidate() override {}
    void PumpMessages() override {}
    void FillProgress() override {}
    void PostFinished() override {}
};

bool WriteFile(const CString& path, char fill)
{
    const std::string bytes(kFileBytes, fill);
    HANDLE file = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool whole = ::WriteFile(file, bytes.data(), kFileBytes, &written, nullptr) && written == kFileBytes;
    ::CloseHandle(file);
    return whole;
}

// A program folder with the old release installed and the new one downloaded.
bool Prepare(const CString& appDir, UpdateEntryList& entries)
{
    RemoveFolderTree(appDir);
    ::CreateDirectoryA(appDir, nullptr);
    const CString update = JoinPath(appDir, "Update");
    ::CreateDirectoryA(update, nullptr);
    for (int i = 0; i < kFiles; ++i) {
        CString name;
        name.Format("file%03d.dat", i);
        auto entry = std::make_unique<UpdateEntry>();
        entry->fileName = name;
        entry->destPath = JoinPath(appDir, name);
        entry->sourcePath.Format("%s\\%s.tmp", update.GetString(), name.GetString());
        entry->actions.AddTail("COPY");
        if (!WriteFile(entry->destPath, 'o') || !WriteFile(entry->sourcePath, 'n')) return false;
        entries.AddTail(std::move(entry));
    }
    return true;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Today's phase: each step at once, nothing kept to undo, the same line in
// the run log per step.
double RunDirectly(const CString& appDir, UpdateJob& job, InstallSystem& install)
{
    InstallRun run;
    run.updateFolder = JoinPath(appDir, "Update");
    const auto start = std::chrono::steady_clock::now();
    for (auto& entry : job.state.m_listEntries) {
        EntryInstallState entryState;
        PerformInstallStep("COPY", *entry, entryState, run, job.state, install);
        LogEvent("step COPY %s: done, in place %d", entry->fileName.GetString(), entryState.inPlace ? 1 : 0);
    }
    return run.failed ? -1 : Seconds(start);
}

// The worker's phase with its backups and journal, as shipped.
double RunAllOrNothing(const CString& appDir, UpdateJob& job, InstallSystem& install, BackupFiles& backups)
{
    QuietWindow window;
    // The install phase reaches only the window, the install machine and the backups.
    SystemWorkerMachine machine(nullptr, nullptr);
    SystemDecisionHost host;
    WorkerServices services{machine, window, install, backups, host};
    WorkerRun worker{job, services, InstallRun{}};
    worker.run.updateFolder = JoinPath(appDir, "Update");
    const auto start = std::chrono::steady_clock::now();
    RunInstallPhase(worker);
    return worker.run.failed ? -1 : Seconds(start);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: install_bench FOLDER\n");
        return 2;
    }
    // The run log beside the program folder, which each run makes afresh.
    OpenRunLog(argv[1]);
    const CString appDir = JoinPath(argv[1], "app");
    SystemInstall install(true);
    SystemBackupFiles backups;
    double best[2] = {1e9, 1e9};
    for (int round = 0; round < kRounds; ++round) {
        for (int way = 0; way < 2; ++way) {
            UpdateJob job;
            job.state.m_strAppDir = appDir;
            if (!Prepare(appDir, job.state.m_listEntries)) {
                std::fprintf(stderr, "install_bench: cannot write the program folder %s\n", argv[1]);
                return 1;
            }
            const double seconds = way == 0 ? RunDirectly(appDir, job, install)
                                            : RunAllOrNothing(appDir, job, install, backups);
            if (seconds < 0) {
                std::fprintf(stderr, "install_bench: the install phase failed\n");
                return 1;
            }
            best[way] = std::min(best[way], seconds);
        }
    }
    std::printf("files %d, %d KiB each, best of %d\n", kFiles, kFileBytes / 1024, kRounds);
    std::printf("today (steps at once)        %8.3f s\n", best[0]);
    std::printf("all or nothing (backups)     %8.3f s\n", best[1]);
    std::printf("ratio                        %8.2f x\n", best[1] / best[0]);
    return 0;
}
