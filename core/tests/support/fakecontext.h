/*
 * Every CommandContext answer comes straight from a public field the test sets. Flags and the
 * quote character are returned as stored. A table or column is allowed unless its key is in a
 * refused set. Fixed conditions and catalog tables come from maps keyed by (owner, table), and
 * each rename is appended to a log. No member reads another's state, so fields can be set in any
 * order before the context is handed over and read back afterwards.
 */
#pragma once
// A small stand-in for the context a command is built in: options and policy
// answers from fields the test sets, and nothing of the data object besides.
//
//   auto context = coretest::FakeContext::Make();
//   context->refusedColumns.insert({"SCOTT", "EMP", "SAL"});
//   file.As<CommandContextHolder>()->SetContext(context.get());
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/commandcontext.h"
#include "text/encoding.h"

namespace coretest {

class FakeContext final : public ComImpl<CommandContext> {
  public:
    static ComPtr<FakeContext> Make() { return MakeComObject<FakeContext>(); }

    bool outerJoinCondition = false;
    bool outerJoinSql92 = false;
    bool useDefaultValue = true;
    bool automaticJoin = true;
    // Left empty unless a test sets it, so QuoteChar answers std::nullopt by default.
    std::optional<std::string> quote;
    std::string commandOwner = "コマンドリスト";
    std::set<std::pair<std::string, std::string>> refusedTables;  // (owner, table)
    std::set<std::tuple<std::string, std::string, std::string>> refusedColumns;
    std::size_t nameBytes = 30;  // the longest column name taken, in CP932 bytes
    std::map<std::pair<std::string, std::string>, std::vector<FixedCondition>> fixed;
    std::map<std::pair<std::string, std::string>, ComPtr<ITableInfo>> catalog;
    std::vector<std::pair<std::string, std::string>> renames;  // (old, new), in order

    bool OuterJoinCondition() override { return outerJoinCondition; }
    bool OuterJoinSql92() override { return outerJoinSql92; }
    bool UseDefaultValue() override { return useDefaultValue; }
    bool AutomaticJoin() override { return automaticJoin; }
    std::optional<std::string> QuoteChar() override { return quote; }
    std::string CommandOwnerName() override { return commandOwner; }
    // A table is allowed unless (owner, table) is in refusedTables; unlike
    // FakeVantorData::IsUseable, the command owner gets no exception here.
    bool MayUseTable(const std::string& owner, const std::string& table) override {
        return !refusedTables.count({owner, table});
    }
    bool MayUseColumn(const std::string& owner, const std::string& table,
                      const std::string& column) override {
        return !refusedColumns.count({owner, table, column});
    }
    bool AcceptsColumnName(const std::string& name) override {
        // The length counts CP932 bytes, so with the default 30 a name of 15 double-byte
        // characters passes and one of 16 fails; the empty name is always refused.
        const std::size_t bytes = Cp932ByteCount(name);
        return bytes >= 1 && bytes <= nameBytes;
    }
    std::vector<FixedCondition> AliasConditions(const std::string& owner,
                                                const std::string& table) override {
        // An unknown (owner, table) answers an empty list rather than failing.
        auto it = fixed.find({owner, table});
        return it == fixed.end() ? std::vector<FixedCondition>{} : it->second;
    }
    ComPtr<ITableInfo> CatalogTable(const std::string& owner, const std::string& table) override {
        auto it = catalog.find({owner, table});
        // A missing entry answers a null pointer.
        return it == catalog.end() ? nullptr : it->second;
    }
    void CommandRenamed(const std::string& oldName, const std::string& newName) override {
        // Repeated names are appended again, so tests can check the exact order of renames.
        renames.emplace_back(oldName, newName);
    }
};

}  // namespace coretest
