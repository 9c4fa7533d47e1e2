#pragma once
// Items: each column of the current result (or of the current command) as
// the grid, the form control and the item dialogs see it, and the ordered,
// owning array of them, loaded from the data object and the command and
// written back to them.
//
// The grid's build (SHARED_SHEET_ITEMS defined) keeps a digit-grouping flag
// per item and no dynamic command, and loads choices from built commands
// only; the form control's build keeps the dynamic command. Each library
// compiles one build; a program may link both, each in its own namespace
// (shared/itemsbuild.h).
#include <string>

#include "base/types.h"
#include "core/querydata.h"
#include "shared/autoptr.h"
#include "shared/itemsbuild.h"
#include "shared/selectvalue.h"

class CDC;
struct ICommandInfo;
struct IVantorData;

inline namespace SHARED_ITEMS_NS {

// Key kinds of an item.
inline constexpr int ITEM_KEY_NONE = -1;
inline constexpr int ITEM_KEY_PRIMARY = 0;
inline constexpr int ITEM_KEY_UNIQUE = 1;
inline constexpr int ITEM_KEY_CONDITION = 2;

// Bulk-update operators (update-value kinds); 2 to 5 apply to numbers only.
inline constexpr int UPDATE_VALUE_NONE = 0;
inline constexpr int UPDATE_VALUE_SET = 1;
inline constexpr int UPDATE_VALUE_BLANK = 6;
inline constexpr int UPDATE_VALUE_KIND_COUNT = 7;

inline constexpr int IME_MODE_COUNT = 8;

// The record modes of the hosted controls.
inline constexpr int SQL_MODE_SEARCH = 0;
inline constexpr int SQL_MODE_INSERT = 1;
inline constexpr int SQL_MODE_KEY_DELETE = 2;
inline constexpr int SQL_MODE_BULK_DELETE = 3;
inline constexpr int SQL_MODE_KEY_UPDATE = 4;
inline constexpr int SQL_MODE_BULK_UPDATE = 5;

// The name of an input mode 0..7 ("制御しない" ... "全角英数"); empty outside.
const char* GetIMEModeName(int mode);
// The operator text of an update-value kind 0..6; empty outside.
const char* GetUpdateValueKindText(int kind);

// The list part of a combo box, as the update-value functions fill it.
class ComboList {
  public:
    virtual ~ComboList() = default;
    virtual void ResetContent() = 0;
    virtual int AddString(const std::string& text) = 0;
};

// Empties the combo and adds the operators the data type allows: an empty
// entry and "=", "*", "/", "+", "-" for numbers only, and "空白値".
void FillUpdateValueCombo(ComboList& combo, int dataType);
// Between combo positions and update-value kinds: a non-numeric item's
// position 2 is "空白値".
int UpdateValueKindFromCombo(int position, int dataType);
int UpdateValueKindToCombo(int kind, int dataType);

class CItemInfo {
  public:
    CItemInfo();
    CItemInfo(const CItemInfo& other);
    CItemInfo& operator=(const CItemInfo& other) {
        Assign(other);
        return *this;
    }
    virtual ~CItemInfo();

    // Whether the current items of this library come from a user-SQL command;
    // one flag for every item of the library, set by the loaders.
    static void SetUserSQL(BOOL userSQL);
    static BOOL IsUserSQL();

    void SetID(LONG id) { m_nID = id; }
    LONG GetID() const { return m_nID; }
    void SetItemName(std::string name) { m_strItemName = std::move(name); }
    const std::string& GetItemName() const { return m_strItemName; }
    void SetDataType(SHORT type) { m_nDataType = type; }
    SHORT GetDataType() const { return m_nDataType; }
    void SetTypeName(std::string name) { m_strTypeName = std::move(name); }
    const std::string& GetTypeName() const { return m_strTypeName; }
    void SetDispLength(LONG length) { m_nDispLength = length; }
    LONG GetDispLength() const { return m_nDispLength; }
    void SetLength(LONG length) { m_nLength = length; }
    // The length as a text limit: below 0 or above 1024 gives 1024.
    LONG GetLength() const;
    void SetScale(LONG scale) { m_nScale = scale; }
    LONG GetScale() const { return m_nScale; }
    void SetNull(BOOL null) { m_bNull = null ? TRUE : FALSE; }
    BOOL GetNull() const { return m_bNull; }
    void SetOwnerName(std::string name) { m_strOwnerName = std::move(name); }
    const std::string& GetOwnerName() const { return m_strOwnerName; }
    void SetTableName(std::string name) { m_strTableName = std::move(name); }
    const std::string& GetTableName() const { return m_strTableName; }
    void SetColumnName(std::string name) { m_strColumnName = std::move(name); }
    const std::string& GetColumnName() const { return m_strColumnName; }
    void SetIMEMode(int mode) { m_nIMEMode = mode; }
    int GetIMEMode() const { return m_nIMEMode; }
    void SetUpdateValueKind(int kind) { m_nUpdateValueKind = kind; }
    int GetUpdateValueKind() const { return m_nUpdateValueKind; }
    void SetUpdateValueText(std::string text) { m_strUpdateValue = std::move(text); }
    const std::string& GetUpdateValueText() const { return m_strUpdateValue; }
    void SetUpdateValue(int kind, std::string text);
    void SetKeyKind(int kind) { m_nKeyKind = kind; }
    int GetKeyKind() const { return m_nKeyKind; }
    void SetUpdateKey(BOOL key) { m_bUpdateKey = key ? TRUE : FALSE; }
    BOOL GetUpdateKey() const { return m_bUpdateKey; }
#ifdef SHARED_SHEET_ITEMS
    void SetKetakugiri(BOOL grouping) {
        m_bKetakugiri = grouping ? TRUE : FALSE;
    }
    BOOL GetKetakugiri() const {
        return m_bKetakugiri;
    }
#else
    void SetDynamicCommand(std::string name) {
        m_strDynamicCommand = std::move(name);
    }
    const std::string& GetDynamicCommand() const {
        return m_strDynamicCommand;
    }
#endif
    // The item's own choices, edited in place by the caller.
    CSelectValueArray* GetSelectValues() const {
        return m_pSelectValues.get();
    }

    // The first input mode named so, or the first operator with this text;
    // unchanged when none is. The update value's text is taken always.
    void SetIMEModeByName(const std::string& name);
    void SetUpdateValueByName(const std::string& operatorText, std::string value);

    // Display texts.
    std::string FormatDispLength() const;
    std::string FormatLength() const;
    std::string FormatScale() const;
    std::string FormatDispSize() const;
    std::string GetNullText() const;
    std::string FormatColumnName() const;
    std::string GetIMEModeName() const;
    std::string FormatUpdateValue() const;
    std::string FormatKeyKind() const;
    // A heading from a name: "%u. %s" with the number when itemNo, then
    // "%s (%s)" with the display size when columnLength.
    std::string FormatCaption(BOOL itemNo, unsigned no, BOOL columnLength,
                              const std::string& name) const;
    std::string GetCaption(BOOL itemNo, unsigned no, BOOL columnLength) const;
    // The heading's width in pixels in the context's current font.
    int GetCaptionWidth(CDC* dc, BOOL itemNo, unsigned no, BOOL columnLength) const;

    // Copies every field, and copies of the choices; assigning an item to
    // itself keeps it as it is.
    void Assign(const CItemInfo& other);
    // Every field but the choices equal.
    BOOL IsEqual(const CItemInfo& other) const;
    BOOL IsNotEqual(const CItemInfo& other) const {
        return !IsEqual(other);
    }

#ifndef SHARED_SHEET_ITEMS
    // Appends to target the choices that the dynamic command's result gives
    // the result column of this item's ID; answers how many the last such
    // column had (0 without a dynamic command, data object or result set).
    int LoadDynamicSelectValues(IVantorData* data, CSelectValueArray* target) const;
#endif

  private:
    LONG m_nID = 0;
    std::string m_strItemName;
    SHORT m_nDataType = 0;
    std::string m_strTypeName;
    LONG m_nDispLength = 0;
    LONG m_nLength = 0;
    LONG m_nScale = 0;
    BOOL m_bNull = FALSE;
    std::string m_strOwnerName;
    std::string m_strTableName;
    std::string m_strColumnName;
    int m_nIMEMode = 0;
    int m_nUpdateValueKind = UPDATE_VALUE_NONE;
    std::string m_strUpdateValue;
    int m_nKeyKind = ITEM_KEY_NONE;
    BOOL m_bUpdateKey = FALSE;
#ifdef SHARED_SHEET_ITEMS
    BOOL m_bKetakugiri = FALSE;
#endif
    std::unique_ptr<CSelectValueArray> m_pSelectValues;
#ifndef SHARED_SHEET_ITEMS
    std::string m_strDynamicCommand;
#endif
};

// Item i of an array built from a result set is result column i; item i of
// one built from a command is the command's i-th shown column. Where the
// counts differ, the operations touch only the positions both have.
// A failing call of the data object or the command throws ComError; a null
// command or result set leaves the items as they are.
class CItemInfoArray : public CAutoPtrArray<CItemInfo> {
  public:
    // Appends one item per column of the data object's current result set;
    // with a command, also sets the user-SQL flag and loads its choices.
    void LoadFromQuery(IVantorData* data, ICommandInfo* command);
    // Appends one item per shown column of the command, with its choices.
    void LoadFromCommand(IVantorData* data, ICommandInfo* command);
    // Choices (and the dynamic command) between items and shown columns.
    void LoadSelectValues(ICommandInfo* command);
    void SaveSelectValues(ICommandInfo* command);
    // The per-record settings of a SQL mode between items and result columns.
    void LoadColumnSettings(IQueryData* result, int sqlMode);
    void SaveColumnSettings(IQueryData* result, int sqlMode);

    // Clears every update key; answers the item count.
    int ClearUpdateKeys();
    CItemInfo* FindByID(LONG id) const;
    int IndexOfID(LONG id) const;
    // Deletes the own items and appends copies of the other's, in order.
    CItemInfoArray& Assign(const CItemInfoArray& other);
};

}  // namespace SHARED_ITEMS_NS
