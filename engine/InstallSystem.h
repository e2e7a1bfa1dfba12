// What the install steps ask of the machine: files, archives, programs and
// the shell. The Windows program answers with Win32 calls; tests with fakes.
#pragma once

#include <string>

#include "framework/Text.h"

class InstallSystem {
public:
    virtual ~InstallSystem() = default;

    // Writes the first item of the ZIP archive at archivePath into folder
    // under its stored name, and gives that path. False when the archive
    // cannot be read, has no items, its first item is a folder or carries a
    // refused name, its data is corrupt, or the file cannot be written.
    virtual bool UnpackFirstItem(const CString& archivePath, const CString& folder, CString& unpackedPath) = 0;

    enum class ReplaceResult {
        Replaced,     // source now stands at dest
        NotReplaced,  // the move failed (typically dest is in use)
        Refused,      // source is a program image without the publisher's signature; nothing moved
    };
    // Moves source over dest at once.
    virtual ReplaceResult ReplaceNow(const CString& source, const CString& dest) = 0;
    // Leaves the move of source over dest for the next Windows start, as one
    // operation: no state leaves dest deleted without its replacement.
    virtual bool ReplaceAtNextStart(const CString& source, const CString& dest) = 0;

    // True when the file carries a valid signature of the configured publisher.
    virtual bool IsTrustedProgram(const CString& path) = 0;
    // Checks the signature, starts the program with an empty command line and
    // waits for its end; false when it is not trusted or cannot be started.
    virtual bool RunTrustedProgramAndWait(const CString& path) = 0;

    // Creates or truncates the file and writes the bytes; false on failure.
    virtual bool WriteNewFile(const CString& path, const std::string& bytes) = 0;
    // Opens the file with the shell's "open" verb; the result is not examined.
    virtual void OpenWithShell(const CString& path) = 0;
};
