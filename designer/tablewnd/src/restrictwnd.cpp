// The constraints pane: the keys of one table and the columns of the key
// selected.
#include "designer/tablewnd/restrictwnd.h"

#include "core/keyinfo.h"
#include "designer/strings.h"
#include "designer/tablewnd/strings.h"

namespace designer {

namespace {

// Fetches entry i through the given ITableInfo getter and queries it for T. The result is null
// when the getter yields nothing or the entry does not support T.
template <class T>
ComPtr<T> KeyEntry(ITableInfo* table, HRESULT (ITableInfo::*get)(LONG, IDispatch**), LONG i) {
    ComPtr<IDispatch> made;
    (table->*get)(i, made.put());
    ComPtr<T> out;
    if (made) made->QueryInterface(T::kIid, out.put_void());
    return out;
}

// Report view with the selection still drawn when the list loses focus. This keeps the chosen key
// visible while the column list is read.
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS;

}  // namespace

CRestrictWnd::CRestrictWnd() {
    RegisterTableWndResources();
}

// Destroys the window only if it still exists, so a pane that was never created or is already
// destroyed is left alone.
CRestrictWnd::~CRestrictWnd() {
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL CRestrictWnd::Create(CWnd* parent, UINT id) {
    return CWnd::Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), parent, id);
}

int CRestrictWnd::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    // Creation fails as a whole if either list cannot be made. The lists start empty-sized because
    // OnSize places them.
    if (!keys_.Create(kListStyle, CRect(0, 0, 0, 0), this, kKeysListId) ||
        !columns_.Create(kListStyle, CRect(0, 0, 0, 0), this, kColumnsListId)) {
        return -1;
    }
    for (UINT id : {kIdsHeadName, kIdsHeadType, kIdsHeadRefSchema, kIdsHeadRefTable}) {
        keys_.InsertColumn(keys_.GetColumnCount(), ControlString(id), LVCFMT_LEFT, kColumnWidth);
    }
    for (UINT id : {kIdsHeadColumn, kIdsHeadRefColumn}) {
        columns_.InsertColumn(columns_.GetColumnCount(), ControlString(id), LVCFMT_LEFT,
                              kColumnWidth);
    }
    return 0;
}

// The keys list takes the top half and the column list the rest. For example, with cy = 101 the
// keys get 50 pixels and the columns 51, starting at y = 50.
void CRestrictWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    keys_.MoveWindow(0, 0, cx, cy / 2);
    columns_.MoveWindow(0, cy / 2, cx, cy - cy / 2);
}

// Linear scan for the first row whose name compares greater than the new one. Equal names
// therefore land after the existing ones, and an empty list inserts at 0. The returned row is
// where the item actually went, so callers set the other cells on it.
int CRestrictWnd::InsertSorted(const std::string& name, std::uintptr_t value) {
    int at = keys_.GetItemCount();
    for (int i = 0; i < keys_.GetItemCount(); ++i) {
        if (keys_.GetItemText(i, 0) > name) {
            at = i;
            break;
        }
    }
    const int row = keys_.InsertItem(at, name);
    keys_.SetItemData(row, value);
    return row;
}

// Stores the table for later selection changes and empties both lists first. A null table leaves
// the pane blank.
void CRestrictWnd::ShowTable(ITableInfo* table) {
    table_ = table;
    keys_.DeleteAllItems();
    columns_.DeleteAllItems();
    if (!table) return;
    LONG n = 0;
    table->GetKeyInfoNum(&n);
    for (LONG i = 0; i < n; ++i) {
        auto key = KeyEntry<IKeyInfo2>(table, &ITableInfo::GetKeyInfo, i);
        if (!key) continue;
        BSTR name;
        KEY_KIND kind = KEY_PRIMARY;
        key->get_Name(&name);
        key->get_Kind(&kind);
        // Any kind other than KEY_UNIQUE is shown as primary.
        const int k = kind == KEY_UNIQUE ? kKindUnique : kKindPrimary;
        // Packs the kind above 16 bits and the entry's position below them. For example, a key at
        // position 3 is stored as k * 65536 + 3, and OnKeySelectionChanged splits it back into k
        // and 3.
        const int row = InsertSorted(name.str(), static_cast<std::uintptr_t>(k * 65536 + i));
        keys_.SetItemText(row, 1, ControlString(k == kKindUnique ? kIdsKeyUnique : kIdsKeyPrimary));
    }
    n = 0;
    table->GetForeignKeyInfoNum(&n);
    for (LONG i = 0; i < n; ++i) {
        auto key = KeyEntry<IForeignKeyInfo2>(table, &ITableInfo::GetForeignKeyInfo, i);
        if (!key) continue;
        BSTR name, owner, referenced;
        key->get_KeyName(&name);
        key->get_OwnerName(&owner);
        key->get_TableName(&referenced);
        const int row =
            InsertSorted(name.str(), static_cast<std::uintptr_t>(kKindForeign * 65536 + i));
        keys_.SetItemText(row, 1, ControlString(kIdsKeyForeign));
        keys_.SetItemText(row, 2, owner.str());
        keys_.SetItemText(row, 3, referenced.str());
    }
}

// Rebuilds the column list from the selected key. The position decoded from the row data selects
// the entry from the key list or from the foreign-key list, depending on the kind.
void CRestrictWnd::OnKeySelectionChanged() {
    columns_.DeleteAllItems();
    const int row = keys_.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || !table_) return;
    const std::uintptr_t value = keys_.GetItemData(row);
    // Undoes the packing from ShowTable: the high half gives the kind and the low 16 bits the
    // entry's position.
    const int kind = static_cast<int>((value >> 16) & 0xFFFF);
    const LONG position = static_cast<LONG>(value & 0xFFFF);
    if (kind == kKindPrimary || kind == kKindUnique) {
        auto key = KeyEntry<IKeyInfo2>(table_.get(), &ITableInfo::GetKeyInfo, position);
        LONG n = 0;
        // With no key, n stays 0 and the loop never touches the null pointer.
        if (key) key->GetColumnNum(&n);
        for (LONG i = 0; i < n; ++i) {
            BSTR column;
            key->GetColumnName(i, &column);
            columns_.InsertItem(columns_.GetItemCount(), column.str());
        }
        return;
    }
    auto key = KeyEntry<IForeignKeyInfo2>(table_.get(), &ITableInfo::GetForeignKeyInfo, position);
    LONG n = 0;
    if (key) key->GetColumnNum(&n);
    for (LONG i = 0; i < n; ++i) {
        BSTR column, referenced;
        key->GetColumnName(i, &column);
        key->GetForeignColumnName(i, &referenced);
        const int row = columns_.InsertItem(columns_.GetItemCount(), column.str());
        columns_.SetItemText(row, 1, referenced.str());
    }
}

// Item changes in the keys list are handled here and answered with 0 without reaching the base
// procedure. All other messages pass on unchanged.
LRESULT CRestrictWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && lParam) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->idFrom == kKeysListId && hdr->code == LVN_ITEMCHANGED) {
            OnKeySelectionChanged();
            return 0;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace designer
