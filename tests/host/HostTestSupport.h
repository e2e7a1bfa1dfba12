// Helpers for the host tests under Wine: fixture paths, scratch folders,
// files, environment variables and child processes, each cleaned up by its
// destructor.
#pragma once

#include <windows.h>

#include <set>
#include <string>

#include "framework/win32/ScopedHandle.h"

// A fixture program built beside the test program.
std::string BesideTest(const char* name);

// A fresh folder in the temporary folder, removed with its files at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
};

void WriteFileBytes(const std::string& path, const std::string& bytes);
// The names in a folder, with a trailing backslash for folders.
std::set<std::string> FolderListing(const std::string& folder);
// The whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);
// -1 when the file cannot be opened.
long long FileSizeOf(const std::string& path);

// Sets an environment variable of this process for one test.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const std::string& value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string m_name;
};

// The command-line recorder's handshake: two named events, handed to it
// through QU_RECORDER_STARTED and QU_RECORDER_RELEASE, so a test can see it
// running and let it end.
class RecorderHandshake {
public:
    RecorderHandshake();
    bool IsReady() const { return m_started && m_release; }
    // True once the recorder has signalled its start within the wait.
    bool WaitUntilStarted(DWORD milliseconds = 30000) const;
    void Release() const { ::SetEvent(m_release.Get()); }

private:
    std::string m_startedName;
    std::string m_releaseName;
    ScopedKernelHandle m_started;
    ScopedKernelHandle m_release;
    ScopedEnvironmentVariable m_startedVariable;
    ScopedEnvironmentVariable m_releaseVariable;
};

// A started child process, ended and waited for when it goes out of scope.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Starts the program with the given command line, under the given token
    // when there is one; false when it cannot.
    bool Start(const std::string& program, const std::string& commandLine, HANDLE token = nullptr);
    // True when the child ended within the time; its exit code in *exitCode.
    bool WaitForExit(DWORD milliseconds, DWORD* exitCode = nullptr);
    HANDLE Handle() const { return m_process.Get(); }

private:
    ScopedKernelHandle m_process;
};

// Runs trust_test_root.exe (beside the test) on test_root.cer, so programs
// signed by the build's test PKI chain to a root the prefix trusts; true
// when it did.
bool TrustTestRoot();

// Polls the condition until it holds or the time is up.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD milliseconds = 30000)
{
    const ULONGLONG deadline = ::GetTickCount64() + milliseconds;
    while (!condition()) {
        if (::GetTickCount64() >= deadline) return false;
        ::Sleep(10);
    }
    return true;
}
