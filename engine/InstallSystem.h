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
        NotReplaced,  // dest is in use: the move may wait for the next start
        Refused,      // source is a program image without the publisher's signature, or the move
                      // failed for another reason than a file in use; nothing moved
    };
    // Moves source over dest at once.
    virtual ReplaceResult ReplaceNow(const CString& source, const CString& dest) = 0;
    // A file put aside for an install that happens later (at the next
    // Windows start, or by update.bat): alone in a new folder under the
    // update folder, named by chance. Nothing of this or a later run writes
    // there, so what is installed later is what was checked.
    struct StagedFile {
        CString folder;
        CString path;  // the file, under its own name, in folder
    };
    // Moves source into a new staging folder under parent. False when it
    // failed; source then stays where it was.
    virtual bool StageFile(const CString& source, const CString& parent, StagedFile& staged) = 0;
    // Leaves the move of the staged file over dest for the next Windows
    // start, as one operation: no state leaves dest deleted without its
    // replacement. Its folder is removed at that start too.
    virtual bool ReplaceAtNextStart(const StagedFile& source, const CString& dest) = 0;

    // True when the file carries a valid signature of the configured publisher.
    virtual bool IsTrustedProgram(const CString& path) = 0;
    // Checks the signature, starts the program with an empty command line and
    // waits for its end; false when it is not trusted or cannot be started.
    virtual bool RunTrustedProgramAndWait(const CString& path) = 0;
    // The same for a program in a folder that downloads and unpacks write:
    // it runs from a copy in a new private folder under folder, so it loads
    // no file that lies beside the original; that folder is removed after.
    virtual bool RunTrustedCopyAndWait(const CString& path, const CString& folder) = 0;

    // Creates or truncates the file and writes the bytes; false on failure.
    virtual bool WriteNewFile(const CString& path, const std::string& bytes) = 0;
    // Opens the file with the shell's "open" verb; the result is not examined.
    virtual void OpenWithShell(const CString& path) = 0;
};
