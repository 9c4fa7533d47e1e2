// Commands from a flat command file: the records the parser checked become
// command objects with their tables, joins, items, settings and conditions,
// every table and column resolved against the connected database.
#include "commandfile/flatread.h"

#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/ownerinfo.h"
#include "core/tableinfo.h"
#include "core/vantordata.h"
#include "frame/children.h"
#include "text/encoding.h"

namespace legacy {

namespace {

// Results returned as SHORT: 0 when every record became a command, -1 when the parser reports a
// file of another database kind, -2 for every other failure.
constexpr SHORT kReadOk = 0;
constexpr SHORT kOtherKind = -1;
constexpr SHORT kUnreadable = -2;

// The parser hands text over as the file's CP932, already checked.
std::string Utf8(std::string_view cp932) {
    // A failed conversion yields an empty string instead of stopping the read.
    return Cp932ToUtf8(cp932).value_or(std::string());
}

// Owner names are looked up without the blanks the file pads them with. In
// CP932 a trail byte is never 0x20, so a blank at the end of the converted
// text was a blank of its own in the file.
std::string OwnerName(std::string_view cp932) {
    std::string s = Utf8(cp932);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Builds the commands of one parsed file.
class Builder {
  public:
    Builder(const FlatFile& file, const FlatTarget& target, IVantorData* data)
        : file_(file), target_(target), data_(data) {}

    SHORT Run() {
        // Tables are resolved before any command is built, so a table failure appends nothing; a
        // failure in a later record leaves the commands already appended with the target.
        if (!ResolveTables()) return kUnreadable;
        for (const FlatCommand& record : file_.commands) {
            ComPtr<ICommandInfo> command = Build(record);
            if (!command) return kUnreadable;
            target_.appendCommand(command.get());
        }
        return kReadOk;
    }

  private:
    // The database's tables of the table area, found once for all commands.
    bool ResolveTables() {
        std::vector<std::string> owners;
        // Owners keep the file's order, so a table's owner field indexes this vector directly.
        for (const std::string& o : file_.owners) owners.push_back(OwnerName(o));
        // With no owners in the file and a dummy owner on the data object, one empty owner name
        // stands at index 0; with neither, any table fails the range check below.
        if (owners.empty()) {
            LONG dummy = 0;
            data_->get_DummyOwner(&dummy);
            if (dummy) owners.emplace_back();
        }
        for (const FlatTable& t : file_.tables) {
            if (t.owner >= owners.size()) return false;
            ComPtr<IDispatch> ownerDisp;
            data_->GetOwner(BSTR(owners[t.owner]), ownerDisp.put());
            ComPtr<IOwnerInfo> owner = ownerDisp.As<IOwnerInfo>();
            if (!owner) return false;
            ComPtr<IDispatch> tableDisp;
            owner->GetTable(BSTR(Utf8(t.name)), tableDisp.put());
            ComPtr<ITableInfo> table = tableDisp.As<ITableInfo>();
            if (!table) return false;
            // tables_ keeps the file's order, so its positions are the file's table numbers used
            // by joins and columns.
            tables_.push_back(table);
        }
        return true;
    }

    ComPtr<ICommandInfo> Build(const FlatCommand& record) {
        ComPtr<ICommandInfo> cmd;
        if (FAILED(frame::CreateChild(CLSID_CommandInfo, &cmd)) || !cmd) return nullptr;
        cmd->put_DBKind(target_.dbKind);
        cmd->put_RDBKind(target_.rdbKind);
        cmd->put_DBMSKind(target_.dbmsKind);
        cmd->put_ServerOS(target_.serverOS);
        cmd->put_ServerRDB(target_.serverRDB);
        // The target's kinds are copied onto each command, then the record's own kind and name.
        cmd->put_CommandKind(static_cast<COMMAND_KIND>(record.kind));
        cmd->put_CommandName(BSTR(Utf8(record.name)));
        BSTR quote;
        data_->get_QuoteChar(&quote);
        cmd->put_QuoteChar(quote);

        if (!AddTables(cmd.get())) return nullptr;
        // Kind 0 is built from tables, joins and column blocks; any other kind carries only its
        // SQL text, and its joins and columns are not read.
        if (record.kind == 0) {
            if (!AddJoins(cmd.get(), record)) return nullptr;
            for (const FlatColumn& column : record.columns) {
                // A block whose Names() is false is skipped, not treated as a failure.
                if (column.Names() && !AddColumn(cmd.get(), column)) return nullptr;
            }
        } else {
            cmd->put_UserSQL(BSTR(Utf8(record.userSql)));
        }
        // The command leaves marked new, not dirty and to be saved, so the file's save writes it
        // whole.
        cmd->put_New(1);
        cmd->SetDirty(0);
        cmd->SetSaveFlag(1);
        return cmd;
    }

    // Every table of the file, each command with copies of its own, in the
    // file's order so that the file's table numbers are the command's.
    bool AddTables(ICommandInfo* cmd) {
        for (const ComPtr<ITableInfo>& source : tables_) {
            ComPtr<IDispatch> copyDisp;
            cmd->CreateTable(copyDisp.put());
            ComPtr<ITableInfo> copy = copyDisp.As<ITableInfo>();
            if (!copy) return false;
            LONG copied = 0;
            copy->Duplicate(source.get(), &copied);
            if (!copied) return false;
            // Appending at count must land at count: with two tables present, the third must come
            // back at index 2, or file table numbers would no longer match the command's.
            LONG count = 0, index = -1;
            cmd->GetTableNum(&count);
            cmd->AddTable(count, copy.get(), &index);
            if (index != count) return false;
        }
        // The file's joins are the command's joins: none that adding the
        // tables made of its own accord stays beside them.
        LONG groups = 0;
        cmd->GetJoinKindNum(&groups);
        for (LONG g = 0; g < groups; ++g) {
            LONG entries = 0;
            cmd->GetJoinNum(g, &entries);
            // Walking from the last entry down keeps the lower indexes still unread valid if a
            // cancel removes an entry.
            for (LONG e = entries - 1; e >= 0; --e) {
                LONG t = 0, c = 0, ret = 0;
                BSTR name;
                DATA_TYPE type = TYPE_UNKNOWN;
                cmd->GetJoinInfo(g, e, &t, &c, &name, &type);
                cmd->CancelTableJoin(g, t, c, &ret);
            }
        }
        LONG ret = 0;
        cmd->CancelTableJoin(-1, -1, -1, &ret);
        return true;
    }

    // The command's table at a file table number, and the name and object of
    // its column at a 1-based column number.
    bool FindColumn(ICommandInfo* cmd, std::uint16_t tableNo, std::uint16_t columnNo, BSTR* name,
                    ComPtr<IColumnInfo>* column) {
        BSTR owner, tableName;
        // Owner and name at tableNo find the command's own copy, not the data object's table.
        cmd->GetOwnerName(tableNo, &owner);
        cmd->GetTableName(tableNo, &tableName);
        ComPtr<IDispatch> tableDisp;
        cmd->GetTable(owner, tableName, tableDisp.put());
        ComPtr<ITableInfo> table = tableDisp.As<ITableInfo>();
        if (!table) return false;
        // Columns are 1-based in the file and 0-based in the table: column 1 asks for index 0; an
        // empty name means no such column.
        table->GetColumnName(static_cast<LONG>(columnNo) - 1, name);
        if (name->empty()) return false;
        ComPtr<IDispatch> columnDisp;
        table->GetColumn(*name, columnDisp.put());
        *column = columnDisp.As<IColumnInfo>();
        return *column != nullptr;
    }

    bool AddJoins(ICommandInfo* cmd, const FlatCommand& record) {
        for (const FlatJoin& j : record.joins) {
            BSTR name;
            ComPtr<IColumnInfo> column;
            if (!FindColumn(cmd, j.table, j.column, &name, &column)) return false;
            DATA_TYPE type = TYPE_UNKNOWN;
            column->get_DataType(&type);
            LONG ret = 0;
            // Join and column numbers are converted from 1-based; the table number passes
            // unchanged because command table indexes equal the file's.
            cmd->SetTableJoin(j.join - 1, j.table, j.column - 1, name, type, nullptr, &ret);
        }
        return true;
    }

    bool AddColumn(ICommandInfo* cmd, const FlatColumn& block) {
        BSTR name;
        ComPtr<IColumnInfo> source;
        if (!FindColumn(cmd, block.table, block.column, &name, &source)) return false;
        LONG index = -1;
        // If the column is not added, index stays -1, no item is fetched and the block fails
        // below.
        cmd->AddColumn(static_cast<LONG>(block.slot), source.get(), 1, &index);
        ComPtr<IDispatch> itemDisp;
        if (index >= 0) cmd->GetColumn(index, 0, itemDisp.put());
        ComPtr<IColumnInfo> item = itemDisp.As<IColumnInfo>();
        if (!item) return false;
        item->put_Display(block.display);
        item->put_ColumnItem(BSTR(Utf8(block.columnItem)));

        ComPtr<IDispatch> settingDisp;
        item->GetSetting(settingDisp.put());
        ComPtr<IColumnSetting> setting = settingDisp.As<IColumnSetting>();
        if (!setting) return false;
        setting->put_AndOr(block.andOr);
        setting->put_Sort(block.sort);
        // One field holds operator or function: 0 to 4 is an operator, 5 and above a function
        // counted from 1, so 5 gives function 1 and 6 gives function 2.
        if (block.operatorOrFunction < 5) setting->put_Operator(block.operatorOrFunction);
        setting->put_OperatorParam(BSTR(Utf8(block.operatorParam)));
        setting->put_Reference(block.references[1].IsSet() ? 1 : 0);
        if (block.operatorOrFunction > 4) setting->put_Function(block.operatorOrFunction - 4);
        setting->put_Distinct(block.distinct);
        // Group 0 means no grouping; otherwise the function is group minus 1, so 3 gives function
        // 2.
        setting->put_Group(block.group != 0 ? 1 : 0);
        if (block.group != 0) {
            setting->put_GroupItem(BSTR(Utf8(block.groupItem)));
            setting->put_GroupFunction(block.group - 1);
            setting->put_GroupOperator(block.groupOperator);
            setting->put_GroupOperatorParam(BSTR(Utf8(block.groupOperatorParam)));
        }

        for (std::size_t k = 0; k < block.lines.size(); ++k) {
            const FlatConditionLine& line = block.lines[k];
            ComPtr<IColumnCondition> cond;
            if (FAILED(frame::CreateChild(CLSID_ColumnCondition, &cond)) || !cond) return false;
            cond->put_AndOr(line.andOr);
            // Two 4-bit counts share one byte: 0x21 gives 2 for the first parenthesis and 1 for
            // the second.
            cond->put_Parenthesis1(line.parentheses >> 4);
            cond->put_Parenthesis2(line.parentheses & 0x0F);
            cond->put_Operator(line.op);
            cond->put_OperatorParam(BSTR(Utf8(line.param)));
            cond->put_Reference(block.references[2 + k].IsSet() ? 1 : 0);
            cond->put_Variable(line.variable);
            // Each variable line takes the command's next variable ID and advances it, so
            // variables get distinct IDs in reading order.
            if (line.variable != 0) {
                ULONG id = 0;
                cmd->get_VariableID(&id);
                cond->put_VariableID(id);
                cmd->put_VariableID(id + 1);
                cond->SetDirty(0);
            }
            LONG at = -1;
            item->AddCondition(cond.get(), &at);
        }
        return true;
    }

    // Only references are held: the Builder must not outlive the parsed file or the target.
    const FlatFile& file_;
    const FlatTarget& target_;
    IVantorData* data_;
    std::vector<ComPtr<ITableInfo>> tables_;
};

}  // namespace

SHORT ReadFlatCommandBytes(std::string_view bytes, const FlatTarget& target) {
    ComPtr<IVantorData> data;
    if (target.vantorData) {
        target.vantorData->QueryInterface(IVantorData::kIid, data.put_void());
    }
    DB_KIND dataKind = DB_NONE;
    if (data) data->get_DBKind(&dataKind);
    FlatFile file;
    // Parsing comes before the data check, so a file of another kind answers -1 even without a
    // data object, which passes DB_NONE here.
    switch (ParseFlatFile(bytes, target.dbKind, dataKind, &file)) {
        case FlatResult::Ok:
            break;
        case FlatResult::OtherKind:
            return kOtherKind;
        default:
            return kUnreadable;
    }
    // Without a data object a valid file still answers -2, before the server is set.
    if (!data) return kUnreadable;
    // The server is stored before any command is built, so it stays even if a table fails to
    // resolve.
    target.setServer(BSTR(Utf8(file.server)));
    return Builder(file, target, data.get()).Run();
}

SHORT ReadFlatCommandFile(const BSTR& path, const FlatTarget& target) {
    std::string bytes;
    // A file that cannot be read answers -2 without parsing.
    if (!ReadFlatFileBytes(path.c_str(), &bytes)) return kUnreadable;
    return ReadFlatCommandBytes(bytes, target);
}

}  // namespace legacy
