/*
 * Carries out the three exported readers of compound command files. Each entry point runs its work
 * under Guarded, so an allocation failure becomes ZAN_NO_MEMORY. Read and ZanFileInfo2 both go
 * through OpenFile, which checks the path, opens the storage for shared reading, loads the command
 * file, requires the driver's database kind and attaches a DriverContext. Read then finds the
 * command by name, has the command model build its statement with the run-time values, describes
 * the shown columns of a table command and hands back a malloc'd copy of the SQL. ZanFileInfo2
 * instead collects the server and the command names into a listing in flat-file layout.
 */
#include "qorapi2/qorapi2.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <type_traits>

#include "com/classtable.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/commandcontext.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/datatypes.h"
#include "drivercontext.h"
#include "frame/persist.h"
#include "storage/storage.h"
#include "text/encoding.h"
#include "zan/driver.h"
#include "zan/flatfiles.h"
#include "zan/output.h"

// These assertions tie the exported signatures to the function-pointer types that a
// zan::CompoundFiles table holds; changing a signature here fails the build.
static_assert(std::is_same_v<decltype(&ReadCommandFile2), ReadCommandFile2Fn>);
static_assert(std::is_same_v<decltype(&ReadCommandFileNec), ReadCommandFileNecFn>);
static_assert(std::is_same_v<decltype(&ZanFileInfo2), ZanFileInfo2Fn>);

namespace {

// A command name the drivers can be asked for: 24 CP932 bytes at most.
constexpr std::size_t kMaxCommandName = kZanCommandNameField - 2;
// The statement forms of the command model.
constexpr SHORT kRowForm = 0;
// Used only when a table command is asked for ZAN_QUERY_COUNT; every other case gets kRowForm.
constexpr SHORT kCountForm = 1;
// Select functions as flat files code them: the arithmetic operators 1 to 4,
// then the functions from 5.
constexpr SHORT kFirstFunctionCode = 4;

// A command file opened for reading, its commands built in the driver's
// context; there is no data object.
class OpenFile {
  public:
    // Runs when Read or ZanFileInfo2 returns, after the statement or listing has been built, so
    // the context stays attached for every use of the file. holder is only set on Open's last
    // step, so an early failure has nothing to clear.
    ~OpenFile() {
        if (holder) holder->SetContext(nullptr);
    }

    // The order of checks sets the answer: a null or empty path is ZAN_INVALID_PARAM; S_FALSE
    // means the file is not a storage file (ZAN_NOT_COMFILE); any failed examination is
    // ZAN_FILE_ERROR; failing to create the command object is ZAN_NO_MEMORY; a failed load or
    // another database kind is ZAN_NOT_COMFILE.
    std::int32_t Open(const zan::DriverTraits& driver, const char* path, const char* quote) {
        if (!path || !*path) return ZAN_INVALID_PARAM;
        const HRESULT kind = StgIsStorageFile(path);
        if (kind == S_FALSE) return ZAN_NOT_COMFILE;
        if (FAILED(kind)) return ZAN_FILE_ERROR;
        // Readers share the file; one that another writes cannot be opened.
        ComPtr<IStorage> root;
        // STGM_SHARE_DENY_WRITE lets other readers share the file but refuses a writer. A file
        // that someone already holds open for writing fails here, which is answered with
        // ZAN_FILE_ERROR.
        if (FAILED(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                  root.put()))) {
            return ZAN_FILE_ERROR;
        }
        ComPtr<IPersistStorage> persist;
        if (FAILED(CoCreateInstance(CLSID_CommandFile, nullptr, CLSCTX_INPROC_SERVER,
                                    ICommandFile::kIid, file.put_void())) ||
            FAILED(file.As(&persist))) {
            return ZAN_NO_MEMORY;
        }
        if (FAILED(persist->Load(root.get()))) return ZAN_NOT_COMFILE;
        DB_KIND stored = DB_NONE;
        file->get_DBKind(&stored);
        // A file saved for another database kind is treated as no command file at all, so a driver
        // never reads statements written for another kind.
        if (stored != driver.kind) return ZAN_NOT_COMFILE;
        holder = file.As<CommandContextHolder>();
        if (!holder) return ZAN_NO_MEMORY;
        // A null quote becomes an empty one, and the context keeps the driver's kind for the name
        // limit of AcceptsColumnName.
        holder->SetContext(qorapi2::DriverContext::Make(driver.kind, quote ? quote : "").get());
        return ZAN_OK;
    }

    ComPtr<ICommandFile> file;
    ComPtr<CommandContextHolder> holder;
};

// Copies the text with its terminator into malloc'd memory. It returns null when the allocation
// fails, and Read turns that into ZAN_NO_MEMORY.
char* Duplicate(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The descriptions of the shown columns into the caller's arrays.
std::int32_t Describe(ICommandInfo* command, DB_KIND kind, const ZanColumns* columns,
                      ZanNecColumn* nec, std::uint32_t necEntries, std::uint32_t* count) {
    // A negative column count is clamped to 0, so a command that shows nothing gives an empty
    // description.
    LONG shown = 0;
    command->GetColumnNum(1, &shown);
    *count = static_cast<std::uint32_t>(shown < 0 ? 0 : shown);
    const zan::ColumnArrays arrays(columns);
    // Both size checks run before the loop, so when ZAN_COL_OVER is returned no entry has been
    // written yet; only *count is set. A null columns pointer skips the first check.
    if (columns && !arrays.Fits(*count)) return ZAN_COL_OVER;
    if (nec && *count > necEntries) return ZAN_COL_OVER;
    for (std::uint32_t i = 0; i < *count; ++i) {
        ComPtr<IDispatch> d;
        command->GetColumn(static_cast<LONG>(i), 1, d.put());
        ComPtr<IColumnInfo> column = d.As<IColumnInfo>();
        if (!column) return ZAN_NO_MEMORY;
        BSTR owner, table, name, title;
        SHORT type = 0, scale = 0;
        LONG length = 0, display = 0;
        column->get_OwnerName(&owner);
        column->get_TableName(&table);
        column->get_ColumnName(&name);
        column->get_ColumnItem(&title);
        column->get_Type(&type);
        column->get_Scale(&scale);
        column->get_Length(&length);
        column->get_Display(&display);
        arrays.Owner(i, owner.view());
        arrays.Table(i, table.view());
        arrays.Name(i, name.view());
        arrays.Title(i, title.view());
        arrays.Type(i, type);
        // A type whose scale is not enabled for this kind reports -1 instead of the stored scale.
        arrays.Scale(i, IsDBTypeScaleEnabled(kind, type) ? scale : -1);
        if (!nec) continue;
        SHORT op = 0, function = 0;
        ComPtr<IDispatch> s;
        column->GetSetting(s.put());
        if (ComPtr<IColumnSetting> setting = s.As<IColumnSetting>()) {
            setting->get_Operator(&op);
            setting->get_Function(&function);
        }
        ZanNecColumn& n = nec[i];
        n.type = type;
        n.length = length;
        n.scale = scale;
        n.display = static_cast<std::uint8_t>(display);
        // Operators 1 to 4 keep their code, and functions are shifted past them. For example op 3
        // gives 3, op 0 with function 2 gives 2 + 4 = 6, and neither gives 0.
        n.function = static_cast<std::uint8_t>(op >= 1 && op <= kFirstFunctionCode ? op
                                               : function > 0 ? function + kFirstFunctionCode
                                                              : 0);
    }
    return ZAN_OK;
}

std::int32_t Read(std::int32_t driverCode, std::int32_t queryKind, const char* path,
                  const char* name, const char* values, const char* quote,
                  ZanStoredCommand* command, const ZanColumns* columns, ZanNecColumn* nec,
                  std::uint32_t necEntries) {
    // The command is value-initialised before any other check, so every failure after this point
    // leaves the caller a cleared struct with no SQL to free.
    if (!command) return ZAN_INVALID_PARAM;
    *command = ZanStoredCommand{};
    const zan::DriverTraits* driver = zan::DriverByCode(driverCode);
    // queryKind must fall in the range from ZAN_QUERY_DATA to ZAN_QUERY_DATA_LOCK, and the name
    // must be non-empty.
    if (!driver || queryKind < ZAN_QUERY_DATA || queryKind > ZAN_QUERY_DATA_LOCK || !name ||
        !*name) {
        return ZAN_INVALID_PARAM;
    }
    OpenFile open;
    if (const std::int32_t r = open.Open(*driver, path, quote); r != ZAN_OK) return r;
    ComPtr<IDispatch> d;
    open.file->GetCommand(BSTR(name), d.put());
    ComPtr<ICommandInfo> info = d.As<ICommandInfo>();
    // A name that is not in the file answers ZAN_COM_NOTFOUND.
    if (!info) return ZAN_COM_NOTFOUND;

    COMMAND_KIND kind = ZAN_COM_AUTO;
    info->get_CommandKind(&kind);
    ComPtr<CommandStatements> statements = info.As<CommandStatements>();
    if (!statements) return ZAN_COM_NOTFOUND;
    // Only table commands honour the count and lock kinds. A user-SQL command always gets the row
    // form with lock 0, whatever queryKind asks for.
    const bool table = kind == ZAN_COM_AUTO;
    const bool count = table && queryKind == ZAN_QUERY_COUNT;
    const LONG lock = table && queryKind == ZAN_QUERY_DATA_LOCK ? 1 : 0;
    IDispatch* fileDispatch = static_cast<ICommandFile*>(open.file.get());
    // The values go with this statement alone, not onto the command.
    const BSTR sql = statements->StatementWith(count ? kCountForm : kRowForm, lock, fileDispatch,
                                               BSTR(values ? values : ""));
    // No statement: the command cannot be built, or a run-time value was
    // refused.
    if (sql.empty()) return ZAN_NO_MEMORY;

    if (table) {
        LONG grouped = 0;
        info->get_GroupFlag(&grouped);
        // This is set only for a count query on a grouped command; for example, a grouped table
        // command asked for ZAN_QUERY_COUNT gets 1.
        command->countByRows = count && grouped != 0 ? 1 : 0;
        if (const std::int32_t r =
                Describe(info.get(), driver->kind, columns, nec, necEntries, &command->columns);
            r != ZAN_OK) {
            return r;
        }
    } else {
        // User SQL gets no column descriptions and command->columns stays 0; the flag tells the
        // driver to describe the result itself.
        command->userSql = 1;
    }
    command->sql = Duplicate(sql.str());
    return command->sql ? ZAN_OK : ZAN_NO_MEMORY;
}

// Catches only std::bad_alloc; any other exception passes through to the caller.
std::int32_t Guarded(auto&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return ZAN_NO_MEMORY;
    }
}

}  // namespace

std::int32_t ReadCommandFile2(std::int32_t driverCode, std::int32_t queryKind, const char* path,
                              const char* name, const char* values, const char* quote,
                              ZanStoredCommand* command, const ZanColumns* columns) {
    return Guarded([&] {
        return Read(driverCode, queryKind, path, name, values, quote, command, columns, nullptr, 0);
    });
}

std::int32_t ReadCommandFileNec(std::int32_t driverCode, std::int32_t queryKind, const char* path,
                                const char* name, const char* values, const char* quote,
                                ZanStoredCommand* command, const ZanColumns* columns,
                                ZanNecColumn* nec, std::uint32_t necEntries) {
    // The necessary-column array is checked before the guard, since this entry point exists to
    // fill it.
    if (!nec) return ZAN_INVALID_PARAM;
    return Guarded([&] {
        return Read(driverCode, queryKind, path, name, values, quote, command, columns, nec,
                    necEntries);
    });
}

std::int32_t ZanFileInfo2(std::int32_t driverCode, std::int32_t kind, const char* path,
                          char* buffer, std::size_t* length, std::int32_t) {
    return Guarded([&]() -> std::int32_t {
        const zan::DriverTraits* driver = zan::DriverByCode(driverCode);
        if (!driver || !length) return ZAN_INVALID_PARAM;
        OpenFile open;
        if (const std::int32_t r = open.Open(*driver, path, nullptr); r != ZAN_OK) return r;
        zan::CommandListing listing;
        BSTR server;
        open.file->get_Server(&server);
        const std::size_t serverField = zan::FlatLayout(*driver).server;
        // The server name is cut to fit its flat-file field less one byte and then converted to
        // CP932, losing whatever CP932 cannot hold.
        listing.server = Utf8ToCp932Lossy(Cp932Truncate(server.view(), serverField - 1));
        LONG count = 0;
        open.file->GetCommandNum(&count);
        for (LONG i = 0; i < count; ++i) {
            BSTR name;
            open.file->GetCommandName(i, &name);
            const std::optional<std::string> stored = Utf8ToCp932(name.view());
            // A name is skipped when it cannot be converted, is empty, or is too long. For
            // example, 13 double-byte characters make 26 CP932 bytes and are left out.
            if (!stored || stored->empty() || stored->size() > kMaxCommandName) continue;
            SHORT commandKind = 0;
            open.file->GetCommandKind(name, &commandKind);
            listing.commands.emplace_back(*stored, commandKind);
        }
        // PutCommandList lays the listing out by kind. The caller passes its buffer capacity in
        // length.
        return zan::PutCommandList(*driver, kind, listing, buffer, length);
    });
}
