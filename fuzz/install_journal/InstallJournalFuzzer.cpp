// Reads any input as an install journal left in the update folder. Every
// record taken must be a whole line of the input exactly as the writer makes
// it, and name only places below the program folder and the update folder;
// what is to be undone is taken from those records alone.
#include "engine/InstallJournal.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Fail(const char* what, const std::string& input)
{
    std::fprintf(stderr, "install journal reader: %s\ninput (%zu bytes): %s\n", what, input.size(), input.c_str());
    std::abort();
}

bool Below(const CString& path, const char* folder)
{
    const std::string prefix = std::string(folder) + "\\";
    return path.Bytes().size() > prefix.size() && path.Bytes().compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const JournalPlaces places{"C:\\P", "C:\\P\\Update"};
    const std::vector<JournalRecord> records = ParseJournal(input, places);
    const std::string lined = "\n" + input;
    for (const JournalRecord& record : records) {
        if (lined.find("\n" + JournalLine(record)) == std::string::npos) Fail("a record is no line of the input", input);
        using Kind = JournalRecord::Kind;
        if (record.kind == Kind::Backup && (!Below(record.path, "C:\\P") || !Below(record.other, "C:\\P\\Update"))) {
            Fail("a backup names a place outside its folders", input);
        }
        if (record.kind == Kind::Staged && (!Below(record.path, "C:\\P\\Update") || !Below(record.other, "C:\\P\\Update"))) {
            Fail("a staged file names a place outside the update folder", input);
        }
    }
    const std::vector<JournalRecord> undo = RecordsToUndo(records);
    if (undo.size() > records.size()) Fail("more to undo than was read", input);
    for (const JournalRecord& record : undo) {
        if (record.kind != JournalRecord::Kind::Backup && record.kind != JournalRecord::Kind::Staged) {
            Fail("a mark is to be undone", input);
        }
    }
    return 0;
}
