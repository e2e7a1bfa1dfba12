/*
 * Tests how a session picks its host from a list of loopback addresses on the scripted server.
 * They check which host ConnectSession chooses, the state it leaves in the session, and how long
 * it spends on hosts that refuse, never accept, or take the request but stay silent. Each session
 * test scripts hosts through the fixture's server and creates a session over a host list. It then
 * checks the returned flag, GetChosenHost, the session's handles and the raw requests each host
 * received. Two parameterised suites test ProbeHost alone: any reply short of silence counts as
 * reachable, and unusable names fail without a wait.
 */
#include "net/win32/HostProbe.h"
#include "tests/net/wire/WireTest.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The exact bytes a probe sends: an HTTP/1.0 GET with no headers, ended by the blank line.
const char* const kProbeRequest = "GET /kivcheck.htm HTTP/1.0\r\n\r\n";

class SessionProbeTest : public WireTest {};

// The first host was given up after one 2000 ms wait, not after two.
void ExpectOneProbeWait(long long ms)
{
    // The bounds bracket a single wait: 1900 leaves slack below 2000 ms for timer granularity, and
    // 4000 or more would mean a second full wait.
    EXPECT_GE(ms, 1900);
    EXPECT_LT(ms, 4000);
}

TEST_F(SessionProbeTest, FirstAnsweringHostIsChosenAndTheSecondNeverContacted)
{
    // Host B answers too, so finding no request on it shows that probing stops at the first
    // answer.
    server.Host(kHostA, HostScript());
    server.Host(kHostB, HostScript());
    UpdateSession& session = CreateUpdateSession({kHostA, kHostB});

    EXPECT_EQ(ConnectSession(session), 1);
    EXPECT_STREQ(GetChosenHost(), kHostA);
    EXPECT_EQ(session.needsConnect, 0);
    EXPECT_TRUE(session.internetHandle && session.connectHandle);
    EXPECT_THAT(server.Requests(kHostA), ElementsAre(kProbeRequest));
    EXPECT_THAT(server.Requests(kHostB), IsEmpty());
}

TEST_F(SessionProbeTest, RefusedHostIsPassedOverAtOnce)
{
    // Host A is left unscripted, which this test treats as a refused host, so ConnectSession must
    // move on to B.
    server.Host(kHostB, HostScript());
    UpdateSession& session = CreateUpdateSession({kHostA, kHostB});

    const long long ms = ElapsedMs([&] { EXPECT_EQ(ConnectSession(session), 1); });
    EXPECT_STREQ(GetChosenHost(), kHostB);
    EXPECT_LT(ms, 1900) << "a refused host is passed over without waiting";
}

TEST_F(SessionProbeTest, HostSilentAfterTheRequestIsPassedOverAfterTheReplyWait)
{
    // A accepts and reads the probe but never replies, so the time measured is the wait for a
    // reply, not for the connection.
    server.Host(kHostA, HostScript().Route("/kivcheck.htm", Reply::Silent()));
    server.Host(kHostB, HostScript());
    UpdateSession& session = CreateUpdateSession({kHostA, kHostB});

    const long long ms = ElapsedMs([&] { EXPECT_EQ(ConnectSession(session), 1); });
    EXPECT_STREQ(GetChosenHost(), kHostB);
    ExpectOneProbeWait(ms);
    EXPECT_THAT(server.Requests(kHostA), ElementsAre(kProbeRequest));
}

TEST_F(SessionProbeTest, HostThatNeverCompletesTheConnectionIsPassedOverAfterTheConnectWait)
{
    // NeverAccept makes the connection itself hang, so this tests the connect wait rather than the
    // reply wait.
    server.Host(kHostA, HostScript().NeverAccept());
    server.Host(kHostB, HostScript());
    UpdateSession& session = CreateUpdateSession({kHostA, kHostB});

    const long long ms = ElapsedMs([&] { EXPECT_EQ(ConnectSession(session), 1); });
    EXPECT_STREQ(GetChosenHost(), kHostB);
    ExpectOneProbeWait(ms);
}

TEST_F(SessionProbeTest, NoAnsweringHostLeavesTheSessionNotConnected)
{
    // B is unscripted and A is silent, so every host fails; the session must hold no handles and
    // still need a connection.
    server.Host(kHostA, HostScript().Route("/kivcheck.htm", Reply::Silent()));
    UpdateSession& session = CreateUpdateSession({kHostA, kHostB});

    EXPECT_EQ(ConnectSession(session), 0);
    EXPECT_STREQ(GetChosenHost(), "");
    EXPECT_EQ(session.needsConnect, 1);
    EXPECT_FALSE(session.internetHandle || session.connectHandle);
}

TEST_F(SessionProbeTest, EmptyHostListConnectsWithoutAnyProbe)
{
    server.Host(kHostA, HostScript());
    UpdateSession& session = CreateUpdateSession({});

    // With no hosts SelectHost reports -1, and ConnectSession fails without contacting A even
    // though A would answer.
    EXPECT_EQ(SelectHost(session), -1);
    EXPECT_EQ(ConnectSession(session), 0);
    EXPECT_THAT(server.Requests(kHostA), IsEmpty());
}

TEST_F(SessionProbeTest, CloseAndDestroyReturnToNotConnected)
{
    server.Host(kHostA, HostScript());
    UpdateSession& session = CreateUpdateSession({kHostA});
    ASSERT_EQ(ConnectSession(session), 1);

    // Closing clears the chosen host as well as the handles, and a second ConnectSession then
    // succeeds again.
    CloseSession(session);
    EXPECT_EQ(session.needsConnect, 1);
    EXPECT_FALSE(session.internetHandle || session.connectHandle);
    EXPECT_STREQ(GetChosenHost(), "");

    ASSERT_EQ(ConnectSession(session), 1);
    // DestroySession goes further than CloseSession: GetUpdateSession returns null afterwards.
    DestroySession();
    EXPECT_EQ(GetUpdateSession(), nullptr);
    EXPECT_STREQ(GetChosenHost(), "");
}

// Whatever the host does after taking the probe request, short of silence,
// proves it is there.
struct ReplyCase {
    const char* name;
    Reply reply;
};

class ProbeReplyTest : public WireTest, public testing::WithParamInterface<ReplyCase> {};

TEST_P(ProbeReplyTest, CountsAsReachable)
{
    server.Host(kHostA, HostScript().Route("/kivcheck.htm", GetParam().reply));
    // ProbeHost needs no session; a 404 or 500 still counts, because only silence fails the probe.
    EXPECT_EQ(ProbeHost(kHostA), 1);
    EXPECT_THAT(server.Requests(kHostA), ElementsAre(kProbeRequest));
}

// The lambda names each instance after its case, e.g.
// Kinds/ProbeReplyTest.CountsAsReachable/ErrorPage.
INSTANTIATE_TEST_SUITE_P(Kinds, ProbeReplyTest, testing::Values(
    ReplyCase{"CloseWithoutAByte", Reply::CloseAfterRequest()},
    ReplyCase{"ErrorPage", Reply::WithStatus(404).Body("<html>missing</html>")},
    ReplyCase{"ServerError", Reply::WithStatus(500)},
    ReplyCase{"AnyText", Reply::Ok("hello", "text/plain")}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return info.param.name; });

struct NameCase {
    const char* name;
    int reachable;
};

class ProbeNameTest : public WireTest, public testing::WithParamInterface<NameCase> {};

TEST_P(ProbeNameTest, NumericAddressesAndResolvedNames)
{
    server.Host("127.0.0.1", HostScript());
    server.Host(kHostA, HostScript());
    long long ms = ElapsedMs([&] { EXPECT_EQ(ProbeHost(GetParam().name), GetParam().reachable); });
    // The bound sits below one probe wait, so each failing name must fail before any connect or
    // reply wait could expire.
    EXPECT_LT(ms, 1900) << "an unusable name fails without waiting";
}

INSTANTIATE_TEST_SUITE_P(Names, ProbeNameTest, testing::Values(
    NameCase{"127.0.0.2", 1},
    NameCase{"localhost", 1},               // resolved to 127.0.0.1
    NameCase{"9host.example.invalid", 0},   // starts with a digit: no lookup, no address
    NameCase{"nohost.example.invalid", 0},  // resolution fails
    NameCase{"127.0.0.300", 0},
    NameCase{"", 0}));

}  // namespace
