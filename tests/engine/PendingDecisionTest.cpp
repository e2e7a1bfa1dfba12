/*
 * Runs DecidePendingUpdates on one answer text for each platform against a fake host and compares
 * the line DescribePendingDecision gives; only the X64 element holds an out-of-date UPDATE
 * component, so only that decision counts its three entries and sets the self flag.
 */
#include <gtest/gtest.h>

#include "AnswerText.h"
#include "FakeDecisionHost.h"
#include "engine/PendingDecision.h"

namespace {

TEST(PendingDecision, DecidesOnTheAnswerTextForTheGivenFolderAndPlatform)
{
    FakeDecisionHost host;
    host.Install("QuillarioPlus.exe", "1.4.2.1");
    std::string answer = Answer(Head(), X86(Component("QuillarioPlus", "1.4.3.0", "QuillarioPlus.exe", 2)) +
                                            "<X64>" + Component("UPDATE", "1.1.0.0", "QuillarioUpdate.exe", 3) +
                                            "</X64>");

    PendingDecision x86 = DecidePendingUpdates(answer.c_str(), kAppDir, "X86", host);
    EXPECT_EQ(CString("pending result=1 steps=2 self=0"), DescribePendingDecision(x86));

    PendingDecision x64 = DecidePendingUpdates(answer.c_str(), kAppDir, "X64", host);
    EXPECT_EQ(CString("pending result=1 steps=3 self=1"), DescribePendingDecision(x64));

    // A record equal to the answer's DATE makes the same answer report nothing pending.
    host.record = kDate;
    EXPECT_EQ(CString("pending result=0 steps=0 self=0"),
              DescribePendingDecision(DecidePendingUpdates(answer.c_str(), kAppDir, "X86", host)));
}

}  // namespace
