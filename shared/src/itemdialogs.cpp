// The item property dialogs and the command item list: their controls' state
// and handlers.
#include "shared/itemdialogs.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "dbcommon/enums.h"
#include "ui/module.h"

inline namespace SHARED_ITEMS_NS {

namespace itemdlg {

namespace {
// String ids registered by AddStrings; CCommandInfoDlg::OnInitDialog reads 11000 to 11006 by
// number as its seven column headings, so these values and their order must stay in step with it.
constexpr UINT kStrItem = 11000;
constexpr UINT kStrType = 11001;
constexpr UINT kStrLength = 11002;
constexpr UINT kStrScale = 11003;
constexpr UINT kStrNull = 11004;
constexpr UINT kStrColumn = 11005;
constexpr UINT kStrKey = 11006;
constexpr UINT kStrInputMode = 11007;
constexpr UINT kStrUpdateValue = 11008;

// Only the key delete and key update modes show and store update keys.
bool UsesKeys(int mode) {
    return mode == SQL_MODE_KEY_DELETE || mode == SQL_MODE_KEY_UPDATE;
}

// Entries are added in mode order, so a combo position equals an IME mode number and the dialogs
// copy GetIMEMode into the selection and back without mapping.
void FillInputModes(ComboState& combo) {
    combo.ResetContent();
    for (int i = 0; i < IME_MODE_COUNT; ++i) combo.AddString(GetIMEModeName(i));
}

// The value a getter gives every item of the rows, or none when they differ.
template <class Get>
auto Common(const CItemInfoArray& items, const std::set<int>& rows, Get get)
    -> std::optional<decltype(get(*items[0]))> {
    // An empty row set also gives none. For rows {1, 3} whose getter gives 2 and 2, the result is
    // 2; with 2 and 5, the second row differs and none comes back at once. Each row must index an
    // existing, non-null item.
    std::optional<decltype(get(*items[0]))> out;
    for (int r : rows) {
        auto v = get(*items[r]);
        if (out && *out != v) return std::nullopt;
        out = v;
    }
    return out;
}
}  // namespace

void AddStrings(ui::Module& m) {
    m.AddString(kStrNoUpdateValue, "一括更新値が設定されていません。");
    m.AddString(kStrSetKeys, "キー指定(&K)");
    m.AddString(kStrClearKeys, "キー解除(&K)");
    m.AddString(kStrItem, "項目");
    m.AddString(kStrType, "データ形式");
    m.AddString(kStrLength, "長さ");
    m.AddString(kStrScale, "位取り");
    m.AddString(kStrNull, "Null");
    m.AddString(kStrColumn, "列名");
    m.AddString(kStrKey, "キー");
    m.AddString(kStrInputMode, "日本語入力");
    m.AddString(kStrUpdateValue, "一括更新値");
}

}  // namespace itemdlg

using namespace itemdlg;

// -- one item ----------------------------------------------------------------

CItemInfoDlg::CItemInfoDlg(int sqlMode, CWnd* parent, const ui::Module& module)
    : CQorDialog(kItemTemplate, kItemHelp, parent, module), mode_(sqlMode) {
    FillInputModes(ime_);
}

// Copies the item and caches the texts shown in the read-only fields. It fills the operator combo
// for the item's data type before any selection is set, because positions depend on that list.
// Bulk update preselects the operator and value; every other mode preselects the input mode.
void CItemInfoDlg::SetItem(const CItemInfo& item) {
    item_.Assign(item);
    columnName_ = item_.FormatColumnName();
    typeName_ = item_.GetTypeName();
    length_ = item_.FormatDispLength();
    null_ = item_.GetNullText();
    key_ = item_.FormatKeyKind();
    FillUpdateValueCombo(operators_, item_.GetDataType());
    if (UsesKeys(mode_)) keyCheck_ = item_.GetUpdateKey();
    if (mode_ == SQL_MODE_BULK_UPDATE) {
        // For non-numeric items, positions differ from kinds: their blank kind sits at position 2.
        operators_.selection =
            UpdateValueKindToCombo(item_.GetUpdateValueKind(), item_.GetDataType());
        value_ = item_.GetUpdateValueText();
    } else {
        ime_.selection = item_.GetIMEMode();
    }
}

std::string CItemInfoDlg::Text(UINT id) const {
    switch (id) {
        case kColumnNameText:
            return columnName_;
        case kTypeText:
            return typeName_;
        case kLengthText:
            return length_;
        case kNullText:
            return null_;
        case kKeyText:
            return key_;
        default:
            return {};
    }
}

// Which controls show depends only on the SQL mode; in bulk update, the value edit is enabled or
// cleared to match the preselected operator.
BOOL CItemInfoDlg::OnInitDialog() {
    const bool bulk = mode_ == SQL_MODE_BULK_UPDATE;
    states_.Show(kKeyCheck, UsesKeys(mode_));
    for (UINT id : {kOperatorLabel, kOperatorCombo, kValueEdit}) states_.Show(id, bulk);
    for (UINT id : {kInputModeLabel, kInputModeCombo}) states_.Show(id, !bulk);
    if (bulk) ApplyValueRule(operators_.selection);
    return TRUE;
}

// The first and last positions (no operator and blank) take no value, so their text is cleared and
// the edit disabled. In a non-numeric list of three entries, only position 1 enables the edit. A
// negative position changes nothing.
void CItemInfoDlg::ApplyValueRule(int position) {
    if (position < 0) return;
    const bool needsValue =
        position != 0 && position != static_cast<int>(operators_.entries.size()) - 1;
    if (!needsValue) value_.clear();
    states_.Enable(kValueEdit, needsValue);
}

void CItemInfoDlg::SelectOperator(int position) {
    operators_.selection = position;
    ApplyValueRule(position);
}

// Kinds other than none and blank need a value. When the value is empty, a message is shown, focus
// goes to the edit and the dialog stays open.
void CItemInfoDlg::OnOK() {
    if (mode_ == SQL_MODE_BULK_UPDATE) {
        const int kind = UpdateValueKindFromCombo(operators_.selection, item_.GetDataType());
        if (kind != UPDATE_VALUE_NONE && kind != UPDATE_VALUE_BLANK && value_.empty()) {
            Module().MessageBox(kStrNoUpdateValue, MB_OK);
            focus_ = kValueEdit;
            return;
        }
        item_.SetUpdateValue(kind, value_);
    } else {
        // The input mode is shown, and written back, in every mode but 5;
        // the modes with update keys write the key as well.
        if (UsesKeys(mode_)) item_.SetUpdateKey(keyCheck_);
        item_.SetIMEMode(ime_.selection);
    }
    EndDialog(IDOK);
}

// -- several items -------------------------------------------------------------

CItemInfoListDlg::CItemInfoListDlg(int sqlMode, CWnd* parent, const ui::Module& module)
    : CQorDialog(kListTemplate, kListHelp, parent, module), mode_(sqlMode) {
    FillInputModes(ime_);
}

void CItemInfoListDlg::SetItems(const CItemInfoArray& items) {
    items_.Assign(items);
}

// Copies into the existing target items up to the shorter length, and answers the target's count,
// not how many were copied.
int CItemInfoListDlg::GetItems(CItemInfoArray& target) const {
    const int n = std::min(target.GetCount(), items_.GetCount());
    for (int i = 0; i < n; ++i) target[i]->Assign(*items_[i]);
    return target.GetCount();
}

// Builds six column headings and one row per item; the third column shows update values in bulk
// update and input modes otherwise.
BOOL CItemInfoListDlg::OnInitDialog() {
    const ui::Module& m = Module();
    const bool bulk = mode_ == SQL_MODE_BULK_UPDATE;
    columns_ = {
        m.String(kStrItem), m.String(kStrType),   m.String(bulk ? kStrUpdateValue : kStrInputMode),
        m.String(kStrNull), m.String(kStrColumn), m.String(kStrKey)};
    rows_.clear();
    for (int i = 0; i < items_.GetCount(); ++i) {
        const CItemInfo& it = *items_[i];
        ListRow row;
        row.cells = {it.GetItemName(),
                     it.GetTypeName(),
                     bulk ? it.FormatUpdateValue() : it.GetIMEModeName(),
                     it.GetNullText(),
                     it.FormatColumnName(),
                     it.FormatKeyKind()};
        if (UsesKeys(mode_) && it.GetUpdateKey()) row.image = kImageKey;
        // When both images apply, the pen is set second and replaces the key.
        if (bulk && it.GetUpdateValueKind() > 0) row.image = kImagePen;
        rows_.push_back(std::move(row));
    }
    for (UINT id : {kKeyText, kKeyCount, kKeyCountLabel}) states_.Show(id, UsesKeys(mode_));
    for (UINT id : {kOperatorLabel, kOperatorCombo, kValueEdit}) states_.Show(id, bulk);
    for (UINT id : {kInputModeLabel, kInputModeCombo}) states_.Show(id, !bulk);
    if (UsesKeys(mode_)) CountKeys();
    // Selecting the first row fills the edit controls from it.
    if (!rows_.empty()) SelectRows({0});
    return TRUE;
}

// True only when every selected item is numeric; an empty selection counts as numeric.
bool CItemInfoListDlg::Numeric() const {
    return std::all_of(selected_.begin(), selected_.end(),
                       [this](int r) { return items_[r]->GetDataType() == TYPE_NUM; });
}

void CItemInfoListDlg::CountKeys() {
    int n = 0;
    for (int i = 0; i < items_.GetCount(); ++i) n += items_[i]->GetUpdateKey() ? 1 : 0;
    keyCount_ = std::to_string(n);
}

// Out-of-range rows are dropped. filling_ stays set while the controls are filled, so the change
// handlers below ignore the changes made here. An empty selection leaves the controls as they
// were.
void CItemInfoListDlg::SelectRows(const std::set<int>& rows) {
    selected_.clear();
    for (int r : rows)
        if (r >= 0 && r < items_.GetCount()) selected_.insert(r);
    filling_ = true;
    if (!selected_.empty()) {
        if (mode_ == SQL_MODE_BULK_UPDATE) {
            // A mixed selection is treated as non-numeric, so its combo offers only none, set and
            // blank, and positions are read against that list.
            const int type = Numeric() ? TYPE_NUM : TYPE_SBCS;
            const auto kind = Common(items_, selected_,
                                     [](const CItemInfo& i) { return i.GetUpdateValueKind(); });
            const auto text = Common(items_, selected_,
                                     [](const CItemInfo& i) { return i.GetUpdateValueText(); });
            FillUpdateValueCombo(operators_, type);
            // Differing operators leave no selection (-1), and differing values leave an empty
            // edit.
            operators_.selection = kind ? UpdateValueKindToCombo(*kind, type) : -1;
            value_ = text.value_or(std::string());
            ApplyValueRule(operators_.selection);
        } else {
            const auto ime =
                Common(items_, selected_, [](const CItemInfo& i) { return i.GetIMEMode(); });
            ime_.selection = ime.value_or(-1);
            if (UsesKeys(mode_)) {
                const auto key =
                    Common(items_, selected_, [](const CItemInfo& i) { return i.GetUpdateKey(); });
                // The button offers clearing only when every selected item is a key; mixed or
                // unkeyed selections offer setting.
                keyButton_ = Module().String(key && *key ? kStrClearKeys : kStrSetKeys);
            }
        }
    }
    filling_ = false;
}

void CItemInfoListDlg::ApplyValueRule(int position) {
    // Mixed operators (-1) leave the edit as it is, enabled.
    if (position < 0) {
        states_.Enable(kValueEdit, true);
        return;
    }
    const bool needsValue =
        position != 0 && position != static_cast<int>(operators_.entries.size()) - 1;
    if (!needsValue) value_.clear();
    states_.Enable(kValueEdit, needsValue);
}

// Updates only the third cell and the image of the selected rows, which are the only rows the
// handlers change.
void CItemInfoListDlg::Refresh() {
    for (int r : selected_) {
        const CItemInfo& it = *items_[r];
        ListRow& row = rows_[r];
        if (mode_ == SQL_MODE_BULK_UPDATE) {
            row.cells[2] = it.FormatUpdateValue();
            row.image = it.GetUpdateValueKind() > 0 ? kImagePen : kImageNone;
        } else {
            row.cells[2] = it.GetIMEModeName();
            row.image = it.GetUpdateKey() ? kImageKey : kImageNone;
        }
    }
}

// A mixed or all-unkeyed selection becomes keys; an all-keyed selection is cleared.
void CItemInfoListDlg::PressKeyButton() {
    if (selected_.empty()) return;
    const auto key = Common(items_, selected_, [](const CItemInfo& i) { return i.GetUpdateKey(); });
    const BOOL on = key ? !*key : TRUE;
    for (int r : selected_) items_[r]->SetUpdateKey(on);
    Refresh();
    CountKeys();
    // The button now offers the opposite.
    keyButton_ = Module().String(on ? kStrClearKeys : kStrSetKeys);
}

// Ignored while filling, for no choice (-1), or with no selection; otherwise every selected item
// takes the mode.
void CItemInfoListDlg::SelectInputMode(int index) {
    if (filling_ || index < 0 || selected_.empty()) return;
    ime_.selection = index;
    for (int r : selected_) items_[r]->SetIMEMode(index);
    Refresh();
}

void CItemInfoListDlg::SelectOperator(int position) {
    if (filling_ || position < 0 || selected_.empty()) return;
    operators_.selection = position;
    // The kind is read against the same data type SelectRows used to fill the combo, so
    // non-numeric position 2 becomes the blank kind.
    const int kind = UpdateValueKindFromCombo(position, Numeric() ? TYPE_NUM : TYPE_SBCS);
    ApplyValueRule(position);
    // The items take the value the edit shows, so that what is seen is what
    // is kept.
    for (int r : selected_) items_[r]->SetUpdateValue(kind, value_);
    Refresh();
}

// The edit's text is always kept, but items change only when one operator is common to the whole
// selection.
void CItemInfoListDlg::EditValue(const std::string& text) {
    value_ = text;
    if (filling_ || operators_.selection < 0 || selected_.empty()) return;
    for (int r : selected_) items_[r]->SetUpdateValueText(text);
    Refresh();
}

// Every item is checked, not only the selected ones. The first missing value shows the message,
// focuses the list and keeps the dialog open.
void CItemInfoListDlg::OnOK() {
    if (mode_ == SQL_MODE_BULK_UPDATE) {
        for (int i = 0; i < items_.GetCount(); ++i) {
            const int kind = items_[i]->GetUpdateValueKind();
            if (kind != UPDATE_VALUE_NONE && kind != UPDATE_VALUE_BLANK &&
                items_[i]->GetUpdateValueText().empty()) {
                Module().MessageBox(kStrNoUpdateValue, MB_OK);
                focus_ = kItemList;
                return;
            }
        }
    }
    EndDialog(IDOK);
}

// -- a command's items -----------------------------------------------------------

CCommandInfoDlg::CCommandInfoDlg(const CItemInfoArray* items, std::string commandName, CWnd* parent,
                                 const ui::Module& module)
    : CQorDialog(kCommandTemplate, kCommandHelp, parent, module),
      items_(items),
      commandName_(std::move(commandName)) {}

BOOL CCommandInfoDlg::OnInitDialog() {
    const ui::Module& m = Module();
    columns_.clear();
    // These are the ids of kStrItem through kStrKey, giving seven headings that match the seven
    // cells of each row.
    for (UINT id : {11000u, 11001u, 11002u, 11003u, 11004u, 11005u, 11006u})
        columns_.push_back(m.String(id));
    rows_.clear();
    // A null item array gives an empty list.
    for (int i = 0; items_ && i < items_->GetCount(); ++i) {
        const CItemInfo& it = *(*items_)[i];
        ListRow row;
        row.cells = {it.GetItemName(),  it.GetTypeName(), it.FormatDispLength(),
                     it.FormatScale(),  it.GetNullText(), it.FormatColumnName(),
                     it.FormatKeyKind()};
        row.data = it.GetDataType();
        // row.data keeps the data type, and the image index is twice the type, so type 3 picks
        // image 6.
        row.image = 2 * it.GetDataType();
        rows_.push_back(std::move(row));
    }
    return TRUE;
}

}  // namespace SHARED_ITEMS_NS
