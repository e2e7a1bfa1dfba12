/*
 * Writes and reads the install journal and works out from it what is left to undo. JournalLine
 * turns one record into a tab-separated line ending in a line feed. ParseJournal reads only lines
 * ended by a line feed and keeps those whose shape and paths pass ParseLine. RecordsToUndo walks
 * the parsed records in file order, applies each R line to the B and S lines before it, and
 * returns the rest newest first.
 */
#include "engine/InstallJournal.h"

#include <algorithm>
#include <cstdlib>

#include "engine/PathSafety.h"

namespace {

// Keeps empty fields: "a\t\tb" gives three fields and "" gives one empty field, so fields[0]
// always exists in ParseLine.
std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

bool IsBelow(const std::string& path, const CString& folder)
{
    // Example: folder "app" gives prefix "app\"; "app\x" passes on to IsSafeNameInFolder, while
    // "app", "app\" and "appx\y" fail. An empty folder refuses every path.
    const std::string prefix = folder.Bytes() + "\\";
    return !folder.IsEmpty() && path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
           IsSafeNameInFolder(path.c_str() + prefix.size());
}

bool ParseCount(const std::string& text, std::size_t& count)
{
    // Written as a plain decimal: no sign, no leading zero.
    const bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // std::all_of is true for an empty text, hence the separate empty test; "0" passes, "" and
    // "007" fail. At most nine digits keeps the value below 10^9, so strtoul cannot overflow a
    // 32-bit unsigned long.
    if (!digits || text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0')) return false;
    count = static_cast<std::size_t>(std::strtoul(text.c_str(), nullptr, 10));
    return true;
}

bool ParseLine(const std::string& line, const JournalPlaces& places, JournalRecord& record)
{
    const std::vector<std::string> fields = SplitFields(line);
    const std::string& kind = fields[0];
    // B needs exactly four fields and a flag of exactly "0" or "1", with the installed file below
    // appDir and the backup below updateFolder.
    if (kind == "B" && fields.size() == 4 && (fields[3] == "0" || fields[3] == "1")) {
        if (!IsBelow(fields[1], places.appDir) || !IsBelow(fields[2], places.updateFolder)) return false;
        record = JournalRecord{JournalRecord::Kind::Backup, fields[1], fields[2], fields[3] == "1", 0};
        return true;
    }
    if (kind == "S" && fields.size() == 3) {
        if (!IsBelow(fields[1], places.updateFolder) || !IsBelow(fields[2], places.updateFolder)) return false;
        record = JournalRecord{JournalRecord::Kind::Staged, fields[1], fields[2], false, 0};
        return true;
    }
    if (kind == "R" && fields.size() == 2) {
        record = JournalRecord{JournalRecord::Kind::Commit, {}, {}, false, 0};
        // An R line whose count does not parse is dropped as a whole.
        return ParseCount(fields[1], record.committed);
    }
    if (kind == "D" && fields.size() == 1) {
        // A default JournalRecord is of kind Done.
        record = JournalRecord{};
        return true;
    }
    return false;
}

}  // namespace

std::string JournalLine(const JournalRecord& record)
{
    switch (record.kind) {
    case JournalRecord::Kind::Backup:
        return "B\t" + record.path.Bytes() + "\t" + record.other.Bytes() + (record.created ? "\t1\n" : "\t0\n");
    case JournalRecord::Kind::Staged: return "S\t" + record.path.Bytes() + "\t" + record.other.Bytes() + "\n";
    case JournalRecord::Kind::Commit: return "R\t" + std::to_string(record.committed) + "\n";
    case JournalRecord::Kind::Done: return "D\n";
    }
    return std::string();
}

std::vector<JournalRecord> ParseJournal(const std::string& text, const JournalPlaces& places, bool* refusedLine)
{
    std::vector<JournalRecord> records;
    std::size_t start = 0;
    // Text after the last line feed is never read: "D\nB\tx" yields only the D record.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        JournalRecord record;
        // A dropped line does not stop the parse; the lines after it are still read.
        if (ParseLine(text.substr(start, end - start), places, record)) {
            records.push_back(record);
        } else if (refusedLine) {
            *refusedLine = true;
        }
    }
    return records;
}

std::vector<JournalRecord> RecordsToUndo(const std::vector<JournalRecord>& records)
{
    using Kind = JournalRecord::Kind;
    std::vector<JournalRecord> undo;
    std::size_t kept = 0;
    for (const JournalRecord& record : records) {
        // A D line anywhere means nothing is undone, even when records follow it.
        if (record.kind == Kind::Done) return {};
        if (record.kind == Kind::Commit) {
            // The largest count wins, so a later R with a smaller count never brings back B lines
            // an earlier R kept.
            kept = std::max(kept, record.committed);
            undo.erase(std::remove_if(undo.begin(), undo.end(),
                                      [](const JournalRecord& r) { return r.kind == Kind::Staged; }),
                       undo.end());
        }
        if (record.kind == Kind::Staged) undo.push_back(record);
        if (record.kind == Kind::Backup) undo.push_back(record);
    }
    // B lines past the kept count; the S lines left are the uncommitted ones.
    std::vector<JournalRecord> result;
    std::size_t backupIndex = 0;
    for (const JournalRecord& record : undo) {
        // Only B records advance backupIndex, because of the short-circuit. Example: B1 B2 B3 S1
        // R2 S2: the R removes S1 and keeps two, so B3 and S2 are left.
        if (record.kind == Kind::Backup && backupIndex++ < kept) continue;
        result.push_back(record);
    }
    // The newest change is undone first, so the example above gives S2 and then B3.
    std::reverse(result.begin(), result.end());
    return result;
}
