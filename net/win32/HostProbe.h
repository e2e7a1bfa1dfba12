// Reachability probe of one update host over a raw TCP exchange.
#pragma once

// 1 when the host accepts a connection on the update port and then replies
// or closes within the wait after the probe request; else 0. Blocks up to
// twice the probe wait plus the name lookup. Needs Windows Sockets started.
int ProbeHost(const char* hostName);
