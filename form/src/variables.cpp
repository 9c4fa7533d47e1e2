/*
 * Keeps a command's condition variables. Each CVariableInfo holds an ID, item name, data type and
 * type name, operator, default, a choice list and a dynamic command, and CVariableInfoArray holds
 * them in load order. Load reads each variable's fields from ICommandInfo and takes the data type
 * and type name from IVantorData when one is given. It then fills every choice list through
 * LoadSelectValues, and SaveSelectValues writes the lists and dynamic commands back. Dynamic
 * choices come from running the stored command through GetResultRows and turning each row of the
 * two-dimensional result array into a text and value pair.
 */
#include "form/variables.h"

#include <vector>

#include "com/safearray.h"
#include "core/selectvalue.h"
#include "shared/comcall.h"
#include "ui/dc.h"

namespace {

// Indexed by operator number. GetOperatorText sends any number outside 0..kOperatorNone to the
// kOperatorNone entry, so the table must have at least kOperatorNone + 1 entries.
constexpr std::string_view kOperatorTexts[] = {
    "=", "<>", ">=", ">", "<=", "<", "=%", "<>%", "=空白値", "<>空白値", "IN", "<>IN", "",
};

// A BSTR is read directly. Any other variant is converted to a BSTR, and a value that cannot be
// converted yields an empty string rather than an error.
std::string TextOf(const VARIANT& v) {
    if (v.vt == VT_BSTR) return v.bstrVal.str();
    VARIANT text;
    if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR))) return {};
    return text.bstrVal.str();
}

}  // namespace

namespace form {

// Adds nothing and still returns S_OK unless rows is a non-null two-dimensional array of variants
// with readable, non-empty bounds; only a failure to lock the data is passed on. Dimension 1 is
// the columns and dimension 2 the rows. With bounds 0..1 by 0..2 there are 2 columns and 3 rows,
// and row 1 takes its text from cells[2] and its value from cells[3]. With one column the text
// doubles as the value, and columns past the second are ignored.
HRESULT AppendChoicesFromRows(const VARIANT& rows, CSelectValueArray* pOut) {
    if (rows.vt != (VT_ARRAY | VT_VARIANT) || !rows.parray || !pOut) return S_OK;
    SAFEARRAY* a = rows.parray;
    if (SafeArrayGetDim(a) != 2) return S_OK;
    LONG lo1 = 0, hi1 = -1, lo2 = 0, hi2 = -1;
    if (FAILED(SafeArrayGetLBound(a, 1, &lo1)) || FAILED(SafeArrayGetUBound(a, 1, &hi1)) ||
        FAILED(SafeArrayGetLBound(a, 2, &lo2)) || FAILED(SafeArrayGetUBound(a, 2, &hi2)))
        return S_OK;
    // Widened before subtracting so hi - lo + 1 cannot overflow LONG. An empty dimension has hi =
    // lo - 1 and so gives 0.
    const long long columns = static_cast<long long>(hi1) - lo1 + 1;
    const long long count = static_cast<long long>(hi2) - lo2 + 1;
    if (columns <= 0 || count <= 0) return S_OK;
    void* data = nullptr;
    if (HRESULT hr = SafeArrayAccessData(a, &data); FAILED(hr)) return hr;
    // The first dimension varies fastest: row r, column c is r * columns + c.
    const auto* cells = static_cast<const VARIANT*>(data);
    for (long long r = 0; r < count; ++r) {
        const VARIANT& first = cells[r * columns];
        std::string text = TextOf(first);
        std::string value = columns > 1 ? TextOf(cells[r * columns + 1]) : text;
        pOut->AddNew(std::move(text), std::move(value), FALSE);
    }
    // Releases the lock taken by SafeArrayAccessData. The loop has no early exit, so each
    // successful access reaches this call.
    SafeArrayUnaccessData(a);
    return S_OK;
}

}  // namespace form

// Copying onto itself is skipped. The choices are copied into this object's own list rather than
// taking over the other's list object.
void CVariableInfo::Assign(const CVariableInfo& other) {
    if (&other == this) return;
    m_nID = other.m_nID;
    m_strItemName = other.m_strItemName;
    m_nDataType = other.m_nDataType;
    m_strTypeName = other.m_strTypeName;
    m_nOperator = other.m_nOperator;
    m_strDefault = other.m_strDefault;
    m_pChoices->Assign(*other.m_pChoices);
    m_strDynamicCommand = other.m_strDynamicCommand;
}

// The choice lists are not compared, so two variables that differ only in their choices count as
// equal.
BOOL CVariableInfo::IsEqual(const CVariableInfo& o) const {
    return m_nID == o.m_nID && m_strItemName == o.m_strItemName && m_nDataType == o.m_nDataType &&
           m_strTypeName == o.m_strTypeName && m_nOperator == o.m_nOperator &&
           m_strDefault == o.m_strDefault && m_strDynamicCommand == o.m_strDynamicCommand;
}

// A negative number, or one at or above kOperatorNone, is stored as kOperatorNone; for example, -1
// becomes kOperatorNone.
void CVariableInfo::SetOperator(int op) {
    m_nOperator = op >= 0 && op < form::kOperatorNone ? op : form::kOperatorNone;
}

// Checks the range again, letting kOperatorNone itself through, so any stored number reads a table
// entry inside the bounds.
std::string_view CVariableInfo::GetOperatorText() const {
    return kOperatorTexts[m_nOperator >= 0 && m_nOperator <= form::kOperatorNone
                              ? m_nOperator
                              : form::kOperatorNone];
}

// Item name, one space, then the operator text; with an empty operator text the heading ends in
// the space.
std::string CVariableInfo::GetHeadingText() const {
    return m_strItemName + " " + std::string(GetOperatorText());
}

// Horizontal extent of that heading in the font currently selected into pDC.
int CVariableInfo::GetHeadingWidth(CDC* pDC) const {
    return pDC->GetTextExtent(GetHeadingText()).cx;
}

// Returns 0 when there is no dynamic command or no data source. Otherwise it runs the command with
// an empty second string and 0, then appends the result rows to pChoices without clearing it
// first. It returns either the failing HRESULT from AppendChoicesFromRows or the row count that
// GetResultRows reported.
long CVariableInfo::LoadDynamicChoices(IVantorData* pData, CSelectValueArray* pChoices) const {
    if (m_strDynamicCommand.empty() || !pData) return 0;
    VARIANT columns;
    VARIANT rows;
    LONG count = 0;
    SHARED_CALL(IVantorData, pData->GetResultRows(BSTR(m_strDynamicCommand), BSTR(std::string()), 0,
                                                  &columns, &rows, &count));
    if (HRESULT hr = form::AppendChoicesFromRows(rows, pChoices); FAILED(hr)) return hr;
    return count;
}

namespace {
// The IDs of GetVariableIDs: a vector of 4-byte integers (or of variants),
// as many as both the count and the array hold.
std::vector<LONG> VariableIds(const VARIANT& ids, LONG count) {
    std::vector<LONG> out;
    if (!(ids.vt & VT_ARRAY) || !ids.parray || SafeArrayGetDim(ids.parray) != 1) return out;
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(ids.parray, 1, &lo);
    SafeArrayGetUBound(ids.parray, 1, &hi);
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(ids.parray, &vt);
    // Stops at whichever ends first: with count 2 and five elements only two IDs are read, and a
    // count of 0 or less reads none. Element types other than 4-byte integers and variants give an
    // empty result.
    for (LONG i = lo; i <= hi && static_cast<LONG>(out.size()) < count; ++i) {
        if (vt == VT_UI4 || vt == VT_I4) {
            LONG id = 0;
            if (SUCCEEDED(SafeArrayGetElement(ids.parray, &i, &id))) out.push_back(id);
        } else if (vt == VT_VARIANT) {
            VARIANT v;
            VARIANT asLong;
            if (SUCCEEDED(SafeArrayGetElement(ids.parray, &i, &v)) &&
                SUCCEEDED(VariantChangeType(&asLong, &v, 0, VT_I4)))
                out.push_back(asLong.lVal);
        }
    }
    return out;
}
}  // namespace

// Appends to whatever the array already holds. The data type and type name stay at CVariableInfo's
// defaults when pData is null. The choice lists are loaded last, for every entry, once all
// variables exist.
void CVariableInfoArray::Load(IVantorData* pData, ICommandInfo* pCommand) {
    VARIANT ids;
    LONG n = 0;
    SHARED_CALL(ICommandInfo, pCommand->GetVariableIDs(&ids, &n));
    for (const LONG id : VariableIds(ids, n)) {
        SHORT type = 0, op = 0;
        BSTR item, def;
        LONG ok = 0;
        SHARED_CALL(ICommandInfo, pCommand->GetVariableInfo(id, &type, &item, &op, &def, &ok));
        auto v = std::make_unique<CVariableInfo>();
        v->SetID(id);
        v->SetItemName(item.str());
        v->SetOperator(op);
        v->SetDefault(def.str());
        if (pData) {
            DATA_TYPE dt = TYPE_UNKNOWN;
            SHARED_CALL(IVantorData, pData->GetDataType(type, &dt));
            v->SetDataType(static_cast<SHORT>(dt));
            BSTR typeName;
            SHARED_CALL(IVantorData, pData->GetTypeName(type, &typeName));
            v->SetTypeName(typeName.str());
        }
        BSTR dynamic;
        SHARED_CALL(ICommandInfo, pCommand->GetVariableDynamicCommand(id, &dynamic, &ok));
        v->SetDynamicCommand(dynamic.str());
        Add(std::move(v));
    }
    LoadSelectValues(pCommand);
}

// Each list is cleared and refilled from the command. An entry that does not expose ISelectValue
// is skipped, so a list can end up shorter than the reported count.
void CVariableInfoArray::LoadSelectValues(ICommandInfo* pCommand) {
    for (int i = 0; i < GetSize(); ++i) {
        CVariableInfo* v = GetAt(i);
        CSelectValueArray* choices = v->GetSelectValues();
        choices->RemoveAll();
        LONG n = 0;
        SHARED_CALL(ICommandInfo, pCommand->GetVariableSelectValueNum(v->GetID(), &n));
        for (LONG k = 0; k < n; ++k) {
            ComPtr<IDispatch> d;
            SHARED_CALL(ICommandInfo, pCommand->GetVariableSelectValue(v->GetID(), k, d.put()));
            ComPtr<ISelectValue> sv = d.As<ISelectValue>();
            if (!sv) continue;
            CSelectValue value;
            value.LoadFrom(sv.get());
            choices->AddNew(value.GetText(), value.GetValue(), value.GetState());
        }
    }
}

// Stored choices are deleted before the current ones are added, so the command ends up holding
// this list. Each choice goes through a fresh select-value object created by the command, and the
// dynamic command is written after the choices.
void CVariableInfoArray::SaveSelectValues(ICommandInfo* pCommand) const {
    for (int i = 0; i < GetSize(); ++i) {
        const CVariableInfo* v = GetAt(i);
        SHARED_CALL(ICommandInfo, pCommand->DeleteVariableSelectValues(v->GetID()));
        const CSelectValueArray* choices = v->GetSelectValues();
        for (int k = 0; k < choices->GetSize(); ++k) {
            ComPtr<IDispatch> d;
            SHARED_CALL(ICommandInfo, pCommand->CreateSelectValue(d.put()));
            ComPtr<ISelectValue> sv = d.As<ISelectValue>();
            if (!sv) continue;
            choices->GetAt(k)->SaveTo(sv.get());
            LONG index = 0;
            SHARED_CALL(ICommandInfo,
                        pCommand->AddVariableSelectValue(v->GetID(), d.get(), &index));
        }
        LONG ok = 0;
        SHARED_CALL(ICommandInfo, pCommand->SetVariableDynamicCommand(
                                      v->GetID(), BSTR(v->GetDynamicCommand()), &ok));
    }
}

// Linear scan that returns the first entry with that ID, or -1 when there is none.
int CVariableInfoArray::IndexOfID(LONG id) const {
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i)->GetID() == id) return i;
    return -1;
}

CVariableInfo* CVariableInfoArray::FindByID(LONG id) const {
    const int i = IndexOfID(id);
    return i < 0 ? nullptr : GetAt(i);
}
