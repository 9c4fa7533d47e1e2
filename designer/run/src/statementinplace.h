#pragma once
// A statement run once in place of a command's own SQL: the command keeps
// its kind, its user SQL and its modified state once the run is over.
#include <string>

#include "com/unknown.h"
#include "core/commandinfo.h"

namespace designer::run {

class StatementInPlace {
  public:
    StatementInPlace(ComPtr<ICommandInfo> command, LONG modified, const std::string& sql)
        : command_(std::move(command)), modified_(modified) {
        command_->get_CommandKind(&kind_);
        command_->get_UserSQL(&userSql_);
        if (kind_ == ZAN_COM_AUTO) command_->put_CommandKind(ZAN_COM_USER_WORK);
        command_->put_UserSQL(BSTR(sql));
    }
    ~StatementInPlace() {
        command_->put_CommandKind(kind_);
        command_->put_UserSQL(userSql_);
        command_->SetDirty(modified_);
    }
    StatementInPlace(const StatementInPlace&) = delete;
    StatementInPlace& operator=(const StatementInPlace&) = delete;

  private:
    ComPtr<ICommandInfo> command_;
    LONG modified_;
    COMMAND_KIND kind_ = ZAN_COM_AUTO;
    BSTR userSql_;
};

}  // namespace designer::run
