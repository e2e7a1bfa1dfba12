// The install phase's journal: one line per change to the program folder,
// on the disk before the change, so that a run ended at any point (failure,
// kill, power loss) can be put back as it was. Lines are tab-separated
// (no file name holds a tab or a line break):
//   B <installed> <backup> <0|1>  planned before the first change, one per COPY
//                                 in order; 1: no file stood there at planning
//   S <staged> <its folder>       a replacement left for the next start
//   R <n>                         a program was started: the first n planned
//                                 COPYs and every S line above stay
//   D                             the phase ended whole: nothing is undone
// A last line without its line feed was cut short by the end of the
// process: its change never began, so it is ignored.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "framework/Text.h"

struct JournalRecord {
    enum class Kind { Backup, Staged, Commit, Done };
    Kind kind = Kind::Done;
    CString path;          // Backup: the installed file; Staged: the staged file
    CString other;         // Backup: its backup; Staged: the staged file's folder
    bool created = false;  // Backup: no file stood at path when the run began
    std::size_t committed = 0;  // Commit: the planned COPYs it keeps
};

std::string JournalLine(const JournalRecord& record);

// Where the journal's paths may point: installed files below appDir, backups
// and staged files below updateFolder. A line naming any other place, or one
// that cannot be read, is dropped: undoing it could move or delete a file
// the run never touched.
struct JournalPlaces {
    CString appDir;
    CString updateFolder;
};
// refusedLine, when given, is set when a whole line was dropped.
std::vector<JournalRecord> ParseJournal(const std::string& text, const JournalPlaces& places,
                                        bool* refusedLine = nullptr);

// The records still to undo, in the order to undo them (the newest first):
// none after a D line; else the S lines after the last R line and the B
// lines past the count that R keeps.
std::vector<JournalRecord> RecordsToUndo(const std::vector<JournalRecord>& records);
