// unzip_bench ARCHIVE FOLDER: unpacks the archive's first item into FOLDER as
// the UNCOMPRESS step does, and prints one line of figures for
// run-unzip-bench: wall and CPU seconds of the unpack and the process's peak
// working set.
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>

#include "bench/common/ProcessCpu.h"
#include "engine/win32/SystemInstall.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: unzip_bench ARCHIVE FOLDER\n");
        return 2;
    }
    SystemInstall system(true);
    CString unpacked;
    const double cpuBefore = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool done = system.UnpackFirstItem(argv[1], argv[2], unpacked);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    if (!done) {
        std::fprintf(stderr, "unzip_bench: %s was not unpacked\n", argv[1]);
        return 1;
    }
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);
    std::printf("seconds=%.3f cpu=%.3f peak_working_set=%llu unpacked=%s\n", seconds, cpu,
                static_cast<unsigned long long>(memory.PeakWorkingSetSize), unpacked.GetString());
    return 0;
}
