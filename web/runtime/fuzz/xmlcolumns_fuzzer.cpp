// Coverage-guided fuzzing of XML column lists read into a command of the
// command model that holds two tables: any bytes are read or refused, a
// refused text changes nothing, and what is read adds at most one column per
// entry counted, each with no more conditions than the text names.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "com/classtable.h"
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/tableinfo.h"
#include "xmlcolumns.h"

namespace {

// Aborting makes the fuzzer record the input as a crash along with the broken property.
void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

// A null p returns an empty pointer, which the caller's Check catches.
template <class I>
ComPtr<I> Query(IUnknown* p) {
    ComPtr<I> out;
    if (p) p->QueryInterface(I::kIid, out.put_void());
    return out;
}

// Each table gets owner S and its columns in the order given, then goes after the tables already
// present.
void AddTable(ICommandInfo* command, const char* name,
              std::initializer_list<std::pair<const char*, DATA_TYPE>> columns) {
    ComPtr<IDispatch> made;
    command->CreateTable(made.put());
    ComPtr<ITableInfo> table = Query<ITableInfo>(made.get());
    Check(static_cast<bool>(table), "a table is made");
    table->put_OwnerName(BSTR("S"));
    table->put_TableName(BSTR(name));
    table->put_Explanation(BSTR(name));
    for (const auto& [columnName, type] : columns) {
        ComPtr<IDispatch> d;
        command->CreateColumn(d.put());
        ComPtr<IColumnInfo> column = Query<IColumnInfo>(d.get());
        column->put_OwnerName(BSTR("S"));
        column->put_TableName(BSTR(name));
        column->put_ColumnName(BSTR(columnName));
        column->put_Explanation(BSTR(columnName));
        column->put_DataType(type);
        LONG ok = 0;
        table->AddColumn(column.get(), &ok);
    }
    // The current count is the next free position: the first table goes to 0, the second to 1.
    LONG count = 0, at = -1;
    command->GetTableNum(&count);
    command->AddTable(count, table.get(), &at);
}

// The search restarts one past each match, so overlapping matches count; "CONDITION" matches both
// <CONDITION1> and </CONDITION1>, giving 2 per condition.
std::size_t Occurrences(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

}  // namespace

// Every input gets a fresh file, command and tables, so nothing carries over between runs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ComPtr<ICommandFile> file;
    CoCreateInstance(CLSID_CommandFile, &file);
    Check(static_cast<bool>(file), "a command file is made");
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    ComPtr<ICommandInfo> command = Query<ICommandInfo>(made.get());
    Check(static_cast<bool>(command), "a command is made");
    command->put_DBKind(DB_ODBC);
    AddTable(command.get(), "売上", {{"番号", TYPE_NUM}, {"品名", TYPE_SBCS}});
    AddTable(command.get(), "顧客", {{"名前", TYPE_SBCS}});

    const LONG n = web::runtime::XML2Columns(text, command.get());
    LONG columns = 0;
    command->GetColumnNum(0, &columns);
    // A negative count means the text was refused, and the command must then hold no columns.
    if (n < 0) {
        Check(columns == 0, "a refused text adds nothing");
        return 0;
    }
    // COLUMNINFO appears in every entry's tags, so the count of entries can't exceed its
    // occurrences.
    Check(static_cast<std::size_t>(n) <= Occurrences(text, "COLUMNINFO"), "entries are counted");
    Check(columns <= n, "at most one column per entry");
    const std::size_t named = Occurrences(text, "CONDITION");
    // Each added column must exist and hold no more conditions than the text's CONDITION
    // occurrences.
    for (LONG i = 0; i < columns; ++i) {
        ComPtr<IDispatch> d;
        command->GetColumn(i, 0, d.put());
        ComPtr<IColumnInfo> column = Query<IColumnInfo>(d.get());
        Check(static_cast<bool>(column), "an added column is there");
        LONG conditions = 0;
        column->GetConditionNum(&conditions);
        Check(static_cast<std::size_t>(conditions) <= named, "conditions come from the text");
    }
    return 0;
}
