// Item records: fields, display texts and the update-value combo rules.
#include "shared/iteminfo.h"

#include <cstdio>

#include "dbcommon/enums.h"
#include "ui/dc.h"

inline namespace SHARED_ITEMS_NS {

namespace {

// Indexed by IME mode number; FillInputModes and SetIMEModeByName both depend on this order.
constexpr const char* kIMEModeNames[IME_MODE_COUNT] = {
    "制御しない",   "オフにする",   "初期入力モード", "ひらがな",
    "半角カタカナ", "全角カタカナ", "半角英数",       "全角英数",
};
// Indexed by update-value kind, with kind 0 shown as empty text; SetUpdateValueByName matches
// operators against these strings.
constexpr const char* kUpdateValueKindTexts[UPDATE_VALUE_KIND_COUNT] = {
    "", "=", "*", "/", "+", "-", "空白値",
};
constexpr const char* kKeyKindTexts[] = {"Primary", "Unique", "条件"};
constexpr int kMaxTextLength = 1024;
// Combo position of "空白値" in the list of a non-numeric item.
constexpr int kNonNumericBlankPosition = 2;

// Hidden with the rest of the library, so that each library compiling it
// keeps its own.
BOOL g_bUserSQL = FALSE;

bool IsNumeric(int dataType) {
    return dataType == TYPE_NUM;
}

}  // namespace

// Out-of-range modes and kinds give an empty string instead of reading past the tables.
const char* GetIMEModeName(int mode) {
    return mode >= 0 && mode < IME_MODE_COUNT ? kIMEModeNames[mode] : "";
}

const char* GetUpdateValueKindText(int kind) {
    return kind >= 0 && kind < UPDATE_VALUE_KIND_COUNT ? kUpdateValueKindTexts[kind] : "";
}

// Numeric items list none, set, the kinds from 2 below blank, then blank, so each position equals
// its kind. Other items get only none, set and blank, which leaves blank at position 2.
void FillUpdateValueCombo(ComboList& combo, int dataType) {
    combo.ResetContent();
    combo.AddString(kUpdateValueKindTexts[UPDATE_VALUE_NONE]);
    combo.AddString(kUpdateValueKindTexts[UPDATE_VALUE_SET]);
    if (IsNumeric(dataType)) {
        for (int kind = 2; kind < UPDATE_VALUE_BLANK; ++kind) {
            combo.AddString(kUpdateValueKindTexts[kind]);
        }
    }
    combo.AddString(kUpdateValueKindTexts[UPDATE_VALUE_BLANK]);
}

// A non-numeric position 2 becomes UPDATE_VALUE_BLANK, while 0 and 1 pass through unchanged;
// numeric positions are already kinds. UpdateValueKindToCombo below is the inverse.
int UpdateValueKindFromCombo(int position, int dataType) {
    if (!IsNumeric(dataType) && position == kNonNumericBlankPosition) return UPDATE_VALUE_BLANK;
    return position;
}

int UpdateValueKindToCombo(int kind, int dataType) {
    if (!IsNumeric(dataType) && kind == UPDATE_VALUE_BLANK) return kNonNumericBlankPosition;
    return kind;
}

// Every item creates its select value array here, so Assign and the loaders use it without a null
// check.
CItemInfo::CItemInfo() : m_pSelectValues(std::make_unique<CSelectValueArray>()) {}

CItemInfo::CItemInfo(const CItemInfo& other) : CItemInfo() {
    Assign(other);
}

CItemInfo::~CItemInfo() = default;

// The flag is shared by every item, so setting it changes how all items format their column name
// and display length.
void CItemInfo::SetUserSQL(BOOL userSQL) {
    g_bUserSQL = userSQL ? TRUE : FALSE;
}

BOOL CItemInfo::IsUserSQL() {
    return g_bUserSQL;
}

LONG CItemInfo::GetLength() const {
    // A negative or oversized length is clamped: -1 and 2000 both give 1024, while 30 stays 30.
    return m_nLength < 0 || m_nLength > kMaxTextLength ? kMaxTextLength : m_nLength;
}

void CItemInfo::SetUpdateValue(int kind, std::string text) {
    m_nUpdateValueKind = kind;
    m_strUpdateValue = std::move(text);
}

// An unknown name leaves the mode unchanged.
void CItemInfo::SetIMEModeByName(const std::string& name) {
    for (int mode = 0; mode < IME_MODE_COUNT; ++mode) {
        if (name == kIMEModeNames[mode]) {
            m_nIMEMode = mode;
            return;
        }
    }
}

// An unknown operator leaves the kind unchanged, but the value is still replaced; the empty text
// matches kind 0.
void CItemInfo::SetUpdateValueByName(const std::string& operatorText, std::string value) {
    for (int kind = 0; kind < UPDATE_VALUE_KIND_COUNT; ++kind) {
        if (operatorText == kUpdateValueKindTexts[kind]) {
            m_nUpdateValueKind = kind;
            break;
        }
    }
    m_strUpdateValue = std::move(value);
}

std::string CItemInfo::FormatDispLength() const {
    // A display length of -1 and user SQL both show "-".
    if (m_nDispLength == -1 || g_bUserSQL) return "-";
    return std::to_string(m_nDispLength);
}

std::string CItemInfo::FormatLength() const {
    return std::to_string(m_nLength);
}

std::string CItemInfo::FormatScale() const {
    return m_nScale == -1 ? "-" : std::to_string(m_nScale);
}

// A display length of 10 with scale 2 gives "10.2"; without a scale, it falls back to the plain
// display length.
std::string CItemInfo::FormatDispSize() const {
    if (m_nDispLength != -1 && m_nScale != -1) {
        return std::to_string(m_nDispLength) + "." + std::to_string(m_nScale);
    }
    return FormatDispLength();
}

std::string CItemInfo::GetNullText() const {
    return m_bNull ? "Yes" : "No";
}

std::string CItemInfo::FormatColumnName() const {
    if (g_bUserSQL) return m_strColumnName;
    // Outside user SQL, the name is owner, table and column joined by dots; user SQL shows the
    // bare column name.
    return m_strOwnerName + "." + m_strTableName + "." + m_strColumnName;
}

std::string CItemInfo::GetIMEModeName() const {
    return ::GetIMEModeName(m_nIMEMode);
}

std::string CItemInfo::FormatUpdateValue() const {
    // Kind text and value are joined by a space, so kind 0 with "5" gives " 5".
    return std::string(GetUpdateValueKindText(m_nUpdateValueKind)) + " " + m_strUpdateValue;
}

std::string CItemInfo::FormatKeyKind() const {
    if (m_nKeyKind < ITEM_KEY_PRIMARY || m_nKeyKind > ITEM_KEY_CONDITION) return "-";
    return kKeyKindTexts[m_nKeyKind];
}

std::string CItemInfo::FormatCaption(BOOL itemNo, unsigned no, BOOL columnLength,
                                     const std::string& name) const {
    // With itemNo set, no 3, name "Price", display length 10 and scale 2, the caption is "3. Price
    // (10.2)".
    std::string caption = itemNo ? std::to_string(no) + ". " + name : name;
    if (columnLength) caption += " (" + FormatDispSize() + ")";
    return caption;
}

std::string CItemInfo::GetCaption(BOOL itemNo, unsigned no, BOOL columnLength) const {
    return FormatCaption(itemNo, no, columnLength, m_strItemName);
}

int CItemInfo::GetCaptionWidth(CDC* dc, BOOL itemNo, unsigned no, BOOL columnLength) const {
    return dc->GetTextExtent(GetCaption(itemNo, no, columnLength)).cx;
}

// Self-assignment returns at once. Select values are copied through their own Assign into this
// item's array, and which extra field is copied follows the same build flag as IsEqual.
void CItemInfo::Assign(const CItemInfo& other) {
    if (&other == this) return;
    m_nID = other.m_nID;
    m_strItemName = other.m_strItemName;
    m_nDataType = other.m_nDataType;
    m_strTypeName = other.m_strTypeName;
    m_nDispLength = other.m_nDispLength;
    m_nLength = other.m_nLength;
    m_nScale = other.m_nScale;
    m_bNull = other.m_bNull;
    m_strOwnerName = other.m_strOwnerName;
    m_strTableName = other.m_strTableName;
    m_strColumnName = other.m_strColumnName;
    m_nIMEMode = other.m_nIMEMode;
    m_nUpdateValueKind = other.m_nUpdateValueKind;
    m_strUpdateValue = other.m_strUpdateValue;
    m_nKeyKind = other.m_nKeyKind;
    m_bUpdateKey = other.m_bUpdateKey;
#ifdef SHARED_SHEET_ITEMS
    m_bKetakugiri = other.m_bKetakugiri;
#else
    m_strDynamicCommand = other.m_strDynamicCommand;
#endif
    m_pSelectValues->Assign(*other.m_pSelectValues);
}

// Select values take no part in the comparison.
BOOL CItemInfo::IsEqual(const CItemInfo& other) const {
    return m_nID == other.m_nID && m_strItemName == other.m_strItemName &&
           m_nDataType == other.m_nDataType && m_strTypeName == other.m_strTypeName &&
           m_nDispLength == other.m_nDispLength && m_nLength == other.m_nLength &&
           m_nScale == other.m_nScale && m_bNull == other.m_bNull &&
           m_strOwnerName == other.m_strOwnerName && m_strTableName == other.m_strTableName &&
           m_strColumnName == other.m_strColumnName && m_nIMEMode == other.m_nIMEMode &&
           m_nUpdateValueKind == other.m_nUpdateValueKind &&
           m_strUpdateValue == other.m_strUpdateValue && m_nKeyKind == other.m_nKeyKind &&
           m_bUpdateKey == other.m_bUpdateKey &&
#ifdef SHARED_SHEET_ITEMS
           m_bKetakugiri == other.m_bKetakugiri;
#else
           m_strDynamicCommand == other.m_strDynamicCommand;
#endif
}

int CItemInfoArray::ClearUpdateKeys() {
    for (CItemInfo* item : *this) {
        if (item) item->SetUpdateKey(FALSE);
    }
    // Answers the array's size, which counts the null entries that were skipped.
    return GetSize();
}

CItemInfo* CItemInfoArray::FindByID(LONG id) const {
    int i = IndexOfID(id);
    return i < 0 ? nullptr : GetAt(i);
}

// The first item with the id wins; null entries are skipped, and -1 means no match, which FindByID
// turns into null.
int CItemInfoArray::IndexOfID(LONG id) const {
    for (int i = 0; i < GetSize(); ++i) {
        if (const CItemInfo* item = GetAt(i); item && item->GetID() == id) return i;
    }
    return -1;
}

CItemInfoArray& CItemInfoArray::Assign(const CItemInfoArray& other) {
    AssignCopies(other);
    return *this;
}

}  // namespace SHARED_ITEMS_NS
