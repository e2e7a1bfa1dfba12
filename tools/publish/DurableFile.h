// What a publish needs to survive a crash: data and names on disk before the
// next step relies on them.
#pragma once

#include <string>

// Flushes the file's data to disk; false when it cannot be opened or flushed.
bool FlushFile(const std::string& path);

// Flushes the folder's entries (names made, renamed or removed in it). On
// Windows the file system journals them and a rename is written through,
// so there is nothing to do.
bool FlushFolder(const std::string& path);

// Renames a file or folder, replacing a file of the new name, and returns
// once the rename is on disk as far as the system allows. The folder holding
// both names is flushed by the caller.
bool RenameDurably(const std::string& from, const std::string& to);
