// The run log's file: Update\update.log in the program folder.
#pragma once

// Makes <appDir>\Update\update.log the process's run log, creating the update
// folder when it is missing. A log past its bound is first cut to its later
// half (written to a new file, renamed over the old one). Each line is one
// append written through to the disk, so a crash keeps every line before it.
// Only the first call opens a log; any failure leaves the run without one
// and changes nothing else.
void OpenRunLog(const char* appDir);

// The log's path in a program folder.
const char* const kRunLogName = "update.log";
