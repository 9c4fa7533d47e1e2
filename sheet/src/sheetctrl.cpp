// The control's state, properties, record count and window life.
#include "sheet/sheetctrl.h"

#include "sheet/clipboard.h"
#include "sheet/fit.h"
#include "sheet/sheetdisp.h"
#include "ui/module.h"
#include "ui/msgbox.h"
#include "ui/system.h"

namespace sheet {

namespace {
// A function-local static, so the factory exists before its first use from any translation unit;
// it stays empty until SetEditorFactory is called.
std::function<std::unique_ptr<InPlaceEditor>()>& EditorFactory() {
    static std::function<std::unique_ptr<InPlaceEditor>()> factory;
    return factory;
}
}  // namespace

// Replaces any earlier factory; passing an empty function makes MakeEditor return null again.
void SetEditorFactory(std::function<std::unique_ptr<InPlaceEditor>()> factory) {
    EditorFactory() = std::move(factory);
}

// Yields null while no factory is set, so callers must handle having no in-place editor.
std::unique_ptr<InPlaceEditor> MakeEditor() {
    return EditorFactory() ? EditorFactory()() : nullptr;
}

// Answers FALSE both when the name was never written and when VariantCopy fails; on success value
// holds its own copy of the stored variant.
BOOL CPropertyBag::Read(const std::string& name, VARIANT* value) const {
    auto it = values_.find(name);
    if (it == values_.end()) return FALSE;
    return SUCCEEDED(VariantCopy(value, &it->second));
}

void AddInputResources(ui::Module& m);

// Module::Get runs on every call, but the static initialiser below runs its lambda only on the
// first call, so the title and strings are registered once per process; later calls just return
// the module.
ui::Module& SheetModule() {
    ui::Module& m = ui::Module::Get("VantorSheet");
    static const bool filled = [&m] {
        m.SetTitle("[TOLQ] Vantor");
        m.AddString(1, "TOLQ VantorSheet Control");
        m.AddString(2, "VantorSheet Property Page");
        m.AddString(200, "General");
        // The message strings are keyed by the kStr constants; an id added here must match the
        // constant used where the text is looked up.
        m.AddString(kStrDeletedRecord, "削除指定されているレコードを編集することはできません。");
        m.AddString(kStrNumericText, "数値項目に文字を入力することはできません。");
        m.AddString(kStrNotNull, "この項目に空白値を設定することはできません。");
        m.AddString(kStrTooLong, "桁数を超えています。");
        m.AddString(kStrMultipleRanges, "そのコマンドは複数の選択範囲に対して実行できません。");
        m.AddString(kStrCannotHideAll, "画面からレコードをすべて削除することはできません。");
        m.AddString(kStrSetKey, "キー指定(&K)");
        m.AddString(kStrReleaseKey, "キー解除(&K)");
        m.AddString(kStrMarkDelete, "削除レコード指定(&M)");
        m.AddString(kStrUnmarkDelete, "削除レコード解除(&M)");
        m.AddString(kStrEditorUndo, "元に戻す");
        m.AddString(kStrReleaseFixed, "列固定を解除する(&X)");
        // Input-related resources go into the same module from a separate function.
        AddInputResources(m);
        return true;
    }();
    (void)filled;
    return m;
}

}  // namespace sheet

namespace {
constexpr int kDefaultColumnWidth = 80;
constexpr int kDefaultRowHeight = 20;
constexpr int kDefaultGuideWidth = 64;
constexpr int kDefaultGuideHeight = 24;
constexpr int kInitialCount = 10;
constexpr LONG kNormalWeight = 400;
constexpr LONG kBoldWeight = 700;
constexpr int kModeSelect = 0, kModeInsert = 1, kModeDelete = 2, kModeUpdate = 3;

// Accepts 0 through kMaxCellSize inclusive, so a zero width or extent is allowed; guide extents
// and column widths are checked with it.
bool ValidSize(LONG n) {
    return n >= 0 && n <= sheet::kMaxCellSize;
}
}  // namespace

CVantorSheetCtrl::CVantorSheetCtrl() {
    // Touching the module and the clipboard format first makes both exist before any later member
    // needs them.
    sheet::SheetModule();
    sheet::PrivateClipboardFormat();
    colSizes_.SetDefaultSize(kDefaultColumnWidth);
    rowSizes_.SetDefaultSize(kDefaultRowHeight);
    // The direction object keeps pointers to both scroll and both size members, so those are set
    // up before it and must outlive it.
    direction_.Init(&colScroll_, &rowScroll_, &colSizes_, &rowSizes_);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Every mode colour starts as the button face, so the header looks the same in every SQL mode
    // until SetModeColor changes a slot.
    for (COLORREF& c : modeColors_) c = face;
    colGuide_.SetBkColor(face);
    rowGuide_.SetBkColor(face);
    corner_.SetColor(face);
    // The column header starts right of the row guide (x 64) and is 24 high; the row guide starts
    // below it (y 24) and is 64 wide, the same guide layout SetRowGuideWidth(64) and
    // SetColGuideHeight(24) set up.
    colGuide_.SetOrigin(kDefaultGuideWidth, 0);
    colGuide_.SetExtent(kDefaultGuideHeight);
    rowGuide_.SetOrigin(0, kDefaultGuideHeight);
    rowGuide_.SetExtent(kDefaultGuideWidth);
    // A 10 by 10 grid; both setters call Modified, which is why modified_ is reset at the end.
    SetColumnCount(kInitialCount);
    SetRowCount(kInitialCount);
    selection_.Select(CSsPos(0, 0), TRUE, FALSE, CSsSelection::kCells);
    // The focus guide font starts at bold weight; a null font object makes the holder use that
    // default.
    guideFocusFont_.InitializeFont(sheet::DefaultFont(kBoldWeight), nullptr);
    for (sheet::CFontHolder* h : {&cellFont_, &guideFont_, &guideFocusFont_})
        h->SetOnChanged([this] { FontChanged(); });
    // The dispatch object gets a raw back pointer to the control; detach hands its reference to
    // dispatch_, which the destructor releases after Detach.
    auto disp = MakeComObject<CVantorSheetDispatch>(this);
    dispatch_ = disp.detach();
    // Cleared last because the count setters above already marked the control modified.
    modified_ = FALSE;
}

CVantorSheetCtrl::~CVantorSheetCtrl() {
    // The window goes first, so no message reaches members that are being torn down.
    if (m_hWnd) DestroyWindow();
    // The callbacks capture this, so they are removed before the font holders could fire them into
    // a dying control.
    for (sheet::CFontHolder* h : {&cellFont_, &guideFont_, &guideFocusFont_})
        h->SetOnChanged(nullptr);
    // Detach cuts the back pointer, so later calls through the dispatch table return E_UNEXPECTED
    // instead of reaching this object; Release drops the reference taken in the constructor.
    dispatch_->Detach();
    dispatch_->Release();
}

// Returns the pointer without adding a reference.
IDispatch* CVantorSheetCtrl::GetIDispatch() const {
    return dispatch_;
}

// One routine both saves and loads by walking the same name tables, so saved names and loaded
// names stay the same.
void CVantorSheetCtrl::DoPropExchange(sheet::CPropertyBag& bag, bool loading) {
    struct FontProp {
        const char* name;
        sheet::CFontHolder* holder;
        LONG weight;
    } fonts[] = {
        {"CellFont", &cellFont_, kNormalWeight},
        {"GuideFont", &guideFont_, kNormalWeight},
        {"GuideFocusFont", &guideFocusFont_, kBoldWeight},
    };
    struct FlagProp {
        const char* name;
        BOOL* flag;
    } flags[] = {
        {"AllSelectFlag", &allSelect_},
        {"ColBorderDragFlag", &borderDrag_},
        {"ColSelectFlag", &colSelect_},
        {"RowSelectFlag", &rowSelect_},
    };
    for (const FontProp& f : fonts) {
        if (loading) {
            VARIANT v;
            IDispatch* font = nullptr;
            // A missing entry or a variant of another type leaves font null, and the holder falls
            // back to the default font of the listed weight.
            if (bag.Read(f.name, &v) && v.vt == VT_DISPATCH) font = v.pdispVal;
            f.holder->InitializeFont(sheet::DefaultFont(f.weight), font);
        } else {
            VARIANT v;
            v.vt = VT_DISPATCH;
            // Written as a dispatch object, the one form the loading branch accepts back.
            v.pdispVal = f.holder->GetFontDispatch();
            bag.Write(f.name, v);
        }
    }
    for (const FlagProp& f : flags) {
        if (loading) {
            VARIANT v, b;
            *f.flag = TRUE;
            if (bag.Read(f.name, &v) && SUCCEEDED(VariantChangeType(&b, &v, 0, VT_BOOL)))
                *f.flag = b.boolVal ? TRUE : FALSE;
        } else {
            VARIANT v;
            v.vt = VT_BOOL;
            v.boolVal = *f.flag ? VARIANT_TRUE : VARIANT_FALSE;
            bag.Write(f.name, v);
        }
    }
}

// Loading from an empty bag puts every font back to its default weight and every flag to TRUE.
void CVantorSheetCtrl::OnResetState() {
    sheet::CPropertyBag empty;
    DoPropExchange(empty, true);
}

// Only records the change; returning S_OK lets each setter end with return Modified().
HRESULT CVantorSheetCtrl::Modified() {
    modified_ = TRUE;
    return S_OK;
}

// -- properties --------------------------------------------------------------

HRESULT CVantorSheetCtrl::SetColumnCount(LONG n) {
    // Zero is allowed and gives a grid with no columns; the same count goes to scroll, guide and
    // size members so the three agree.
    if (n < 0) return E_INVALIDARG;
    colScroll_.SetCount(n);
    colGuide_.SetCount(n);
    colSizes_.SetCount(n);
    RecalcScrollBars(FALSE);
    // Invalidate needs a window, so before creation only the counts change.
    if (m_hWnd) Invalidate();
    return Modified();
}

HRESULT CVantorSheetCtrl::SetRowCount(LONG n) {
    // Repaint is left to the callers: ChangeRecordCount, SetRecordCount and Grow redraw the
    // affected rows around this call.
    if (n < 0) return E_INVALIDARG;
    rowScroll_.SetCount(n);
    rowSizes_.SetCount(n);
    rowGuide_.SetCount(n);
    RecalcScrollBars(FALSE);
    return Modified();
}

// The header height moves everything below it: for n 30 the corner's bottom becomes its top plus
// 30, and the row guide and cell area both start at y 30 while their x stays.
HRESULT CVantorSheetCtrl::SetColGuideHeight(LONG n) {
    if (!ValidSize(n)) return E_INVALIDARG;
    colGuide_.SetExtent(n);
    CRect r = corner_.GetRect();
    r.bottom = r.top + n;
    corner_.SetRect(r);
    rowGuide_.SetOrigin(rowGuide_.GetOrigin().x, n);
    cellArea_.SetOrigin(cellArea_.GetOrigin().x, n);
    RecalcScrollBars(FALSE);
    return Modified();
}

// Mirror of the header height: for n 50 the corner's right edge becomes its left plus 50, and the
// column header and cell area both start at x 50.
HRESULT CVantorSheetCtrl::SetRowGuideWidth(LONG n) {
    if (!ValidSize(n)) return E_INVALIDARG;
    rowGuide_.SetExtent(n);
    CRect r = corner_.GetRect();
    r.right = r.left + n;
    corner_.SetRect(r);
    colGuide_.SetOrigin(n, colGuide_.GetOrigin().y);
    cellArea_.SetOrigin(n, cellArea_.GetOrigin().y);
    RecalcScrollBars(FALSE);
    return Modified();
}

// The value lives behind sheet::GetBorderSensitivity and SetBorderSensitivity, not in a member of
// this control.
SHORT CVantorSheetCtrl::GetMouseSensitivity() const {
    return sheet::GetBorderSensitivity();
}

HRESULT CVantorSheetCtrl::SetMouseSensitivity(SHORT n) {
    if (n < 0) return E_INVALIDARG;
    sheet::SetBorderSensitivity(n);
    return Modified();
}

HRESULT CVantorSheetCtrl::SetDirection(SHORT n) {
    // Only the range kNone through kRight of CSsDirection is accepted.
    if (n < CSsDirection::kNone || n > CSsDirection::kRight) return E_INVALIDARG;
    direction_.SetType(n);
    return Modified();
}

HRESULT CVantorSheetCtrl::SetAllSelectFlag(BOOL b) {
    // Normalised to TRUE or FALSE, so the VT_BOOL that DoPropExchange writes and any comparison
    // see only 0 or 1.
    allSelect_ = b ? TRUE : FALSE;
    return Modified();
}
HRESULT CVantorSheetCtrl::SetColBorderDragFlag(BOOL b) {
    borderDrag_ = b ? TRUE : FALSE;
    return Modified();
}
HRESULT CVantorSheetCtrl::SetColSelectFlag(BOOL b) {
    colSelect_ = b ? TRUE : FALSE;
    return Modified();
}
HRESULT CVantorSheetCtrl::SetRowSelectFlag(BOOL b) {
    rowSelect_ = b ? TRUE : FALSE;
    return Modified();
}

// Reached from the font holders' change callbacks set in the constructor.
void CVantorSheetCtrl::FontChanged() {
    if (m_hWnd) Invalidate();
}

HRESULT CVantorSheetCtrl::SetCellFont(IDispatch* font) {
    cellFont_.InitializeFont(sheet::DefaultFont(kNormalWeight), font);
    return Modified();
}

HRESULT CVantorSheetCtrl::SetGuideFont(IDispatch* font) {
    guideFont_.InitializeFont(sheet::DefaultFont(kNormalWeight), font);
    return Modified();
}

HRESULT CVantorSheetCtrl::SetGuideFocusFont(IDispatch* font) {
    guideFocusFont_.InitializeFont(sheet::DefaultFont(kBoldWeight), font);
    // Forced bold after initialising, so a supplied normal-weight font still shows the focus
    // header in bold.
    guideFocusFont_.SetBold(true);
    return Modified();
}

// One font sets all three, then the header height follows the cell font: an lfHeight of -16 gives
// 16, then 16 * 3 / 2 = 24, capped at kMaxCellSize.
HRESULT CVantorSheetCtrl::SetFont(IDispatch* font) {
    SetCellFont(font);
    SetGuideFont(font);
    SetGuideFocusFont(font);
    const LONG h = std::abs(cellFont_.GetLogFont().lfHeight);
    SetColGuideHeight(std::min<LONG>(h * 3 / 2, sheet::kMaxCellSize));
    if (m_hWnd) RecalcScrollBars(FALSE);
    return Modified();
}

// Adds a reference that the caller owns; answers null when no site is set.
IDispatch* CVantorSheetCtrl::GetVantorDataSite() const {
    if (!dataSite_) return nullptr;
    dataSite_->AddRef();
    return dataSite_.get();
}

HRESULT CVantorSheetCtrl::SetVantorDataSite(IDispatch* site) {
    ComPtr<IVantorData> data;
    if (site) {
        // E_NOINTERFACE is not an error: data stays null and the site is cleared, just as for a
        // null site. Any other failure returns before the current site changes.
        HRESULT hr = site->QueryInterface(IVantorData::kIid, data.put_void());
        if (FAILED(hr) && hr != E_NOINTERFACE) return hr;
    }
    dataSite_ = data;
    // The cell area and column header get the same raw pointer, and dataSite_ holds the reference
    // that keeps it alive.
    cellArea_.SetDataSite(data.get());
    colGuide_.SetDataObject(data.get());
    return Modified();
}

// SQL modes map onto the four colour slots: 0 to select, 2 and 3 to delete, 4 and 5 to update, and
// 1 or any other value to insert.
void CVantorSheetCtrl::ApplyModeColor() {
    int which = kModeInsert;
    switch (sqlMode_) {
        case 0:
            which = kModeSelect;
            break;
        case 2:
        case 3:
            which = kModeDelete;
            break;
        case 4:
        case 5:
            which = kModeUpdate;
            break;
        default:
            break;
    }
    const COLORREF c = modeColors_[which];
    colGuide_.SetBkColor(c);
    rowGuide_.SetBkColor(c);
    corner_.SetColor(c);
}

HRESULT CVantorSheetCtrl::SetSQLMode(SHORT mode) {
    if (mode < 0 || mode > sheet::kMaxSQLMode) return E_INVALIDARG;
    sqlMode_ = mode;
    colGuide_.SetSQLMode(mode);
    // An edit in progress ends before the mode and colours change under it.
    EndEdit();
    ApplyModeColor();
    // Repaints at once only for an enabled window; otherwise the new colours show at the next
    // paint.
    if (m_hWnd && IsWindowEnabled()) {
        Invalidate();
        UpdateWindow();
    }
    return Modified();
}

// The type is stored first because Grow reads adjustType_ later. Columns fit the header first,
// then the data or the definition as FitPolicyOf decides, the second step only if the first
// succeeded. The control is marked modified even when a fit fails, and that failure is returned.
HRESULT CVantorSheetCtrl::SetAdjustColumnWidthType(SHORT type) {
    adjustType_ = type;
    HRESULT hr = FitColumnsToHeader(0, GetColumnCount(), FALSE);
    if (SUCCEEDED(hr)) {
        hr = sheet::FitPolicyOf(type) == sheet::FitPolicy::Values
                 ? FitColumnsToData(0, GetRowCount(), TRUE, TRUE)
                 : FitColumnsToDefinition(0, GetColumnCount(), TRUE, TRUE);
    }
    Modified();
    return hr;
}

HRESULT CVantorSheetCtrl::SetSheetBackColor(COLORREF c) {
    cellArea_.SetSheetBackColor(c);
    return Modified();
}
HRESULT CVantorSheetCtrl::SetSheetTextColor(COLORREF c) {
    cellArea_.SetTextColor(c);
    return Modified();
}
HRESULT CVantorSheetCtrl::SetInsertRecordColor(COLORREF c) {
    cellArea_.SetInsertRecordColor(c);
    return Modified();
}
HRESULT CVantorSheetCtrl::SetDeleteRecordColor(COLORREF c) {
    cellArea_.SetDeleteRecordColor(c);
    return Modified();
}
HRESULT CVantorSheetCtrl::SetUpdateRecordColor(COLORREF c) {
    cellArea_.SetUpdateRecordColor(c);
    return Modified();
}
HRESULT CVantorSheetCtrl::SetSelectRecordColor(COLORREF c) {
    // SelectRecordColor maps to the cell area's normal record colour.
    cellArea_.SetNormalRecordColor(c);
    return Modified();
}
HRESULT CVantorSheetCtrl::SetWarningRecordColor(COLORREF c) {
    cellArea_.SetWarningRecordColor(c);
    return Modified();
}

namespace {
// The SQL mode whose header takes each mode colour.
constexpr SHORT kModeOfColour[4] = {0, 1, 2, 4};
}  // namespace

// Slots 0 to 3 are select, insert, delete and update; any other index reads as 0.
COLORREF CVantorSheetCtrl::GetModeColor(SHORT which) const {
    return which >= 0 && which < 4 ? modeColors_[which] : 0;
}

HRESULT CVantorSheetCtrl::SetModeColor(SHORT which, COLORREF c) {
    if (which < 0 || which >= 4) return E_INVALIDARG;
    modeColors_[which] = c;
    // The header is recoloured at once only while sqlMode_ equals this slot's entry in
    // kModeOfColour; otherwise ApplyModeColor picks the colour up on the next mode change or
    // window creation.
    if (m_hWnd && sqlMode_ == kModeOfColour[which]) {
        colGuide_.SetBkColor(c);
        rowGuide_.SetBkColor(c);
        corner_.SetColor(c);
    }
    return Modified();
}

HRESULT CVantorSheetCtrl::SetCopyOnNewRecord(BOOL b) {
    copyOnNewRecord_ = b ? TRUE : FALSE;
    return Modified();
}

// Out-of-range indexes read as 0 rather than failing.
LONG CVantorSheetCtrl::GetColumnWidth(LONG index) const {
    if (index < 0 || index >= GetColumnCount()) return 0;
    return colSizes_.GetSize(index);
}

HRESULT CVantorSheetCtrl::SetColumnWidth(LONG index, LONG width) {
    // An index outside the columns changes nothing, yet marks the control modified and returns
    // S_OK; a width outside ValidSize is rejected.
    if (index < 0 || index >= GetColumnCount()) return Modified();
    if (!ValidSize(width)) return E_INVALIDARG;
    colSizes_.SetSize(index, width);
    RecalcScrollBars(FALSE);
    return Modified();
}

// The out value is cleared first, so it is FALSE when no result set exists or the query fails; it
// becomes TRUE only when ok and the key value are both nonzero.
HRESULT CVantorSheetCtrl::GetKey(LONG index, BOOL* key) const {
    *key = FALSE;
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return S_OK;
    LONG k = 0, ok = 0;
    HRESULT hr = q->GetColumnUpdateKey(index, &k, &ok);
    if (FAILED(hr)) return hr;
    *key = ok && k ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorSheetCtrl::SetKey(LONG index, BOOL key) {
    // Without a result set nothing is set and S_OK comes back; otherwise the query's HRESULT is
    // returned, with the control marked modified either way.
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return Modified();
    LONG ok = 0;
    HRESULT hr = q->SetColumnUpdateKey(index, key ? 1 : 0, &ok);
    Modified();
    return hr;
}

HRESULT CVantorSheetCtrl::SetMaxCommandName(SHORT n) {
    maxCommandName_ = n;
    return Modified();
}

// The count becomes the column scroll's frozen columns; zero is allowed, negatives are rejected.
HRESULT CVantorSheetCtrl::SetFixedCellCount(SHORT n) {
    if (n < 0) return E_INVALIDARG;
    colScroll_.SetFrozenCount(n);
    return Modified();
}

// -- shared operations -----------------------------------------------------

ComPtr<IQueryData> CVantorSheetCtrl::GetQueryData() const {
    // May give null when there is no data site or no current result, so callers check before use.
    return sheet::CurrentResult(dataSite_.get());
}

// Notifies the direct sink_ when one is set, then the dispatch object's event connections.
void CVantorSheetCtrl::FireCaretChange(LONG col, LONG row) {
    if (sink_) sink_->CaretChangeEvent(col, row);
    dispatch_->FireCaretChange(col, row);
}

void CVantorSheetCtrl::FireRecordNumChange(LONG n) {
    if (sink_) sink_->RecordNumChangeEvent(n);
    dispatch_->FireRecordNumChange(n);
}

// Growing sets the count before redrawing, so the new rows exist to paint: old 5 and n 8 redraw
// rows 5 to 7. Shrinking redraws rows n to old-1 while they still exist, then drops them. The
// event fires only when the count really changed.
HRESULT CVantorSheetCtrl::ChangeRecordCount(LONG n, BOOL bRedraw) {
    if (n < 0) return E_INVALIDARG;
    const LONG old = GetRowCount();
    if (n > old) {
        SetRowCount(n);
        if (bRedraw && m_hWnd && n > 0) {
            RedrawRecord(old, n - 1);
            UpdateWindow();
        }
    } else if (n < old) {
        if (bRedraw && m_hWnd && old > 0) RedrawRecord(n, old - 1);
        SetRowCount(n);
        if (bRedraw && m_hWnd) UpdateWindow();
    }
    if (n != old) FireRecordNumChange(n);
    return S_OK;
}

// ok stays FALSE on a negative count and when the popup refresh fails.
HRESULT CVantorSheetCtrl::SetRecordCount(LONG n, BOOL* ok) {
    *ok = FALSE;
    if (n < 0) return E_INVALIDARG;
    const LONG old = GetRowCount();
    if (n > old) {
        if (m_hWnd) {
            // With a window the growth is sent as kGrowMessage, so Grow runs on the window's
            // thread and SendMessage waits for it. Either way this returns at once and skips the
            // popup refresh below, which Grow does itself.
            SendMessage(sheet::kGrowMessage, static_cast<WPARAM>(n), 0);
        } else {
            Grow(n);
        }
        *ok = TRUE;
        return S_OK;
    }
    if (n < old) {
        {
            // Each step takes lock_ in its own scope, so the lock is released between the redraw
            // and the count change and other threads can run in between.
            Lock lock(lock_);
            if (m_hWnd && old > 0) RedrawRecord(n, old - 1);
        }
        {
            Lock lock(lock_);
            SetRowCount(n);
        }
        if (m_hWnd) UpdateWindow();
    } else if (n == 1) {
        Lock lock(lock_);
        RedrawColumn(0, GetColumnCount() - 1);
    }
    HRESULT hr;
    {
        Lock lock(lock_);
        // The popup at the caret is refreshed after a shrink or an unchanged count; its rectangle
        // is invalidated only while the grid has both rows and columns.
        hr = RefreshPopupCell(selection_.GetCaret());
    }
    {
        Lock lock(lock_);
        CRect r;
        if (GetColumnCount() > 0 && GetRowCount() > 0 && popup_.GetRect(r)) InvalidateClipped(r);
    }
    if (FAILED(hr)) return hr;
    *ok = TRUE;
    return S_OK;
}

// Only grows: a count at or below the current one returns at once. The check and the count change
// share one lock scope, so two calls cannot both grow from the same old value.
void CVantorSheetCtrl::Grow(LONG n) {
    LONG old;
    {
        Lock lock(lock_);
        old = GetRowCount();
        if (old >= n) return;
        SetRowCount(n);
    }
    {
        Lock lock(lock_);
        // Redraws the new rows old to n-1; old 100 and n 150 repaint rows 100 to 149.
        if (m_hWnd && n != 0) RedrawRecord(old, n - 1);
    }
    {
        // A fetch grows the grid at every notice: widths that stay as they
        // were repaint nothing, and what changed paints with the next pass
        // of the event loop, once for all the notices it delivered, never
        // holding the notice itself.
        Lock lock(lock_);
        bool changed = false;
        // The definition policy remeasures every column and repaints from column 0. Otherwise, and
        // only while no saved widths exist, widths come from the data, measured over the new rows
        // alone (start old, count n-old), and repaint from colScroll_'s first column.
        if (sheet::FitPolicyOf(adjustType_) == sheet::FitPolicy::Definition) {
            MeasureDefinitionWidths(0, GetColumnCount(), TRUE, &changed);
            if (changed) ShowFit(0, GetColumnCount() - 1, false);
        } else if (!HasSavedWidths()) {
            MeasureDataWidths(old, n - old, TRUE, &changed);
            if (changed) ShowFit(colScroll_.GetFirst(), GetColumnCount() - 1, false);
        }
    }
    {
        Lock lock(lock_);
        CRect r;
        // The whole column header is invalidated after each growth; the count check keeps the
        // range 0 to count-1 valid.
        if (GetColumnCount() > 0 && colGuide_.GetRangeRect(r, 0, GetColumnCount() - 1))
            InvalidateClipped(r);
    }
    // When the grid was empty, the caret row now exists and is drawn once.
    if (old == 0) {
        Lock lock(lock_);
        RedrawRecord(selection_.GetCaret().GetRow(), selection_.GetCaret().GetRow());
    }
    {
        Lock lock(lock_);
        // The same popup refresh as SetRecordCount, with its result ignored.
        RefreshPopupCell(selection_.GetCaret());
    }
    {
        Lock lock(lock_);
        CRect r;
        if (GetColumnCount() > 0 && GetRowCount() > 0 && popup_.GetRect(r)) InvalidateClipped(r);
    }
}

void CVantorSheetCtrl::ShowInputError(SHORT code) {
    // The result set's own text (-300) needs the result set.
    if (code != INPUT_INCORRECT_DATA) sheet::ReportInputResult(nullptr, code);
}

// Any running timer stops first, so at most one timer id is held; without a window nothing starts
// and timer_ stays 0.
void CVantorSheetCtrl::StartTimer(UINT ms) {
    StopTimer();
    if (m_hWnd) timer_ = SetTimer(1, ms);
}

void CVantorSheetCtrl::StopTimer() {
    // timer_ is cleared even without a window, so a later StartTimer begins from nothing.
    if (timer_ && m_hWnd) KillTimer(timer_);
    timer_ = 0;
}

BOOL CVantorSheetCtrl::HasCapture() const {
    return m_hWnd && GetCapture() == this;
}

BOOL CVantorSheetCtrl::IsKeyDown(int vk) const {
    // The high bit of GetKeyState means the key is down now; the toggle bit is ignored.
    return (GetKeyState(vk) & 0x8000) != 0;
}

void CVantorSheetCtrl::SetUpdateFlag(BOOL bUpdate) {
    // exchange returns the previous value, so only a FALSE to TRUE change posts. resumePosted_
    // allows at most one pending resume message, and a failed post clears it so the next resume
    // can try again.
    const BOOL was = updateFlag_.exchange(bUpdate ? TRUE : FALSE);
    // Turning painting back on from the fetch thread: the window's own thread
    // repaints what it left, once.
    if (bUpdate && !was && !resumePosted_.exchange(true)) {
        if (!PostMessage(sheet::kResumePaintMessage)) resumePosted_ = false;
    }
}

// -- window life -----------------------------------------------------------

LRESULT CVantorSheetCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Growth sent by SetRecordCount runs here on the window's thread, with the count in wParam.
    if (message == sheet::kGrowMessage) {
        Grow(static_cast<LONG>(wParam));
        return 0;
    }
    if (message == sheet::kReapEditorsMessage) {
        ReapEditors();
        return 0;
    }
    if (message == sheet::kResumePaintMessage) {
        // Cleared before repainting so a resume arriving during this handler can post again.
        // Deferred rectangles are repainted only while painting is still on; if it was turned off
        // again they wait for the next resume.
        resumePosted_ = false;
        if (updateFlag_.load() && !deferred_.IsEmpty()) {
            for (const CRect& r : deferred_.Rects()) InvalidateRect(&r, TRUE);
            deferred_.Clear();
            UpdateWindow();
        }
        return 0;
    }
    switch (message) {
        case sheet::kEditorTabMessage:
        case sheet::kEditorEnterMessage:
            // Tab and Enter from the editor share one path; a wParam of 1 passes TRUE to
            // CommitEditAndStep, any other value FALSE.
            CommitEditAndStep(wParam == 1 ? TRUE : FALSE);
            return 0;
        case sheet::kEditorEscMessage:
            EndEdit();
            return 0;
        case WM_IME_CHAR:
        case WM_IME_STARTCOMPOSITION:
        case WM_IME_ENDCOMPOSITION:
        case WM_IME_COMPOSITION:
            // IME messages go to the typing handler instead of the default processing.
            return OnTyping(message, wParam, lParam);
        default:
            return CWnd::WindowProc(message, wParam, lParam);
    }
}

int CVantorSheetCtrl::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    // The module's message boxes are owned by the grid while it lives, and
    // its dialogs' help requests come to it.
    sheet::SheetModule().SetMainWnd(this);
    // Header colours are applied again so they match sqlMode_ and modeColors_ as set before the
    // window existed.
    ApplyModeColor();
    return 0;
}

void CVantorSheetCtrl::OnDestroy() {
    // The base runs first; the handle is still valid during OnDestroy, so ending the edit, reaping
    // editors and killing the timer can still use it.
    CWnd::OnDestroy();
    EndEdit();
    ReapEditors();
    StopTimer();
}

void CVantorSheetCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // The client size is stored on every resize, but scroll bars are recalculated only for a
    // visible window.
    client_ = CSize(cx, cy);
    if (IsWindowVisible()) RecalcScrollBars(FALSE);
}

void CVantorSheetCtrl::OnPaint() {
    // CPaintDC validates the update area even on the suspended path, so WM_PAINT does not repeat;
    // deferred_ keeps the area for the resume message to invalidate.
    CPaintDC dc(this);
    if (!updateFlag_.load()) {
        // Suspended: the window keeps its picture and the area waits.
        deferred_.Union(dc.m_ps.rcPaint);
        return;
    }
    CRect client;
    GetClientRect(&client);
    // Draws over the whole client rectangle, clipped to the area that needs paint.
    OnDraw(&dc, client, dc.m_ps.rcPaint);
}
