// startup_bench RUNS PROGRAM [PROGRAM]: starts each PROGRAM RUNS times, in
// turns, and prints for each the milliseconds from process creation until
// its dialog is visible, as "median=M min=N" (the dialog is found by the
// updater's caption and the process id); each run's process is ended once
// measured. With two programs a last line "paired=D" gives the median of
// the second's time minus the first's in the same turn: taken in turns, a
// machine that slows down or speeds up meanwhile weighs on both alike. The
// order within a turn changes every turn, so neither always starts right
// after the other ended, and a first turn, not counted, warms the caches.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/win32/ScopedHandle.h"

namespace {

const char kCaption[] = "퀼라리오 프로그램 업데이트";
const DWORD kGiveUpMs = 30000;

struct Search {
    DWORD processId;
    bool found;
};

BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    char caption[128] = {};
    ::GetWindowTextA(window, caption, sizeof caption);
    if (owner == search->processId && ::IsWindowVisible(window) && std::string(caption) == kCaption) {
        search->found = true;
        return FALSE;
    }
    return TRUE;
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency)
{
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Milliseconds until the dialog showed, or a negative value when it did not.
double MeasureOnce(std::string commandLine)
{
    LARGE_INTEGER frequency, start, now;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started)) {
        return -1;
    }
    ScopedKernelHandle process(started.hProcess);
    ScopedKernelHandle thread(started.hThread);
    Search search{started.dwProcessId, false};
    double elapsed = -1;
    for (;;) {
        ::EnumWindows(FindVisibleDialog, reinterpret_cast<LPARAM>(&search));
        ::QueryPerformanceCounter(&now);
        if (search.found) {
            elapsed = Milliseconds(start, now, frequency);
            break;
        }
        if (Milliseconds(start, now, frequency) > kGiveUpMs) break;
        if (::WaitForSingleObject(process.Get(), 1) == WAIT_OBJECT_0) break;
    }
    ::TerminateProcess(process.Get(), 0);
    ::WaitForSingleObject(process.Get(), kGiveUpMs);
    return elapsed;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc >= 3 ? std::atoi(argv[1]) : 0;
    if (argc < 3 || argc > 4 || runs < 1) {
        std::fprintf(stderr, "usage: startup_bench RUNS PROGRAM [PROGRAM]\n");
        return 2;
    }
    const int programs = argc - 2;
    std::vector<std::vector<double>> times(programs);
    for (int turn = -1; turn < runs; ++turn) {
        for (int i = 0; i < programs; ++i) {
            const int p = turn % 2 != 0 ? programs - 1 - i : i;
            const double ms = MeasureOnce(std::string("\"") + argv[2 + p] + "\"");
            if (ms < 0) {
                std::fprintf(stderr, "startup_bench: no dialog from %s\n", argv[2 + p]);
                return 1;
            }
            if (turn >= 0) times[p].push_back(ms);
        }
    }
    for (const std::vector<double>& each : times) {
        std::printf("median=%.1f min=%.1f\n", Median(each), *std::min_element(each.begin(), each.end()));
    }
    if (programs == 2) {
        std::vector<double> differences;
        for (int turn = 0; turn < runs; ++turn) differences.push_back(times[1][turn] - times[0][turn]);
        std::printf("paired=%.1f\n", Median(differences));
    }
    return 0;
}
