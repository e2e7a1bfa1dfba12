/*
 * Tests how an update host is chosen: whether a host name needs a name lookup, the fixed probe
 * request text, and SelectFirstReachable. SelectFirstReachable probes hosts in list order and
 * returns the index of the first one that answers, or -1. RecordingProbe stands in for the
 * network, answering 1 for names in its reachable set and 0 otherwise, and logs each name it is
 * asked about.
 */
#include "net/HostSelection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct LookupCase {
    const char* name;
    bool lookup;
};

class NameLookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(NameLookupTest, OnlyNamesStartingWithALetterAreLookedUp)
{
    EXPECT_EQ(NeedsNameLookup(GetParam().name), GetParam().lookup) << GetParam().name;
}

// Only the first character decides. A letter of either case means a lookup, while digits, a
// hyphen, an underscore and the empty name do not.
INSTANTIATE_TEST_SUITE_P(Cases, NameLookupTest, testing::Values(
    LookupCase{"update1.example.invalid", true},
    LookupCase{"Localhost", true},
    LookupCase{"zeta", true},
    LookupCase{"127.0.0.1", false},
    LookupCase{"9host.example.invalid", false},
    LookupCase{"-host", false},
    LookupCase{"_host", false},
    LookupCase{"", false}));

TEST(ProbeRequestTest, IsTheThirtyByteRequestLineAndEmptyLine)
{
    // Thirty bytes: the 26-byte request line followed by two CRLF pairs.
    const CString request = FormatProbeRequest();
    EXPECT_EQ(request.Bytes(), "GET /kivcheck.htm HTTP/1.0\r\n\r\n");
    EXPECT_EQ(request.GetLength(), 30);
}

// Probes by a set of reachable names and records every name probed.
struct RecordingProbe {
    std::set<std::string> reachable;
    std::vector<std::string> probed;

    int operator()(const char* name)
    {
        probed.emplace_back(name);
        return reachable.count(name) ? 1 : 0;
    }
};

// The lambda holds the probe by reference, so the names it logs stay visible to the test after the
// call.
int Select(const std::vector<CString>& hosts, int hostCount, RecordingProbe& probe)
{
    return SelectFirstReachable(hosts, hostCount, [&probe](const char* name) { return probe(name); });
}

TEST(SelectFirstReachableTest, FirstAnsweringHostWinsAndLaterHostsAreNotProbed)
{
    RecordingProbe probe{{"a", "b"}, {}};
    EXPECT_EQ(Select({"a", "b"}, 2, probe), 0);
    EXPECT_THAT(probe.probed, ElementsAre("a"));
}

TEST(SelectFirstReachableTest, SilentHostIsPassedOver)
{
    RecordingProbe probe{{"b"}, {}};
    EXPECT_EQ(Select({"a", "b", "c"}, 3, probe), 1);
    EXPECT_THAT(probe.probed, ElementsAre("a", "b"));
}

TEST(SelectFirstReachableTest, NoAnsweringHostGivesMinusOneAfterProbingEachOnce)
{
    RecordingProbe probe;
    EXPECT_EQ(Select({"a", "b"}, 2, probe), -1);
    EXPECT_THAT(probe.probed, ElementsAre("a", "b"));
}

// Probing stops at the smaller of hostCount and the list size. Zero probes nothing, one skips the
// reachable second host, and five over a one-entry list probes once.
TEST(SelectFirstReachableTest, HostCountBoundsTheProbes)
{
    RecordingProbe none{{"a"}, {}};
    EXPECT_EQ(Select({"a"}, 0, none), -1);
    EXPECT_THAT(none.probed, IsEmpty());

    RecordingProbe firstOnly{{"b"}, {}};
    EXPECT_EQ(Select({"a", "b"}, 1, firstOnly), -1);
    EXPECT_THAT(firstOnly.probed, ElementsAre("a"));

    RecordingProbe beyondList;
    EXPECT_EQ(Select({"a"}, 5, beyondList), -1);
    EXPECT_THAT(beyondList.probed, ElementsAre("a"));
}

}  // namespace
