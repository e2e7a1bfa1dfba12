// update.bat: copies the new updater over the running one once it has
// ended, deletes the copy's source and starts the updater again.
#pragma once

#include <optional>
#include <string>

#include "framework/Text.h"

// The batch's bytes (CR LF line ends, no terminating zero), or nothing when
// a value cannot stand inside its double quotes: a '"', '%', CR or LF would
// change what the command processor runs, and a value on the relaunch line
// ending in a backslash would glue the program's arguments together (\").
std::optional<std::string> BuildUpdateBatch(const CString& sourcePath, const CString& destPath,
                                            const CString& appPath, const CString& product,
                                            const CString& program);
