// update.bat: puts the new updater in place of the old one once the old
// one's file can be replaced, and starts the updater again.
#pragma once

#include <optional>
#include <string>

#include "framework/Text.h"

// How often the batch tries to replace the old updater, about a second
// apart: the old updater's process needs a moment to end.
const int kUpdateBatchAttempts = 30;

struct UpdateBatchValues {
    CString sourcePath;    // the new updater, alone in its staging folder
    CString sourceFolder;  // that folder, removed with it
    CString destPath;      // the installed updater
    CString appPath;       // relaunch line: the updater, its first two arguments and "1"
    CString product;
    CString program;
};

// The batch's bytes (CR LF line ends, no terminating zero), or nothing when
// a value cannot stand inside its double quotes: a '"', '%', CR or LF would
// change what the command processor runs, and a value on the relaunch line
// ending in a backslash would glue the program's arguments together (\").
//
// The batch copies the source to "<destPath>.new" beside the target, then
// tries up to `attempts` times to rename that over the target, pausing a
// second between tries with the system's own ping.exe on the loopback
// address. Only once the rename succeeded is the source deleted (with its
// folder); in every case the updater at destPath is started again: the new
// one, or the old one, whose next run then tries again.
std::optional<std::string> BuildUpdateBatch(const UpdateBatchValues& values, int attempts = kUpdateBatchAttempts);
