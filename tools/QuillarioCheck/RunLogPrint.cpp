/*
 * Reads the whole run log from the application's Update folder and writes the last run's lines to
 * stdout.
 */
#include "tools/QuillarioCheck/RunLogPrint.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "framework/RunLog.h"
#include "framework/Text.h"
#include "framework/win32/RunLogFile.h"

bool PrintLastRun(const char* appDir)
{
    CString path;
    path.Format("%s\\Update\\%s", appDir, kRunLogName);
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "QuillarioCheck: no run log at %s\n", path.GetString());
        return false;
    }
    std::string log;
    char piece[64 * 1024];
    // Reads in 64 KiB pieces until fread returns zero, so a log of any size ends up in memory.
    for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, file)) > 0;) log.append(piece, got);
    std::fclose(file);
    // The lines end in CR LF already.
    _setmode(_fileno(stdout), _O_BINARY);
    const std::string lines = LastRunLines(log);
    std::fwrite(lines.data(), 1, lines.size(), stdout);
    return true;
}
