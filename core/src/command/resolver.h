#pragma once
// The statement builders' view of what lies outside a command: the command
// file it is generated with (other commands), the file's context (options
// and the user's policy) and the column lists of the command's tables.
#include <map>
#include <memory>
#include <string>

#include "command/commandinfo.h"
#include "core/columncondition.h"
#include "core/columnsetting.h"
#include "core/commandcontext.h"
#include "core/commandfile.h"
#include "sql/generation.h"

// A condition object as the snapshot holds it; position is its index within
// its item.
sql::Condition ReadCondition(IColumnCondition* condition, LONG position);
// Reads a setting of this library's own class straight from its fields;
// false for another implementation.
bool ReadOwnSetting(IColumnSetting* setting, sql::Setting& out);

class CommandResolver final : public sql::Resolver {
  public:
    // command: the command being generated; commandFile: the file it is
    // generated with (may be null, or something that is not a file).
    CommandResolver(CCommandInfo& command, IDispatch* commandFile);

    bool HasCommandFile() const override { return file_ != nullptr; }
    bool HasDataObject() const override { return context_ != nullptr; }
    bool OuterJoinCondition() override;
    bool OuterJoinSql92() override;
    bool UseDefaultValue() override;
    std::string DataCommandOwnerName() override;
    bool IsUseable(const std::string& owner, const std::string& table) override;
    bool IsUseableColumn(const std::string& owner, const std::string& table,
                         const std::string& column) override;
    bool AcceptsColumnName(const std::string& name) override;
    std::vector<sql::PolicyCondition> AliasConditions(const std::string& owner,
                                                      const std::string& table) override;
    const sql::TableColumns& ColumnsOf(LONG tableNo) override;
    sql::CommandRef FindCommand(const std::string& name) override;
    sql::OtherStatement Statement(const sql::CommandRef& command, sql::CycleGuard& guard) override;
    sql::OtherStatement MemberSelect(const sql::CommandRef& command, SHORT form, LONG forUpdate,
                                     sql::CycleGuard& guard) override;
    std::shared_ptr<const sql::Command> SnapshotOf(const sql::CommandRef& command) override;

  private:
    ComPtr<ICommandInfo> Found(const sql::CommandRef& command) const;

    CCommandInfo& command_;
    ComPtr<IDispatch> fileDispatch_;
    ComPtr<ICommandFile> file_;
    ComPtr<CommandContext> context_;
    std::map<LONG, sql::TableColumns> columns_;
    std::map<const void*, ComPtr<ICommandInfo>> found_;
};
