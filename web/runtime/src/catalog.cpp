// The Connection component's catalog: the owners, tables and columns the
// connected user may use, asked of the driver through the API object or read
// from the owner and table objects the data object keeps, and the catalog
// questions handed on to the data object.
#include <string>
#include <string_view>
#include <vector>

#include "arrays.h"
#include "command.h"
#include "connection.h"
#include "core/columninfo.h"
#include "core/dbprofile.h"
#include "core/ownerinfo.h"
#include "core/tableinfo.h"

namespace web::runtime {

namespace {

// NEC A-VX shows every owner under this one name.
constexpr std::string_view kAvxOwner = "A-VX";
// Lists handed back as one text end each line with CR LF.
constexpr std::string_view kLineEnd = "\r\n";

bool Requested(const VARIANT* out) {
    return out && out->vt != VT_ERROR;
}

// The texts of a one-dimensional array of strings or of VARIANTs holding
// strings; nothing for anything else.
std::vector<std::string> TextsIn(const VARIANT& v) {
    std::vector<std::string> texts;
    if (!(v.vt & VT_ARRAY) || !v.parray || SafeArrayGetDim(v.parray) != 1) return texts;
    VARTYPE type = VT_EMPTY;
    SafeArrayGetVartype(v.parray, &type);
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(v.parray, 1, &lower);
    SafeArrayGetUBound(v.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        if (type == VT_BSTR) {
            BSTR text;
            if (SUCCEEDED(SafeArrayGetElement(v.parray, &i, &text))) texts.push_back(text.str());
        } else if (type == VT_VARIANT) {
            VARIANT e;
            if (SUCCEEDED(SafeArrayGetElement(v.parray, &i, &e)) && e.vt == VT_BSTR) {
                texts.push_back(e.bstrVal.str());
            }
        }
    }
    return texts;
}

// A one-dimensional array of VARIANT texts into out.
void PutTexts(const std::vector<std::string>& texts, VARIANT* out) {
    SafeArrayPtr array(SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(texts.size())));
    for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
        VARIANT e = TextVariant(texts[static_cast<std::size_t>(i)]);
        SafeArrayPutElement(array.get(), &i, &e);
    }
    GiveArray(std::move(array), VT_VARIANT, out);
}

// Fields between single tabs; empty fields stay.
std::vector<std::string_view> TabFields(std::string_view row) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = row.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(row.substr(start));
            return fields;
        }
        fields.push_back(row.substr(start, tab - start));
        start = tab + 1;
    }
}

// Built in place: GCC 12 takes the concatenation's copies for overflows.
std::string Quoted(std::string_view name) {
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '"';
    quoted += name;
    quoted += '"';
    return quoted;
}

bool Useable(IVantorData* data, const BSTR& owner, std::string_view table) {
    LONG ok = 0;
    data->IsUseable(owner, BSTR(std::string(table)), &ok);
    return ok != 0;
}

// The data object's owners that the policy lets the user see, in its order;
// on A-VX each under the one name.
std::vector<std::string> UseableOwners(IVantorData* data, bool avx) {
    std::vector<std::string> kept;
    LONG count = 0;
    data->GetOwnerNum(&count);
    for (LONG i = 0; i < count; ++i) {
        BSTR name;
        data->GetOwnerName(i, &name);
        if (!Useable(data, name, "")) continue;
        kept.push_back(avx ? std::string(kAvxOwner) : name.str());
    }
    return kept;
}

// The owner object of a name, as the data object keeps it.
ComPtr<IOwnerInfo> OwnerObject(IVantorData* data, const BSTR& name) {
    ComPtr<IDispatch> found;
    data->GetOwner(name, found.put());
    return QueryAs<IOwnerInfo>(found.get());
}

// One table of the driver's list as the user sees it: its text and the
// companion text, or skipped.
struct TableEntry {
    bool kept = false;
    std::string table, exp;
};

// The rules of the driver's table lines per database kind. Kinds whose
// driver answers name and type (without the owner) give the name in the
// first field; reading them as owner and table would list every table
// under its type's name.
TableEntry ReadTableLine(std::string_view row, LONG dbKind, LONG rdbKind, bool nameFirst,
                         IVantorData* data, const BSTR& schema) {
    TableEntry e;
    const std::vector<std::string_view> fields = TabFields(row);
    if (nameFirst) {
        if (fields[0].empty() || !Useable(data, schema, fields[0])) return e;
        e.kept = true;
        e.table = e.exp = std::string(fields[0]);
        return e;
    }
    // A line of one field names no table.
    if (fields.size() < 2) return e;
    const bool nec = dbKind == DB_NEC;
    const bool avx = nec && rdbKind == RDB_AVX;
    const bool riqs1 = nec && rdbKind == RDB_RIQS1;
    // The NEC client lists every owner's tables whatever owner is asked: a
    // table of another owner is not this owner's, nor is its policy entry.
    if (nec && !avx && fields[0] != schema.view()) return e;
    const std::string prefix = nec && !avx ? Quoted(fields[0]) + "." : std::string();
    if (avx) e.exp = std::string(fields[0]);
    const std::string name(fields[1]);
    const std::size_t last = fields.size() - 1;
    if (riqs1 && last >= 3) e.exp = std::string(fields[2]);
    // The name is checked against the policy whatever fields follow it.
    if (!Useable(data, schema, name)) return e;
    if (last == 1) {
        e.table = nec && !avx ? prefix + Quoted(name) : avx ? Quoted(name) : name;
    } else if (last == 2 && riqs1) {
        e.table = prefix + Quoted(name);
        e.exp = name;
    } else {
        e.table = name;
    }
    if (!(riqs1 || avx)) e.exp = e.table;
    e.kept = true;
    return e;
}

}  // namespace

HRESULT CConnection::OpenSchema(VARIANT* Schema) {
    if (!Schema) return E_POINTER;
    if (!data_) return E_NOINTERFACE;
    std::vector<std::string> kept;
    if (dbKind_ == DB_NEC) {
        kept = UseableOwners(data_.get(), IsNecAvx(dbKind_, rdbKind_));
    } else {
        ComPtr<IQorApi> api = Api();
        if (!api) return E_NOINTERFACE;
        VARIANT answer;
        LONG ret = 0;
        if (HRESULT hr = api->DBInfo(ZAN_INFO_OWNER, BSTR(""), &answer, &ret); FAILED(hr)) {
            return hr;
        }
        if (ret != ZAN_OK) {
            LONG message = -1;
            const HRESULT mapped = MapZanErrorToHresult(ret, &message);
            if (message >= 0) return ReportMessage(static_cast<UINT>(message), mapped, kProgId);
            return mapped;
        }
        for (std::string& owner : TextsIn(answer)) {
            if (Useable(data_.get(), BSTR(owner), "")) kept.push_back(std::move(owner));
        }
    }
    PutTexts(kept, Schema);
    Touch();
    return S_OK;
}

HRESULT CConnection::OpenSchema2(VARIANT* Schema) {
    if (!Schema) return E_POINTER;
    if (!data_) return E_NOINTERFACE;
    PutTexts(UseableOwners(data_.get(), IsNecAvx(dbKind_, rdbKind_)), Schema);
    Touch();
    return S_OK;
}

HRESULT CConnection::OpenTable(const BSTR& Schema, VARIANT* Exp, VARIANT* Table) {
    if (!Table) return E_POINTER;
    ComPtr<IQorApi> api = Api();
    if (!data_ || !api) return E_NOINTERFACE;
    VARIANT answer;
    LONG ret = 0;
    if (HRESULT hr = api->DBInfo(ZAN_INFO_TABLE, Schema, &answer, &ret); FAILED(hr)) return hr;
    Touch();
    if (ret != ZAN_OK) return S_OK;
    const bool nameFirst =
        sql::Profile(static_cast<DB_KIND>(dbKind_), static_cast<RDB_KIND>(rdbKind_)).ownerTableRows;
    std::vector<std::string> tables, exps;
    for (const std::string& row : TextsIn(answer)) {
        TableEntry e = ReadTableLine(row, dbKind_, rdbKind_, nameFirst, data_.get(), Schema);
        if (!e.kept) continue;
        tables.push_back(std::move(e.table));
        exps.push_back(std::move(e.exp));
    }
    PutTexts(tables, Table);
    if (Requested(Exp)) PutTexts(exps, Exp);
    return S_OK;
}

HRESULT CConnection::OpenTable2(const BSTR& Schema, VARIANT* Exp, VARIANT* Table) {
    if (!Table) return E_POINTER;
    if (!data_) return E_NOINTERFACE;
    ComPtr<IOwnerInfo> owner =
        OwnerObject(data_.get(), IsNecAvx(dbKind_, rdbKind_) ? BSTR("") : Schema);
    if (!owner) return E_NOINTERFACE;
    LONG count = 0;
    owner->GetTableNum(&count);
    std::vector<std::string> texts;
    for (LONG i = 0; i < count; ++i) {
        BSTR name;
        owner->GetTableName(i, &name);
        ComPtr<IDispatch> found;
        owner->GetTable(name, found.put());
        BSTR explanation("");
        if (ComPtr<ITableInfo> table = QueryAs<ITableInfo>(found.get())) {
            table->get_Explanation(&explanation);
        }
        texts.push_back(explanation.str());
    }
    PutTexts(texts, Table);
    if (Requested(Exp)) PutTexts(texts, Exp);
    Touch();
    return S_OK;
}

HRESULT CConnection::OpenColumn(const BSTR& Schema, const BSTR& Table, VARIANT* Exp,
                                VARIANT* Column) {
    if (Table.empty()) return ReportArgument();
    if (!Column) return E_POINTER;
    ComPtr<IQorApi> api = Api();
    if (!data_ || !api) return E_NOINTERFACE;
    const BSTR name = Schema.empty() ? Table : BSTR(Schema.str() + "." + Table.str());
    LONG ret = 0;
    VARIANT* exp = Requested(Exp) ? Exp : nullptr;
    if (HRESULT hr = api->DBColumnInfo(name, exp, Column, &ret); FAILED(hr)) return hr;
    if (ret == ZAN_OK && (Column->vt & VT_ARRAY) && Column->parray &&
        SafeArrayGetDim(Column->parray) == 2 && PostgresOverOdbc()) {
        // The PostgreSQL ODBC driver describes every text as national.
        LONG upper = -1;
        SafeArrayGetUBound(Column->parray, 2, &upper);
        for (LONG i = 0; i <= upper; ++i) {
            LONG at[2] = {1, i};
            VARIANT type;
            if (FAILED(SafeArrayGetElement(Column->parray, at, &type))) continue;
            if ((type.vt == VT_I2 && type.iVal == TYPE_DBCS) ||
                (type.vt == VT_I4 && type.lVal == TYPE_DBCS)) {
                const VARIANT single = ShortVariant(static_cast<SHORT>(TYPE_SBCS));
                SafeArrayPutElement(Column->parray, at, &single);
            }
        }
    }
    Touch();
    return S_OK;
}

HRESULT CConnection::OpenColumn2(const BSTR& Schema, const BSTR& Table, VARIANT* Exp,
                                 VARIANT* Column) {
    if (!Column) return E_POINTER;
    if (!data_) return E_NOINTERFACE;
    const bool avx = IsNecAvx(dbKind_, rdbKind_);
    ComPtr<IOwnerInfo> owner = OwnerObject(data_.get(), avx ? BSTR("") : Schema);
    if (!owner) return E_NOINTERFACE;
    ComPtr<IDispatch> found;
    owner->GetTableFromAlias(Table, found.put());
    ComPtr<ITableInfo> table = QueryAs<ITableInfo>(found.get());
    if (!table) return E_NOINTERFACE;
    LONG count = 0;
    table->GetColumnNum(&count);
    const ULONG n = static_cast<ULONG>(std::max<LONG>(count, 0));
    SafeArrayPtr values = VariantTable(5, n);
    std::vector<std::string> texts;
    for (LONG i = 0; i < static_cast<LONG>(n); ++i) {
        BSTR explanation("");
        table->GetColumnExplanation(i, &explanation);
        texts.push_back(explanation.str());
        PutCell(values.get(), 0, i, TextVariant(explanation.view()));
        ComPtr<IDispatch> d;
        table->GetColumnIndex(i, d.put());
        ComPtr<IColumnInfo> column = QueryAs<IColumnInfo>(d.get());
        if (!column) continue;
        DATA_TYPE type{};
        LONG length = 0;
        SHORT scale = 0, nullable = 0;
        column->get_DataType(&type);
        column->get_Length(&length);
        column->get_Scale(&scale);
        column->get_Null(&nullable);
        PutCell(values.get(), 1, i, ShortVariant(static_cast<SHORT>(type)));
        PutCell(values.get(), 2, i, LongVariant(length));
        PutCell(values.get(), 3, i, ShortVariant(scale));
        PutCell(values.get(), 4, i, ShortVariant(nullable));
        if (avx) column->put_ColumnItem(explanation);
    }
    GiveArray(std::move(values), VT_VARIANT, Column);
    if (Requested(Exp)) PutTexts(texts, Exp);
    Touch();
    return S_OK;
}

HRESULT CConnection::DBInfo(LONG lInfo, const BSTR& bstrName, BSTR* pbstrInfo, LONG* plRet) {
    if (!pbstrInfo || !plRet) return E_POINTER;
    *plRet = -1;
    if (!data_) return E_NOINTERFACE;
    auto lines = [&](const VARIANT& answer) {
        std::string text;
        for (const std::string& line : TextsIn(answer)) {
            text += line;
            text += kLineEnd;
        }
        *pbstrInfo = BSTR(std::move(text));
    };
    BSTR policy;
    data_->get_PolicyFile(&policy);
    if (lInfo >= 600 && lInfo <= 604) {
        VARIANT answer;
        data_->GetAliasInfo(lInfo, bstrName, &answer, plRet);
        if (*plRet == 0 && (answer.vt & VT_ARRAY)) lines(answer);
    } else if (lInfo == ZAN_INFO_SERVER && !policy.empty()) {
        VARIANT answer;
        data_->GetDataSourceList(&answer, plRet);
        if (*plRet == 0 && (answer.vt & VT_ARRAY)) lines(answer);
    } else {
        ComPtr<IQorApi> api = Api();
        if (!api) return E_NOINTERFACE;
        DB_KIND kind = DB_NONE;
        api->get_DBKind(&kind);
        // Binds the driver without connecting, so that questions such as the
        // list of servers can be asked before a logon.
        if (kind == DB_NONE) api->put_DBKind(static_cast<DB_KIND>(dbKind_));
        api->DBInfo2(lInfo, bstrName, data_.get(), pbstrInfo, plRet);
    }
    Touch();
    return S_OK;
}

HRESULT CConnection::GetOwner(const BSTR& ownername, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    if (!data_) return S_OK;
    // A name the data object does not know gives no object.
    ComPtr<IOwnerInfo> owner = OwnerObject(data_.get(), ownername);
    if (owner) owner->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(ppDispatch));
    return S_OK;
}

}  // namespace web::runtime
