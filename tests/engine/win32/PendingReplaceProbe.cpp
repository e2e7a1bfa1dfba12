// pending_replace_probe SOURCE DEST: holds DEST open without sharing, as a
// running program holds its file, and asks SystemInstall to replace it:
// at once must fail; staged beside SOURCE, at the next start must be
// recorded. Exit code 0 when both went so; next-start-check then restarts
// Wine and looks at DEST and SOURCE's folder.
#include <windows.h>

#include <cstdio>

#include "PendingRenames.h"
#include "engine/win32/SystemInstall.h"
#include "framework/win32/ScopedHandle.h"
#include "host/PathFolder.h"
#include "host/win32/ProcessCodePage.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pending_replace_probe SOURCE DEST\n");
        return 2;
    }
    ScopedFileHandle held(
        ::CreateFileA(argv[2], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!held) {
        std::fprintf(stderr, "pending_replace_probe: cannot hold %s\n", argv[2]);
        return 1;
    }
    SystemInstall system(true);
    if (system.ReplaceNow(argv[1], argv[2]) != InstallSystem::ReplaceResult::NotReplaced) {
        std::fprintf(stderr, "pending_replace_probe: a file in use was replaced at once\n");
        return 1;
    }
    InstallSystem::StagedFile staged;
    if (!system.StageFile(argv[1], FolderOfPath(argv[1], IsProcessLeadByte), staged) ||
        !system.ReplaceAtNextStart(staged, argv[2]) || !HasPendingReplacement(staged.path.GetString(), argv[2])) {
        std::fprintf(stderr, "pending_replace_probe: the replacement was not recorded for the next start\n");
        return 1;
    }
    return 0;
}
