#pragma once
// A provider over SQLite, for the tests of the bridge: the server names a
// folder of database files, each "<owner>.db" attached under its owner
// ("dbo" first, so that names without an owner find its tables, then the
// others by name). Tables declare the server's type names ("nvarchar(100)",
// "int identity", "sysname"); readers describe their columns by them.
//
// The connection text is read as the server's own provider reads it:
// "Data Source", "User ID", "Password", "Connect Timeout" (and their usual
// synonyms), "Application Name", "Initial Catalog"; a later pair overrides an
// earlier one, and any other keyword is refused. The function suser_sname()
// answers the user id connected with.
//
// The catalog procedures sp_tables, sp_columns, sp_statistics, sp_pkeys and
// sp_fkeys answer from the schema with the server's result columns; command
// time-outs interrupt the statement.
#include <vector>

#include "sqlserver/provider.h"

namespace sqlserver {

class SqliteProvider final : public Provider {
  public:
    // `instances` is what Instances() answers.
    explicit SqliteProvider(std::vector<Instance> instances = {});
    std::unique_ptr<Connection> Open(const Logon& logon) override;
    std::vector<Instance> Instances() override;

  private:
    std::vector<Instance> instances_;
};

// The connection text the server's provider renders for a logon, without the
// option: "Data Source=...;User ID=...;Password=...;Connect Timeout=...", a
// value quoted when it would otherwise end its pair.
std::string RenderConnectionText(const Logon& logon);

}  // namespace sqlserver
