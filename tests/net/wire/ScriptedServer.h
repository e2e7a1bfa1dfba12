// Client of the scripted update server's control connection (tests/server):
// scripts what each loopback host does and fetches the raw requests it got.
#pragma once

#include "net/win32/NetHandles.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One scripted answer, serialised for the server.
class Reply {
public:
    // A 200 answer with this body and content type.
    static Reply Ok(std::string body, std::string contentType = "text/xml");
    static Reply WithStatus(int status);
    // Reads the request and closes without a byte / keeps silent (until the
    // client closes or the address is released).
    static Reply CloseAfterRequest();
    static Reply Silent();

    Reply& ContentType(std::optional<std::string> value);
    Reply& Body(std::string bytes);
    // That many bytes of the pattern byte i = i % 251 (see PatternBytes).
    Reply& PatternBody(std::size_t length);
    Reply& NoContentLength();
    Reply& CutAfter(std::size_t bytes);
    Reply& Trickle(std::size_t chunk, int delayMs);

    std::string Json() const;

private:
    std::string m_fields;
    void Add(const std::string& name, const std::string& jsonValue);
};

// What one address does: answers per path, a default for every other path
// (the server's 404 page unless set), or connections that never complete.
class HostScript {
public:
    HostScript& Route(const std::string& path, const Reply& reply);
    HostScript& Default(const Reply& reply);
    HostScript& NeverAccept();
    std::string Json() const;

private:
    std::string m_routes;
    std::string m_default;
    bool m_accept = true;
};

std::string PatternBytes(std::size_t length);

class ScriptedServer {
public:
    // Connects to the server named by QU_TEST_SERVER; fails the test if absent.
    ScriptedServer();

    void Host(const std::string& address, const HostScript& script);
    void Refuse(const std::string& address);
    void Reset();
    // Lets the address's silent answers close.
    void Release(const std::string& address);
    // Raw bytes received on each connection to the address, in order.
    std::vector<std::string> Requests(const std::string& address);

private:
    std::string Command(const std::string& line);
    std::string ReadLine();
    std::string ReadBytes(std::size_t count);

    ScopedSocket m_socket;
};

// A recorded HTTP request split at its first empty line.
struct RecordedRequest {
    std::string requestLine;
    std::vector<std::string> headerLines;
    std::string body;
};
RecordedRequest SplitRequest(const std::string& raw);
