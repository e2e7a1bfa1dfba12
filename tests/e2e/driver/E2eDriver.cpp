// e2e_driver SCRIPT: plays one end-to-end scenario inside its Wine session,
// as the user and the machine around the updater would. The script holds one
// step per line, fields separated by tabs, texts in the ANSI code page with
// \n, \t and \\ escaped:
//   reg    HKLM|HKCU  KEY  NAME  DATA    set a string value (empty NAME: the default value)
//   unreg  HKLM|HKCU  KEY                delete a key with everything below it
//   run    PROGRAM  ARG...               run a helper program; it must end with exit code 0
//   spawn  READYFILE  PROGRAM  ARG...    start a stand-in; wait for READYFILE when not empty
//   touch  PATH                          create an empty file (a stand-in's signal)
//   shot   PATH                          where the screen is saved before every click
//   start  PROGRAM  ARG...               start the updater as the product would
//   box    TITLE  TEXT  ICON  BUTTONS    wait for the next message box, check it, save the screen
//   press  BUTTON                        press a button of that box and wait until it is gone
//   midway PATH                          wait until a download stands half-way on the bar, save the screen
//   cancel MS                            press the dialog's cancel while a download runs;
//                                        the dialog must be gone within MS
//   await  PATH                          wait until the file exists (a stand-in's sign of life)
//   stop                                 press the dialog's cancel now, whatever it shows
//   end    MS                            the updater (the last box's process) must end within MS
//   settle NAME...                       wait until no process with one of these file names runs
// It prints what it measured ("exit N", "cancel_closed_ms N") and fails
// with a message on the first step that does not go as scripted.
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../ui/DialogDriver.h"
#include "MessageBoxes.h"
#include "res/resource.h"
#include "framework/win32/ScopedHandle.h"

namespace {

// Bounds of every wait: long enough for a loaded machine, short enough for a hang to fail.
const DWORD kStepWaitMs = 90000;
const DWORD kPollMs = 20;
const UINT kKilledExitCode = 9;
const char kDownloadingPrefix[] = "다운로드 중입니다.";
// Half-way, give or take, for a screenshot of the bar.
const int kMidwayLeast = 35;
const int kMidwayMost = 75;

using Fields = std::vector<std::string>;

std::string Unescape(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        char next = field[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

Fields SplitLine(const std::string& line)
{
    Fields fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) fields.push_back(Unescape(field));
    if (!line.empty() && line.back() == '\t') fields.emplace_back();
    return fields;
}

std::string Quoted(const Fields& words, size_t from)
{
    std::string line;
    for (size_t i = from; i < words.size(); ++i) {
        if (!line.empty()) line += ' ';
        line += '"' + words[i] + '"';
    }
    return line;
}

std::string Shown(const std::string& text)
{
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

class Driver {
public:
    // Runs one step; an empty result means it went as scripted.
    std::string Step(const Fields& f)
    {
        const std::string& verb = f[0];
        if (verb == "reg" && f.size() == 5) return SetValue(f[1], f[2], f[3], f[4]);
        if (verb == "unreg" && f.size() == 3) return DeleteKey(f[1], f[2]);
        if (verb == "unset" && f.size() == 4) return DeleteValue(f[1], f[2], f[3]);
        if (verb == "run" && f.size() >= 2) return RunHelper(f);
        if (verb == "spawn" && f.size() >= 3) return Spawn(f[1], f);
        if (verb == "touch" && f.size() == 2) return Touch(f[1]);
        if (verb == "shot" && f.size() == 2) {
            m_shot = f[1];
            return {};
        }
        if (verb == "start" && f.size() >= 2) return StartUpdater(f);
        if (verb == "box" && f.size() == 5) return ExpectBox(f[1], f[2], f[3], f[4]);
        if (verb == "press" && f.size() == 2) return Press(f[1]);
        if (verb == "midway" && f.size() == 2) return ShotWhileDownloading(f[1]);
        if (verb == "cancel" && f.size() == 2) return CancelWhileDownloading(std::stoul(f[1]));
        if (verb == "await" && f.size() == 2) return AwaitFile(f[1]);
        if (verb == "stop" && f.size() == 1) return PressCancel();
        if (verb == "killon" && f.size() == 3) return KillWhenFileHolds(f[1], f[2]);
        if (verb == "end" && f.size() == 2) return AwaitEnd(std::stoul(f[1]));
        if (verb == "settle") return Settle(f);
        return "unknown step or wrong field count";
    }

private:
    // Whether a process runs whose file name is one of names[from...].
    static bool AnyRunning(const Fields& names, size_t from = 0)
    {
        ScopedFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = ::Process32First(snapshot.Get(), &entry); more; more = ::Process32Next(snapshot.Get(), &entry)) {
            for (size_t i = from; i < names.size(); ++i)
                if (::lstrcmpiA(entry.szExeFile, names[i].c_str()) == 0) return true;
        }
        return false;
    }

    static HKEY Root(const std::string& name) { return name == "HKLM" ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

    std::string SetValue(const std::string& root, const std::string& key, const std::string& name,
                         const std::string& data)
    {
        HKEY opened = nullptr;
        if (::RegCreateKeyExA(Root(root), key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) !=
            ERROR_SUCCESS)
            return "cannot create the key";
        ScopedRegistryKey owner(opened);
        if (::RegSetValueExA(opened, name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(data.c_str()), static_cast<DWORD>(data.size() + 1)) !=
            ERROR_SUCCESS)
            return "cannot set the value";
        return {};
    }

    std::string DeleteKey(const std::string& root, const std::string& key)
    {
        LSTATUS status = ::RegDeleteTreeA(Root(root), key.c_str());
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? std::string() : "cannot delete the key";
    }

    std::string DeleteValue(const std::string& root, const std::string& key, const std::string& name)
    {
        HKEY opened = nullptr;
        LSTATUS status = ::RegOpenKeyExA(Root(root), key.c_str(), 0, KEY_SET_VALUE, &opened);
        if (status == ERROR_FILE_NOT_FOUND) return {};
        if (status != ERROR_SUCCESS) return "cannot open the key";
        ScopedRegistryKey owner(opened);
        status = ::RegDeleteValueA(opened, name.c_str());
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? std::string() : "cannot delete the value";
    }

    static bool Launch(const Fields& f, size_t programAt, ScopedKernelHandle& process)
    {
        std::string line = Quoted(f, programAt);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!::CreateProcessA(f[programAt].c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &started))
            return false;
        process.Reset(started.hProcess);
        ::CloseHandle(started.hThread);
        return true;
    }

    static std::string RunHelper(const Fields& f)
    {
        ScopedKernelHandle process;
        if (!Launch(f, 1, process)) return "cannot start " + f[1];
        if (::WaitForSingleObject(process.Get(), kStepWaitMs) != WAIT_OBJECT_0) return f[1] + " did not end";
        DWORD code = 1;
        ::GetExitCodeProcess(process.Get(), &code);
        return code == 0 ? std::string() : f[1] + " failed";
    }

    std::string Spawn(const std::string& ready, const Fields& f)
    {
        ScopedKernelHandle process;
        if (!Launch(f, 2, process)) return "cannot start " + f[2];
        if (ready.empty()) return {};
        for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < kStepWaitMs; ::Sleep(kPollMs)) {
            if (::GetFileAttributesA(ready.c_str()) != INVALID_FILE_ATTRIBUTES) return {};
            if (::WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0) return f[2] + " ended before it was ready";
        }
        return f[2] + " was not ready in time";
    }

    static std::string Touch(const std::string& path)
    {
        ScopedFileHandle file(
            ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        return file ? std::string() : "cannot create " + path;
    }

    std::string StartUpdater(const Fields& f)
    {
        if (!Launch(f, 1, m_updater)) return "cannot start " + f[1];
        m_lastActionAt = ::GetTickCount();
        return {};
    }

    std::string SaveShot()
    {
        if (m_shot.empty() || SaveScreenshot(m_shot)) return {};
        return "cannot save " + m_shot;
    }

    std::string ExpectBox(const std::string& title, const std::string& text, const std::string& icon,
                          const std::string& buttons)
    {
        HWND box = nullptr;
        for (DWORD start = ::GetTickCount(); !box; ::Sleep(kPollMs)) {
            box = FindMessageBox();
            if (box) break;
            // An updater may still come from update.bat while its command processor runs.
            if (!AnyRunning({"QuillarioUpdate.exe", "cmd.exe"}) && !FindMessageBox())
                return "the updater ended without the message box \"" + title + "\"";
            if (::GetTickCount() - start > kStepWaitMs) return "no message box \"" + title + "\" appeared";
        }
        WaitUntilPainted(box);
        // The icon is read from the screen: the box must have been drawn.
        WaitUntilPainted(box);
        const BoxFacts facts = ReadMessageBox(box);
        std::string problems;
        auto compare = [&](const char* what, const std::string& expected, const std::string& actual) {
            if (expected != actual) problems += std::string(what) + " \"" + Shown(actual) + "\" instead of \"" + Shown(expected) + "\"; ";
        };
        compare("title", title, facts.title);
        compare("text", text, facts.text);
        compare("icon", icon, facts.icon);
        compare("buttons", buttons, facts.buttons);
        compare("owner", kUpdateDialogCaption, facts.ownerCaption);
        if (!problems.empty()) return "message box: " + problems;

        // The box's process is the one to follow: after a self-replacement it
        // is the relaunched updater.
        DWORD processId = 0;
        ::GetWindowThreadProcessId(box, &processId);
        ScopedKernelHandle owner(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
        if (owner) m_updater = std::move(owner);

        m_box = box;
        return SaveShot();
    }

    std::string Press(const std::string& button)
    {
        if (!m_box) return "no box to press " + button + " on";
        HWND box = m_box;
        m_box = nullptr;
        if (!PressButton(box, button)) return "no button " + button;
        m_lastActionAt = ::GetTickCount();
        for (DWORD start = ::GetTickCount(); ::IsWindow(box); ::Sleep(kPollMs)) {
            if (::GetTickCount() - start > kStepWaitMs) return "the box stayed after " + button;
        }
        return {};
    }

    // The update dialog, once a download shows on its bar: its share of the
    // bar's current hundred is at least least and at most most.
    std::string AwaitDownload(HWND& dialog, int least = 1, int most = 100)
    {
        dialog = WaitForDialog(kUpdateDialogCaption, m_updater.Get());
        if (!dialog) return "no update dialog appeared";
        HWND status = ::GetDlgItem(dialog, IDC_STATUS), progress = ::GetDlgItem(dialog, IDC_PROGRESS);
        for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < kStepWaitMs; ::Sleep(kPollMs)) {
            if (!::IsWindow(dialog)) return "the dialog closed before a download showed";
            const int share = static_cast<int>(::SendMessageA(progress, PBM_GETPOS, 0, 0) % 100);
            if (WindowText(status).rfind(kDownloadingPrefix, 0) == 0 && share >= least && share <= most) return {};
        }
        return "no download showed on the bar";
    }

    std::string ShotWhileDownloading(const std::string& path)
    {
        HWND dialog = nullptr;
        std::string problem = AwaitDownload(dialog, kMidwayLeast, kMidwayMost);
        if (!problem.empty()) return problem;
        WaitUntilPainted(dialog);
        return SaveScreenshot(path) ? std::string() : "cannot save " + path;
    }

    std::string CancelWhileDownloading(DWORD limitMs)
    {
        HWND dialog = nullptr;
        std::string problem = AwaitDownload(dialog);
        if (!problem.empty()) return problem;
        WaitUntilPainted(dialog);
        problem = SaveShot();
        if (!problem.empty()) return problem;
        m_lastActionAt = ::GetTickCount();
        ::SendMessageA(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        while (::IsWindow(dialog) && ::IsWindowVisible(dialog) && ::GetTickCount() - m_lastActionAt <= kStepWaitMs)
            ::Sleep(kPollMs);
        const DWORD closedMs = ::GetTickCount() - m_lastActionAt;
        std::printf("cancel_closed_ms %lu\n", static_cast<unsigned long>(closedMs));
        return closedMs <= limitMs ? std::string() : "the dialog closed only after the limit";
    }

    static std::string AwaitFile(const std::string& path)
    {
        for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < kStepWaitMs; ::Sleep(kPollMs)) {
            if (::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return {};
        }
        return path + " did not appear";
    }

    // Ends the updater as a power loss would, once the file (the run log,
    // say) holds the text.
    std::string KillWhenFileHolds(const std::string& path, const std::string& text)
    {
        if (!m_updater) return "no updater was started";
        for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < kStepWaitMs; ::Sleep(kPollMs)) {
            if (ReadShared(path).find(text) == std::string::npos) continue;
            ::TerminateProcess(m_updater.Get(), kKilledExitCode);
            ::WaitForSingleObject(m_updater.Get(), kStepWaitMs);
            m_lastActionAt = ::GetTickCount();
            return {};
        }
        return path + " never held " + text;
    }

    static std::string ReadShared(const std::string& path)
    {
        ScopedFileHandle file(::CreateFileA(path.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        std::string bytes;
        char buffer[4096];
        DWORD read = 0;
        while (file && ::ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
            bytes.append(buffer, read);
        }
        return bytes;
    }

    std::string PressCancel()
    {
        HWND dialog = WaitForDialog(kUpdateDialogCaption, m_updater.Get());
        if (!dialog) return "no update dialog appeared";
        m_lastActionAt = ::GetTickCount();
        ::SendMessageA(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        return {};
    }

    std::string AwaitEnd(DWORD limitMs)
    {
        if (!m_updater) return "no updater was started";
        DWORD waited = ::GetTickCount() - m_lastActionAt;
        DWORD left = waited < limitMs ? limitMs - waited : 0;
        if (::WaitForSingleObject(m_updater.Get(), left) != WAIT_OBJECT_0) return "the updater did not end in time";
        DWORD code = 0;
        ::GetExitCodeProcess(m_updater.Get(), &code);
        std::printf("exit %lu\n", static_cast<unsigned long>(code));
        return {};
    }

    static std::string Settle(const Fields& names)
    {
        for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < kStepWaitMs; ::Sleep(kPollMs)) {
            if (!AnyRunning(names, 1)) return {};
        }
        return "programs still running";
    }

    ScopedKernelHandle m_updater;
    HWND m_box = nullptr;  // the box the last "box" step found
    DWORD m_lastActionAt = 0;
    std::string m_shot;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: e2e_driver SCRIPT\n");
        return 2;
    }
    std::ifstream script(argv[1], std::ios::binary);
    if (!script) {
        std::fprintf(stderr, "e2e_driver: cannot read %s\n", argv[1]);
        return 2;
    }
    Driver driver;
    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const Fields fields = SplitLine(line);
        const std::string problem = driver.Step(fields);
        std::fflush(stdout);
        if (!problem.empty()) {
            std::fprintf(stderr, "e2e_driver: line %d (%s): %s\n", number, fields[0].c_str(), problem.c_str());
            return 1;
        }
    }
    return 0;
}
