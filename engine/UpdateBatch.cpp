/*
 * Builds update.bat text. Each value is first tested against the characters that would break its
 * double quotes, then inserted, quoted, into a fixed sequence of commands joined with CR LF.
 */
#include "engine/UpdateBatch.h"

#include <cstring>

namespace {

// '%' is refused because the command processor expands variables even inside quotes.
bool CanStandQuoted(const CString& value) { return std::strpbrk(value, "\"%\r\n") == nullptr; }

bool EndsWithBackslash(const CString& value)
{
    return !value.IsEmpty() && value.Bytes().back() == '\\';
}

std::string Quoted(const CString& value) { return "\"" + value.Bytes() + "\""; }

}  // namespace

std::optional<std::string> BuildUpdateBatch(const UpdateBatchValues& values, int attempts)
{
    for (const CString* value : {&values.sourcePath, &values.sourceFolder, &values.destPath, &values.appPath,
                                 &values.product, &values.program}) {
        if (!CanStandQuoted(*value)) return std::nullopt;
    }
    // Only the relaunch line's arguments are tested for a trailing backslash; the other values are
    // never followed by a quoted argument.
    for (const CString* argument : {&values.appPath, &values.product, &values.program}) {
        if (EndsWithBackslash(*argument)) return std::nullopt;
    }
    const std::string source = Quoted(values.sourcePath);
    const std::string dest = Quoted(values.destPath);
    const std::string temporary = "\"" + values.destPath.Bytes() + ".new\"";
    // One command a line; the values stand only inside their quotes.
    const std::string lines[] = {
        "@echo off",
        "copy /y " + source + " " + temporary + " > nul",
        "if errorlevel 1 goto relaunch",
        "set tries=0",
        ":replace",
        "move /y " + temporary + " " + dest + " > nul 2>&1",
        "if not errorlevel 1 goto replaced",
        "set /a tries+=1",
        "if %tries% geq " + std::to_string(attempts) + " goto keep",
        "\"%SystemRoot%\\System32\\ping.exe\" -n 2 -w 1000 127.0.0.1 > nul",
        "goto replace",
        ":keep",
        "del " + temporary,
        "goto relaunch",
        ":replaced",
        "del " + source,
        "rd " + Quoted(values.sourceFolder),
        ":relaunch",
        Quoted(values.appPath) + " " + Quoted(values.product) + " " + Quoted(values.program) + " 1",
        "exit",
    };
    // With attempts 30, tries reaches 30 after the thirtieth failed move, so there are at most 30
    // moves with a ping pause after each of the first 29 failures. Any attempts of 1 or less still
    // allows one move.
    std::string batch;
    for (const std::string& line : lines) batch += line + "\r\n";
    return batch;
}
