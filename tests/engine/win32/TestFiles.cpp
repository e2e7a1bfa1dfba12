/*
 * Test helpers for files through the ANSI Win32 calls. TempFolder makes a fresh folder in the
 * temporary directory for each instance and removes the whole tree when it is destroyed.
 * WriteBytes and ReadBytes move whole files through CreateFileA handles held by ScopedFileHandle.
 * FolderContents walks a folder recursively into a map keyed by path, reading each file through
 * ReadBytes. BesideTest finds a file next to the running executable.
 */
#include "TestFiles.h"

#include <filesystem>
#include <system_error>

#include "engine/OutOfDate.h"
#include "framework/win32/ScopedHandle.h"

namespace {

// Depth-first walk. Each entry is keyed by its full path: a folder gets the marker "(folder)" and
// is entered, and a file gets its content, so a file that cannot be opened shows as "(missing)".
void AddContents(const CString& folder, std::map<std::string, std::string>& contents)
{
    WIN32_FIND_DATAA found;
    ScopedFindHandle search(::FindFirstFileA(JoinPath(folder, "*"), &found));
    // A folder that cannot be searched adds nothing.
    if (!search) return;
    do {
        std::string name = found.cFileName;
        // The search also returns the folder itself and its parent, and following them would
        // recurse without end.
        if (name == "." || name == "..") continue;
        CString path = JoinPath(folder, name.c_str());
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            contents[path.Bytes()] = "(folder)";
            AddContents(path, contents);
        } else {
            contents[path.Bytes()] = ReadBytes(path);
        }
    } while (::FindNextFileA(search.Get(), &found));
}

// Everything before the last backslash. With no backslash, find_last_of gives npos and substr
// keeps the whole text.
CString FolderOf(const char* path)
{
    std::string text(path);
    return CString(text.substr(0, text.find_last_of('\\')));
}

}  // namespace

TempFolder::TempFolder()
{
    // Counts the folders this process has made, so two TempFolders alive at once, such as a
    // fixture's and a test body's, get different names.
    static int created = 0;
    char base[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, base);
    // For example, base "C:\temp\", process 42 and the third folder give "C:\temp\qu-engine-42-3".
    // GetTempPathA's result ends in a backslash, so none is added.
    m_path.Format("%squ-engine-%lu-%d", base, ::GetCurrentProcessId(), ++created);
    ::CreateDirectoryA(m_path, nullptr);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // The error_code overload reports failures instead of throwing, so the destructor does not
    // throw when removal fails.
    std::filesystem::remove_all(m_path.GetString(), ignored);
}

CString TempFolder::operator/(const char* name) const { return JoinPath(m_path, name); }

// CREATE_ALWAYS truncates an existing file. Success needs the handle, the write call and a full
// byte count, so a short write returns false.
bool WriteBytes(const char* path, const std::string& bytes)
{
    ScopedFileHandle file(
        ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file && ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

std::string ReadBytes(const char* path)
{
    ScopedFileHandle file(
        ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // The marker lets a test compare an absent file with EXPECT_EQ like any other content.
    if (!file) return "(missing)";
    std::string bytes;
    char piece[4096];
    DWORD count = 0;
    while (::ReadFile(file.Get(), piece, sizeof piece, &count, nullptr) && count > 0) bytes.append(piece, count);
    return bytes;
}

std::map<std::string, std::string> FolderContents(const char* folder)
{
    std::map<std::string, std::string> contents;
    AddContents(folder, contents);
    return contents;
}

// GetModuleFileNameA with a null module gives the running executable's path, and its folder is
// joined with name.
CString BesideTest(const char* name)
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return JoinPath(FolderOf(path), name);
}
