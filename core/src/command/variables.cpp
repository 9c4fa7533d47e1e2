// Run-time variables: the four lists of variable texts and the members that
// read and write them.
#include "sql/variables.h"
#include "com/safearray.h"
#include "command/base.h"
#include "core/selectvalue.h"
#include "frame/children.h"
#include "sql/texts.h"

// Joins with tabs: {"a","","b"} becomes "a\t\tb", and an empty list an empty string.
BSTR CCommandInfo::JoinVariableTexts(const std::vector<BSTR>& list) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += '\t';
        out += list[i].view();
    }
    return BSTR(std::move(out));
}

void CCommandInfo::StoreVariableText(std::vector<BSTR>& list, std::size_t index,
                                     const BSTR& value) {
    // Pads with empty strings up to index: storing at 3 in a one-element list gives four elements,
    // with 1 and 2 empty.
    if (list.size() <= index) list.resize(index + 1, BSTR(""));
    list[index] = value;
}

// Splits at tabs, keeping empty pieces between tabs but dropping a trailing empty one: "a\t\tb"
// gives three pieces, "a\t" gives {"a"}, and an empty text none. A list ending in an empty text
// therefore loses that entry through a join and split.
std::vector<BSTR> CCommandInfo::SplitVariableTexts(std::string_view text) {
    std::vector<BSTR> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = text.find('\t', start);
        if (tab == std::string_view::npos) break;
        pieces.emplace_back(text.substr(start, tab - start));
        start = tab + 1;
    }
    if (start < text.size()) pieces.emplace_back(text.substr(start));
    return pieces;
}

HRESULT CCommandInfo::SetVariableItem(const BSTR& bstrVariable) {
    // The current list becomes the last list before it is replaced; GetLastVariable reads it from
    // there.
    m_LastVariableItems = m_VariableItems;
    m_VariableItems = SplitVariableTexts(bstrVariable.view());
    // The displays grow by the new items on every call instead of being replaced.
    m_VariableDisplays.insert(m_VariableDisplays.end(), m_VariableItems.begin(),
                              m_VariableItems.end());
    return S_OK;
}

HRESULT CCommandInfo::GetVariableItem(BSTR* pbstrVariable) {
    if (!pbstrVariable) return E_POINTER;
    *pbstrVariable = JoinVariableTexts(m_VariableItems);
    return S_OK;
}

HRESULT CCommandInfo::get_VariableID(ULONG* pVal) {
    return frame::CopyOut(m_VariableID, pVal);
}

HRESULT CCommandInfo::put_VariableID(ULONG newVal) {
    m_VariableID = newVal;
    return S_OK;
}

HRESULT CCommandInfo::CreateSelectValue(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    ComPtr<ISelectValue> value;
    if (SUCCEEDED(frame::CreateChild(CLSID_SelectValue, &value)) && value)
        value->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppDispatch));
    return S_OK;
}

HRESULT CCommandInfo::ClearVariableItem() {
    // Only the current list is emptied; the last, display and saved lists keep their texts.
    m_VariableItems.clear();
    return S_OK;
}

HRESULT CCommandInfo::ConvertConditionData(const BSTR& bstrSrc, BSTR* pbstrDest) {
    if (!pbstrDest) return E_POINTER;
    *pbstrDest = FormatParameter(bstrSrc);
    return S_OK;
}

HRESULT CCommandInfo::GetVariableItemSave(BSTR* pbstrVariable) {
    if (!pbstrVariable) return E_POINTER;
    *pbstrVariable = JoinVariableTexts(m_SavedVariableItems);
    return S_OK;
}

// --- The variables of a command ---

std::vector<CCommandInfo::VariableCondition> CCommandInfo::VariableConditions() {
    std::vector<VariableCondition> found;
    // Keeps each condition, across all items, whose Variable flag is nonzero; ordinal is its
    // position among the kept ones and indexes the variable text lists.
    command::ForEachCondition(
        m_Columns, [&](IColumnInfo* column, IColumnCondition* condition, LONG) {
            LONG variable = 0;
            condition->get_Variable(&variable);
            if (variable != 0)
                found.push_back({ComPtr<IColumnInfo>(column), ComPtr<IColumnCondition>(condition),
                                 found.size()});
            return true;
        });
    return found;
}

std::optional<CCommandInfo::VariableCondition> CCommandInfo::FindVariableCondition(LONG id) {
    // IDs are handed out from 0; a negative one names no variable (and must
    // not meet the number of a condition that has none yet).
    if (id < 0) return std::nullopt;
    // The list is rebuilt and scanned on every call; the first condition whose VariableID equals
    // id wins.
    for (VariableCondition& v : VariableConditions()) {
        ULONG vid = 0;
        v.condition->get_VariableID(&vid);
        if (vid == static_cast<ULONG>(id)) return v;
    }
    return std::nullopt;
}

std::size_t CCommandInfo::VariableCount() {
    // With user SQL the variables are the markers in the SQL text; otherwise they are the
    // conditions that carry a variable.
    if (IsUserSQL()) return sql::variables::MarkerPositions(m_UserSQL.view()).size();
    return VariableConditions().size();
}

LONG CCommandInfo::StoreVariableByID(std::vector<BSTR>& list, LONG id, const BSTR& value) {
    if (id < 0) return 0;
    // With user SQL the ID is the marker's position itself, checked against the marker count;
    // otherwise it goes through the condition's VariableID to its ordinal. Answers 1 when the text
    // was stored.
    if (IsUserSQL()) {
        if (static_cast<std::size_t>(id) >= VariableCount()) return 0;
        StoreVariableText(list, static_cast<std::size_t>(id), value);
        return 1;
    }
    auto v = FindVariableCondition(id);
    if (!v) return 0;
    StoreVariableText(list, v->ordinal, value);
    return 1;
}

HRESULT CCommandInfo::GetVariableItemNum(SHORT* pnItemNum) {
    if (!pnItemNum) return E_POINTER;
    *pnItemNum = static_cast<SHORT>(VariableCount());
    return S_OK;
}

HRESULT CCommandInfo::GetVariableIDs(VARIANT* pvaVariableID, LONG* plCount) {
    if (!pvaVariableID || !plCount) return E_POINTER;
    std::vector<ULONG> ids;
    if (IsUserSQL()) {
        std::size_t n = VariableCount();
        // User SQL gives the IDs 0 to n-1; otherwise each variable condition's VariableID, in
        // condition order.
        for (std::size_t i = 0; i < n; ++i) ids.push_back(static_cast<ULONG>(i));
    } else {
        for (VariableCondition& v : VariableConditions()) {
            ULONG id = 0;
            v.condition->get_VariableID(&id);
            ids.push_back(id);
        }
    }
    // The old variant content is released before the array is built, so if creation fails the
    // variant stays empty and the count 0.
    VariantClear(pvaVariableID);
    *plCount = 0;
    // A zero-based vector of unsigned 32-bit values; element i is written at index i.
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(ids.size()));
    if (!array) return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(ids.size()); ++i)
        SafeArrayPutElement(array, &i, &ids[i]);
    pvaVariableID->vt = VT_ARRAY | VT_UI4;
    pvaVariableID->parray = array;
    *plCount = static_cast<LONG>(ids.size());
    return S_OK;
}

namespace {

// Operators 6 to 17 are those of 0 to 11 with a quoted value.
SHORT ReducedOperator(SHORT code) {
    // Example: 8 becomes 2, while 0 to 5 pass unchanged.
    return code > 5 ? static_cast<SHORT>(code - 6) : code;
}

}  // namespace

HRESULT CCommandInfo::GetVariableInfo(LONG lID, SHORT* pnType, BSTR* pbstrColumnItem,
                                      SHORT* pnOperator, BSTR* pbstrDefault, LONG* pfRet) {
    if (!pnType || !pbstrColumnItem || !pnOperator || !pbstrDefault || !pfRet) return E_POINTER;
    std::size_t place = 0;
    // User SQL has no type or operator, so type 0 and operator -1 are reported, with item and
    // default taken from the marker's parts; an unknown ID still writes these fields, from empty
    // parts, and answers 0.
    if (IsUserSQL()) {
        std::string_view text = m_UserSQL.view();
        auto positions = sql::variables::MarkerPositions(text);
        bool found = lID >= 0 && static_cast<std::size_t>(lID) < positions.size();
        sql::variables::MarkerParts parts;
        if (found)
            parts = sql::variables::SplitMarker(sql::variables::MarkerBody(text, positions[lID]));
        *pnType = 0;
        *pbstrColumnItem = BSTR(parts.item);
        *pnOperator = -1;
        *pbstrDefault = FormatParameter(BSTR(parts.dates));
        *pfRet = found ? 1 : 0;
        if (!found) return S_OK;
        place = static_cast<std::size_t>(lID);
    } else {
        auto v = FindVariableCondition(lID);
        if (!v) {
            *pfRet = 0;
            return S_OK;
        }
        v->column->get_Type(pnType);
        v->column->get_ColumnItem(pbstrColumnItem);
        SHORT op = 0;
        v->condition->get_Operator(&op);
        *pnOperator = ReducedOperator(op);
        BSTR param;
        v->condition->get_OperatorParam(&param);
        *pbstrDefault = FormatParameter(param);
        *pfRet = 1;
        // place indexes the saved list for the default fallback below.
        place = v->ordinal;
    }
    // Without a default of its own, the value the last statement took.
    if (pbstrDefault->empty() && place < m_SavedVariableItems.size())
        *pbstrDefault = m_SavedVariableItems[place];
    return S_OK;
}

HRESULT CCommandInfo::SetVariableItem2(LONG lID, const BSTR& bstrVariable, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = StoreVariableByID(m_VariableItems, lID, bstrVariable);
    return S_OK;
}

HRESULT CCommandInfo::SetVariableItemDisplay(LONG lID, const BSTR& bstrVariable, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = StoreVariableByID(m_VariableDisplays, lID, bstrVariable);
    return S_OK;
}

HRESULT CCommandInfo::GetVariableSelectValueNum(LONG lID, LONG* plSelectValueNum) {
    if (!plSelectValueNum) return E_POINTER;
    *plSelectValueNum = 0;
    // An unknown ID gives 0.
    if (auto v = FindVariableCondition(lID)) v->condition->GetSelectValueNum(plSelectValueNum);
    return S_OK;
}

HRESULT CCommandInfo::AddVariableSelectValue(LONG lID, IDispatch* pDispatch, LONG* plIndex) {
    // For an unknown ID this member and the next three answer S_OK and leave their outputs as they
    // were.
    if (auto v = FindVariableCondition(lID))
        return v->condition->AddSelectValue(pDispatch, plIndex);
    return S_OK;
}

HRESULT CCommandInfo::DeleteVariableSelectValue(LONG lID, LONG lIndex, LONG* pfRet) {
    if (auto v = FindVariableCondition(lID)) return v->condition->DeleteSelectValue(lIndex, pfRet);
    return S_OK;
}

HRESULT CCommandInfo::DeleteVariableSelectValues(LONG lID) {
    if (auto v = FindVariableCondition(lID)) v->condition->DeleteAllSelectValues();
    return S_OK;
}

HRESULT CCommandInfo::GetVariableSelectValue(LONG lID, LONG lIndex, IDispatch** ppDispatch) {
    if (auto v = FindVariableCondition(lID))
        return v->condition->GetSelectValue(lIndex, ppDispatch);
    return S_OK;
}

HRESULT CCommandInfo::GetVariableFormNum(LONG* plFormNum) {
    if (!plFormNum) return E_POINTER;
    LONG count = 0;
    for (IFormInfo* form : m_Forms) {
        SHORT type = 0;
        // Forms of type 0 are not variable forms; null slots are skipped.
        if (form) form->get_Type(&type);
        if (form && type != 0) ++count;
    }
    *plFormNum = count;
    return S_OK;
}

HRESULT CCommandInfo::GetVariableFormName(LONG lIndex, BSTR* pbstrFormName) {
    if (!pbstrFormName) return E_POINTER;
    LONG seen = 0;
    // lIndex counts only forms of nonzero type, and an index past them leaves *pbstrFormName as it
    // was; unlike GetVariableFormNum, a null slot stops the walk.
    for (IFormInfo* form : m_Forms) {
        if (!form) {
            // An empty slot ends the search.
            *pbstrFormName = BSTR();
            return S_OK;
        }
        SHORT type = 0;
        form->get_Type(&type);
        if (type == 0) continue;
        if (seen++ == lIndex) return form->get_Name(pbstrFormName);
    }
    return S_OK;
}

HRESULT CCommandInfo::GetLastVariable(LONG lVariableID, BSTR* pbstrItemName, BSTR* pbstrOperator,
                                      BSTR* pbstrVariable, LONG* pfRet) {
    if (!pbstrItemName || !pbstrOperator || !pbstrVariable || !pfRet) return E_POINTER;
    *pfRet = 0;
    std::size_t place = 0;
    // With user SQL the marker body stands as the item name and there is no operator text; the
    // variable is read from the last list even when the ID is past the markers, and only a
    // negative ID returns early with an empty one.
    if (IsUserSQL()) {
        std::string_view text = m_UserSQL.view();
        auto positions = sql::variables::MarkerPositions(text);
        bool found = lVariableID >= 0 && static_cast<std::size_t>(lVariableID) < positions.size();
        *pbstrItemName =
            found ? BSTR(sql::variables::MarkerBody(text, positions[lVariableID])) : BSTR("");
        *pbstrOperator = BSTR("");
        *pfRet = found ? 1 : 0;
        if (lVariableID < 0) {
            *pbstrVariable = BSTR("");
            return S_OK;
        }
        place = static_cast<std::size_t>(lVariableID);
    } else {
        auto v = FindVariableCondition(lVariableID);
        // An unknown ID returns with only *pfRet set, to 0.
        if (!v) return S_OK;
        v->column->get_ColumnItem(pbstrItemName);
        SHORT op = 0;
        v->condition->get_Operator(&op);
        SHORT reduced = ReducedOperator(op);
        *pbstrOperator =
            reduced >= 0 && static_cast<std::size_t>(reduced) < sql::ConditionOperatorTexts.size()
                ? BSTR(sql::ConditionOperatorTexts[reduced])
                : BSTR("");
        *pfRet = 1;
        place = v->ordinal;
    }
    *pbstrVariable = place < m_LastVariableItems.size() ? m_LastVariableItems[place] : BSTR("");
    return S_OK;
}

HRESULT CCommandInfo::SetVariableDynamicCommand(LONG lID, const BSTR& bstrCommandName,
                                                LONG* plRet) {
    if (!plRet) return E_POINTER;
    if (auto v = FindVariableCondition(lID)) v->condition->put_DynamicCommand(bstrCommandName);
    *plRet = 0;
    return S_OK;
}

HRESULT CCommandInfo::GetVariableDynamicCommand(LONG lID, BSTR* pbstrCommandName, LONG* plRet) {
    if (!pbstrCommandName || !plRet) return E_POINTER;
    if (auto v = FindVariableCondition(lID)) v->condition->get_DynamicCommand(pbstrCommandName);
    *plRet = 0;
    return S_OK;
}

HRESULT CCommandInfo::GetVariableItemDisplay(LONG lID, BSTR* pbstrVariable) {
    if (!pbstrVariable) return E_POINTER;
    // A negative ID names no variable (and must not meet a condition that
    // has no number yet).
    LONG k = lID < 0 ? -1 : VariableOrdinalFromID(lID);
    *pbstrVariable = k >= 0 && static_cast<std::size_t>(k) < m_VariableDisplays.size()
                         ? m_VariableDisplays[k]
                         : BSTR("");
    return S_OK;
}
