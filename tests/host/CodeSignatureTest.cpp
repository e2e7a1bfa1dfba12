#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>

#include "HostTestSupport.h"
#include "framework/win32/RunLogFile.h"
#include "host/win32/CodeSignature.h"
#include "host/win32/ProcessControl.h"

// The fixtures are the command-line recorder, unsigned and signed by each
// identity of the build's test PKI; its root is made trusted in the prefix
// first. The recorder writes its record only when it runs, so the record
// shows whether a program was started.

namespace {

std::string SignedRecorder(const char* identity)
{
    return BesideTest((std::string("recorder_signed_") + identity + ".exe").c_str());
}

// The signed recorder with one byte of its DOS stub changed: still a program
// that runs, no longer what was signed.
void WriteTamperedCopy(const std::string& path)
{
    std::string bytes = ReadFileBytes(SignedRecorder("signer"));
    const std::size_t stub = bytes.find("This program cannot be run");
    ASSERT_NE(stub, std::string::npos);
    bytes[stub] = 't';
    WriteFileBytes(path, bytes);
}

class CodeSignature : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_rootTrusted = TrustTestRoot(); }
    void SetUp() override
    {
        ASSERT_TRUE(s_rootTrusted) << "trust_test_root.exe could not trust the test root";
        ASSERT_TRUE(::CreateDirectoryA(m_scratch.File("setup folder").c_str(), nullptr));
    }
    void Place(const std::string& fixture) const
    {
        ASSERT_TRUE(::CopyFileA(fixture.c_str(), m_program.c_str(), FALSE)) << fixture;
    }
    bool Ran() const { return FileExists(m_record); }

    static bool s_rootTrusted;
    ScratchFolder m_scratch;
    // Spaces in the path: the program is started by path as one name.
    std::string m_program = m_scratch.File("setup folder\\run me.exe");
    std::string m_record = m_scratch.File("record.txt");
    ScopedEnvironmentVariable m_output{"QU_RECORDER_OUTPUT", m_record};
};

bool CodeSignature::s_rootTrusted = false;

struct SignatureCase {
    const char* name;
    // Puts the program in place at the given path.
    void (*place)(const std::string& path);
    bool trusted;
    // True when the file runs unchecked: then only the check keeps it from running.
    bool runnable;
};

void CopyTo(const std::string& from, const std::string& path)
{
    ASSERT_TRUE(::CopyFileA(from.c_str(), path.c_str(), FALSE)) << from;
}

class SignatureCases : public CodeSignature, public ::testing::WithParamInterface<SignatureCase> {};

TEST_P(SignatureCases, OnlyThePublishersValidSignatureIsTrustedAndRun)
{
    const SignatureCase& c = GetParam();
    c.place(m_program);
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(OpenTrustedProgram(m_program.c_str(), ConfiguredCodeSigner()).IsValid(), c.trusted);
    EXPECT_EQ(RunTrustedProgramAndWait(m_program.c_str(), ConfiguredCodeSigner()), c.trusted);
    EXPECT_EQ(Ran(), c.trusted);

    if (!c.trusted && c.runnable) {
        EXPECT_TRUE(RunProgramAndWait(m_program.c_str()));
        EXPECT_TRUE(Ran()) << "the fixture should run when nothing checks it";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SignatureCases, ::testing::Values(
    SignatureCase{"SignedByPublisher", [](const std::string& p) { CopyTo(SignedRecorder("signer"), p); }, true, true},
    SignatureCase{"Unsigned", [](const std::string& p) { CopyTo(BesideTest("command_line_recorder.exe"), p); },
                  false, true},
    SignatureCase{"OtherNameFromTrustedRoot", [](const std::string& p) { CopyTo(SignedRecorder("other"), p); },
                  false, true},
    SignatureCase{"PublisherNameInOtherCase", [](const std::string& p) { CopyTo(SignedRecorder("othercase"), p); },
                  false, true},
    SignatureCase{"RootThatOnlyCopiesTheTrustedRootsName",
                  [](const std::string& p) { CopyTo(SignedRecorder("untrusted"), p); }, false, true},
    SignatureCase{"SelfSignedWithPublisherName",
                  [](const std::string& p) { CopyTo(SignedRecorder("selfsigned"), p); }, false, true},
    // A naive check would read the name of any certificate the file carries.
    SignatureCase{"OtherSignerCarryingThePublishersCertificate",
                  [](const std::string& p) { CopyTo(SignedRecorder("imposter"), p); }, false, true},
    SignatureCase{"ByteChangedAfterSigning", WriteTamperedCopy, false, true},
    SignatureCase{"TextNamedExe", [](const std::string& p) { WriteFileBytes(p, "@echo off\r\n"); }, false, false},
    SignatureCase{"Missing", [](const std::string&) {}, false, false}),
    [](const ::testing::TestParamInfo<SignatureCase>& info) { return std::string(info.param.name); });

// The signer's name must equal the publisher exactly, not resemble it.
TEST_F(CodeSignature, PublishersSignatureFailsForNamesThatOnlyResembleIt)
{
    Place(SignedRecorder("signer"));
    const std::string publisher = ConfiguredCodeSigner();
    std::string lowercase = publisher;
    ::CharLowerBuffA(&lowercase[0], static_cast<DWORD>(lowercase.size()));
    ASSERT_NE(lowercase, publisher);
    for (const std::string& name : {publisher.substr(0, publisher.size() - 1), publisher + " ", " " + publisher,
                                    lowercase, publisher + " Imitation", std::string()})
        EXPECT_FALSE(OpenTrustedProgram(m_program.c_str(), name.c_str()).IsValid()) << '"' << name << '"';
    EXPECT_TRUE(OpenTrustedProgram(m_program.c_str(), publisher.c_str()).IsValid());
}

TEST_F(CodeSignature, WhileHeldWritersAreShutOutButTheFileMayBeMoved)
{
    Place(SignedRecorder("signer"));
    ScopedFileHandle held = OpenTrustedProgram(m_program.c_str(), ConfiguredCodeSigner());
    ASSERT_TRUE(held);

    ScopedFileHandle writer(::CreateFileA(m_program.c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(writer);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

    ScopedFileHandle reader(::CreateFileA(m_program.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(reader);
    reader.Reset();

    // What moves is the checked file itself.
    const std::string moved = m_scratch.File("installed.exe");
    ASSERT_TRUE(::MoveFileExA(m_program.c_str(), moved.c_str(), MOVEFILE_REPLACE_EXISTING));
    BY_HANDLE_FILE_INFORMATION heldInfo = {}, movedInfo = {};
    ASSERT_TRUE(::GetFileInformationByHandle(held.Get(), &heldInfo));
    ScopedFileHandle movedFile(::CreateFileA(moved.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(movedFile);
    ASSERT_TRUE(::GetFileInformationByHandle(movedFile.Get(), &movedInfo));
    EXPECT_EQ(heldInfo.nFileIndexHigh, movedInfo.nFileIndexHigh);
    EXPECT_EQ(heldInfo.nFileIndexLow, movedInfo.nFileIndexLow);
}

TEST_F(CodeSignature, FileOpenForWritingCannotBeHeld)
{
    Place(SignedRecorder("signer"));
    ScopedFileHandle writer(::CreateFileA(m_program.c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer);
    EXPECT_FALSE(OpenTrustedProgram(m_program.c_str(), ConfiguredCodeSigner()));
    EXPECT_FALSE(RunTrustedProgramAndWait(m_program.c_str(), ConfiguredCodeSigner()));
    EXPECT_FALSE(Ran());
}

// The file is held only while the program starts, and the call returns only
// once the program has ended.
TEST_F(CodeSignature, RunReleasesTheFileOnceStartedAndWaitsForTheEnd)
{
    Place(SignedRecorder("signer"));
    RecorderHandshake handshake;
    ASSERT_TRUE(handshake.IsReady());

    auto run = std::async(std::launch::async,
                          [&] { return RunTrustedProgramAndWait(m_program.c_str(), ConfiguredCodeSigner()); });
    ASSERT_TRUE(handshake.WaitUntilStarted());
    EXPECT_EQ(std::future_status::timeout, run.wait_for(std::chrono::seconds(0)));
    EXPECT_TRUE(WaitUntil([&] {
        return OpenTrustedProgram(m_program.c_str(), ConfiguredCodeSigner()).IsValid();
    })) << "the file should be free again while the program runs";

    handshake.Release();
    ASSERT_EQ(std::future_status::ready, run.wait_for(std::chrono::seconds(30)));
    EXPECT_TRUE(run.get());
    EXPECT_TRUE(Ran());
}

struct ImageCase {
    const char* name;
    void (*place)(const std::string& path);
    const char* fileName;
    bool expected;
};

class ProgramImageFiles : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ProgramImageFiles, JudgedByContentNotByName)
{
    ScratchFolder scratch;
    const ImageCase& c = GetParam();
    const std::string path = scratch.File(c.fileName);
    c.place(path);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(IsProgramImageFile(path.c_str()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramImageFiles, ::testing::Values(
    ImageCase{"SignedProgram", [](const std::string& p) { CopyTo(SignedRecorder("signer"), p); },
              "setup.exe", true},
    ImageCase{"ProgramNamedDat",
              [](const std::string& p) { CopyTo(BesideTest("command_line_recorder.exe"), p); },
              "library.dat", true},
    ImageCase{"TextNamedExe",
              [](const std::string& p) { WriteFileBytes(p, "MZ but only text, no header\r\n"); },
              "setup.exe", false},
    ImageCase{"EmptyNamedExe", [](const std::string& p) { WriteFileBytes(p, ""); },
              "setup.exe", false},
    ImageCase{"Missing", [](const std::string&) {}, "setup.exe", false}),
    [](const ::testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// This program's run log, in a program folder of its own; only the lines
// added since the mark count.
class SignatureLog {
public:
    SignatureLog()
    {
        char temp[MAX_PATH] = {};
        ::GetTempPathA(sizeof temp, temp);
        m_appDir = std::string(temp) + "qu_host_run_log_" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(m_appDir.c_str(), nullptr);
        OpenRunLog(m_appDir.c_str());
        m_mark = Read().size();
    }
    std::string Added() const { return Read().substr(m_mark); }

private:
    // Shared with the log's own writing handle.
    std::string Read() const
    {
        std::ifstream in(Path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string Path() const { return m_appDir + "\\Update\\update.log"; }
    std::string m_appDir;
    std::size_t m_mark = 0;
};

}  // namespace

// Support reads why a program was refused: the verdict and who signed it.
TEST_F(CodeSignature, VerdictAndSignerReachTheRunLog)
{
    const std::string publisher = ConfiguredCodeSigner();
    struct Case {
        std::string fixture;
        std::string verdict;  // the line's message after "signature PATH: "
    };
    const Case cases[] = {
        {SignedRecorder("signer"), "accepted, signer \"" + publisher + "\""},
        {SignedRecorder("other"), "refused, not the publisher's signature, signer \"" + publisher + " Imitation\""},
        // No signature: the system's verdict in hex with its text, nobody signed.
        {BesideTest("command_line_recorder.exe"), "refused, error 0x800B0100 ("},
        // The chain's verdict, with the signer the file names.
        {SignedRecorder("untrusted"), "refused, error 0x800B01"},
    };
    for (const Case& c : cases) {
        SignatureLog log;
        Place(c.fixture);
        OpenTrustedProgram(m_program.c_str(), publisher.c_str());
        const std::string added = log.Added();
        const std::string prefix = "] signature " + m_program + ": ";
        const std::size_t at = added.find(prefix);
        ASSERT_NE(std::string::npos, at) << c.fixture << "\n" << added;
        const std::string message = added.substr(at + prefix.size(), added.find("\r\n", at) - at - prefix.size());
        EXPECT_EQ(0u, message.find(c.verdict)) << c.fixture << ": " << message;
    }
}
