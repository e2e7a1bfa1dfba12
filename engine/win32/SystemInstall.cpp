#include "engine/win32/SystemInstall.h"

#include <windows.h>

#include <string>

#include "engine/win32/FileBytes.h"
#include "engine/win32/FileInUse.h"
#include "engine/win32/UnpackedItemFile.h"
#include "framework/RunLog.h"
#include "framework/win32/ErrorText.h"
#include "framework/win32/ScopedHandle.h"
#include "host/win32/CodeSignature.h"
#include "host/win32/PendingMoveList.h"
#include "host/PathFolder.h"
#include "host/win32/PrivateFolder.h"
#include "host/win32/ProcessCodePage.h"
#include "host/win32/ProcessControl.h"

namespace {

// A program image must carry the publisher's signature before it may take
// an installed file's place. The returned handle (empty for other files)
// holds it unchanged until the move is done; false when it failed the check.
bool HoldVerifiedProgram(bool verify, const CString& source, ScopedFileHandle& held)
{
    if (!verify || !IsProgramImageFile(source)) return true;
    held = OpenTrustedProgram(source, ConfiguredCodeSigner());
    return held.IsValid();
}

// The move's outcome in the run log; the system's error when it failed.
bool LogMove(const char* how, const CString& source, const CString& dest, bool moved)
{
    const CString outcome = moved ? CString("done") : Win32ErrorText(::GetLastError());
    LogEvent("move %s %s -> %s: %s", how, source.GetString(), dest.GetString(), outcome.GetString());
    return moved;
}

}  // namespace

bool VerifyCopiedProgramsSetting()
{
    return QU_VERIFY_COPIED_PROGRAMS != 0;
}

SystemInstall::SystemInstall(bool verifyCopiedPrograms) : m_verifyCopiedPrograms(verifyCopiedPrograms) {}

bool SystemInstall::UnpackFirstItem(const CString& archivePath, const CString& folder, CString& unpackedPath)
{
    UnpackedItemFile file;
    const bool unpacked = UnpackFirstArchiveItem(archivePath, folder, file, unpackedPath);
    LogEvent("unpack %s: %s %s", archivePath.GetString(), unpacked ? "first item written to" : "failed",
             unpacked ? unpackedPath.GetString() : "(not a readable archive, a refused item, or not written)");
    return unpacked;
}

InstallSystem::ReplaceResult SystemInstall::ReplaceNow(const CString& source, const CString& dest)
{
    ScopedFileHandle held;
    if (!HoldVerifiedProgram(m_verifyCopiedPrograms, source, held)) return ReplaceResult::Refused;
    // An earlier run left a move over dest for the next start (its file was
    // in use then): that move would put its older file back over this one.
    // This one waits too and, recorded later, is carried out later.
    if (IsNextStartMoveTarget(dest)) {
        LogEvent("move now %s -> %s: waits behind a move at the next start", source.GetString(), dest.GetString());
        return ReplaceResult::NotReplaced;
    }
    const bool moved = ::MoveFileExA(source, dest, MOVEFILE_REPLACE_EXISTING) != 0;
    const DWORD error = moved ? ERROR_SUCCESS : ::GetLastError();
    if (LogMove("now", source, dest, moved)) return ReplaceResult::Replaced;
    return IsFileInUse(error) ? ReplaceResult::NotReplaced : ReplaceResult::Refused;
}

bool SystemInstall::StageFile(const CString& source, const CString& parent, StagedFile& staged)
{
    std::string folder;
    if (!CreatePrivateFolder(parent, folder)) return false;
    const std::string path = folder + "\\" + FileNameOfPath(source, IsProcessLeadByte);
    if (!::MoveFileExA(source, path.c_str(), 0)) {
        ::RemoveDirectoryA(folder.c_str());
        return false;
    }
    staged.folder = folder.c_str();
    staged.path = path.c_str();
    return true;
}

bool SystemInstall::ReplaceAtNextStart(const StagedFile& source, const CString& dest)
{
    ScopedFileHandle held;
    if (!HoldVerifiedProgram(m_verifyCopiedPrograms, source.path, held)) return false;
    if (!LogMove("at next start", source.path, dest,
                 ::MoveFileExA(source.path, dest, MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING) != 0)) {
        return false;
    }
    // Carried out after the move, when the folder is empty; should it fail,
    // an empty folder stays behind.
    ::MoveFileExA(source.folder, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return true;
}

bool SystemInstall::IsTrustedProgram(const CString& path)
{
    return OpenTrustedProgram(path, ConfiguredCodeSigner()).IsValid();
}

bool SystemInstall::RunTrustedProgramAndWait(const CString& path)
{
    return ::RunTrustedProgramAndWait(path, ConfiguredCodeSigner());
}

bool SystemInstall::RunTrustedCopyAndWait(const CString& path, const CString& folder)
{
    return ::RunTrustedCopyAndWait(path, ConfiguredCodeSigner(), folder);
}

bool SystemInstall::WriteNewFile(const CString& path, const std::string& bytes)
{
    ScopedFileHandle file(
        ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    const bool written = file && WriteAllBytes(file.Get(), bytes.data(), bytes.size());
    if (!written) LogEvent("write %s: %s", path.GetString(), Win32ErrorText(::GetLastError()).GetString());
    return written;
}

void SystemInstall::OpenWithShell(const CString& path)
{
    ::OpenWithShell(path);
}
