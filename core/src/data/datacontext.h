#pragma once
// A data object as the context of the commands of its file: each answer read
// from the data object's own members. A member that fails leaves the answer
// a command takes without a data object.
//
//   class CVantorData : public frame::Object<CVantorData, IVantorData, ...,
//                                            vdata::DataContext> {
//       IVantorData* AnsweringData() override { return this; }
//   };
#include <optional>
#include <string>
#include <vector>

#include "core/commandcontext.h"
#include "core/ownerinfo.h"
#include "core/vantordata.h"

namespace vdata {

class DataContext : public CommandContext {
  public:
    bool OuterJoinCondition() override {
        LONG value = 0;
        Data()->get_OuterJoinCondition(&value);
        return value != 0;
    }
    bool OuterJoinSql92() override {
        LONG value = 0;
        Data()->get_OuterJoinSQL92(&value);
        return value != 0;
    }
    bool UseDefaultValue() override {
        LONG use = 1;
        Data()->get_UseDefaultValue(&use);
        return use != 0;
    }
    bool AutomaticJoin() override {
        LONG on = 1;
        Data()->get_AutomaticJoin(&on);
        return on != 0;
    }
    std::optional<std::string> QuoteChar() override {
        BSTR quote;
        Data()->get_QuoteChar(&quote);
        if (quote.is_null()) return std::nullopt;
        return quote.str();
    }

    std::string CommandOwnerName() override {
        BSTR owner;
        Data()->get_CommandOwnerName(&owner);
        return owner.str();
    }
    bool MayUseTable(const std::string& owner, const std::string& table) override {
        LONG allowed = 1;
        Data()->IsUseable(BSTR(owner), BSTR(table), &allowed);
        return allowed != 0;
    }
    bool MayUseColumn(const std::string& owner, const std::string& table,
                      const std::string& column) override {
        LONG allowed = 1;
        Data()->IsUseableColumn(BSTR(owner), BSTR(table), BSTR(column), &allowed);
        return allowed != 0;
    }
    bool AcceptsColumnName(const std::string& name) override {
        LONG accepted = 0;
        Data()->CheckRDANameLength(BSTR(name), &accepted);
        return accepted != 0;
    }
    std::vector<FixedCondition> AliasConditions(const std::string& owner,
                                                const std::string& table) override {
        std::vector<FixedCondition> conditions;
        LONG count = 0;
        Data()->GetAliasConditionNum(BSTR(owner), BSTR(table), &count);
        for (LONG i = 0; i < count; ++i) {
            BSTR column, param;
            SHORT type = 0;
            FixedCondition c;
            LONG valid = 0;
            Data()->GetAliasConditionInfo(BSTR(owner), BSTR(table), i, &column, &type, &c.andOr,
                                          &c.code, &param, &c.open, &c.close, &valid);
            c.column = column.str();
            c.type = static_cast<DATA_TYPE>(type);
            c.param = param.str();
            c.valid = valid != 0;
            conditions.push_back(std::move(c));
        }
        return conditions;
    }

    ComPtr<ITableInfo> CatalogTable(const std::string& owner, const std::string& table) override {
        ComPtr<IDispatch> ownerItem;
        Data()->GetOwner(BSTR(owner), ownerItem.put());
        ComPtr<IOwnerInfo> found = ownerItem.As<IOwnerInfo>();
        if (!found) return nullptr;
        ComPtr<IDispatch> tableItem;
        found->GetTable(BSTR(table), tableItem.put());
        return tableItem.As<ITableInfo>();
    }
    void CommandRenamed(const std::string& oldName, const std::string& newName) override {
        LONG renamed = 0;
        Data()->RenameCommand(BSTR(oldName), BSTR(newName), &renamed);
    }

  protected:
    ~DataContext() override = default;
    // The data object whose members answer.
    virtual IVantorData* AnsweringData() = 0;

  private:
    IVantorData* Data() { return AnsweringData(); }
};

// The context of a data object that answers none itself (one of another
// library), read through its interface. It holds the data object only as
// long as a statement is built with it.
class DataObjectContext final : public ComImpl<DataContext> {
  public:
    static ComPtr<CommandContext> Over(IVantorData* data) {
        return ComPtr<CommandContext>(MakeComObject<DataObjectContext>(data).get());
    }
    explicit DataObjectContext(IVantorData* data) : data_(data) {}

  protected:
    IVantorData* AnsweringData() override { return data_.get(); }

  private:
    ComPtr<IVantorData> data_;
};

}  // namespace vdata
