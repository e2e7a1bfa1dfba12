/*
 * Tests UnpackFirstArchiveItem by building a ZIP with BuildZip, writing it into a fresh temporary
 * folder and unpacking it into that folder's target subfolder through a PosixItemFile writer,
 * which also records the paths it created, the attributes, the length of each write and the
 * finished times. Successful cases check the bytes written, the reported path (the folder joined
 * to the stored name with a backslash) and that only the first item lands. Refused and unreadable
 * archives must create nothing, which ListTree and the writer's records confirm, and unpackedPath
 * must keep its sentinel. Damaged items differ: their file already exists when the damage shows,
 * so only its times stay unset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

#include "PosixItemFile.h"
#include "ZipBuilder.h"
#include "engine/FirstItemUnpack.h"

namespace fs = std::filesystem;

namespace {

using Tree = std::set<std::string>;

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the unpack opens the archive.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The braced empty iterator is the end-of-stream iterator, so this reads the whole file; a
    // missing file yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every path below root, relative, folders with a trailing slash.
Tree ListTree(const fs::path& root)
{
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // generic_string uses forward slashes, so nested entries read as "target/folder/" in the
        // expected sets on any platform.
        std::string name = fs::relative(entry.path(), root).generic_string();
        tree.insert(entry.is_directory() ? name + "/" : name);
    }
    return tree;
}

// Data that deflates into several pieces of output.
std::string Noise(std::size_t length)
{
    std::string data(length, '\0');
    unsigned state = 12345;
    for (char& byte : data) {
        // A fixed seed makes the data the same on every run, and (state >> 16) % 61 + ' ' keeps
        // every byte between 32 and 92; the mix is varied enough that 100000 bytes inflate in more
        // than one piece.
        state = state * 1103515245 + 12345;
        byte = static_cast<char>((state >> 16) % 61 + ' ');
    }
    return data;
}

class FirstItemUnpack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array, not a
        // literal; a null return fails SetUp and the test body is skipped.
        char pattern[] = "/tmp/qu-unpack-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        base = pattern;
        fs::create_directory(base / "target");
    }
    void TearDown() override { fs::remove_all(base); }

    bool Unpack(const std::vector<ZipItem>& items)
    {
        WriteBytes(base / "archive.zip", BuildZip(items));
        // Each call rewrites archive.zip, so a test that unpacks twice reads only the newest
        // archive; unpackedPath carries over between calls.
        return UnpackFirstArchiveItem((base / "archive.zip").c_str(), Folder(), writer, unpackedPath);
    }
    CString Folder() const { return (base / "target").c_str(); }

    // Nothing was created anywhere, and nothing was reported.
    void ExpectNothingUnpacked()
    {
        EXPECT_TRUE(writer.createdPaths.empty());
        EXPECT_EQ((Tree{"archive.zip", "target/"}), ListTree(base));
        EXPECT_STREQ("untouched", unpackedPath);
    }

    fs::path base;
    PosixItemFile writer;
    // A sentinel that no unpack would report, so the tests can tell whether a failing call wrote
    // the out parameter.
    CString unpackedPath = "untouched";
};

TEST_F(FirstItemUnpack, WritesOnlyTheFirstItemUnderItsStoredName)
{
    const std::string data = Noise(100000);
    ASSERT_TRUE(Unpack({{.name = "first.dll", .data = data, .externalAttributes = 0x21},
                        {.name = "second.dll", .data = "later"}}));
    EXPECT_EQ(std::string(Folder()) + "\\first.dll", unpackedPath.GetString());
    EXPECT_EQ(data, ReadBytes(base / "target" / "first.dll"));
    EXPECT_EQ((Tree{"first.dll"}), ListTree(base / "target"));
    // The item's external attributes reach the created file unchanged.
    EXPECT_EQ(0x21u, writer.createdAttributes);
    EXPECT_TRUE(writer.finishedTimes);
    // More than one write, each no larger than kUnpackPieceSize, shows the data is streamed in
    // pieces rather than held whole.
    EXPECT_GT(writer.writeLengths.size(), 1u);
    for (std::size_t length : writer.writeLengths) EXPECT_LE(length, kUnpackPieceSize);
}

TEST_F(FirstItemUnpack, WritesAStoredItemAndAnEmptyOne)
{
    ASSERT_TRUE(Unpack({{.name = "stored.txt", .data = "plain", .deflated = false}}));
    EXPECT_EQ("plain", ReadBytes(base / "target" / "stored.txt"));
    ASSERT_TRUE(Unpack({{.name = "empty.txt", .data = ""}}));
    EXPECT_EQ("", ReadBytes(base / "target" / "empty.txt"));
}

TEST_F(FirstItemUnpack, ReplacesAFileOfTheSameName)
{
    // The old content is longer than the new, so reading back exactly "new" shows the file was
    // truncated, not overwritten in place.
    WriteBytes(base / "target" / "item.txt", "an older and longer content");
    ASSERT_TRUE(Unpack({{.name = "item.txt", .data = "new"}}));
    EXPECT_EQ("new", ReadBytes(base / "target" / "item.txt"));
}

TEST_F(FirstItemUnpack, PassesTheItemsTimesToTheFile)
{
    ASSERT_TRUE(Unpack({{.name = "t.txt",
                         .data = "x",
                         .dosDateTime = DosDateTime(2023, 5, 17, 13, 45, 32),
                         .extra = ExtendedTimeField(1700000000, 1600000000, 1500000000)}}));
    ASSERT_TRUE(writer.finishedTimes);
    // The central directory's extra field is the one read.
    EXPECT_EQ(133444736000000000u, writer.finishedTimes->write);
    EXPECT_EQ(132444736000000000u, writer.finishedTimes->access);
    EXPECT_EQ(131444736000000000u, writer.finishedTimes->creation);
}

class RefusedItem : public FirstItemUnpack, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedItem, CreatesNothingAnywhere)
{
    // The existing subfolder gives names such as "folder/", "folder\\" and "folder\\NUL" something
    // real to resolve to, so their refusal cannot be put down to a missing folder.
    fs::create_directory(base / "target" / "folder");
    EXPECT_FALSE(Unpack({{.name = GetParam(), .data = "payload"}}));
    // An empty createdPaths also covers the absolute and parent-escaping names, which would land
    // outside the tree that ListTree checks.
    EXPECT_TRUE(writer.createdPaths.empty());
    EXPECT_EQ((Tree{"archive.zip", "target/", "target/folder/"}), ListTree(base));
    EXPECT_STREQ("untouched", unpackedPath);
}

// The names cover absolute, drive and UNC paths, parent escapes in either separator, a stream
// suffix, device names with and without an extension or folder, names ending in a separator, and
// the empty name.
INSTANTIATE_TEST_SUITE_P(Names, RefusedItem,
                         ::testing::Values("/tmp/qu-absolute.txt", "\\abs.txt", "C:\\x.txt", "C:x.txt",
                                           "\\\\server\\share\\x.txt", "..\\x.txt", "../x.txt", "folder/../../x.txt",
                                           "x.txt:stream", "CON", "con.txt", "folder\\NUL", "COM1.dll", "lpt9",
                                           "CONIN$", "conout$.log", "folder/", "folder\\", ""));

TEST_F(FirstItemUnpack, RefusesAnItemWithTheFolderAttribute)
{
    // The folder attribute alone must be enough for refusal, even with an empty body and a plain
    // name.
    EXPECT_FALSE(Unpack({{.name = "folder", .data = "", .externalAttributes = 0x10}}));
    ExpectNothingUnpacked();
}

TEST_F(FirstItemUnpack, RefusesANameLongerThanAPath)
{
    // 300 characters, so the joined path is longer than any path the unpack accepts.
    EXPECT_FALSE(Unpack({{.name = std::string(300, 'a'), .data = "x"}}));
    ExpectNothingUnpacked();
}

TEST_F(FirstItemUnpack, WritesIntoAnExistingSubFolderOnly)
{
    // A missing subfolder is not created; the unpack fails instead, leaving the tree untouched.
    EXPECT_FALSE(Unpack({{.name = "sub\\x.txt", .data = "deep"}}));
    EXPECT_EQ((Tree{"archive.zip", "target/"}), ListTree(base));
    EXPECT_STREQ("untouched", unpackedPath);

    fs::create_directory(base / "target" / "sub");
    ASSERT_TRUE(Unpack({{.name = "sub\\x.txt", .data = "deep"}}));
    EXPECT_EQ("deep", ReadBytes(base / "target" / "sub" / "x.txt"));
    EXPECT_EQ(std::string(Folder()) + "\\sub\\x.txt", unpackedPath.GetString());
}

struct CorruptCase {
    const char* title;
    ZipItem item;
};

// gtest prints the case's title in failure messages instead of the raw bytes of the struct.
void PrintTo(const CorruptCase& c, std::ostream* out) { *out << c.title; }

class CorruptItem : public FirstItemUnpack, public ::testing::WithParamInterface<CorruptCase> {};

// The data was written before the damage showed: the file stays, unfinished.
TEST_P(CorruptItem, FailsAfterWritingWhatItRead)
{
    EXPECT_FALSE(Unpack({GetParam().item}));
    EXPECT_EQ((Tree{"bad.bin"}), ListTree(base / "target"));
    // The damage is found only after writing, so the unfinished file stays but its times are never
    // set and no path is reported.
    EXPECT_FALSE(writer.finishedTimes);
    EXPECT_STREQ("untouched", unpackedPath);
}

// Test names may hold only letters, digits and underscores, so the titles with spaces cannot
// serve; the generator numbers the cases instead.
INSTANTIATE_TEST_SUITE_P(
    Damage, CorruptItem,
    ::testing::Values(CorruptCase{"wrong checksum", {.name = "bad.bin", .data = Noise(40000), .wrongChecksum = true}},
                      CorruptCase{"stored, wrong checksum",
                                  {.name = "bad.bin", .data = "abc", .deflated = false, .wrongChecksum = true}},
                      CorruptCase{"declared longer than its data",
                                  {.name = "bad.bin", .data = Noise(40000), .declaredSize = 50000}},
                      CorruptCase{"declared shorter than its data",
                                  {.name = "bad.bin", .data = Noise(40000), .declaredSize = 30000}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(FirstItemUnpack, FailsOnAnArchiveWithoutItems)
{
    EXPECT_FALSE(Unpack({}));
    ExpectNothingUnpacked();
}

TEST_F(FirstItemUnpack, FailsOnWhatIsNoArchive)
{
    // The bytes open with a local header signature but hold nothing more, so the unpack must fail
    // without creating the target file.
    WriteBytes(base / "archive.zip", "PK\x03\x04 but nothing more of a ZIP archive");
    EXPECT_FALSE(UnpackFirstArchiveItem((base / "archive.zip").c_str(), Folder(), writer, unpackedPath));
    ExpectNothingUnpacked();
    // A missing archive must fail the same way, leaving both the tree and unpackedPath as they
    // were.
    EXPECT_FALSE(UnpackFirstArchiveItem((base / "missing.zip").c_str(), Folder(), writer, unpackedPath));
    ExpectNothingUnpacked();
}

}  // namespace
