/*
 * Helpers shared by the host tests. They build paths beside the test executable, make unique
 * scratch folders under the temp folder, write, read, test and size files, and set an environment
 * variable for the life of an object. They also run a child process that is ended if still
 * running, set up a named-event handshake whose names reach children through environment
 * variables, install a test root certificate via a helper program, and list a folder.
 */
#include "HostTestSupport.h"

#include <atomic>
#include <vector>

#include "host/win32/PrivateFolder.h"

// Takes the folder of the running executable and appends the name. For example "...\tests\run.exe"
// and "EXCEL.EXE" give "...\tests\EXCEL.EXE".
std::string BesideTest(const char* name)
{
    char path[MAX_PATH] = {};
    DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string self(path, length);
    return self.substr(0, self.find_last_of('\\')) + "\\" + name;
}

ScratchFolder::ScratchFolder()
{
    // The static counter together with the process id gives each folder a distinct name. Process
    // 1234's third folder is qu_host_1234_2.
    static std::atomic<int> counter{0};
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    m_path = std::string(temp) + "qu_host_" + std::to_string(::GetCurrentProcessId()) + "_" +
             std::to_string(counter++);
    // Removing first clears anything left under the same name by an earlier run with the same
    // process id.
    RemoveFolderTree(m_path.c_str());
    ::CreateDirectoryA(m_path.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() { RemoveFolderTree(m_path.c_str()); }

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    // CREATE_ALWAYS creates or truncates, so the file exists even when no bytes follow. Failures
    // are not reported.
    ScopedFileHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file && !bytes.empty())
        ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::string ReadFileBytes(const std::string& path)
{
    ScopedFileHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // An unopenable file reads as an empty string. Otherwise the result holds only as many bytes
    // as were actually read.
    if (!file) return std::string();
    std::vector<char> bytes(::GetFileSize(file.Get(), nullptr));
    DWORD read = 0;
    if (!bytes.empty()) ::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    return std::string(bytes.data(), read);
}

bool FileExists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

long long FileSizeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    // Gives -1 when the attributes cannot be read, so a missing file is told apart from an empty
    // one (0). The high and low DWORDs are joined into one 64-bit size.
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const std::string& value)
    : m_name(name)
{
    ::SetEnvironmentVariableA(name, value.c_str());
}

// On destruction the variable is removed altogether.
ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    ::SetEnvironmentVariableA(m_name.c_str(), nullptr);
}

ChildProcess::~ChildProcess()
{
    if (!m_process) return;
    // A zero-length wait returns WAIT_TIMEOUT only while the child still runs. Such a child is
    // ended with exit code 1 and then awaited for up to 30 seconds.
    if (::WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(m_process.Get(), 1);
        ::WaitForSingleObject(m_process.Get(), 30000);
    }
}

bool ChildProcess::Start(const std::string& program, const std::string& commandLine, HANDLE token)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    // CreateProcess may write into its command line, so the text is copied into a writable,
    // zero-terminated buffer.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    // A non-null token starts the program as that token's user; otherwise it starts as the current
    // user.
    BOOL created = token ? ::CreateProcessAsUserA(token, program.c_str(), line.data(), nullptr, nullptr,
                                                  FALSE, 0, nullptr, nullptr, &startup, &started)
                         : ::CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                                            nullptr, nullptr, &startup, &started);
    if (!created) return false;
    ::CloseHandle(started.hThread);
    // The thread handle is closed at once; only the process handle is kept.
    m_process.Reset(started.hProcess);
    return true;
}

bool ChildProcess::WaitForExit(DWORD milliseconds, DWORD* exitCode)
{
    // Returns false on timeout or failure. The exit code is stored only after the process has
    // ended and a pointer was given.
    if (::WaitForSingleObject(m_process.Get(), milliseconds) != WAIT_OBJECT_0) return false;
    if (exitCode) ::GetExitCodeProcess(m_process.Get(), exitCode);
    return true;
}

namespace {

std::string HandshakeEventName(const char* what)
{
    // For example "QuRecorder_started_1234", so concurrent test processes do not share events.
    return std::string("QuRecorder_") + what + "_" + std::to_string(::GetCurrentProcessId());
}

}  // namespace

// Both events are manual-reset and start unsignalled. Their names are published in
// QU_RECORDER_STARTED and QU_RECORDER_RELEASE so that a child started afterwards inherits them.
RecorderHandshake::RecorderHandshake()
    : m_startedName(HandshakeEventName("started")),
      m_releaseName(HandshakeEventName("release")),
      m_started(::CreateEventA(nullptr, TRUE, FALSE, m_startedName.c_str())),
      m_release(::CreateEventA(nullptr, TRUE, FALSE, m_releaseName.c_str())),
      m_startedVariable("QU_RECORDER_STARTED", m_startedName),
      m_releaseVariable("QU_RECORDER_RELEASE", m_releaseName)
{
}

bool RecorderHandshake::WaitUntilStarted(DWORD milliseconds) const
{
    // True only when the started event is signalled within the given time.
    return ::WaitForSingleObject(m_started.Get(), milliseconds) == WAIT_OBJECT_0;
}

bool TrustTestRoot()
{
    ChildProcess trust;
    DWORD exitCode = 1;
    // The certificate path is quoted as the helper's argument. Success needs the helper to start,
    // end within 60 seconds and exit with 0; exitCode starts at 1, so a failed wait never counts
    // as success.
    return trust.Start(BesideTest("trust_test_root.exe"),
                       "trust_test_root.exe \"" + BesideTest("test_root.cer") + "\"") &&
           trust.WaitForExit(60000, &exitCode) && exitCode == 0;
}

// Gives the names of a folder's entries, with a trailing backslash on folders and "." and ".."
// left out. The set is empty when the folder cannot be searched.
std::set<std::string> FolderListing(const std::string& folder)
{
    std::set<std::string> names;
    WIN32_FIND_DATAA found{};
    HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        names.insert(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? name + "\\" : name);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return names;
}
