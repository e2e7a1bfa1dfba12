/*
 * Checks how answer pieces are collected: pieces are joined in the order appended, up to the limit
 * given to the constructor, while a separate count takes every byte offered. A zero byte cuts only
 * the text taken from its own piece. An append that would pass the limit is refused and marks the
 * answer as exceeded.
 */
#include "net/AnswerText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AnswerTextTest, PiecesAreJoinedInOrder)
{
    AnswerText answer(100);
    EXPECT_TRUE(answer.Append("<QUILL>", 7));
    EXPECT_TRUE(answer.Append("<HEAD/>", 7));
    EXPECT_TRUE(answer.Append("</QUILL>", 8));
    EXPECT_STREQ(answer.Text(), "<QUILL><HEAD/></QUILL>");
    EXPECT_EQ(answer.BytesRead(), 22u);
}

TEST(AnswerTextTest, ZeroByteCutsOnlyItsOwnPieceButEveryByteCounts)
{
    AnswerText answer(100);
    // Seven bytes are offered here. The "cd" after the zero byte is dropped from the text but
    // still counted, so the text is "abef" and 7 bytes are read.
    answer.Append("ab\0cd", 5);
    answer.Append("ef", 2);
    EXPECT_EQ(answer.Text().Bytes(), "abef");
    EXPECT_EQ(answer.BytesRead(), 7u);
}

TEST(AnswerTextTest, AnswerUpToTheLimitIsKeptOneByteMoreIsRefused)
{
    const std::string piece(10, 'x');
    AnswerText exact(20);
    EXPECT_TRUE(exact.Append(piece.data(), piece.size()));
    EXPECT_TRUE(exact.Append(piece.data(), piece.size()));
    EXPECT_FALSE(exact.Exceeded());
    EXPECT_EQ(exact.Text().GetLength(), 20);

    AnswerText over(20);
    over.Append(piece.data(), piece.size());
    over.Append(piece.data(), piece.size());
    EXPECT_FALSE(over.Append("y", 1));
    EXPECT_TRUE(over.Exceeded());
    EXPECT_EQ(over.Text().GetLength(), 20) << "the text stops growing at the limit";
}

}  // namespace
