/*
 * Answers every sql::Resolver question from public fields that a test fills in beforehand, so the
 * builders can run without command objects. Only Statement and MemberSelect do real work. Each
 * looks the named command up in commands and regenerates it with dialect, this resolver and the
 * caller's CycleGuard, so a nested generation shares the guard of the generation that reached it.
 * Each also appends to asked and stores the result's check in lastChecks. Both read commands with
 * at, so a name FindCommand did not find throws std::out_of_range there.
 */
#pragma once
// A resolver for the builders without any command objects: a command file of
// snapshots (generated with the builders themselves), a data object's options
// and policy, and the column lists of the tables.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/dbprofile.h"
#include "sql/generation.h"
#include "sql/select.h"
#include "sql/unions.h"

namespace sqltest {

class FakeResolver : public sql::Resolver {
  public:
    bool file = false;
    bool data = false;
    bool outerJoinCondition = false;
    bool outerJoinSql92 = false;
    // Consulted only when data is set; without a data object UseDefaultValue always answers true.
    bool useDefaultValue = true;
    std::string dataCommandOwner = "コマンドリスト";
    // A table or column listed in these sets is refused; anything not listed is useable.
    std::set<std::pair<std::string, std::string>> refusedTables;
    std::set<std::tuple<std::string, std::string, std::string>> refusedColumns;
    std::set<std::string> acceptedNames;
    std::map<std::pair<std::string, std::string>, std::vector<sql::PolicyCondition>> policy;
    // Keyed by table number; ColumnsOf reads it with operator[], so an unknown number inserts an
    // empty entry and returns it.
    std::map<LONG, sql::TableColumns> columns;
    // The commands of the file by name, generated with this resolver and
    // dialect; every statement and member select asked for, in order.
    std::map<std::string, std::shared_ptr<sql::Command>> commands;
    sql::Dialect dialect;
    std::vector<std::string> asked;

    bool HasCommandFile() const override { return file; }
    bool HasDataObject() const override { return data; }
    bool OuterJoinCondition() override { return outerJoinCondition; }
    bool OuterJoinSql92() override { return outerJoinSql92; }
    bool UseDefaultValue() override { return !data || useDefaultValue; }
    std::string DataCommandOwnerName() override { return dataCommandOwner; }
    bool IsUseable(const std::string& owner, const std::string& table) override {
        return !refusedTables.count({owner, table});
    }
    bool IsUseableColumn(const std::string& owner, const std::string& table,
                         const std::string& column) override {
        return !refusedColumns.count({owner, table, column});
    }
    bool AcceptsColumnName(const std::string& name) override { return acceptedNames.count(name); }
    std::vector<sql::PolicyCondition> AliasConditions(const std::string& owner,
                                                      const std::string& table) override {
        auto it = policy.find({owner, table});
        return it == policy.end() ? std::vector<sql::PolicyCondition>{} : it->second;
    }
    const sql::TableColumns& ColumnsOf(LONG tableNo) override { return columns[tableNo]; }
    sql::CommandRef FindCommand(const std::string& name) override {
        // A name that is not found leaves ref default-constructed; a found one is marked kCommand
        // and identified by the address of its stored Command.
        sql::CommandRef ref;
        auto it = commands.find(name);
        if (it == commands.end()) return ref;
        ref.kind = sql::CommandRef::kCommand;
        ref.identity = it->second.get();
        ref.name = it->second->name;
        return ref;
    }
    sql::OtherStatement Statement(const sql::CommandRef& ref, sql::CycleGuard& guard) override {
        asked.push_back("statement " + ref.name);
        sql::Result result;
        sql::GenerateStatement(dialect, *commands.at(ref.name), *this, guard, 0, 0, true, true,
                               result);
        // Overwritten on every call, so after nested generations this holds the check of each
        // command's most recent generation.
        lastChecks[ref.name] = result.check;
        return {result.sql, result.check};
    }
    sql::OtherStatement MemberSelect(const sql::CommandRef& ref, SHORT form, LONG forUpdate,
                                     sql::CycleGuard& guard) override {
        asked.push_back("select " + ref.name);
        sql::Result result;
        // Unlike Statement, the form and forUpdate asked for are passed on to the select.
        sql::GenerateSelect(dialect, *commands.at(ref.name), *this, guard, form, forUpdate, result);
        lastChecks[ref.name] = result.check;
        return {result.sql, result.check};
    }
    std::shared_ptr<const sql::Command> SnapshotOf(const sql::CommandRef& ref) override {
        // Hands out the stored pointer itself, shared with commands.
        return commands.at(ref.name);
    }

    // The check each command's last generation through the file left.
    std::map<std::string, SHORT> lastChecks;
};

}  // namespace sqltest
