// The install steps' machine on Windows: minizip for archives, MoveFileExA
// for replacements now and at the next start, private folders for staged
// files and program runs, Authenticode for programs, the shell for the
// self-replacement batch.
#pragma once

#include "engine/InstallSystem.h"

class SystemInstall : public InstallSystem {
public:
    // verifyCopiedPrograms: program images installed by COPY must pass the
    // same signature check as programs that are run (the build's
    // QU_VERIFY_COPIED_PROGRAMS).
    explicit SystemInstall(bool verifyCopiedPrograms);

    bool UnpackFirstItem(const CString& archivePath, const CString& folder, CString& unpackedPath) override;
    ReplaceResult ReplaceNow(const CString& source, const CString& dest) override;
    bool StageFile(const CString& source, const CString& parent, StagedFile& staged) override;
    bool ReplaceAtNextStart(const StagedFile& source, const CString& dest) override;
    bool IsTrustedProgram(const CString& path) override;
    bool RunTrustedProgramAndWait(const CString& path) override;
    bool RunTrustedCopyAndWait(const CString& path, const CString& folder) override;
    bool WriteNewFile(const CString& path, const std::string& bytes) override;
    void OpenWithShell(const CString& path) override;

private:
    bool m_verifyCopiedPrograms;
};

// The build's QU_VERIFY_COPIED_PROGRAMS, to construct SystemInstall with.
bool VerifyCopiedProgramsSetting();
