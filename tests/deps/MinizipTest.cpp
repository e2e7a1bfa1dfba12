/*
 * Checks the minizip build against SAMPLE_ZIP, whose first item, first.txt, holds 1000 copies of
 * "hello ".
 */
#include <minizip/unzip.h>

#include <gtest/gtest.h>

#include <string>

TEST(Minizip, ReadsTheFirstItemOfADeflatedArchive)
{
    unzFile archive = unzOpen(SAMPLE_ZIP);
    ASSERT_NE(nullptr, archive);
    ASSERT_EQ(UNZ_OK, unzGoToFirstFile(archive));
    unz_file_info info{};
    char name[64] = {};
    ASSERT_EQ(UNZ_OK, unzGetCurrentFileInfo(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0));
    EXPECT_STREQ("first.txt", name);
    ASSERT_EQ(UNZ_OK, unzOpenCurrentFile(archive));
    std::string data;
    char piece[1000];
    int got;
    while ((got = unzReadCurrentFile(archive, piece, sizeof piece)) > 0) data.append(piece, static_cast<size_t>(got));
    // A final read of 0 means the item ended cleanly; a negative value would be an error code.
    EXPECT_EQ(0, got);
    EXPECT_EQ(UNZ_OK, unzCloseCurrentFile(archive));
    EXPECT_EQ(UNZ_OK, unzClose(archive));
    std::string expected;
    for (int i = 0; i < 1000; ++i) expected += "hello ";
    EXPECT_EQ(expected, data);
    // The uncompressed size from the item's header must match the 6000 bytes actually read.
    EXPECT_EQ(expected.size(), info.uncompressed_size);
}
