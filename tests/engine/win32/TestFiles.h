// Files for the tests under Wine: a private folder removed afterwards, and
// whole-file reads and writes through the ANSI calls.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "framework/Text.h"

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const CString& Path() const { return m_path; }
    // "%s\\%s" of the folder and name.
    CString operator/(const char* name) const;

private:
    CString m_path;
};

// Replaces the file's content; false when it cannot be written.
bool WriteBytes(const char* path, const std::string& bytes);
// The whole file, or "(missing)" when it cannot be opened.
std::string ReadBytes(const char* path);

// Every file and folder below folder, by path, with each file's content.
std::map<std::string, std::string> FolderContents(const char* folder);

// A program built beside the test program.
CString BesideTest(const char* name);
