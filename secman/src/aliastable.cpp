// The lower levels of an alias set: tables, their columns, the columns'
// fixed condition terms and select-list entries.
#include "aliastree.h"
#include "frame/children.h"
#include "frame/object.h"
#include "frame/registry.h"
#include "secman/aliasset.h"
#include "secman/enums.h"

namespace {

using secman::FindExact;

// A condition term: its text and four shorts.
constexpr ULONG kMinConditionBytes = 12;
// A select-list entry: two texts and a flag.
constexpr ULONG kMinSelectBytes = 10;

// One term of a column's fixed condition: the and/or value, two parenthesis values, the operator
// and its parameter text, stored as AddCondition gives them.
class CAliasColumnCondition final
    : public frame::Object<CAliasColumnCondition, IAliasColumnCondition,
                           frame::ErrorInfo<IAliasColumnCondition>,
                           frame::PersistStreamOf<CAliasColumnCondition>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_AliasColumnCondition;
    static constexpr const char* kProgId = "QorSecMan.AliasColumnCondition.1";

#define ALIASCOLUMNCONDITION_FIELDS(F)      \
    F(AndOr, SHORT, 0, Dirty, Copy)         \
    F(Parenthesis1, SHORT, 0, Dirty, Copy)  \
    F(Parenthesis2, SHORT, 0, Dirty, Copy)  \
    F(Operator, SHORT, 0, Dirty, Copy)      \
    F(OperatorParam, BSTR, {}, Dirty, Copy) \
    F(FileVersion, SHORT, kPolicyFileVersion, PutOnly, NoCopy)
    FRAME_FIELDS(IAliasColumnCondition, ALIASCOLUMNCONDITION_FIELDS)

    HRESULT Copy(IDispatch* pDispatch, LONG* pfRet) override {
        return Duplicate(pDispatch, pfRet);
    }

    static std::span<const frame::Item<CAliasColumnCondition>> StreamRecord() {
        using C = CAliasColumnCondition;
        // Stream layout: the parameter text, then AndOr, Operator, Parenthesis1 and Parenthesis2.
        // That is not the field order above, and reordering the array changes the file format.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_OperatorParam>(), frame::Field<&C::m_AndOr>(),
            frame::Field<&C::m_Operator>(),      frame::Field<&C::m_Parenthesis1>(),
            frame::Field<&C::m_Parenthesis2>(),
        };
        return record;
    }
};

// Nothing marks an entry modified.
class CSelectList final
    : public frame::Object<CSelectList, ISelectList, frame::PersistStreamOf<CSelectList>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_SelectList;
    static constexpr const char* kProgId = "QorSecMan.SelectList.1";

// The flag starts at VARIANT_FALSE. AddSelectList on a column fills all three data fields right
// after creating the entry. Unlike the other classes here, this one has no ErrorInfo base.
#define SELECTLIST_FIELDS(F)                                 \
    F(SelectText, BSTR, {}, Plain, Copy)                     \
    F(SelectValue, BSTR, {}, Plain, Copy)                    \
    F(SelectState, VARIANT_BOOL, VARIANT_FALSE, Plain, Copy) \
    F(FileVersion, SHORT, kPolicyFileVersion, PutOnly, NoCopy)
    FRAME_FIELDS(ISelectList, SELECTLIST_FIELDS)

    HRESULT Copy(IDispatch* pDispatch, LONG* pfRet) override {
        return Duplicate(pDispatch, pfRet);
    }

    static std::span<const frame::Item<CSelectList>> StreamRecord() {
        using C = CSelectList;
        // Stream layout: text, value, then the flag, in field order.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_SelectText>(),
            frame::Field<&C::m_SelectValue>(),
            frame::Field<&C::m_SelectState>(),
        };
        return record;
    }
};

// Removes entry lPos, or every entry for -1: true when something of the
// kind asked for was there to remove (-1 always is).
template <class I>
bool RemoveAtOrAll(CComPtrArray<I>& list, LONG lPos) {
    // -1 is checked before the range test, which it would fail. Example: with 3 entries, lPos 2
    // removes the last one, while lPos 3 or -2 returns false and removes nothing.
    if (lPos == -1) {
        list.RemoveAll();
        return true;
    }
    if (lPos < 0 || lPos >= list.GetSize()) return false;
    list.RemoveAt(lPos);
    return true;
}

// A column of an alias table: its name, alias, data type and setting, plus two owned lists. One
// holds the condition terms built by AddCondition; the other holds the select-list entries.
class CAliasColumnInfo final
    : public frame::Object<CAliasColumnInfo, IAliasColumnInfo, frame::ErrorInfo<IAliasColumnInfo>,
                           frame::PersistStreamOf<CAliasColumnInfo>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_AliasColumnInfo;
    static constexpr const char* kProgId = "QorSecMan.AliasColumnInfo.1";

#define ALIASCOLUMNINFO_FIELDS(F)           \
    F(ColumnName, BSTR, {}, Dirty, Copy)    \
    F(AliasName, BSTR, {}, Dirty, Copy)     \
    F(DataType, SHORT, 0, Plain, Copy)      \
    F(ColumnSetting, BSTR, {}, Plain, Copy) \
    F(FileVersion, SHORT, kPolicyFileVersion, PutOnly, NoCopy)
    FRAME_FIELDS(IAliasColumnInfo, ALIASCOLUMNINFO_FIELDS)

    HRESULT GetConditionNum(LONG* plNum) override {
        return frame::ListCount(m_conditions, plNum);
    }
    HRESULT GetCondition(LONG lPos, IDispatch** ppDispatch) override {
        return frame::ListGet(m_conditions, lPos, ppDispatch);
    }
    HRESULT RemoveCondition(LONG lPos, LONG* pfRet) override {
        // Any position outside the list other than -1 answers 0. -1 clears every condition and
        // answers 1 even on an empty list. Neither removal marks the column modified.
        return frame::CopyOut(RemoveAtOrAll(m_conditions, lPos) ? LONG{1} : LONG{0}, pfRet);
    }
    HRESULT AddCondition(SHORT nAndOr, SHORT nParenthesis1, SHORT nParenthesis2, SHORT nOperator,
                         const BSTR& bstrOperator, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        ComPtr<IAliasColumnCondition> term;
        // The term is created, filled from the arguments, and only then appended. A failed
        // creation or append leaves *pfRet at 0 and the list unchanged.
        if (FAILED(frame::CreateChild(CLSID_AliasColumnCondition, &term)) || !term) return S_OK;
        term->put_AndOr(nAndOr);
        term->put_Parenthesis1(nParenthesis1);
        term->put_Parenthesis2(nParenthesis2);
        term->put_Operator(nOperator);
        term->put_OperatorParam(bstrOperator);
        if (m_conditions.Add(term.get()) < 0) return S_OK;
        m_fDirty = TRUE;
        *pfRet = 1;
        return S_OK;
    }

    HRESULT GetSelectListNum(LONG* plNum) override {
        return frame::ListCount(m_selectList, plNum);
    }
    HRESULT GetSelectList(LONG lPos, IDispatch** ppDispatch) override {
        return frame::ListGet(m_selectList, lPos, ppDispatch);
    }
    HRESULT RemoveSelectList(LONG lPos) override {
        // The result of RemoveAtOrAll is dropped, so the caller cannot tell whether an entry was
        // removed.
        RemoveAtOrAll(m_selectList, lPos);
        return S_OK;
    }
    HRESULT AddSelectList(const BSTR& bstrText, const BSTR& bstrValue, VARIANT_BOOL fSelect,
                          LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        ComPtr<ISelectList> entry;
        if (FAILED(frame::CreateChild(CLSID_SelectList, &entry)) || !entry) return S_OK;
        entry->put_SelectText(bstrText);
        entry->put_SelectValue(bstrValue);
        entry->put_SelectState(fSelect);
        *pfRet = m_selectList.Add(entry.get()) >= 0 ? 1 : 0;
        return S_OK;
    }

    HRESULT Copy(IDispatch* pDispatch, LONG* pfRet) override {
        return Duplicate(pDispatch, pfRet);
    }
    // A condition or entry the source does not hand out is skipped.
    LONG DuplicateFrom(IAliasColumnInfo* source) {
        // Both lists are emptied before copying, so a failing term or entry returns 0 with only
        // the items copied so far.
        DuplicateFields(source);
        m_conditions.RemoveAll();
        m_selectList.RemoveAll();
        LONG count = 0;
        source->GetConditionNum(&count);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IDispatch> from;
            source->GetCondition(i, from.put());
            // A null from the source is skipped by the from check; only a failing AppendCopy of a
            // real object stops the copy.
            if (from && !secman::AppendCopy(CLSID_AliasColumnCondition, from.get(), m_conditions)) {
                return 0;
            }
        }
        // count is reset so that a failing GetSelectListNum cannot leave the condition count in
        // it.
        count = 0;
        source->GetSelectListNum(&count);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IDispatch> from;
            source->GetSelectList(i, from.put());
            if (from && !secman::AppendCopy(CLSID_SelectList, from.get(), m_selectList)) return 0;
        }
        return 1;
    }

    // The column setting and the select list exist from version 258 on;
    // they are always written.
    static std::span<const frame::Item<CAliasColumnInfo>> StreamRecord() {
        using C = CAliasColumnInfo;
        // Layout: alias, name, type and the counted conditions, then, from
        // kPolicyMaxRecordsVersion on, the setting and the counted select list. The field order
        // above differs.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_AliasName>(),
            frame::Field<&C::m_ColumnName>(),
            frame::Field<&C::m_DataType>(),
            frame::Custom<&C::LoadConditions, &C::SaveConditions>(),
            frame::Field<&C::m_ColumnSetting>(kPolicyMaxRecordsVersion),
            frame::Custom<&C::LoadSelectList, &C::SaveSelectList>(kPolicyMaxRecordsVersion),
        };
        return record;
    }
    HRESULT LoadConditions(const frame::IoContext& ctx) {
        m_conditions.RemoveAll();
        // The select list is cleared here as well. LoadSelectList runs only for newer versions,
        // and this step runs earlier in the record, so an older record cannot leave stale entries.
        m_selectList.RemoveAll();
        return frame::LoadCountedChildren(CLSID_AliasColumnCondition, m_FileVersion, ctx.stm,
                                          kMinConditionBytes, m_conditions);
    }
    HRESULT SaveConditions(const frame::IoContext& ctx) {
        return frame::SaveCountedChildren(m_conditions, ctx.stm, ctx.clearDirty);
    }
    HRESULT LoadSelectList(const frame::IoContext& ctx) {
        return frame::LoadCountedChildren(CLSID_SelectList, m_FileVersion, ctx.stm, kMinSelectBytes,
                                          m_selectList);
    }
    HRESULT SaveSelectList(const frame::IoContext& ctx) {
        return frame::SaveCountedChildren(m_selectList, ctx.stm, ctx.clearDirty);
    }

  private:
    CComPtrArray<IAliasColumnCondition> m_conditions;
    CComPtrArray<ISelectList> m_selectList;
};

// A table of an alias set: its name, alias and columns, each column found by exact name.
class CAliasTableInfo final
    : public frame::Object<CAliasTableInfo, IAliasTableInfo, frame::ErrorInfo<IAliasTableInfo>,
                           frame::PersistStreamOf<CAliasTableInfo>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_AliasTableInfo;
    static constexpr const char* kProgId = "QorSecMan.AliasTableInfo.1";

#define ALIASTABLEINFO_FIELDS(F)        \
    F(TableName, BSTR, {}, Dirty, Copy) \
    F(AliasName, BSTR, {}, Dirty, Copy) \
    F(FileVersion, SHORT, kPolicyFileVersion, PutOnly, NoCopy)
    FRAME_FIELDS(IAliasTableInfo, ALIASTABLEINFO_FIELDS)

    HRESULT GetColumnNum(LONG* plNum) override {
        return frame::ListCount(m_columns, plNum);
    }
    HRESULT GetColumnNames(LONG lPos, BSTR* pbstrColumn, BSTR* pbstrAlias) override {
        if (!pbstrColumn || !pbstrAlias) return E_POINTER;
        // An lPos outside the list leaves both outputs as the caller passed them.
        if (IAliasColumnInfo* column = m_columns.Peek(lPos)) {
            column->get_ColumnName(pbstrColumn);
            column->get_AliasName(pbstrAlias);
        }
        return S_OK;
    }
    HRESULT GetColumnInfo(const BSTR& bstrColumnName, IDispatch** ppDispatch) override {
        return frame::GiveOut(Column(bstrColumnName), ppDispatch);
    }
    // The column of that name, or a new one appended, takes alias, name and
    // type.
    HRESULT AddColumn(const BSTR& bstrColumnName, const BSTR& bstrAliasName, SHORT fType,
                      LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        // An existing column is updated in place, not replaced, so its conditions and select list
        // survive. The table is marked modified in both cases.
        ComPtr<IAliasColumnInfo> column(Column(bstrColumnName));
        if (!column) {
            if (FAILED(frame::CreateChild(CLSID_AliasColumnInfo, &column)) || !column ||
                m_columns.Add(column.get()) < 0) {
                return S_OK;
            }
        }
        column->put_AliasName(bstrAliasName);
        column->put_ColumnName(bstrColumnName);
        column->put_DataType(fType);
        m_fDirty = TRUE;
        *pfRet = 1;
        return S_OK;
    }
    // An empty name removes every column.
    HRESULT RemoveColumn(const BSTR& bstrColumnName, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 1;
        // Clearing everything answers 1 even with no columns and does not mark the table modified;
        // a named column answers 1 only if found.
        if (bstrColumnName.empty()) {
            m_columns.RemoveAll();
            return S_OK;
        }
        LONG i = FindExact(m_columns, &IAliasColumnInfo::get_ColumnName, bstrColumnName);
        if (i < 0) {
            *pfRet = 0;
            return S_OK;
        }
        m_columns.RemoveAt(i);
        m_fDirty = TRUE;
        return S_OK;
    }
    // A column that is not there yet is made, named and aliased like the
    // argument, and appended.
    HRESULT AddCondition(const BSTR& bstrColumn, SHORT nAndOr, SHORT nParenthesis1,
                         SHORT nParenthesis2, SHORT nOperator, const BSTR& bstrOperator,
                         LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        // The table is marked modified only when a column has to be made; the column's
        // AddCondition then sets *pfRet itself.
        ComPtr<IAliasColumnInfo> column(Column(bstrColumn));
        if (!column) {
            column = secman::NewAliasChild<IAliasColumnInfo>(CLSID_AliasColumnInfo, bstrColumn);
            if (!column || m_columns.Add(column.get()) < 0) return S_OK;
            m_fDirty = TRUE;
        }
        return column->AddCondition(nAndOr, nParenthesis1, nParenthesis2, nOperator, bstrOperator,
                                    pfRet);
    }

    HRESULT GetConditionNum(LONG* plNum) override {
        if (!plNum) return E_POINTER;
        *plNum = 0;
        // Sums each column's count; a column whose GetConditionNum fails adds 0, because n starts
        // at 0.
        for (IAliasColumnInfo* column : m_columns) {
            LONG n = 0;
            column->GetConditionNum(&n);
            *plNum += n;
        }
        return S_OK;
    }
    // The conditions of all columns numbered in column order.
    HRESULT GetConditionInfo(LONG lPos, BSTR* pbstrColumn, SHORT* psType,
                             IDispatch** ppDispatch) override {
        if (!pbstrColumn || !psType || !ppDispatch) return E_POINTER;
        // lPos is walked down through the columns' counts. Example: with columns of 2 and 3
        // conditions, lPos 3 is not below 2 and becomes 1, which is below 3, giving the second
        // column's condition 1. A negative or too large lPos leaves the outputs untouched.
        if (lPos < 0) return S_OK;
        for (IAliasColumnInfo* column : m_columns) {
            LONG n = 0;
            column->GetConditionNum(&n);
            if (lPos < n) {
                column->get_ColumnName(pbstrColumn);
                column->get_DataType(psType);
                return column->GetCondition(lPos, ppDispatch);
            }
            lPos -= n;
        }
        return S_OK;
    }
    // One column's condition lPos, or every condition of every column for
    // an empty name (the answer then is the last column's).
    HRESULT RemoveCondition(const BSTR& bstrColumn, LONG lPos, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        if (!bstrColumn.empty()) {
            // An unknown column name leaves *pfRet at 0; lPos -1 here clears that one column's
            // conditions.
            if (IAliasColumnInfo* column = Column(bstrColumn)) column->RemoveCondition(lPos, pfRet);
        } else {
            for (IAliasColumnInfo* column : m_columns) column->RemoveCondition(-1, pfRet);
        }
        return S_OK;
    }

    HRESULT Copy(IDispatch* pDispatch, LONG* pfRet) override {
        return Duplicate(pDispatch, pfRet);
    }
    // Columns by name; one the source does not hand out is skipped.
    LONG DuplicateFrom(IAliasTableInfo* source) {
        DuplicateFields(source);
        m_columns.RemoveAll();
        LONG count = 0;
        source->GetColumnNum(&count);
        for (LONG i = 0; i < count; ++i) {
            BSTR name, alias;
            // Only the name from GetColumnNames is used, to fetch the column; the alias and
            // everything else come over with the column's own copy.
            source->GetColumnNames(i, &name, &alias);
            ComPtr<IDispatch> from;
            source->GetColumnInfo(name, from.put());
            if (from && !secman::AppendCopy(CLSID_AliasColumnInfo, from.get(), m_columns)) return 0;
        }
        return 1;
    }

    static std::span<const frame::Item<CAliasTableInfo>> StreamRecord() {
        using C = CAliasTableInfo;
        // Layout: alias, name, then the counted columns, not in field order.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_AliasName>(),
            frame::Field<&C::m_TableName>(),
            frame::Custom<&C::LoadColumns, &C::SaveColumns>(),
        };
        return record;
    }
    HRESULT LoadColumns(const frame::IoContext& ctx) {
        // Cleared first, so that loading into a used table replaces its columns instead of adding
        // to them.
        m_columns.RemoveAll();
        return frame::LoadCountedChildren(CLSID_AliasColumnInfo, m_FileVersion, ctx.stm,
                                          secman::kMinAliasColumnBytes, m_columns);
    }
    HRESULT SaveColumns(const frame::IoContext& ctx) {
        return frame::SaveCountedChildren(m_columns, ctx.stm, ctx.clearDirty);
    }

  private:
    // Peek is given the index FindExact found; callers treat a null result as no column of that
    // name.
    IAliasColumnInfo* Column(const BSTR& name) const {
        return m_columns.Peek(FindExact(m_columns, &IAliasColumnInfo::get_ColumnName, name));
    }

    CComPtrArray<IAliasColumnInfo> m_columns;
};

}  // namespace

// Registers the four lower-level classes, which the owner and set code create by CLSID through
// NewAliasChild, CreateChild and AppendCopy.
FRAME_REGISTER_CLASS(CAliasTableInfo, "AliasTableInfo");
FRAME_REGISTER_CLASS(CAliasColumnInfo, "AliasColumnInfo");
FRAME_REGISTER_CLASS(CAliasColumnCondition, "AliasColumnCondition");
FRAME_REGISTER_CLASS(CSelectList, "SelectList");
