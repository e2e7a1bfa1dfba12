// Paths of the programs under test: they stand beside the test program.
#pragma once

#include <windows.h>

#include <string>

inline std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\'));
}

inline std::string BesideTest(const char* name) { return ProgramFolder() + "\\" + name; }
