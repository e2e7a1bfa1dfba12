// worker_bench HOST OBJECT SIZE APPDIR [--no-pump]: the update worker fetches
// OBJECT (SIZE bytes) from HOST into APPDIR\Update as an entry without steps,
// while a real window on another thread moves a real progress bar as the
// dialog does (with --no-pump without letting its messages run after each
// progress report). Prints one line of figures for run-worker-bench.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/common/ProcessCpu.h"
#include "engine/UpdateJob.h"
#include "engine/UpdateMessages.h"
#include "engine/win32/UpdateWorker.h"
#include "framework/win32/WinApp.h"
#include "net/win32/UpdateSession.h"
#include "tests/engine/wire/DialogStandIn.h"

namespace {

using Clock = std::chrono::steady_clock;

// One out-of-date component (VERSION without EXENAME) with the one entry.
std::string BenchAnswer(const char* object, const char* size)
{
    return std::string("<R><HEAD><DATE>bench</DATE></HEAD><DATA><X86><BENCH VERSION=\"1\"><F><URL>") + object +
           "</URL><FILENAME>bench.bin</FILENAME><SIZE>" + size + "</SIZE></F></BENCH></X86></DATA></R>";
}

}  // namespace

int main(int argc, char** argv)
{
    const bool pump = argc == 5;
    if (argc != 5 && !(argc == 6 && std::string(argv[5]) == "--no-pump")) {
        std::fprintf(stderr, "usage: worker_bench HOST OBJECT SIZE APPDIR [--no-pump]\n");
        return 2;
    }
    CWinAppEx app;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    if (!::InitCommonControlsEx(&controls) || !AfxSocketInit()) return 2;
    if (ConnectSession(CreateUpdateSession({argv[1]})) != 1) {
        std::fprintf(stderr, "worker_bench: %s did not answer\n", argv[1]);
        return 1;
    }

    UpdateRunState dialogState;
    dialogState.m_strAppDir = argv[4];
    dialogState.m_strPlatform = "X86";
    dialogState.m_nStepCount = 1;
    std::shared_ptr<UpdateJob> job = PrepareUpdateJob(dialogState, BenchAnswer(argv[2], argv[3]).c_str());

    StandInOptions options;
    options.recordEachProgress = false;
    options.pumpAfterProgress = pump;
    DialogStandIn dialog(1, options);
    std::atomic<long long> downloadEndNs{0};
    dialog.OnMessage([&downloadEndNs](const RecordedMessage& m) {
        if (m.message == UM_STEP_DONE) downloadEndNs = Clock::now().time_since_epoch().count();
    });

    const double cpuBefore = ProcessCpuSeconds();
    const Clock::time_point start = Clock::now();
    if (!StartUpdateWorker(job, dialog.Window(), dialog.Status(), dialog.Progress(), ShareUpdateSession()) ||
        !dialog.WaitFinished(600000)) {
        std::fprintf(stderr, "worker_bench: the worker did not finish\n");
        return 1;
    }
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const double download =
        std::chrono::duration<double>(Clock::duration(downloadEndNs.load()) - start.time_since_epoch()).count();

    PROCESS_MEMORY_COUNTERS memory{};
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);
    std::printf("failed=%d seconds=%.3f total_seconds=%.3f cpu=%.3f progress_messages=%ld bar=%d/%d "
                "peak_working_set=%llu peak_pagefile=%llu\n",
                job->state.m_bFailed ? 1 : 0, download, total, cpu, dialog.ProgressCount(), dialog.Position(),
                dialog.Upper(), static_cast<unsigned long long>(memory.PeakWorkingSetSize),
                static_cast<unsigned long long>(memory.PeakPagefileUsage));
    dialog.Close();
    DestroySession();
    return job->state.m_bFailed ? 1 : 0;
}
