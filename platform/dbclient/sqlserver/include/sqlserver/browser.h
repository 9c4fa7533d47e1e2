#pragma once
// The server resolution service (UDP port 1434): every server on the network
// answers a request with the instances it runs.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "sqlserver/provider.h"

namespace sqlserver {

inline constexpr unsigned short kBrowserPort = 1434;

// Asks the service at `address` ("host" or "host:port"; a broadcast address
// such as 255.255.255.255 reaches every server of the network) and gathers
// the answers that arrive within `wait`. A name that does not resolve or a
// socket that cannot be made throws ProviderError; no answer is no instance.
std::vector<Instance> BrowseInstances(const std::string& address, std::chrono::milliseconds wait);

// The instances of one answer: a response byte 0x05, its 16-bit little-endian
// length, then "ServerName;S;InstanceName;I;IsClustered;No;Version;V;...;;"
// once per instance. The default instance ("MSSQLSERVER") has an empty
// instance name. A malformed answer gives what it holds before the damage.
std::vector<Instance> ParseBrowserAnswer(std::string_view answer);

}  // namespace sqlserver
