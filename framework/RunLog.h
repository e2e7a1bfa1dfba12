// The run log: one line per event of a run, kept in the update folder so
// support can read why an update failed. Lines are byte strings in the
// program's code page (949), each ended by CR LF.
//
// Anything a message carries from outside (answer texts, file names, server
// headers, URLs) is passed through as it is; every control byte of the whole
// message becomes a blank, so no outside text can end a line or start one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Local date and time of an event.
struct LogStamp {
    int year, month, day, hour, minute, second, millisecond;
};

// Where the lines go. Append receives a sanitised message without a line end
// and adds the time itself; calls are serialised by LogEvent.
class RunLogSink {
public:
    virtual void Append(const std::string& message) = 0;

protected:
    ~RunLogSink() = default;
};

// Makes sink the process's run log (nullptr: none). The sink must live until
// the process ends: the worker thread may outlive the dialog and log while
// the process exits, so a sink is never destroyed once set.
void SetRunLogSink(RunLogSink* sink);

// Formats one event printf-style and appends it; does nothing without a
// sink. Never fails the caller.
void LogEvent(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The message that opens each run's lines.
extern const char kRunStartMessage[];

// Past this size the log is cut at a run's start.
constexpr std::uint64_t kRunLogLimit = 256 * 1024;
// Longer messages are cut (on a character boundary) and marked with "...".
constexpr std::size_t kLogMessageLimit = 1024;

// Control bytes (below 0x20, and 0x7F) become blanks; a message past the
// limit is cut. Code page 949 never uses these bytes inside a character.
std::string SanitizeLogMessage(std::string message);

// "YYYY-MM-DD HH:MM:SS.mmm [pid] message\r\n".
std::string FormatLogLine(const LogStamp& stamp, unsigned long processId, const std::string& message);

// The lines from the last run's start line to the end; all of log when it
// holds no start line (its start was cut away).
std::string LastRunLines(const std::string& log);

// Cutting a log of size bytes: whether it is due, and from which offset to
// read the part that stays (its later half; the byte before it is read too,
// so a line that begins exactly there is kept).
struct LogTrimPlan {
    bool needed = false;
    std::uint64_t readFrom = 0;
};
LogTrimPlan PlanLogTrim(std::uint64_t size);

// What stays of the bytes read from PlanLogTrim's offset: everything after
// the first line end, so the kept log begins at a line start.
std::string KeptLogLines(const std::string& readBytes);
