/*
 * Tests for ReadUpdateRecord and WriteUpdateRecord, which keep update.cfg in a given folder. Each
 * test gets a fresh TempFolder as that folder, plants or inspects the raw file with WriteBytes and
 * ReadBytes, and checks several things: what the pair reads back, that a write replaces a longer
 * file whole, that the update.cfg.new temporary is gone afterwards, and that a write that cannot
 * happen leaves the old content.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestFiles.h"
#include "engine/win32/UpdateRecordFile.h"
#include "framework/win32/ScopedHandle.h"

namespace {

class UpdateRecordFile : public ::testing::Test {
protected:
    // Always the same file, so each write replaces whatever the previous step left.
    CString RecordPath() const { return m_folder / "update.cfg"; }
    TempFolder m_folder;
};

TEST_F(UpdateRecordFile, MissingFileReadsEmpty)
{
    EXPECT_TRUE(ReadUpdateRecord(m_folder.Path()).IsEmpty());
    // A folder that does not exist also reads as empty rather than failing.
    EXPECT_TRUE(ReadUpdateRecord(m_folder / "no such folder").IsEmpty());
}

TEST_F(UpdateRecordFile, ReadsTheFirst256BytesUpToTheFirstZeroByte)
{
    const struct {
        const char* what;
        std::string content;
        std::string stored;
    } cases[] = {
        {"a date", "2024-05-01 10:00:00", "2024-05-01 10:00:00"},
        {"an empty file", "", ""},
        {"a zero byte inside", std::string("2024\0-05", 8), "2024"},
        {"a line end is kept", "2024-05-01\r\n", "2024-05-01\r\n"},
        {"exactly 256 bytes", std::string(256, 'd'), std::string(256, 'd')},
        {"300 bytes", std::string(256, 'd') + std::string(44, 'e'), std::string(256, 'd')},
        {"Korean bytes", "2024년 5월", "2024년 5월"},
    };
    // All cases share one file. WriteBytes truncates it each time, so no tail of a longer earlier
    // case survives into a shorter one.
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteBytes(RecordPath(), c.content));
        // The 300-byte case yields only the 256 'd' bytes, dropping the 44 'e' bytes, and the zero
        // byte at index 4 cuts "2024\0-05" to "2024".
        EXPECT_EQ(CString(c.stored), ReadUpdateRecord(m_folder.Path())) << c.what;
    }
}

TEST_F(UpdateRecordFile, WritesTheTextAloneReplacingALongerRecord)
{
    // The old record is longer than the new text, so a write that only overwrote in place would
    // leave 281 of the x bytes after the 19-byte date.
    ASSERT_TRUE(WriteBytes(RecordPath(), std::string(300, 'x')));
    WriteUpdateRecord(m_folder.Path(), "2024-05-01 10:00:00");
    // ReadBytes checks the raw file, so no terminator or padding may follow the text.
    EXPECT_EQ("2024-05-01 10:00:00", ReadBytes(RecordPath()));

    WriteUpdateRecord(m_folder.Path(), "2024년 5월");
    EXPECT_EQ("2024년 5월", ReadBytes(RecordPath()));
    // Korean text comes back byte for byte through both the raw file and the record reader.
    EXPECT_EQ(CString("2024년 5월"), ReadUpdateRecord(m_folder.Path()));
}

// The new record is written beside the old one and moved over it; one left
// by an interrupted write is written again, and nothing stays behind.
TEST_F(UpdateRecordFile, ReplacesTheRecordWholeAndLeavesNoTemporary)
{
    ASSERT_TRUE(WriteBytes(RecordPath(), "2024-01-01 old"));
    // The stale temporary is longer than the new date, so reusing it without truncating would
    // leave its tail in the moved record.
    ASSERT_TRUE(WriteBytes(m_folder / "update.cfg.new", "left by an interrupted write, longer than the date"));

    WriteUpdateRecord(m_folder.Path(), "2024-05-01 10:00:00");

    EXPECT_EQ("2024-05-01 10:00:00", ReadBytes(RecordPath()));
    EXPECT_EQ("(missing)", ReadBytes(m_folder / "update.cfg.new"));
}

TEST_F(UpdateRecordFile, WritesInAFolderWithAKoreanName)
{
    TempFolder parent;
    CString folder = parent / "퀼라리오";
    // The folder must exist before the write, which is then checked by reading back through the
    // same non-ASCII path.
    ASSERT_TRUE(::CreateDirectoryA(folder, nullptr));
    WriteUpdateRecord(folder, "2024-05-01");
    EXPECT_EQ(CString("2024-05-01"), ReadUpdateRecord(folder));
}

TEST_F(UpdateRecordFile, AnUnwritableRecordStaysAsItWas)
{
    // With the folder missing, the write must create neither the folder nor the file.
    WriteUpdateRecord(m_folder / "no such folder", "2024-05-01");
    EXPECT_EQ("(missing)", ReadBytes(m_folder / "no such folder\\update.cfg"));

    ASSERT_TRUE(WriteBytes(RecordPath(), "old"));
    {
        // Another program holds the record open without sharing it.
        ScopedFileHandle held(::CreateFileA(RecordPath(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        // Share mode 0 makes every other open of the file fail until held is closed at the end of
        // the block.
        ASSERT_TRUE(held);
        WriteUpdateRecord(m_folder.Path(), "2024-05-01");
    }
    EXPECT_EQ("old", ReadBytes(RecordPath()));
    EXPECT_EQ("(missing)", ReadBytes(m_folder / "update.cfg.new")) << "the unused new record is removed";
}

}  // namespace
