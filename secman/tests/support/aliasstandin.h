#pragma once
// A stand-in for the alias set class, registered in the test process under
// its class identifier, so that a data source's fixed conditions can be
// created, stored and read back. It holds no owners: its record is the set's
// name, its logon account and an owner count of 0. It notes the members a
// data source calls on it.
#include <string>
#include <vector>

namespace secmantest {

// "RemoveCondition:<owner>" and "AliasName:<name>" for each such call, in order.
std::vector<std::string>& AliasCalls();

}  // namespace secmantest
