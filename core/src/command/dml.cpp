// INSERT, UPDATE and DELETE members: adapters of the builders in sql/dml.h
// over the caller's result set.
#include "sql/dml.h"
#include "command/resolver.h"
#include "core/sqlquote.h"
#include "core/vantordata.h"
#include "result/querydata.h"

namespace {

// The result set seen column by column.
class QueryRows final : public sql::ResultRows {
  public:
    // Asks the dispatch for IQueryData; when that fails q_ stays null and Generated hands the
    // builders no rows at all. A negative column count is treated as zero. read_ is set only when
    // the object is a CQueryData, which is what ReadValue checks.
    explicit QueryRows(IDispatch* disp) {
        if (disp) disp->QueryInterface(IQueryData::kIid, q_.put_void());
        if (q_) q_->GetColumnNum(&columns_);
        read_ = dynamic_cast<const CQueryData*>(q_.get());
        if (columns_ < 0) columns_ = 0;
    }
    // Every other member calls through q_, so they are meant to be reached only when this answers
    // true. Generated checks it before passing the rows on.
    explicit operator bool() const { return q_ != nullptr; }

    LONG Columns() override { return columns_; }
    std::string OwnerName(LONG i) override {
        BSTR name;
        q_->GetOwnerName(i, &name);
        return name.str();
    }
    std::string TableName(LONG i) override {
        BSTR name;
        q_->GetTableName(i, &name);
        return name.str();
    }
    std::string Name(LONG i) override {
        BSTR name;
        q_->GetColumnName(i, &name);
        return name.str();
    }
    DATA_TYPE Type(LONG i) override {
        DATA_TYPE type = TYPE_UNKNOWN;
        q_->GetColumnDataType(i, &type);
        return type;
    }
    bool IsKey(LONG i) override {
        LONG key = 0, ok = 0;
        q_->GetColumnUpdateKey(i, &key, &ok);
        // A column counts as a key only when the call reports success and the key flag is
        // non-zero.
        return ok && key;
    }
    bool IsLarge(LONG i) override {
        VARIANT_BOOL large = 0;
        q_->IsLargeObject(i, &large);
        return large != 0;
    }
    bool ColumnModified(LONG i) override {
        LONG modified = 0;
        q_->IsColumnModified(i, &modified);
        return modified != 0;
    }
    bool RecordColumnModified(LONG record, LONG i) override {
        LONG modified = 0;
        q_->IsRecordColumnModified(record, i, &modified);
        return modified != 0;
    }
    LONG Current() override {
        LONG record = -1;
        q_->get_CurrentRecord(&record);
        return record;
    }
    LONG RecordCount() override {
        LONG records = 0;
        q_->GetRecordNum(&records);
        return records;
    }
    bool IsInserted(LONG record) override { return (Kind(record) & RECORD_INSERT) != 0; }
    bool IsDeleted(LONG record) override { return (Kind(record) & RECORD_DELETE) != 0; }
    // The record kind is filled in by the call but ignored here. A null BSTR becomes nullopt, so
    // SQL NULL stays distinct from an empty string.
    sql::NullableText Value(LONG record, LONG i) override {
        RECORD_KIND kind = RECORD_NORMAL;
        BSTR value;
        q_->GetRecordColumnIndex2(record, i, &kind, &value);
        if (value.is_null()) return std::nullopt;
        return value.str();
    }
    // The two sources differ. A CQueryData gives the value the record was read with, and its
    // single quotes are doubled before it is returned. Any other result set falls back to Value,
    // which is the current value with its quotes left as they are.
    sql::NullableText ReadValue(LONG record, LONG i) override {
        // Only our own result sets know what a record was read with.
        if (!read_) return Value(record, i);
        BSTR value = read_->ReadCell(record, i);
        if (value.is_null()) return std::nullopt;
        DoubleSqlQuotes(value);
        return value.str();
    }
    UpdateValue ColumnUpdateValue(LONG i) override {
        UpdateValue update;
        BSTR value;
        LONG ok = 0;
        // The op and ok fields are always copied. The value is set only when the call gave a
        // non-null text; otherwise it keeps its default.
        q_->GetColumnUpdateValue(i, &update.op, &value, &ok);
        update.ok = ok != 0;
        if (!value.is_null()) update.value = value.str();
        return update;
    }

  private:
    // A record whose kind cannot be read counts as normal, so IsInserted and IsDeleted answer
    // false for it.
    RECORD_KIND Kind(LONG record) {
        RECORD_KIND kind = RECORD_NORMAL;
        LONG ok = 0;
        q_->GetRecordKind(record, &kind, &ok);
        return ok ? kind : RECORD_NORMAL;
    }

    ComPtr<IQueryData> q_;
    const CQueryData* read_ = nullptr;
    LONG columns_ = 0;
};

// A missing text becomes a null BSTR rather than an empty one, so a caller can tell that no
// statement was produced.
BSTR FromNullable(const sql::NullableText& text) {
    return text ? BSTR(*text) : BSTR();
}

// Runs one of the builders over the command and the caller's result set,
// writes back what it left and answers the statement.
template <class Generate>
BSTR Generated(CCommandInfo& command, IDispatch* resultSet, Generate generate) {
    // The result is written back into the command before the statement is answered. Check codes
    // and variable state therefore land in the command even when no SQL was built.
    QueryRows rows(resultSet);
    CommandResolver resolver(command, command.m_CommandFilePtr.Get().get());
    sql::Result result;
    // The builders receive nullptr when the dispatch is null or has no IQueryData.
    sql::ResultRows* given = rows ? &rows : nullptr;
    generate(command.MakeDialect(), *command.TakeSnapshot(), resolver, given, result);
    command.WriteBack(result);
    return FromNullable(result.sql);
}

}  // namespace

HRESULT CCommandInfo::GetInsertSQL(SHORT nFlag, IDispatch* pDispatch, BSTR* pbstrSQL) {
    // Apart from a null out pointer this answers S_OK, even when the builder produced no
    // statement; *pbstrSQL is then a null BSTR.
    if (!pbstrSQL) return E_POINTER;
    *pbstrSQL = Generated(
        *this, pDispatch,
        [&](const auto& dialect, const auto& command, auto& resolver, auto* rows, auto& result) {
            sql::GenerateInsert(dialect, command, resolver, rows, nFlag, result);
        });
    return S_OK;
}

HRESULT CCommandInfo::GetDeleteSQL(SHORT nFlag, SHORT nMode, IDispatch* pDispatch, BSTR* pbstrSQL) {
    if (!pbstrSQL) return E_POINTER;
    *pbstrSQL = Generated(
        *this, pDispatch,
        [&](const auto& dialect, const auto& command, auto& resolver, auto* rows, auto& result) {
            // nFlag and nMode are passed to the builder unchanged; GetUpdateSQL below follows the
            // same pattern.
            sql::GenerateDelete(dialect, command, resolver, rows, nFlag, nMode, result);
        });
    return S_OK;
}

HRESULT CCommandInfo::GetUpdateSQL(SHORT nFlag, SHORT nMode, IDispatch* pDispatch, BSTR* pbstrSQL) {
    if (!pbstrSQL) return E_POINTER;
    *pbstrSQL = Generated(
        *this, pDispatch,
        [&](const auto& dialect, const auto& command, auto& resolver, auto* rows, auto& result) {
            sql::GenerateUpdate(dialect, command, resolver, rows, nFlag, nMode, result);
        });
    return S_OK;
}
