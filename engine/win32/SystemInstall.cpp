#include "engine/win32/SystemInstall.h"

#include <windows.h>

#include "engine/win32/FileBytes.h"
#include "engine/win32/UnpackedItemFile.h"
#include "framework/win32/ScopedHandle.h"
#include "host/win32/CodeSignature.h"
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

bool SystemInstall::ReplaceAtNextStart(const CString& source, const CString& dest)
{
    ScopedFileHandle held;
    if (!HoldVerifiedProgram(m_verifyCopiedPrograms, source, held)) return false;
    return ::MoveFileExA(source, dest, MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING) != 0;
}

bool SystemInstall::IsTrustedProgram(const CString& path)
{
    return OpenTrustedProgram(path, ConfiguredCodeSigner()).IsValid();
}

bool SystemInstall::RunTrustedProgramAndWait(const CString& path)
{
    return ::RunTrustedProgramAndWait(path, ConfiguredCodeSigner());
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
