#pragma once
// The context of the commands a driver reads: the database kind and its name
// limit, the identifier quote, the data object's defaults for outer joins,
// default values and automatic joins, and no security policy: every table
// and column may be used, nothing has fixed conditions. There is no
// connection behind it, so there is no catalog either.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "com/unknown.h"
#include "core/commandcontext.h"

namespace qorapi2 {

class DriverContext final : public ComImpl<CommandContext> {
  public:
    static ComPtr<DriverContext> Make(DB_KIND kind, const std::string& quote);

    bool OuterJoinCondition() override { return false; }
    bool OuterJoinSql92() override { return false; }
    bool UseDefaultValue() override { return true; }
    bool AutomaticJoin() override { return true; }
    std::optional<std::string> QuoteChar() override { return quote_; }

    std::string CommandOwnerName() override { return "コマンドリスト"; }
    bool MayUseTable(const std::string&, const std::string&) override { return true; }
    bool MayUseColumn(const std::string&, const std::string&, const std::string&) override {
        return true;
    }
    // As the data object: a name of 1 to the kind's longest name in CP932 bytes.
    bool AcceptsColumnName(const std::string& name) override;
    std::vector<FixedCondition> AliasConditions(const std::string&, const std::string&) override {
        return {};
    }

    ComPtr<ITableInfo> CatalogTable(const std::string&, const std::string&) override {
        return nullptr;
    }
    void CommandRenamed(const std::string&, const std::string&) override {}

    DriverContext(DB_KIND kind, std::string quote) : kind_(kind), quote_(std::move(quote)) {}

  private:
    DB_KIND kind_;
    std::string quote_;
};

}  // namespace qorapi2
