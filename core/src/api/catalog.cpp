// Catalog and command-file information, options and the driver's defaults.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "api/arrays.h"
#include "api/qorapi.h"
#include "catalog/rows.h"
#include "core/datatypes.h"
#include "core/dbprofile.h"
#include "text/encoding.h"

namespace qorapi {

namespace {

// The first capacity of a catalog answer; a larger answer is asked for again
// with the size the driver needs.
constexpr std::size_t kCatalogBytes = 65535;
// The command list has room for this many commands at least.
constexpr std::size_t kListedCommands = 50;
// The quote character's buffer, in CP932 bytes.
constexpr std::size_t kQuoteBytes = 16;
// Values of a column line in DBColumnInfo's table.
constexpr ULONG kColumnValues = 5;

using Buffer = std::unique_ptr<char, decltype(&std::free)>;

// A zeroed buffer; null when it cannot be had. Pages nobody writes are never
// touched.
Buffer Zeroed(std::size_t bytes) {
    // A request for zero bytes is raised to one, so the empty placeholder buffers callers start
    // with are not null, which would read as out of memory. The buffer is freed with std::free to
    // match calloc.
    return Buffer(static_cast<char*>(std::calloc(bytes ? bytes : 1, 1)), &std::free);
}

// Asks with a buffer of *length bytes and, when the answer does not fit, once
// more with the size the callee said it needs; that answer is final. A size
// that cannot be had answers ZAN_NO_MEMORY. *length ends as the bytes of the
// answer.
template <class Ask>
LONG AskGrowingOnce(std::size_t* length, Buffer* buffer, Ask ask) {
    // There are at most two passes. Attempt 0 uses the caller's size and attempt 1 the size the
    // callee wrote into *length. For example, 65535 bytes are offered and the driver says 70000;
    // the second pass allocates 70000, and a second ZAN_AREA_OVER is returned as it is.
    for (int attempt = 0;; ++attempt) {
        const std::size_t capacity = *length;
        *buffer = Zeroed(capacity);
        if (!*buffer) return ZAN_NO_MEMORY;
        const LONG ret = ask(buffer->get(), length);
        if (ret != ZAN_AREA_OVER || attempt == 1) {
            // What was written lies inside the buffer, whatever the callee says.
            *length = std::min(*length, capacity);
            return ret;
        }
    }
}

// Whether the data object lets the user see a line of the answer. The DB2
// and ODBC kinds answer a table line as its name and type, for the owner
// asked.
bool Keep(IVantorData* data, DB_KIND kind, LONG info, const BSTR& name, std::string_view line) {
    // Starts at 1, so lines of other kinds of information are kept, and so is a line the data
    // object leaves ok untouched for.
    LONG ok = 1;
    switch (info) {
        case ZAN_INFO_TABLE:
        case ZAN_INFO_SYNONYM: {
            const std::vector<std::string_view> fields = catalog::SplitTabs(line);
            std::string_view owner, table;
            // For kinds whose table rows hold only the table, the owner is the name that was asked
            // for and the line's first field is the table.
            if (info == ZAN_INFO_TABLE && sql::Profile(kind).ownerTableRows) {
                owner = name.view();
                if (!fields.empty()) table = fields[0];
            } else if (!line.empty() && line[0] == '\t') {
                for (std::string_view f : fields) {
                    if (!f.empty()) {
                        table = f;
                        break;
                    }
                }
            } else {
                // Otherwise owner then table: "SCOTT\tEMP" gives owner SCOTT and table EMP.
                if (!fields.empty()) owner = fields[0];
                if (fields.size() > 1) table = fields[1];
            }
            data->IsUseable(BSTR(std::string(owner)), BSTR(std::string(table)), &ok);
            break;
        }
        case ZAN_INFO_COL:
        case ZAN_INFO_SYNONYMCOL: {
            const std::string_view qualified = name.view();
            // "SCOTT.EMP" splits at the first point into owner SCOTT and table EMP. A name without
            // a point has an empty owner and is the table as a whole.
            const std::size_t point = qualified.find('.');
            const std::string_view owner =
                point == std::string_view::npos ? std::string_view() : qualified.substr(0, point);
            const std::string_view table =
                point == std::string_view::npos ? qualified : qualified.substr(point + 1);
            const std::vector<std::string_view> fields = catalog::SplitTabs(line);
            // The column name is the line's second field.
            const std::string_view column = fields.size() > 1 ? fields[1] : std::string_view();
            data->IsUseableColumn(BSTR(std::string(owner)), BSTR(std::string(table)),
                                  BSTR(std::string(column)), &ok);
            break;
        }
        case ZAN_INFO_OWNER: {
            const BSTR owner{std::string(line)};
            LONG hidden = 0;
            data->IsHiddenSchema(owner, &hidden);
            // A hidden schema is dropped before IsUseable is asked. Any other owner is checked
            // with an empty table name.
            if (hidden) return false;
            data->IsUseable(owner, BSTR(""), &ok);
            break;
        }
        default:
            break;
    }
    return ok != 0;
}

}  // namespace

// -- catalog --

HRESULT CQorApi::DBInfo(INFO_KIND Info, const BSTR& bstrName, VARIANT* pvaInfo, LONG* plRet) {
    if (!plRet || !pvaInfo) return E_POINTER;
    BusyMark mark;
    // Admit picks the route. Ended returns its HRESULT, and Web goes to WebDBInfo before MarkCall.
    // The SQL Server route answers through sqlServer_, and every other route calls the driver
    // module.
    const Admission a = Admit(Request::DBInfo, plRet, mark);
    if (a.route == Route::Ended) return a.hr;
    if (a.route == Route::Web) return WebDBInfo(Info, bstrName, pvaInfo, plRet);
    MarkCall(mark);
    if (a.route == Route::SqlServer) {
        LONG result = ZAN_ERROR;
        sqlServer_->DBInfo(Info, bstrName, pvaInfo, &result);
        *plRet = result;
        return S_OK;
    }
    // The extended entry is preferred when the module has one.
    const ZanDBInfoFn info = entries_.dbInfoEx ? entries_.dbInfoEx : entries_.dbInfo;
    std::size_t length = kCatalogBytes;
    // A placeholder only; AskGrowingOnce allocates the buffer that is used.
    Buffer buffer = Zeroed(0);
    *plRet = AskGrowingOnce(&length, &buffer, [&](char* b, std::size_t* n) {
        return info(handle_, Info, TextOrNull(bstrName), b, n);
    });
    // On a driver failure *plRet holds its code and pvaInfo is left as the caller passed it.
    if (*plRet != ZAN_OK) return S_OK;
    // strnlen within length keeps the view inside the buffer even when the answer has no
    // terminator.
    const std::string_view answer(buffer.get(), strnlen(buffer.get(), length));
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // Splits at CR or LF and skips empty pieces, so "A\r\nB\r\n" gives "A" and "B"; the empty
    // piece between CR and LF is dropped.
    while (start < answer.size()) {
        std::size_t end = answer.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = answer.size();
        if (end > start) lines.push_back(answer.substr(start, end - start));
        start = end + 1;
    }
    PutVector<BSTR>(pvaInfo, VT_BSTR, lines.size(),
                    [&](std::size_t i) { return BSTR(std::string(lines[i])); });
    return S_OK;
}

HRESULT CQorApi::DBInfo2(LONG Info, const BSTR& bstrName, IDispatch* pDispatch, BSTR* pbstrInfo,
                         LONG* plRet) {
    if (!pbstrInfo || !plRet) return E_POINTER;
    VARIANT answer;
    // It answers whatever its DBInfo answered, failures included.
    if (FAILED(DBInfo(static_cast<INFO_KIND>(Info), bstrName, &answer, plRet)) ||
        *plRet != ZAN_OK) {
        return S_OK;
    }
    ComPtr<IVantorData> data;
    // With no dispatch, or one without IVantorData, data stays null and every line is kept.
    if (pDispatch) pDispatch->QueryInterface(IID_IVantorData, data.put_void());
    std::string kept;
    // Kept lines are joined back with CR LF after each one, so two kept lines give "A\r\nB\r\n".
    for (const std::string& line : TextsOf(answer).value_or(std::vector<std::string>())) {
        if (data && !Keep(data.get(), kind_, Info, bstrName, line)) continue;
        kept += line;
        kept += "\r\n";
    }
    *pbstrInfo = BSTR(std::move(kept));
    return S_OK;
}

HRESULT CQorApi::DBColumnInfo(const BSTR& bstrName, VARIANT* Exp, VARIANT* Column, LONG* plRet) {
    if (!Column || !plRet) return E_POINTER;
    VARIANT answer;
    const HRESULT hr = DBInfo(ZAN_INFO_COL, bstrName, &answer, plRet);
    // On a driver error *plRet holds the code, and Column and Exp are left as they came.
    if (FAILED(hr) || *plRet != ZAN_OK) return hr;
    const std::vector<std::string> lines = TextsOf(answer).value_or(std::vector<std::string>());
    const auto n = static_cast<ULONG>(lines.size());

    // The value index varies fastest in memory, so the five values of line i are cells[i*5] to
    // cells[i*5+4].
    SAFEARRAYBOUND bounds[2] = {{kColumnValues, 0}, {n, 0}};
    SafeArrayPtr table(SafeArrayCreate(VT_VARIANT, 2, bounds));
    // An omitted optional argument arrives as VT_ERROR with DISP_E_PARAMNOTFOUND; no name vector
    // is built for it.
    const bool withExp = Exp && !(Exp->vt == VT_ERROR && Exp->scode == DISP_E_PARAMNOTFOUND);
    SafeArrayPtr exp(withExp ? SafeArrayCreateVector(VT_VARIANT, 0, n) : nullptr);
    if (!table || (withExp && !exp)) return E_OUTOFMEMORY;
    VARIANT* cells = nullptr;
    VARIANT* names = nullptr;
    if (n) {
        SafeArrayAccessData(table.get(), reinterpret_cast<void**>(&cells));
        if (exp) SafeArrayAccessData(exp.get(), reinterpret_cast<void**>(&names));
    }
    for (ULONG i = 0; i < n; ++i) {
        const std::string_view line = lines[i];
        const std::size_t tab = line.find('\t');
        // A line without a tab leaves its five cells and its name empty.
        if (tab == std::string_view::npos) continue;
        VARIANT* cell = cells + i * kColumnValues;
        // For NEC the part before the first tab is the line's name. For other kinds the name is
        // taken from field 0 below.
        if (names && kind_ == DB_NEC)
            frame::ToVariant(BSTR(std::string(line.substr(0, tab))), &names[i]);
        // The fields after the first tab fill up to five values. "E\tNAME\t12\t40\t0" gives NAME,
        // the data type mapped from 12, the LONG 40, and then 0 as the null flag because it is the
        // last field; the fifth cell stays empty.
        const std::vector<std::string_view> fields = catalog::SplitTabs(line.substr(tab + 1));
        const std::size_t count = std::min<std::size_t>(fields.size(), kColumnValues);
        for (std::size_t v = 0; v < count; ++v) {
            const std::string_view field = fields[v];
            // The last field of a line is its null flag, wherever it stands.
            if (v + 1 == fields.size()) {
                frame::ToVariant(static_cast<SHORT>(DecimalOf(field)), &cell[v]);
                continue;
            }
            switch (v) {
                case 0:
                    frame::ToVariant(BSTR(std::string(field)), &cell[v]);
                    // The name falls back to the column name when the NEC part was missing or
                    // empty.
                    if (names && (names[i].vt == VT_EMPTY ||
                                  (names[i].vt == VT_BSTR && names[i].bstrVal.empty()))) {
                        frame::ToVariant(BSTR(std::string(field)), &names[i]);
                    }
                    break;
                case 1:
                    // The driver's type number is mapped to the data type code of the kind.
                    frame::ToVariant(static_cast<SHORT>(GetDBTypeDataType(
                                         kind_, static_cast<SHORT>(DecimalOf(field)))),
                                     &cell[v]);
                    break;
                case 2:
                    frame::ToVariant(DecimalOf(field), &cell[v]);
                    break;
                default:
                    frame::ToVariant(static_cast<SHORT>(DecimalOf(field)), &cell[v]);
                    break;
            }
        }
    }
    if (cells) SafeArrayUnaccessData(table.get());
    if (names) SafeArrayUnaccessData(exp.get());
    // The outputs are set only after the whole table is built, so an E_OUTOFMEMORY above leaves
    // Column and Exp as they were passed.
    VariantClear(Column);
    Column->vt = VT_ARRAY | VT_VARIANT;
    Column->parray = table.release();
    if (exp) {
        VariantClear(Exp);
        Exp->vt = VT_ARRAY | VT_VARIANT;
        Exp->parray = exp.release();
    }
    return S_OK;
}

// The list has room for 50 commands, and for every command of a longer file.
HRESULT CQorApi::FileInfo(const BSTR& bstrCommandFile, VARIANT* pvaName, VARIANT* pvaKind,
                          LONG* plRet) {
    if (!pvaName || !pvaKind || !plRet) return E_POINTER;
    BusyMark mark;
    const Admission a = Admit(Request::FileInfo, plRet, mark);
    if (a.route == Route::Ended) return a.hr;
    // The WebUnknown route returns before the driver is called.
    if (a.route == Route::WebUnknown) return S_OK;
    MarkCall(mark);
    std::size_t length = kListedCommands * kZanCommandInfoRecord;
    Buffer buffer = Zeroed(0);
    *plRet = AskGrowingOnce(&length, &buffer, [&](char* b, std::size_t* n) {
        return entries_.fileInfo(0, TextOrNull(bstrCommandFile), b, n, 0);
    });
    if (*plRet != ZAN_OK) return S_OK;
    // The list has at least 50 entries. A three-command answer gives 50, of which the last 47 are
    // empty names with kind 0; a 60-command answer gives 60.
    const std::size_t records = std::max(kListedCommands, length / kZanCommandInfoRecord);
    const std::size_t written = length / kZanCommandInfoRecord;
    const char* base = buffer.get();
    PutVector<BSTR>(pvaName, VT_BSTR, records, [&](std::size_t i) {
        if (i >= written) return BSTR("");
        const char* field = base + i * kZanCommandInfoRecord;
        // The name is the record's leading field, cut at its first NUL or after
        // kZanCommandNameField bytes, converted from CP932.
        return BSTR(Cp932ToUtf8Lossy({field, strnlen(field, kZanCommandNameField)}));
    });
    PutVector<SHORT>(pvaKind, VT_I2, records, [&](std::size_t i) -> SHORT {
        if (i >= written) return 0;
        const auto* kind =
            reinterpret_cast<const unsigned char*>(base + i * kZanCommandInfoRecord) +
            kZanCommandNameField;
        // The kind is the two bytes right after the name field, low byte first: bytes 0x02 then
        // 0x01 give 258.
        return static_cast<SHORT>(kind[0] | (kind[1] << 8));
    });
    return S_OK;
}

// -- options and the driver's defaults --

HRESULT CQorApi::SetOption(OPTION_KIND Option, const char* pszText, LONG lNumber, LONG* plRet) {
    if (!plRet) return E_POINTER;
    BusyMark mark;
    const Admission a = Admit(Request::SetOption, plRet, mark);
    if (a.route == Route::Ended) return a.hr;
    // The Web route returns before MarkCall.
    if (a.route == Route::Web) return WebSetOption(Option, pszText, lNumber, plRet);
    MarkCall(mark);
    *plRet = entries_.setOption(handle_, Option, pszText, lNumber);
    return S_OK;
}

HRESULT CQorApi::SetTimeoutOption(ULONG dwConnectTimeout, ULONG dwQueryTimeout,
                                  ULONG dwUpdateTimeout, LONG* plRet) {
    if (!plRet) return E_POINTER;
    BusyMark mark;
    const Admission a = Admit(Request::SetTimeoutOption, plRet, mark);
    if (a.route == Route::Ended) return a.hr;
    if (a.route == Route::Web) {
        return WebSetTimeoutOption(dwConnectTimeout, dwQueryTimeout, dwUpdateTimeout, plRet);
    }
    *plRet = ZAN_OK;
    if (a.route == Route::SqlServer) {
        sqlServer_->put_ConnectTimeout(static_cast<LONG>(dwConnectTimeout));
        sqlServer_->put_QueryTimeout(static_cast<LONG>(dwQueryTimeout));
        sqlServer_->put_UpdateTimeout(static_cast<LONG>(dwUpdateTimeout));
    } else if (entries_.setTimeoutOption) {
        *plRet = entries_.setTimeoutOption(dwConnectTimeout, dwQueryTimeout, dwUpdateTimeout);
    }
    return S_OK;
}

HRESULT CQorApi::GetAutoCommit(LONG* pfAutoCommit, LONG* plRet) {
    if (!pfAutoCommit || !plRet) return E_POINTER;
    // This request does not go through Admit. The driver's int32 flag is copied into the LONG.
    if (entries_.getAutoCommit) {
        std::int32_t autoCommit = 0;
        *plRet = entries_.getAutoCommit(handle_, &autoCommit);
        *pfAutoCommit = autoCommit;
        return S_OK;
    }
    *pfAutoCommit = 0;
    *plRet = ZAN_OK;
    return S_OK;
}

HRESULT CQorApi::GetQuoteChar(BSTR* pbstrQuoteChar, LONG* plRet) {
    if (!pbstrQuoteChar || !plRet) return E_POINTER;
    // Without a SQL Server object, the SQL Server kind falls through to the driver entries and the
    // kind's own quote.
    if (kind_ == DB_SQLSERVER && sqlServer_) {
        LONG result = ZAN_ERROR;
        sqlServer_->GetQuoteChar(pbstrQuoteChar, &result);
        *plRet = result;
        return S_OK;
    }
    if (entries_.getQuoteChar) {
        // The buffer is sized for kQuoteBytes CP932 bytes once converted to UTF-8. It is zeroed,
        // so strnlen ends inside it even when the answer has no terminator.
        char buffer[Utf8CapacityForCp932(kQuoteBytes)] = {};
        *plRet = entries_.getQuoteChar(handle_, buffer, sizeof buffer);
        // On failure *pbstrQuoteChar is left as it was passed.
        if (*plRet == ZAN_OK)
            *pbstrQuoteChar = BSTR(std::string(buffer, strnlen(buffer, sizeof buffer)));
        return S_OK;
    }
    // The kind's own quote (Fujitsu names need none).
    *pbstrQuoteChar = BSTR(sql::Profile(kind_).quote);
    *plRet = ZAN_OK;
    return S_OK;
}

HRESULT CQorApi::SetLockFlag(LONG fLock) {
    BusyMark mark;
    // There is no result pointer, so Admit gets null. A module without the entry ignores the flag.
    const Admission a = Admit(Request::SetLockFlag, nullptr, mark);
    if (a.route == Route::Ended) return a.hr;
    if (a.route == Route::SqlServer) {
        sqlServer_->SetLockFlag(fLock);
    } else if (entries_.setLockFlag) {
        entries_.setLockFlag(fLock);
    }
    return S_OK;
}

HRESULT CQorApi::CanUseSelect(LONG* pfSelect, LONG* plRet) {
    if (!pfSelect || !plRet) return E_POINTER;
    if (entries_.canUseSelect) {
        std::int32_t select = 0;
        *plRet = entries_.canUseSelect(handle_, &select);
        *pfSelect = select;
        return S_OK;
    }
    *pfSelect = 1;
    *plRet = ZAN_OK;
    return S_OK;
}

}  // namespace qorapi
