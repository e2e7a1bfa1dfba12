// QuillarioCheck --log: the updater's run log as support asks for it.
#pragma once

// Prints the last run's lines of <appDir>\Update\update.log to stdout, bytes
// as they are; false (with a message on stderr) when it cannot be read.
bool PrintLastRun(const char* appDir);
