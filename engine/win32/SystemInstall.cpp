#include "engine/win32/SystemInstall.h"

#include <windows.h>

#include <string>

#include "engine/win32/FileBytes.h"
#include "engine/win32/UnpackedItemFile.h"
#include "framework/win32/ScopedHandle.h"
#include "host/win32/CodeSignature.h"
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

}  // namespace

bool VerifyCopiedProgramsSetting()
{
    return QU_VERIFY_COPIED_PROGRAMS != 0;
}

SystemInstall::SystemInstall(bool verifyCopiedPrograms) : m_verifyCopiedPrograms(verifyCopiedPrograms) {}

bool SystemInstall::UnpackFirstItem(const CString& archivePath, const CString& folder, CString& unpackedPath)
{
    UnpackedItemFile file;
    return UnpackFirstArchiveItem(archivePath, folder, file, unpackedPath);
}

InstallSystem::ReplaceResult SystemInstall::ReplaceNow(const CString& source, const CString& dest)
{
    ScopedFileHandle held;
    if (!HoldVerifiedProgram(m_verifyCopiedPrograms, source, held)) return ReplaceResult::Refused;
    return ::MoveFileExA(source, dest, MOVEFILE_REPLACE_EXISTING) ? ReplaceResult::Replaced
                                                                  : ReplaceResult::NotReplaced;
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
    if (!::MoveFileExA(source.path, dest, MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING)) return false;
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
    return file && WriteAllBytes(file.Get(), bytes.data(), bytes.size());
}

void SystemInstall::OpenWithShell(const CString& path)
{
    ::OpenWithShell(path);
}
