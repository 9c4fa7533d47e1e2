// The table window on the screen: messages, painting of the boxes with their
// selection, join marks and detail rows, the mouse, the context menu and its
// commands, scrolling, the drag of the selection and the drop target.
#include <algorithm>
#include <cstdio>

#include "core/columninfo.h"
#include "core/ownerinfo.h"
#include "designer/dragdrop/dropsources.h"
#include "designer/strings.h"
#include "designer/tablewnd/strings.h"
#include "designer/tablewnd/tableinfodlg.h"
#include "designer/tablewnd/tablewnd.h"
#include "designer/vantorctrl.h"
#include "ui/system.h"

namespace designer {

namespace {

// The title text colours: white is the offset copy under the lettering, and blue or red mark
// whether the table's owner reports itself as the command owner.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
// All three formats are single-line and vertically centred, and DT_NOPREFIX makes an ampersand in
// a table or column name draw as itself rather than as an underline marker.
constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kLeft = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
// One full wheel notch is turned into this many line steps of OnVScroll.
constexpr int kWheelLines = 3;

template <class T>
ComPtr<T> AsItf(const ComPtr<IDispatch>& made) {
    ComPtr<T> out;
    if (made) made->QueryInterface(T::kIid, out.put_void());
    return out;
}

// The three labels of the detail rows under the title, and the fourth, by
// database kind.
struct DetailLabels {
    const char* rows[3];
    const char* owner;
};

// The default case covers every kind not listed. A null third label, as one kind has, makes
// DrawTable show the column-name string in that row instead.
DetailLabels LabelsOf(DB_KIND kind) {
    switch (kind) {
        case DB_ORACLE:
            return {{"型", "長さ", "空白値"}, "オーナー名"};
        case DB_NEC:
            return {{"型", "長さ", nullptr}, "スキーマ"};
        case DB_FUJITSU:
        case DB_DB2:
            return {{"型", "長さ", "空白値"}, "スキーマ"};
        default:
            return {{"型", "長さ", "空白値"}, "オーナー"};
    }
}

// Copies the bitmap found in the control's module into a shared pointer that the menu item can
// keep after this call returns. An id the module doesn't have gives null.
std::shared_ptr<const ui::BitmapResource> Picture(UINT id) {
    if (const ui::BitmapResource* b = ControlModule().FindBitmap(id)) {
        return std::make_shared<ui::BitmapResource>(*b);
    }
    return nullptr;
}

}  // namespace

// -- messages --

int CTableWnd::OnCreate(CREATESTRUCT* cs) {
    // If base creation fails, -1 is returned before the drop target exists, so OnDestroy must test
    // for a null target.
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_pDropTarget = std::make_unique<CTableWndDropTarget>(this);
    m_pDropTarget->Register(this);
    Measure(m_hFont);
    return 0;
}

// The drop target is revoked and freed only if OnCreate got far enough to make it.
void CTableWnd::OnDestroy() {
    CWnd::OnDestroy();
    if (m_pDropTarget) {
        m_pDropTarget->Revoke();
        m_pDropTarget.reset();
    }
}

LRESULT CTableWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETFONT) {
        // The redraw flag is ignored; boxes already measured keep their widths.
        CWnd::WindowProc(message, wParam, 0);
        // The handle in wParam is kept as the window's font, and the boxes are measured again with
        // it.
        m_hFont = reinterpret_cast<CFont*>(wParam);
        Measure(m_hFont);
        // WM_SETFONT has no result, so 0 is returned instead of the base's value.
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Each bar's page is the client size on that axis. Scroll clamps the position to nMax - nPage + 1,
// so the page must match what is visible. Negative sizes are clamped to 0.
void CTableWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    SCROLLINFO si;
    si.fMask = SIF_PAGE;
    si.nPage = static_cast<UINT>(std::max(cx, 0));
    SetScrollInfo(SB_HORZ, &si);
    si.nPage = static_cast<UINT>(std::max(cy, 0));
    SetScrollInfo(SB_VERT, &si);
    Invalidate(TRUE);
}

BOOL CTableWnd::OnEraseBkgnd(CDC*) {
    // The paint fills the background itself.
    return TRUE;
}

// -- painting --

void CTableWnd::OnPaint() {
    CPaintDC dc(this);
    // paneFont_ is an optional callback; without it, or when it gives null, the stock GUI font is
    // used.
    CFont* font = paneFont_ ? paneFont_() : nullptr;
    dc.SelectObject(font ? font : static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT)));
    // Transparent text lets the offset copies of a title overlay each other without their
    // backgrounds wiping the lower copy.
    dc.SetBkMode(TRANSPARENT);
    // Only the update rectangle is filled, and DrawTable skips any box that misses it.
    const CRect clip = dc.m_ps.rcPaint;
    dc.FillSolidRect(&clip, GetSysColor(COLOR_WINDOW));
    // With no command only the background is painted.
    if (!Command()) return;
    // The detail table is left out of this pass and drawn last, so its taller detail rows lie on
    // top of any box they overlap. Other boxes go in index order, so a higher index paints over a
    // lower one.
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        if (i != m_nDetailTable) DrawTable(&dc, i, FALSE, clip);
    }
    // m_nDetailTable is -1 when no detail is shown, which this range check rejects.
    if (m_nDetailTable >= 0 && m_nDetailTable < m_tables.GetSize()) {
        DrawTable(&dc, m_nDetailTable, TRUE, clip);
    }
}

// Box b is the box origin minus the scroll positions. For example, origin (300,40), HorzPos 100,
// VertPos 0 and a size of 120x80 give b = (200,40)-(320,120). The rest is clipped to v, the
// overlap of b with the clip.
void CTableWnd::DrawTable(CDC* dc, int i, BOOL detail, const CRect& clip) {
    ComPtr<ICommandInfo> command = Command();
    ComPtr<ITableInfo> table = CommandTable(i);
    ComPtr<IVantorData> data = Data();
    // Nothing is drawn without a device context, a command, a table at i, or with i out of range.
    if (!dc || !command || !table || i < 0 || i >= m_tables.GetSize()) return;
    const CTableDispInfo& box = *m_tables[i];
    const CPoint o = BoxOrigin(i);
    const int rh = m_nRowHeight;
    const CRect b(o.x - HorzPos(), o.y - VertPos(), o.x - HorzPos() + box.m_sizeBox.cx,
                  o.y - VertPos() + box.m_sizeBox.cy);
    CRect v;
    if (!v.IntersectRect(b, clip)) return;

    // The table colour fills the box. The same colour is selected as the brush, so the title,
    // cells and rows drawn with Rectangle below are filled with it too.
    const COLORREF colour = m_pCtrl->TableColorFromIndex(i);
    CBrush brush(colour);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->FillSolidRect(&v, colour);
    // Each edge is drawn only when that side of the box lies inside the clip, so a partial repaint
    // doesn't draw a false border along the clip edge where the box continues. The left edge also
    // needs b.left >= 0, so a box scrolled off the left gets no line at x = 0.
    if (b.left >= clip.left && b.left >= 0) {
        dc->MoveTo(v.left, v.top);
        dc->LineTo(v.left, v.bottom);
    }
    if (b.top >= clip.top) {
        dc->MoveTo(v.left, v.top);
        dc->LineTo(v.right - 1, v.top);
    }
    if (b.bottom <= clip.bottom) {
        dc->MoveTo(v.left, v.bottom - 1);
        dc->LineTo(v.right - 1, v.bottom - 1);
    }
    if (b.right <= clip.right) {
        dc->MoveTo(v.right - 1, v.top);
        dc->LineTo(v.right - 1, v.bottom);
    }

    const DB_KIND kind = DbKind();
    const bool aliases = UsesAliases();
    BSTR ownerName, tableName, explanation, orgName;
    table->get_OwnerName(&ownerName);
    table->get_TableName(&tableName);
    table->get_Explanation(&explanation);
    table->get_TableOrgName(&orgName);
    // t is the title cell: m_nTitleWidth wide and one row tall at the top of the box. shifted
    // gives a copy of t moved by dx pixels, for the offset text copies.
    const CRect t(b.left, b.top, b.left + box.m_nTitleWidth, b.top + rh);
    const auto shifted = [&](int dx) { return CRect(t.left + dx, t.top, t.right + dx, t.bottom); };
    // The title and its detail rows are skipped only when the title lies wholly left of the clip.
    if (t.right >= clip.left) {
        const std::string name = explanation.str();
        // A selected title gets a highlight fill. Its text is drawn one pixel left and then in
        // place, which thickens the strokes.
        if (box.m_bTitleSelected) {
            CRect r(t.left, t.top, t.right + 1, t.bottom + 1);
            dc->FillSolidRect(&r, GetSysColor(COLOR_HIGHLIGHT));
            dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
            CRect s = shifted(-1);
            dc->DrawText(name, &s, kCentred);
            CRect at = t;
            dc->DrawText(name, &at, kCentred);
        } else if (box.m_bAvailable) {
            dc->Rectangle(t.left, t.top, t.right + 1, t.bottom + 1);
            LONG commandOwner = 0;
            if (data) {
                ComPtr<IDispatch> made;
                data->GetOwner(ownerName, made.put());
                if (auto owner = AsItf<IOwnerInfo>(made)) owner->get_CommandOwner(&commandOwner);
            }
            dc->SetTextColor(kWhite);
            CRect s2 = shifted(-2);
            dc->DrawText(name, &s2, kCentred);
            dc->SetTextColor(commandOwner ? kBlue : kRed);
            CRect s1 = shifted(-1);
            dc->DrawText(name, &s1, kCentred);
            CRect at = t;
            dc->DrawText(name, &at, kCentred);
        } else {
            dc->Rectangle(t.left, t.top, t.right + 1, t.bottom + 1);
            dc->SetTextColor(kWhite);
            CRect s2 = shifted(2);
            dc->DrawText(name, &s2, kCentred);
            CRect s1 = shifted(1);
            dc->DrawText(name, &s1, kCentred);
            dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
            CRect at = t;
            dc->DrawText(name, &at, kCentred);
        }
        // The red "+" at the right end of an available title marks the strip, kDetailToggleWidth
        // wide, that OnSetCursor and PressItem treat as the detail toggle.
        if (box.m_bAvailable) {
            dc->SetTextColor(kRed);
            CRect at = t;
            dc->DrawText("+", &at, kRight);
        }
        // Four label rows lie under the title. Row k spans b.top + (k+1)*rh down to one pixel past
        // the next row, so adjacent borders overlap. With rh 18 and b.top 40, row 0 spans 58 to 77
        // and row 1 spans 76 to 95. The fourth row is outlined only when aliases are used.
        if (detail) {
            const DetailLabels labels = LabelsOf(kind);
            RDB_KIND rdb = RDB_NONE;
            if (data) data->get_RDBKind(&rdb);
            for (int k = 0; k < 4; ++k) {
                CRect row(t.left, b.top + (k + 1) * rh, t.right + 1, b.top + (k + 1) * rh + rh + 1);
                if (k < 3 || aliases) dc->Rectangle(&row);
                std::string label;
                // With aliases the first row shows the table's original name, so kAliasLabels[0]
                // is never read.
                if (aliases) {
                    static const char* const kAliasLabels[] = {nullptr, "型", "長さ", "空白値"};
                    label = k == 0 ? orgName.str() : kAliasLabels[k];
                } else {
                    dc->SetTextColor(kRed);
                    if (k < 3) {
                        label = labels.rows[k] ? labels.rows[k] : ControlString(kIdsColumnName);
                    } else if (kind == DB_NEC && rdb == 2) {
                        label = ControlString(kIdsTableName);
                        CRect name(row.right, row.top, clip.right, row.bottom);
                        dc->DrawText(tableName.view(), &name, kLeft);
                    } else if (!ownerName.empty()) {
                        label = labels.owner;
                    }
                }
                CRect at = row;
                if (!label.empty()) dc->DrawText(label, &at, kCentred);
            }
            // The owner name goes in window-text colour to the right of the label column, in the
            // last row band of the box.
            if (!aliases && !ownerName.empty()) {
                CRect r(t.right + 1, b.bottom - rh, clip.right, b.bottom);
                dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
                dc->DrawText(ownerName.view(), &r, kLeft);
            }
        }
    }

    // Cell by cell from the title, each starting where the last ended.
    CRect c;
    // Column -1 gives the title rect, whose right edge is where the first cell begins. Each cell
    // is baseWidth + 1 wide. With the title ending at 200 and widths 40 and 60, the cells span 200
    // to 241 and 241 to 302.
    GetItemRect(i, -1, &c);
    for (int k = 0; k < box.m_columns.GetSize(); ++k) {
        c.left = c.right;
        c.right = c.left + box.m_columns[k]->baseWidth + 1;
        // Cells left of the clip still advance c. The first cell starting past the clip's right
        // ends the loop, since every later cell lies further right.
        if (c.right < clip.left) continue;
        if (c.left > clip.right) break;
        const bool selected = box.m_columns[k]->selected != 0;
        LONG number = -1;
        // number starts at -1, so a call that writes nothing counts as not joined.
        command->IsColumnJoined(i, k, &number);
        const CRect wide(c.left, c.top, c.right + 1, c.bottom + 1);
        // A selected, unjoined cell gets a highlight fill. Any other cell is outlined and filled
        // with the box brush.
        if (selected && number == -1) {
            dc->FillSolidRect(&wide, GetSysColor(COLOR_HIGHLIGHT));
        } else {
            dc->Rectangle(&wide);
        }
        // A joined cell's inside, inset by a pixel, is split at two thirds of its height: the
        // upper part is highlight or button face, the lower part the join's mark colour. With top
        // 40 and height 18, split = 40 + 2*6 = 52, giving 41 to 52 above and 52 to 57 below.
        if (number != -1) {
            CRect inner = c;
            inner.DeflateRect(1, 1);
            const int split = c.top + 2 * (c.Height() / 3);
            CRect upper(inner.left, inner.top, inner.right, split);
            CRect lower(inner.left, split, inner.right, inner.bottom);
            dc->FillSolidRect(&upper, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            dc->FillSolidRect(&lower, MarkColour(static_cast<int>(number)));
        }
        dc->SetTextColor(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                  : GetSysColor(COLOR_WINDOWTEXT));
        BSTR columnExplanation;
        table->GetColumnExplanation(k, &columnExplanation);
        CRect at = c;
        dc->DrawText(columnExplanation.view(), &at, kCentred);
        // Without a detail view only the column caption is drawn.
        if (!detail) continue;
        ComPtr<IDispatch> made;
        table->GetColumnIndex(k, made.put());
        ComPtr<IColumnInfo> column = AsItf<IColumnInfo>(made);
        if (!column) continue;
        // Each value is paired with its DrawText format and put in the next row down. With aliases
        // the column name comes first, which pushes the others down one row, in step with the four
        // labels.
        std::vector<std::pair<std::string, UINT>> values;
        if (aliases) {
            BSTR name;
            column->get_ColumnName(&name);
            values.push_back({name.str(), kCentred});
        }
        SHORT type = 0, scale = 0, null = 0;
        LONG length = 0;
        column->get_Type(&type);
        column->get_Scale(&scale);
        column->get_Null(&null);
        column->get_DispLength(&length);
        BSTR typeName;
        if (data) data->GetTypeName(type, &typeName);
        values.push_back({typeName.str(), kRight});
        char buf[64];
        // A length of -1 shows "-". A scale other than -1 gives length.scale, so length 10 with
        // scale 2 shows "10.2". Otherwise the length shows alone.
        if (length == -1) {
            std::snprintf(buf, sizeof buf, "-");
        } else if (scale != -1) {
            std::snprintf(buf, sizeof buf, "%ld.%d", static_cast<long>(length), scale);
        } else {
            std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(length));
        }
        values.push_back({buf, kRight});
        // For one kind the last row holds the column item. For every other kind it is the null
        // flag: 1 shows "yes", 0 shows "no", and any other value "-".
        if (kind == DB_NEC) {
            BSTR item;
            column->get_ColumnItem(&item);
            values.push_back({item.str(), kCentred});
        } else {
            values.push_back({null == 1 ? "yes" : null == 0 ? "no" : "-", kRight});
        }
        dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        // Row r uses the same top as label row r, so each value lines up with its label.
        for (std::size_t r = 0; r < values.size(); ++r) {
            const int top = b.top + static_cast<int>(r + 1) * rh;
            CRect row(c.left, top, c.right + 1, top + rh + 1);
            dc->Rectangle(&row);
            CRect text = row;
            dc->DrawText(values[r].first, &text, values[r].second);
        }
    }
    // The old brush is put back before the local brush is destroyed on return.
    dc->SelectObject(oldBrush);
}

// -- cursor and mouse --

BOOL CTableWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // Outside the client area, or over no item, the default cursor is used. Over a title, the
    // rightmost kDetailToggleWidth pixels show the detail cursor and the rest the title cursor. A
    // column shows the hand. The cursor is also passed to the host when there is one.
    if (hitTest != HTCLIENT) return CWnd::OnSetCursor(wnd, hitTest, message);
    CPoint p;
    GetCursorPos(&p);
    ScreenToClient(&p);
    int table = -1, column = -1;
    if (!HitTestItem(p.x, p.y, &table, &column)) return CWnd::OnSetCursor(wnd, hitTest, message);
    HCURSOR cursor = nullptr;
    if (column == -1) {
        CRect title;
        GetItemRect(table, -1, &title);
        cursor = ControlModule().LoadCursor(p.x > title.right - kDetailToggleWidth ? kCursorDetail
                                                                                   : kCursorTitle);
    } else {
        cursor = LoadStandardCursor(IDC_HAND);
    }
    ::SetCursor(cursor);
    if (Host()) Host()->SetCursor(cursor);
    return TRUE;
}

bool CTableWnd::ItemAt(CPoint point, int* table, int* column) const {
    return HitTestItem(point.x, point.y, table, column) != FALSE;
}

// Returns false when the point hits no item; j is -1 for a title. A selected item pressed with
// Shift or Control is deselected. A selected item pressed with neither, while anything is
// selected, sets m_bClickPending: nothing changes until OnLButtonUp. Otherwise the selection is
// cleared unless Control is held. Shift with an anchor other than -2 selects every index from the
// anchor to j inclusive; anchor 1 and a press on column 4 select columns 1 to 4.
bool CTableWnd::PressItem(UINT flags, CPoint point, bool left) {
    int i = -1, j = -1;
    if (!ItemAt(point, &i, &j)) return false;
    m_bClickPending = 0;
    const bool selected = j == -1 ? IsTableSelected(i) : IsColumnSelected(i, j);
    const auto select = [&](int column, BOOL on) {
        if (column == -1) {
            SelectTable(i, flags, on);
        } else {
            SelectColumn(i, column, flags, on, TRUE);
        }
    };
    bool handled = false;
    if (selected && (flags & (MK_SHIFT | MK_CONTROL))) {
        select(j, FALSE);
        handled = true;
    } else if (selected && m_nSelCount > 0) {
        // Settled on release: a drag may still take the whole selection.
        m_bClickPending = 1;
    }
    if (!m_bClickPending) {
        if (!(flags & MK_CONTROL)) ClearSelection();
        const int anchor = m_tables[i]->m_nAnchor;
        if ((flags & MK_SHIFT) && anchor != -2) {
            for (int k = std::min(j, anchor); k <= std::max(j, anchor); ++k) select(k, TRUE);
        }
        if (!handled) select(j, TRUE);
    }
    // While anything is selected the pressed item is remembered as the drag origin. Only a left
    // press captures the mouse, so only it gets OnMouseMove drags and the OnLButtonUp resolution.
    if (m_nSelCount > 0) {
        m_nDragTable = i;
        m_nDragColumn = j;
        if (left) SetCapture();
    }
    CRect title;
    GetItemRect(i, -1, &title);
    // The detail toggle runs after the selection change, since OnTableDefinition acts on the
    // selected titles.
    if (left && j == -1 && m_tables[i]->m_bAvailable &&
        point.x > title.right - kDetailToggleWidth) {
        OnTableDefinition();
    }
    return true;
}

void CTableWnd::OnLButtonDown(UINT flags, CPoint point) {
    CWnd::OnLButtonDown(flags, point);
    SetFocus();
    if (PressItem(flags, point, true) || m_nDetailTable == -1) return;
    // A press on the body of the topmost box under it while a detail is
    // shown brings that box's detail up.
    for (int k = m_tables.GetSize() - 1; k >= 0; --k) {
        CRect box;
        GetTableRect(k, &box);
        if (!box.PtInRect(point)) continue;
        if (point.y >= box.top + m_nRowHeight) {
            DeselectTable(m_nDetailTable);
            SelectTable(k, flags, TRUE);
        }
        break;
    }
}

// A right press selects as a left press does, but it neither captures nor toggles the detail. The
// context menu then acts on that selection.
void CTableWnd::OnRButtonDown(UINT flags, CPoint point) {
    SetFocus();
    PressItem(flags, point, false);
}

void CTableWnd::OnLButtonUp(UINT flags, CPoint point) {
    CWnd::OnLButtonUp(flags, point);
    // Only a press that took the capture in PressItem is resolved here.
    if (GetCapture() != this) return;
    ReleaseCapture();
    if (!m_bClickPending) return;
    m_bClickPending = 0;
    int i = -1, j = -1;
    const bool hit = ItemAt(point, &i, &j);
    const int before = m_nSelCount;
    // The pending click is settled here. If the release is on an item and more than one thing was
    // selected, only that item stays selected. If the pressed item was the only selection (before
    // == 1), the click leaves nothing selected. The item is taken from the release point, not the
    // press point.
    ClearSelection();
    if (hit && before != 1) {
        if (j == -1) {
            SelectTable(i, 0, TRUE);
        } else {
            SelectColumn(i, j, 0, TRUE, TRUE);
        }
    }
}

void CTableWnd::OnMouseMove(UINT flags, CPoint point) {
    CWnd::OnMouseMove(flags, point);
    // While captured, moves inside the pressed cell do nothing. The first move out of it starts
    // the drag.
    if (GetCapture() != this) return;
    CRect cell;
    GetItemRect(m_nDragTable, m_nDragColumn, &cell);
    if (cell.PtInRect(point)) return;
    RunDrag();
}

// A drag starts only when the data reports a connection and the transfer items give at least one
// column. The column block is tagged with this window's drag id so a drop target can tell its own
// drags. Each selected title adds a table record in a second format, when any are present.
void CTableWnd::RunDrag() {
    ComPtr<IVantorData> data = Data();
    auto api = data ? data.As<IQorApi>() : ComPtr<IQorApi>();
    LONG connected = 0;
    if (api) api->IsConnected(&connected);
    if (!connected) return;
    ColumnDragBlock block;
    if (!BuildBlock(TransferItems(), false, &block) || block.columns.empty()) return;
    const LONG self = ui::DragWindowId(this);
    dragdrop::ColumnBlockBytes columns = dragdrop::WriteColumnBlock(self, block.columns);
    if (columns.count == 0) return;
    COleDataSource source;
    ComPtr<ICommandInfo> command = Command();
    dragdrop::BlockWriter tables(self, dragdrop::kTableRecordSize);
    for (int i = 0; i < m_tables.GetSize() && command; ++i) {
        if (!m_tables[i]->m_bTitleSelected) continue;
        BSTR owner, name;
        command->GetOwnerName(i, &owner);
        command->GetTableName(i, &name);
        TableDragRecord r;
        r.flag = 0;
        r.available = m_tables[i]->m_bAvailable;
        r.owner = owner.str();
        r.table = name.str();
        if (auto bytes = dragdrop::TableRecordBytes(r)) tables.Append(*bytes);
    }
    if (tables.Count() > 0) source.CacheGlobalData(dragdrop::TableFormat(), tables.Bytes());
    // The drag loop takes the mouse; the release it ends with never comes here.
    ReleaseCapture();
    // The pending click is cleared here, since its release is consumed by the drag loop.
    m_bClickPending = 0;
    // Move too, so that a column dropped on another table's column joins them.
    const DROPEFFECT effect = dragdrop::DragColumnBlock(
        this, std::move(columns), DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_SCROLL,
        m_pCtrl->IsEditingSql() ? TRUE : FALSE, std::move(source));
    // The auto-scroll timer callback, if set, is stopped once the drag loop returns.
    if (stopScrollTimer_) stopScrollTimer_();
    // Any completed drop clears the selection; a cancelled drag keeps it.
    if (effect != DROPEFFECT_NONE) ClearSelection();
}

void CTableWnd::OnLButtonDblClk(UINT flags, CPoint point) {
    CWnd::OnLButtonDblClk(flags, point);
    int i = -1, j = -1;
    // Only an available table reacts. A title adds all of its columns, and a column adds the
    // table's currently selected columns, through BuildBlock with its second argument true and
    // then the control's AddColumns.
    if (!HitTest(&point, &i, &j) || !m_tables[i]->m_bAvailable) return;
    CSelectInfoArray items;
    const CTableDispInfo& box = *m_tables[i];
    for (int k = 0; k < box.m_columns.GetSize(); ++k) {
        if (j == -1 || box.m_columns[k]->selected) items.push_back({i, k});
    }
    ColumnDragBlock block;
    if (items.empty() || !BuildBlock(items, true, &block)) return;
    m_pCtrl->AddColumns(block);
}

BOOL CTableWnd::OnMouseWheel(UINT flags, short delta, CPoint point) {
    // Fine-grained wheels send parts of a notch: they add up.
    wheelDelta_ += delta;
    // Positive deltas scroll up. Three messages of 40 add up to 120, one notch and three SB_LINEUP
    // steps. A delta of -240 gives six SB_LINEDOWN steps. Any remainder waits for the next
    // message.
    while (wheelDelta_ <= -WHEEL_DELTA || wheelDelta_ >= WHEEL_DELTA) {
        const bool down = wheelDelta_ < 0;
        wheelDelta_ += down ? WHEEL_DELTA : -WHEEL_DELTA;
        for (int k = 0; k < kWheelLines; ++k) OnVScroll(down ? SB_LINEDOWN : SB_LINEUP, 0, nullptr);
    }
    return CWnd::OnMouseWheel(flags, delta, point);
}

// -- scrolling --

void CTableWnd::Scroll(int bar, int step) {
    SCROLLINFO si;
    GetScrollInfo(bar, &si, SIF_ALL);
    // The step is clamped to the range from -nPos to nMax - nPage + 1 - nPos. With nMax 999, nPage
    // 400 and nPos 550, a step of 100 becomes 50 and a step of -600 becomes -550.
    step = std::min(step, si.nMax - static_cast<int>(si.nPage) + 1 - si.nPos);
    step = std::max(step, -si.nPos);
    if (step == 0) return;
    CRect client;
    GetClientRect(&client);
    if (bar == SB_HORZ) {
        // Content moves opposite to the step. UpdateWindow then paints the strip uncovered by
        // ScrollWindow at once, instead of waiting for the next paint.
        ScrollWindow(-step, 0, &client, &client);
    } else {
        ScrollWindow(0, -step, &client, &client);
    }
    SetScrollPos(bar, si.nPos + step);
    UpdateWindow();
}

void CTableWnd::OnHScroll(UINT code, UINT, CScrollBar*) {
    SCROLLINFO si;
    GetScrollInfo(SB_HORZ, &si, SIF_ALL);
    CRect client;
    GetClientRect(&client);
    // When the range maximum is below the client width everything fits, so no horizontal scroll
    // happens.
    if (si.nMax < client.Width()) return;
    int step = 0;
    switch (code) {
        case SB_LINELEFT:
            // A line is one character width and a page is 100 of them. The thumb uses nTrackPos
            // from GetScrollInfo.
            step = -m_nCharWidth;
            break;
        case SB_LINERIGHT:
            step = m_nCharWidth;
            break;
        case SB_PAGELEFT:
            step = -100 * m_nCharWidth;
            break;
        case SB_PAGERIGHT:
            step = 100 * m_nCharWidth;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            step = si.nTrackPos - si.nPos;
            break;
        default:
            break;
    }
    Scroll(SB_HORZ, step);
}

void CTableWnd::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    SCROLLINFO si;
    GetScrollInfo(SB_VERT, &si, SIF_ALL);
    int step = 0;
    switch (code) {
        case SB_LINEUP:
            // A line is m_nLineHeight, and a page is ten lines. The thumb target is taken from the
            // pos argument.
            step = -m_nLineHeight;
            break;
        case SB_LINEDOWN:
            step = m_nLineHeight;
            break;
        case SB_PAGEUP:
            step = -10 * m_nLineHeight;
            break;
        case SB_PAGEDOWN:
            step = 10 * m_nLineHeight;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            step = static_cast<int>(pos) - si.nPos;
            break;
        default:
            break;
    }
    Scroll(SB_VERT, step);
}

// -- the context menu and its commands --

CMenu CTableWnd::PrepareContextMenu() {
    // The menu is built from the first submenu of the loaded resource. Only available tables are
    // counted. tables counts selected titles, single is the last such index, and columns sums the
    // selected columns of tables whose title isn't selected. joinedUnselectedTable is set when any
    // such table has a joined column; its scan stops at the first one found.
    CMenu loaded;
    loaded.LoadMenu(ControlModule(), kMenuId);
    CMenu menu;
    if (CMenu* sub = loaded.GetSubMenu(0)) menu = *sub;
    int tables = 0, single = -1, columns = 0;
    bool joinedUnselectedTable = false;
    ComPtr<ICommandInfo> command = Command();
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        const CTableDispInfo& box = *m_tables[i];
        if (!box.m_bAvailable) continue;
        if (box.m_bTitleSelected) {
            ++tables;
            single = i;
            continue;
        }
        columns += box.m_nSelColumns;
        for (int j = 0; j < box.m_columns.GetSize() && command && !joinedUnselectedTable; ++j) {
            LONG number = -1;
            command->IsColumnJoined(i, j, &number);
            joinedUnselectedTable = number != -1;
        }
    }
    // Table definition is checked when the one selected table is the table whose detail is shown.
    if (tables == 1 && single == m_nDetailTable) {
        menu.CheckMenuItem(kCmdTableDefinition, MF_BYCOMMAND | MF_CHECKED);
    }
    if (tables != 1) {
        menu.EnableMenuItem(kCmdTableDefinition, MF_BYCOMMAND | MF_GRAYED);
        menu.EnableMenuItem(kCmdIndexKeyInfo, MF_BYCOMMAND | MF_GRAYED);
    }
    if (tables == 0) menu.EnableMenuItem(kCmdDeleteTable, MF_BYCOMMAND | MF_GRAYED);
    if (!joinedUnselectedTable) menu.EnableMenuItem(kCmdCancelAllJoins, MF_BYCOMMAND | MF_GRAYED);
    // The join submenu is found by position. It is enabled and given its images only with selected
    // columns, and greyed by position when CanSetJoin refuses.
    if (columns > 0) {
        if (!CanSetJoin()) menu.EnableMenuItem(kPosJoin, MF_BYPOSITION | MF_GRAYED);
        for (UINT id = kCmdJoinFirst; id <= kCmdJoinLast; ++id) {
            // Join command k gets bitmap kBitmapJoinFirst + k, so the command ids and the bitmap
            // ids must run in the same order.
            menu.SetMenuItemImage(id, MF_BYCOMMAND, Picture(kBitmapJoinFirst + id - kCmdJoinFirst));
        }
        if (CanCancelJoin()) {
            menu.SetMenuItemImage(kCmdCancelJoin, MF_BYCOMMAND, Picture(kBitmapCancel));
        } else {
            menu.SetMenuItemImage(kCmdCancelJoin, MF_BYCOMMAND, Picture(kBitmapCancelGreyed));
            menu.EnableMenuItem(kCmdCancelJoin, MF_BYCOMMAND | MF_GRAYED);
        }
    } else {
        menu.EnableMenuItem(kPosJoin, MF_BYPOSITION | MF_GRAYED);
    }
    if (tables == 0 && columns == 0) {
        menu.EnableMenuItem(kCmdAddToSetting, MF_BYCOMMAND | MF_GRAYED);
    }
    PrepareOuterJoinMenu(menu);
    const DB_KIND kind = DbKind();
    // Two kinds lose the index and key item altogether. For the others, a single selected table
    // with no indexes, keys or foreign keys gets the item replaced by a greyed one with a
    // different string.
    if (kind == DB_NEC || kind == DB_FUJITSU) {
        menu.RemoveMenu(kCmdIndexKeyInfo, MF_BYCOMMAND);
    } else if (tables == 1) {
        LONG indexes = 0, keys = 0, foreign = 0;
        if (ComPtr<ITableInfo> table = CommandTable(single)) {
            table->get_IndexNum(&indexes);
            table->get_KeyNum(&keys);
            table->get_ForeignKeyNum(&foreign);
        }
        if (indexes == 0 && keys == 0 && foreign == 0) {
            menu.ModifyMenu(kCmdIndexKeyInfo, MF_BYCOMMAND | MF_STRING | MF_GRAYED,
                            kCmdIndexKeyInfo, ControlString(kIdsNoIndexKeyInfo));
        }
    }
    return menu;
}

void CTableWnd::OnContextMenu(CWnd*, CPoint point) {
    CMenu menu = PrepareContextMenu();
    // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND. 0 means the
    // menu was dismissed.
    const UINT id = static_cast<UINT>(menu.TrackPopupMenu(
        TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, this));
    if (id) OnCmdMsg(id);
}

BOOL CTableWnd::OnCmdMsg(UINT id) {
    // A join command becomes its join number by offset from kCmdJoinFirst. The outer join commands
    // become an OUTERJOIN_KIND by offset from kCmdOuterEqual, so those three ids must follow the
    // enum's order. Unknown ids give FALSE.
    if (id >= kCmdJoinFirst && id <= kCmdJoinLast)
        return SetJoin(static_cast<int>(id - kCmdJoinFirst));
    switch (id) {
        case kCmdTableDefinition:
            OnTableDefinition();
            return TRUE;
        case kCmdIndexKeyInfo:
            OnIndexKeyInfo();
            return TRUE;
        case kCmdRefreshTables:
            OnRefreshTables();
            return TRUE;
        case kCmdDeleteTable:
            DeleteSelectedTable();
            return TRUE;
        case kCmdCancelJoin:
            return CancelJoin();
        case kCmdOuterEqual:
        case kCmdOuterLeft:
        case kCmdOuterRight:
            SetOuterJoin(static_cast<OUTERJOIN_KIND>(id - kCmdOuterEqual));
            return TRUE;
        case kCmdCancelAllJoins:
            return CancelAllJoins();
        case kCmdAddToSetting:
            AddSelectedColumns();
            return TRUE;
        default:
            return FALSE;
    }
}

// Both the old and the new detail boxes are repainted, since the detail rows change the area each
// covers.
void CTableWnd::SetDetailTable(int table) {
    InvalidateBox(m_nDetailTable);
    m_nDetailTable = table;
    InvalidateBox(table);
}

// With exactly one title selected this toggles its detail: it hides the detail when that table is
// already shown and shows it otherwise. Any other count hides the detail.
void CTableWnd::OnTableDefinition() {
    int selected = -1, count = 0;
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        if (m_tables[i]->m_bTitleSelected) {
            selected = i;
            ++count;
        }
    }
    if (count != 1) {
        SetDetailTable(-1);
        return;
    }
    SetDetailTable(selected == m_nDetailTable ? -1 : selected);
    InvalidateBox(selected);
}

void CTableWnd::OnIndexKeyInfo() {
    int selected = -1, count = 0;
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        if (m_tables[i]->m_bTitleSelected) {
            selected = i;
            ++count;
        }
    }
    ComPtr<ICommandInfo> command = Command();
    // The dialog opens only for exactly one selected title, with a command and a parent from the
    // control's dialogs neighbour. The table is looked up by its owner and name in the command.
    if (count != 1 || !command || !m_pCtrl->neighbours().dialogs) return;
    BSTR owner, name;
    command->GetOwnerName(selected, &owner);
    command->GetTableName(selected, &name);
    ComPtr<IDispatch> made;
    command->GetTable(owner, name, made.put());
    CTableInfoDlg dlg;
    dlg.m_pTableInfo = AsItf<ITableInfo>(made);
    dlg.DoModal(*m_pCtrl->neighbours().dialogs);
}

void CTableWnd::OnRefreshTables() {
    ComPtr<IVantorData> data = Data();
    ComPtr<ICommandInfo> command = Command();
    if (!data || !command) return;
    // When any available title is selected, only those tables are refreshed; otherwise every
    // available table is.
    bool anyTitle = false;
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        anyTitle = anyTitle || (m_tables[i]->m_bAvailable && m_tables[i]->m_bTitleSelected);
    }
    CRect changed;
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        CTableDispInfo& box = *m_tables[i];
        if (!box.m_bAvailable || (anyTitle && !box.m_bTitleSelected)) continue;
        ComPtr<ITableInfo> table = CommandTable(i);
        if (!table) continue;
        BSTR ownerName, name, orgName, explanation;
        table->get_OwnerName(&ownerName);
        table->get_TableName(&name);
        table->get_TableOrgName(&orgName);
        table->get_Explanation(&explanation);
        ComPtr<IDispatch> ownerMade;
        data->GetOwner(ownerName, ownerMade.put());
        ComPtr<IOwnerInfo> owner = AsItf<IOwnerInfo>(ownerMade);
        LONG commandOwner = 0;
        if (owner) owner->get_CommandOwner(&commandOwner);
        // Tables with no owner object, or whose owner reports a nonzero command owner, are
        // skipped.
        if (!owner || commandOwner) continue;
        // Looks up the source table under the owner by its name, then by its original name when
        // the name finds nothing.
        const auto lookUp = [&] {
            ComPtr<IDispatch> made;
            owner->GetTable(name, made.put());
            if (!made) owner->GetTable(orgName, made.put());
            return AsItf<ITableInfo>(made);
        };
        ComPtr<ITableInfo> source = lookUp();
        if (!source) continue;
        LONG ok = 0, n = 0;
        source->FreeColumnInfo(&ok);
        source = lookUp();
        if (!source) continue;
        source->FreeColumnInfo(&ok);
        source->GetColumnNum(&n);
        source->CreateIndexInfo();
        table->Duplicate(source.get(), &ok);
        // The copy keeps its own name in the command (EMP_2 stays EMP_2).
        table->put_TableName(name);
        table->put_Explanation(explanation);
        CRect before;
        GetTableRect(i, &before);
        // The box's selected columns are taken off the window's total before it is measured again,
        // since MeasureBox rebuilds the columns and their selection is lost.
        const int selectedColumns = box.m_nSelColumns;
        m_nSelCount -= selectedColumns;
        box.m_nSelColumns = 0;
        MeasureBox(box, table.get(), explanation.str(), nullptr);
        CRect after;
        GetTableRect(i, &after);
        // changed grows to cover both the old and the new extent of each box, so a box that shrank
        // has its uncovered area repainted.
        changed.UnionRect(changed, before);
        changed.UnionRect(changed, after);
    }
    UpdateScrollRanges();
    if (GetSafeHwnd() && !changed.IsRectEmpty()) InvalidateRect(&changed, TRUE);
}

// -- the drop target --

DROPEFFECT CTableWndDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState,
                                            CPoint point) {
    return OnDragOver(wnd, data, keyState, point);
}

// True only when the column data reads, holds exactly one column, and came from this window.
bool CTableWndDropTarget::OwnSingleColumn(COleDataObject* data) const {
    auto bytes = data->GetGlobalData(dragdrop::ColumnFormat());
    if (!bytes) return false;
    auto block = dragdrop::ReadColumnBlock(*bytes);
    return block && block->columns.size() == 1 && ui::WindowOfDragId(block->window) == wnd_;
}

void CTableWndDropTarget::ClearHover() {
    // Undoes the trial selection made in HoverColumn with the same flags, then forgets the hovered
    // column.
    if (m_nHoverTable != -1)
        wnd_->SelectColumn(m_nHoverTable, m_nHoverColumn, MK_CONTROL, FALSE, FALSE);
    m_nHoverTable = -1;
    m_nHoverColumn = -1;
}

bool CTableWndDropTarget::HoverColumn(CPoint point) {
    int table = -1, column = -1;
    if (!wnd_->HitTestItem(point.x, point.y, &table, &column) || column < 0) {
        ClearHover();
        return false;
    }
    // Staying on the same column keeps the trial selection without redoing it.
    if (table == m_nHoverTable && column == m_nHoverColumn) return true;
    ClearHover();
    // Only an unselected column of another available table.
    const CTableDispInfo& box = *wnd_->m_tables[table];
    if (!box.m_bAvailable || box.m_nSelColumns > 0 || box.m_bTitleSelected) return false;
    // The column is trial-selected and kept only if CanJoinSelection accepts the selection with
    // it. A true result means a drop here would join.
    wnd_->SelectColumn(table, column, MK_CONTROL, TRUE, FALSE);
    if (!wnd_->CanJoinSelection()) {
        wnd_->SelectColumn(table, column, MK_CONTROL, FALSE, FALSE);
        return false;
    }
    m_nHoverTable = table;
    m_nHoverColumn = column;
    return true;
}

DROPEFFECT CTableWndDropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint point) {
    if (!data) return DROPEFFECT_NONE;
    // Table records can always be copied in, and they show the normal cursor.
    if (data->IsDataAvailable(dragdrop::TableFormat())) {
        dragdrop::SetColumnCursorFlag(FALSE);
        return DROPEFFECT_COPY;
    }
    if (!data->IsDataAvailable(dragdrop::ColumnFormat())) return DROPEFFECT_NONE;
    dragdrop::SetColumnCursorFlag(TRUE);
    auto bytes = data->GetGlobalData(dragdrop::ColumnFormat());
    auto block = bytes ? dragdrop::ReadColumnBlock(*bytes) : std::nullopt;
    if (!block) return DROPEFFECT_NONE;
    // Columns from a query window are accepted as a move. This window's own single column is
    // accepted only over a joinable column of another table; all else is refused.
    if (dynamic_cast<CQueryWnd*>(ui::WindowOfDragId(block->window))) return DROPEFFECT_MOVE;
    if (OwnSingleColumn(data) && HoverColumn(point)) return DROPEFFECT_MOVE;
    return DROPEFFECT_NONE;
}

void CTableWndDropTarget::OnDragLeave(CWnd*) {
    ClearHover();
}

BOOL CTableWndDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint point) {
    if (!data) return FALSE;
    if (auto bytes = data->GetGlobalData(dragdrop::TableFormat())) {
        auto block = dragdrop::ReadTableBlock(*bytes);
        if (!block) return FALSE;
        // Tables dragged from this window are moved. From elsewhere each record is added at the
        // drop point until AddTable returns -1 or -2.
        if (ui::WindowOfDragId(block->window) == wnd_) return wnd_->MoveTables(&point, *block);
        for (const TableDragRecord& r : block->records) {
            const int result = wnd_->AddTable(&point, &r, TRUE);
            if (result == -1 || result == -2) break;
        }
        return TRUE;
    }
    if (!data->IsDataAvailable(dragdrop::ColumnFormat())) return FALSE;
    // Column data other than this window's single column is accepted without any change here.
    if (!OwnSingleColumn(data)) return TRUE;
    // The hover fields are reset without deselecting, so the hovered column stays selected with
    // the dragged one. The two are then joined under the next join number.
    if (m_nHoverTable != -1 && wnd_->CanJoinSelection()) {
        m_nHoverTable = -1;
        m_nHoverColumn = -1;
        wnd_->SetJoin(wnd_->GetNextJoinNumber());
        return TRUE;
    }
    ClearHover();
    return FALSE;
}

}  // namespace designer
