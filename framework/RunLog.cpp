/*
 * Formats run-log messages and hands them to a single process-wide sink, and holds the text steps
 * for the log file: sanitising, line formatting, finding the last run and planning a trim.
 * LogEvent does nothing until SetRunLogSink installs a sink, and one lock puts the appends from
 * all threads in order.
 */
#include "framework/RunLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

// LastRunLines matches this text as a line's whole message or as its first word.
const char kRunStartMessage[] = "run start";

namespace {

// Release on store and acquire on load, so a thread that sees the sink also sees everything
// written before it was set.
std::atomic<RunLogSink*> g_sink{nullptr};

// Never destroyed: a thread may log while the process exits.
std::mutex& AppendLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// Bytes 0x81 to 0xFE are taken as lead bytes, so a cut never parts such a byte from the one after
// it.
bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// The message of a formatted line: what follows its "] ", or npos.
std::size_t MessageStart(const std::string& log, std::size_t lineStart, std::size_t lineEnd)
{
    const std::size_t at = log.find("] ", lineStart);
    // A "] " found past the line's end belongs to a later line, so it counts as not found.
    return at == std::string::npos || at >= lineEnd ? std::string::npos : at + 2;
}

bool IsRunStart(const std::string& log, std::size_t lineStart, std::size_t lineEnd)
{
    const std::size_t message = MessageStart(log, lineStart, lineEnd);
    if (message == std::string::npos) return false;
    const std::size_t length = sizeof kRunStartMessage - 1;
    // The message must be "run start" followed by the line's end, a space or the CR of a CRLF, so
    // "run started" does not match.
    return log.compare(message, length, kRunStartMessage) == 0 &&
           (message + length == lineEnd || log[message + length] == ' ' || log[message + length] == '\r');
}

}  // namespace

void SetRunLogSink(RunLogSink* sink)
{
    g_sink.store(sink, std::memory_order_release);
}

void LogEvent(const char* format, ...)
{
    RunLogSink* sink = g_sink.load(std::memory_order_acquire);
    if (sink == nullptr || format == nullptr) return;
    // The eight spare bytes let an overlong message reach the sanitiser still longer than
    // kLogMessageLimit, so it is cut and marked there.
    char buffer[kLogMessageLimit + 8];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) return;
    // A longer message is cut here, then marked by the sanitiser.
    const std::size_t kept = static_cast<std::size_t>(length) < sizeof buffer ? static_cast<std::size_t>(length)
                                                                               : sizeof buffer - 1;
    const std::string message = SanitizeLogMessage(std::string(buffer, kept));
    std::lock_guard<std::mutex> hold(AppendLock());
    sink->Append(message);
}

std::string SanitizeLogMessage(std::string message)
{
    if (message.size() > kLogMessageLimit) {
        std::size_t cut = 0;
        // The cut leaves room for the three dots; a two-byte character that would cross that point
        // is dropped whole, so the cut may stop one byte short.
        while (cut < kLogMessageLimit - 3) {
            const std::size_t width = IsLeadByte(static_cast<unsigned char>(message[cut])) ? 2 : 1;
            if (cut + width > kLogMessageLimit - 3) break;
            cut += width;
        }
        message.resize(cut);
        message += "...";
    }
    for (char& byte : message) {
        const unsigned char value = static_cast<unsigned char>(byte);
        // Control bytes, CR and LF among them, become spaces, so a message always stays on one log
        // line.
        if (value < 0x20 || value == 0x7F) byte = ' ';
    }
    return message;
}

std::string FormatLogLine(const LogStamp& stamp, unsigned long processId, const std::string& message)
{
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%04d-%02d-%02d %02d:%02d:%02d.%03d [%lu] ", stamp.year, stamp.month,
                  stamp.day, stamp.hour, stamp.minute, stamp.second, stamp.millisecond, processId);
    return prefix + message + "\r\n";
}

std::string LastRunLines(const std::string& log)
{
    std::size_t lastStart = 0;
    // Lines are split at LF; with no run start found, lastStart stays 0 and the whole log is
    // returned.
    for (std::size_t lineStart = 0; lineStart < log.size();) {
        std::size_t lineEnd = log.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = log.size();
        if (IsRunStart(log, lineStart, lineEnd)) lastStart = lineStart;
        lineStart = lineEnd + 1;
    }
    return log.substr(lastStart);
}

LogTrimPlan PlanLogTrim(std::uint64_t size)
{
    LogTrimPlan plan;
    // A log within the bound gets the default plan, with needed left false.
    if (size <= kRunLogLimit) return plan;
    plan.needed = true;
    // The later half stays; a log far past the bound (written by something
    // else) keeps no more than the bound.
    const std::uint64_t kept = size / 2 < kRunLogLimit ? size / 2 : kRunLogLimit;
    // One byte more than kept is read, so that KeptLogLines can drop everything up to the first
    // LF; when kept starts on a line, that extra byte is the LF. Example: size 1000 with half of
    // it under the bound keeps 500 and reads from 499.
    plan.readFrom = size - kept - 1;
    return plan;
}

std::string KeptLogLines(const std::string& readBytes)
{
    const std::size_t end = readBytes.find('\n');
    // Everything after the first LF; a read with no LF keeps nothing, since what it holds is only
    // part of a line.
    return end == std::string::npos ? std::string() : readBytes.substr(end + 1);
}
