// Index, key and foreign-key descriptions of a table; value objects that are
// never persisted.
#include "core/keyinfo.h"

#include <vector>

#include "frame/object.h"
#include "frame/registry.h"

namespace {

// Positions come from catalog data; a position beyond any real index is
// ignored rather than grown to.
constexpr LONG kMaxColumnPosition = 65535;

// Rejects negatives and anything above kMaxColumnPosition, so SetAt never grows a list past 65536
// entries.
bool ValidPosition(LONG pos) {
    return pos >= 0 && pos <= kMaxColumnPosition;
}

// Pads the list with empty names up to pos, so positions can arrive in any order and leave gaps.
// For example, setting position 3 on an empty list gives four entries, the first three empty.
// Setting a position that already holds a name replaces it.
void SetAt(std::vector<BSTR>& list, LONG pos, const BSTR& name) {
    if (static_cast<std::size_t>(pos) >= list.size())
        list.resize(static_cast<std::size_t>(pos) + 1);
    list[static_cast<std::size_t>(pos)] = name;
}

// Gaps are counted too, so the result is one past the highest position set, not the number of
// names added.
HRESULT Count(const std::vector<BSTR>& list, LONG* pNum) {
    if (!pNum) return E_POINTER;
    *pNum = static_cast<LONG>(list.size());
    return S_OK;
}

// An index out of range is not an error: the output is reset to an empty BSTR and S_OK is
// returned. Callers therefore see it the same way as a gap.
HRESULT NameAt(const std::vector<BSTR>& list, LONG i, BSTR* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = BSTR();
    if (i >= 0 && static_cast<std::size_t>(i) < list.size())
        *pVal = list[static_cast<std::size_t>(i)];
    return S_OK;
}

// Non-empty entries joined by sep; a separator goes before every non-empty
// entry but the one at position 0, so a list whose first entry is empty
// begins with the separator.
BSTR JoinNonEmpty(const std::vector<BSTR>& list, const char* sep) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].empty()) continue;
        // The test is on the index, not on whether anything has been written yet. With sep ", ",
        // names only at positions 1 and 2 give ", a, b", while names at 0 and 2 give "a, c".
        if (i > 0) out += sep;
        out += list[i].str();
    }
    return BSTR(std::move(out));
}

// Unlike JoinNonEmpty, this keeps empty entries, so each position stays visible. Entries a, empty,
// c with sep "," give "a,,c".
BSTR JoinAll(const std::vector<BSTR>& list, const char* sep) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += sep;
        out += list[i].str();
    }
    return BSTR(std::move(out));
}

// These older objects hold only scalar fields and no column list. Their position is carried in No,
// whereas the "2" classes below keep positional name lists.
class CIndexInfo final
    : public frame::Object<CIndexInfo, IIndexInfo, frame::ErrorInfo<IIndexInfo>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_IndexInfo;
    static constexpr const char* kProgId = "TOLQ.IndexInfo.1";
#define INDEXINFO_FIELDS(F)             \
    F(Qualifier, BSTR, {}, Plain, Copy) \
    F(Name, BSTR, {}, Plain, Copy)      \
    F(No, LONG, 0, Plain, Copy)         \
    F(Unique, LONG, 0, Plain, Copy)
    FRAME_FIELDS(IIndexInfo, INDEXINFO_FIELDS)
};

class CKeyInfo final : public frame::Object<CKeyInfo, IKeyInfo, frame::ErrorInfo<IKeyInfo>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_KeyInfo;
    static constexpr const char* kProgId = "TOLQ.KeyInfo.1";
#define KEYINFO_FIELDS(F)          \
    F(Name, BSTR, {}, Plain, Copy) \
    F(No, LONG, 0, Plain, Copy)    \
    F(Kind, KEY_KIND, KEY_PRIMARY, Plain, Copy)
    FRAME_FIELDS(IKeyInfo, KEYINFO_FIELDS)
};

// This object describes a single column through ColumnName. CForeignKeyInfo2 instead keeps two
// paired lists of columns.
class CForeignKeyInfo final
    : public frame::Object<CForeignKeyInfo, IForeignKeyInfo, frame::ErrorInfo<IForeignKeyInfo>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_ForeignKeyInfo;
    static constexpr const char* kProgId = "TOLQ.ForeignKeyInfo.1";
#define FOREIGNKEYINFO_FIELDS(F)                        \
    F(Name, BSTR, {}, Plain, Copy)                      \
    F(No, LONG, 0, Plain, Copy)                         \
    F(OwnerName, BSTR, {}, Plain, Copy)                 \
    F(TableName, BSTR, {}, Plain, Copy)                 \
    F(KeyName, BSTR, {}, Plain, Copy)                   \
    F(ColumnName, BSTR, {}, Plain, Copy)                \
    F(UpdateRule, FKEY_RULE, RULE_UNKNOWN, Plain, Copy) \
    F(DeleteRule, FKEY_RULE, RULE_UNKNOWN, Plain, Copy)
    FRAME_FIELDS(IForeignKeyInfo, FOREIGNKEYINFO_FIELDS)
};

// The positional column list that index and key objects share: empty names
// are ignored, and the list reads as the names joined with ", ".
#define KEY_COLUMN_LIST_MEMBERS                                                             \
    HRESULT AddColumn(const BSTR& bstrColumn, LONG lPos) override {                         \
        if (!bstrColumn.empty() && ValidPosition(lPos)) SetAt(m_Columns, lPos, bstrColumn); \
        return S_OK;                                                                        \
    }                                                                                       \
    HRESULT get_ColumnList(BSTR* pVal) override {                                           \
        if (!pVal) return E_POINTER;                                                        \
        *pVal = JoinNonEmpty(m_Columns, ", ");                                              \
        return S_OK;                                                                        \
    }                                                                                       \
    HRESULT GetColumnNum(LONG* pNum) override {                                             \
        return Count(m_Columns, pNum);                                                      \
    }                                                                                       \
    HRESULT GetColumnName(LONG lIndex, BSTR* pVal) override {                               \
        return NameAt(m_Columns, lIndex, pVal);                                             \
    }                                                                                       \
                                                                                            \
  private:                                                                                  \
    std::vector<BSTR> m_Columns;

// AddColumn already refuses empty names, so in this class an empty entry can only be an unset gap.
// ColumnList skips such gaps, but GetColumnNum still counts them.
class CIndexInfo2 final
    : public frame::Object<CIndexInfo2, IIndexInfo2, frame::ErrorInfo<IIndexInfo2>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_IndexInfo2;
    static constexpr const char* kProgId = "QorCOM.IndexInfo2.1";
#define INDEXINFO2_FIELDS(F)              \
    F(Qualifier, BSTR, {}, Plain, NoCopy) \
    F(Name, BSTR, {}, Plain, NoCopy)      \
    F(Unique, LONG, 0, Plain, NoCopy)
    FRAME_FIELDS(IIndexInfo2, INDEXINFO2_FIELDS)

    KEY_COLUMN_LIST_MEMBERS
};

// This class shares the list behaviour of CIndexInfo2. A key with columns added only at positions
// 1 and 2 reports 3 columns, GetColumnName(0) gives an empty name, and ColumnList begins with ",
// ".
class CKeyInfo2 final : public frame::Object<CKeyInfo2, IKeyInfo2, frame::ErrorInfo<IKeyInfo2>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_KeyInfo2;
    static constexpr const char* kProgId = "QorCOM.KeyInfo2.1";
#define KEYINFO2_FIELDS(F)           \
    F(Name, BSTR, {}, Plain, NoCopy) \
    F(Kind, KEY_KIND, KEY_PRIMARY, Plain, NoCopy)
    FRAME_FIELDS(IKeyInfo2, KEYINFO2_FIELDS)

    KEY_COLUMN_LIST_MEMBERS
};

class CForeignKeyInfo2 final
    : public frame::Object<CForeignKeyInfo2, IForeignKeyInfo2, frame::ErrorInfo<IForeignKeyInfo2>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_ForeignKeyInfo2;
    static constexpr const char* kProgId = "QorCOM.ForeignKeyInfo2.1";
#define FOREIGNKEYINFO2_FIELDS(F)                         \
    F(KeyName, BSTR, {}, Plain, NoCopy)                   \
    F(OwnerName, BSTR, {}, Plain, NoCopy)                 \
    F(TableName, BSTR, {}, Plain, NoCopy)                 \
    F(ForeignName, BSTR, {}, Plain, NoCopy)               \
    F(UpdateRule, FKEY_RULE, RULE_UNKNOWN, Plain, NoCopy) \
    F(DeleteRule, FKEY_RULE, RULE_UNKNOWN, Plain, NoCopy)
    FRAME_FIELDS(IForeignKeyInfo2, FOREIGNKEYINFO2_FIELDS)

    // Both lists grow together; names are stored as given, empty ones too.
    HRESULT AddColumn(const BSTR& bstrColumn, const BSTR& bstrForeignColumn, LONG lPos) override {
        // An invalid position drops both names. Because a valid one always sets the same slot in
        // both lists, the two lists always have the same length.
        if (!ValidPosition(lPos)) return S_OK;
        SetAt(m_Columns, lPos, bstrColumn);
        SetAt(m_ForeignColumns, lPos, bstrForeignColumn);
        return S_OK;
    }
    // The column list is joined with "," and no space, and empty names are dropped, while
    // ForeignColumnList keeps them. For example, pairs (a, x) at 0 and (empty, y) at 1 give "a"
    // here and "x,y" there.
    HRESULT get_ColumnList(BSTR* pVal) override {
        if (!pVal) return E_POINTER;
        *pVal = JoinNonEmpty(m_Columns, ",");
        return S_OK;
    }
    HRESULT get_ForeignColumnList(BSTR* pVal) override {
        if (!pVal) return E_POINTER;
        *pVal = JoinAll(m_ForeignColumns, ",");
        return S_OK;
    }
    HRESULT GetColumnNum(LONG* pNum) override {
        return Count(m_Columns, pNum);
    }
    HRESULT GetColumnName(LONG lIndex, BSTR* pVal) override {
        return NameAt(m_Columns, lIndex, pVal);
    }
    HRESULT GetForeignColumnNum(LONG* pNum) override {
        return Count(m_ForeignColumns, pNum);
    }
    HRESULT GetForeignColumnName(LONG lIndex, BSTR* pVal) override {
        return NameAt(m_ForeignColumns, lIndex, pVal);
    }

  private:
    std::vector<BSTR> m_Columns;
    std::vector<BSTR> m_ForeignColumns;
};

}  // namespace

// All six classes sit in the anonymous namespace, so these registrations are the only way code
// outside this file can reach them.
FRAME_REGISTER_CLASS(CIndexInfo, "IndexInfo");
FRAME_REGISTER_CLASS(CKeyInfo, "KeyInfo");
FRAME_REGISTER_CLASS(CForeignKeyInfo, "ForeignKeyInfo");
FRAME_REGISTER_CLASS(CIndexInfo2, "IndexInfo2");
FRAME_REGISTER_CLASS(CKeyInfo2, "KeyInfo2");
FRAME_REGISTER_CLASS(CForeignKeyInfo2, "ForeignKeyInfo2");
