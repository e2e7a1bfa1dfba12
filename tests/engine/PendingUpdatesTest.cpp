/*
 * Tests FindPendingUpdates on a state whose parsed answer and fake host are set per case. The
 * fixture installs three programs with known versions and presets the step count to a sentinel, so
 * each case shows the return value, what was left in the count and whether the self-update flag
 * was set. The table covers the DATE record check, the HEAD, DATA and platform lookups, version
 * comparison, entry counting, the UPDATE name test and EXENAME paths that leave the folder. The
 * fixed tests check which folder's record is read, that the flag is only ever set, and that a
 * matching record stops all version probing.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "AnswerText.h"
#include "FakeDecisionHost.h"
#include "engine/PendingUpdates.h"

namespace {

// What the state held before the decision, so untouched members show.
const int kStepsBefore = 7;

const std::string kPlusOutOfDate = Component("QuillarioPlus", "1.4.3.0", "QuillarioPlus.exe", 2);

// One answer and record with the expected return, step count and flag; a steps value of
// kStepsBefore means the call returned before touching the count.
struct DecisionCase {
    const char* what;
    std::string answer;
    std::string record;  // update.cfg
    BOOL result;
    int steps;
    BOOL selfUpdate;
};

void PrintTo(const DecisionCase& c, std::ostream* out) { *out << c.what; }

// Read from the cases: the record suppresses the run only when it equals DATE exactly, letter case
// and length included; an absent or blank DATE makes the record irrelevant; a missing HEAD, DATA
// or platform element returns FALSE with the count untouched; equal versions are up to date, any
// other installed version is out of date; once counting starts the count restarts from zero and
// the call returns TRUE only above zero, as the UPDATE component without entries shows; the flag
// needs upper-case UPDATE beginning on a character boundary.
const DecisionCase kCases[] = {
    {"no update.cfg: the versions decide", Answer(Head(), X86(kPlusOutOfDate)), "", TRUE, 2, FALSE},
    {"update.cfg holds the DATE: nothing, whatever the versions", Answer(Head(), X86(kPlusOutOfDate)), kDate,
     FALSE, kStepsBefore, FALSE},
    {"update.cfg holds an older DATE", Answer(Head(), X86(kPlusOutOfDate)), "2024-04-01 10:00:00", TRUE, 2,
     FALSE},
    {"DATE differs from the record only in letter case",
     Answer(Head("<DATE>2024-05-01 AM</DATE>"), X86(kPlusOutOfDate)), "2024-05-01 am", TRUE, 2, FALSE},
    {"DATE longer than the record", Answer(Head(), X86(kPlusOutOfDate)), std::string(kDate).substr(0, 10), TRUE,
     2, FALSE},
    {"HEAD without DATE: the record is ignored", Answer(Head(""), X86(kPlusOutOfDate)), "", TRUE, 2, FALSE},
    {"empty DATE: the record is ignored", Answer(Head("<DATE>  </DATE>"), X86(kPlusOutOfDate)), "", TRUE, 2,
     FALSE},
    {"no HEAD", Answer("", X86(kPlusOutOfDate)), "", FALSE, kStepsBefore, FALSE},
    {"no DATA", "<ROOT>" + Head() + X86(kPlusOutOfDate) + "</ROOT>", "", FALSE, kStepsBefore, FALSE},
    {"only X64 offered to an X86 machine", Answer(Head(), "<X64>" + kPlusOutOfDate + "</X64>"), "", FALSE,
     kStepsBefore, FALSE},
    {"the platform element is searched from the root",
     "<ROOT>" + Head() + "<DATA/><X86>" + kPlusOutOfDate + "</X86></ROOT>", "", TRUE, 2, FALSE},
    {"platform element with letters in other case", Answer(Head(), "<x86>" + kPlusOutOfDate + "</x86>"), "",
     TRUE, 2, FALSE},
    {"installed version equals VERSION: up to date",
     Answer(Head(), X86(Component("QuillarioPlus", "1.4.2.1", "QuillarioPlus.exe", 2))), "", FALSE, 0, FALSE},
    {"installed version higher than VERSION: out of date",
     Answer(Head(), X86(Component("QuillarioPlus", "1.4.1.0", "QuillarioPlus.exe", 2))), "", TRUE, 2, FALSE},
    {"no VERSION and no file: up to date",
     Answer(Head(), X86(Component("QuillarioTool", nullptr, "Tool.exe", 2))), "", FALSE, 0, FALSE},
    {"VERSION and no file: out of date", Answer(Head(), X86(Component("QuillarioTool", "1.0.0.0", "Tool.exe", 2))),
     "", TRUE, 2, FALSE},
    {"3 and 2 entries out of date, 4 up to date",
     Answer(Head(), X86(Component("QuillarioPlus", "1.4.3.0", "QuillarioPlus.exe", 3) +
                        Component("Addin", "2.1.0.0", "Addin\\QuillarioAddin.xll", 2) +
                        Component("Current", "2.0.0.0", "Addin\\QuillarioAddin.xll", 4))),
     "", TRUE, 5, FALSE},
    {"entry elements count whatever their names",
     Answer(Head(), X86("<P VERSION=\"9.0.0.0\" EXENAME=\"QuillarioPlus.exe\"><FILE/><x/><ACTION>COPY</ACTION></P>")),
     "", TRUE, 3, FALSE},
    {"out-of-date UPDATE component sets the self-update flag",
     Answer(Head(), X86(kPlusOutOfDate + Component("QuillarioUPDATE", "1.1.0.0", "QuillarioUpdate.exe", 1))), "",
     TRUE, 3, TRUE},
    {"Update in other letter case is not the updater",
     Answer(Head(), X86(Component("QuillarioUpdate", "1.1.0.0", "QuillarioUpdate.exe", 1))), "", TRUE, 1, FALSE},
    {"up-to-date UPDATE component leaves the flag",
     Answer(Head(), X86(Component("QuillarioUPDATE", "1.0.0.0", "QuillarioUpdate.exe", 1))), "", FALSE, 0, FALSE},
    {"only an out-of-date UPDATE component without entries: FALSE, yet self-update",
     Answer(Head(), X86(Component("UPDATE", "1.1.0.0", "QuillarioUpdate.exe", 0))), "", FALSE, 0, TRUE},
    {"UPDATE starting on the trail byte of a double-byte character",
     Answer(Head(), X86(Component("\xB0UPDATE", "1.1.0.0", "QuillarioUpdate.exe", 1))), "", TRUE, 1, FALSE},
    {"UPDATE after a Korean name",
     Answer(Head(), X86(Component("업데이트UPDATE", "1.1.0.0", "QuillarioUpdate.exe", 1))), "", TRUE, 1, TRUE},
    {"EXENAME leading outside the folder counts as up to date",
     Answer(Head(), X86(Component("Other", "9.0.0.0", "..\\Other\\Other.exe", 2))), "", FALSE, 0, FALSE},
    {"empty or absent EXENAME with a VERSION: the folder has no version, out of date",
     Answer(Head(), X86(Component("A", "9.0.0.0", "", 2) + Component("B", "9.0.0.0", nullptr, 1))), "", TRUE, 3,
     FALSE},
    {"no EXENAME and no VERSION: up to date",
     Answer(Head(), X86(Component("A", nullptr, "", 2) + Component("B", nullptr, nullptr, 2))), "", FALSE, 0,
     FALSE},
};

// Installs the versions the cases compare against and presets the count so an untouched result
// stays visible.
class PendingUpdates : public ::testing::TestWithParam<DecisionCase> {
protected:
    PendingUpdates()
    {
        m_host.Install("QuillarioPlus.exe", "1.4.2.1");
        m_host.Install("QuillarioUpdate.exe", "1.0.0.0");
        m_host.Install("Addin\\QuillarioAddin.xll", "2.0.0.0");
        m_state.m_strAppDir = kAppDir;
        m_state.m_strPlatform = "X86";
        m_state.m_nStepCount = kStepsBefore;
    }

    FakeDecisionHost m_host;
    UpdateRunState m_state;
};

TEST_P(PendingUpdates, DecidesFromRecordAndVersions)
{
    const DecisionCase& c = GetParam();
    m_host.record = c.record;
    // FindPendingUpdates reads the parsed m_xmlAnswer, so each case parses its text into the state
    // first.
    ASSERT_TRUE(m_state.m_xmlAnswer.Parse(c.answer.c_str()));
    EXPECT_EQ(c.result, FindPendingUpdates(m_state, m_host)) << c.what;
    EXPECT_EQ(c.steps, m_state.m_nStepCount) << c.what;
    EXPECT_EQ(c.selfUpdate, m_state.m_bSelfUpdate) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, PendingUpdates, ::testing::ValuesIn(kCases));

// The record is looked up in the program folder only when HEAD has a non-empty DATE; Head("")
// gives none, so no folder is asked for.
TEST_F(PendingUpdates, ReadsTheRecordOfTheProgramFolderOnlyForANonEmptyDate)
{
    ASSERT_TRUE(m_state.m_xmlAnswer.Parse(Answer(Head(), X86(kPlusOutOfDate)).c_str()));
    FindPendingUpdates(m_state, m_host);
    EXPECT_EQ(std::vector<std::string>{kAppDir}, m_host.recordFolders);

    m_host.recordFolders.clear();
    ASSERT_TRUE(m_state.m_xmlAnswer.Parse(Answer(Head(""), X86(kPlusOutOfDate)).c_str()));
    FindPendingUpdates(m_state, m_host);
    EXPECT_TRUE(m_host.recordFolders.empty());
}

// A flag already TRUE survives a run whose components hold no UPDATE, so the call only ever sets
// it.
TEST_F(PendingUpdates, NeverClearsTheSelfUpdateFlag)
{
    m_state.m_bSelfUpdate = TRUE;
    ASSERT_TRUE(m_state.m_xmlAnswer.Parse(Answer(Head(), X86(kPlusOutOfDate)).c_str()));
    EXPECT_TRUE(FindPendingUpdates(m_state, m_host));
    EXPECT_TRUE(m_state.m_bSelfUpdate);
}

// With a matching record the call returns before any installed version is probed.
TEST_F(PendingUpdates, ReadsNoVersionWhenTheRecordMatches)
{
    m_host.record = kDate;
    ASSERT_TRUE(m_state.m_xmlAnswer.Parse(Answer(Head(), X86(kPlusOutOfDate)).c_str()));
    EXPECT_FALSE(FindPendingUpdates(m_state, m_host));
    EXPECT_TRUE(m_host.probedPaths.empty());
}

}  // namespace
