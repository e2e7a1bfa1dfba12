// Acting on the machine: running an install program, opening a file,
// restarting Windows.
#pragma once

// Starts the program file with an empty command line and waits, without a
// time limit, until it ends. Its exit code does not matter; false only when
// it cannot be started.
bool RunProgramAndWait(const char* path);
// Opens the file as the shell opens it when the user double-clicks it;
// whether that worked is not known.
void OpenWithShell(const char* path);

// Enables the shutdown privilege and asks Windows to restart; false when the
// privilege cannot be enabled or Windows refuses.
bool RestartWindows();
