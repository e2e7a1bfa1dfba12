// Shared fixture of the wire tests: a scripted server with nothing hosted and
// no update session at the start of each test.
#pragma once

#include "net/win32/UpdateSession.h"
#include "tests/net/wire/ScriptedServer.h"

#include <gtest/gtest.h>

#include <chrono>

// Loopback addresses that stand for separate update hosts.
inline const char* const kHostA = "127.0.0.2";
inline const char* const kHostB = "127.0.0.3";

class WireTest : public testing::Test {
protected:
    void SetUp() override { server.Reset(); }
    void TearDown() override { DestroySession(); }

    // The requests a host received, split into request line, headers, body.
    std::vector<RecordedRequest> SplitRequests(const std::string& host)
    {
        std::vector<RecordedRequest> split;
        for (const std::string& raw : server.Requests(host)) split.push_back(SplitRequest(raw));
        return split;
    }

    ScriptedServer server;
};

// Milliseconds an action took.
template <typename Action>
long long ElapsedMs(Action action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}
