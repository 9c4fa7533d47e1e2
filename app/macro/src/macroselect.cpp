#include "app/macro/macroselect.h"

#include <algorithm>
#include <cstring>

#include "app/macro/macrofile.h"
#include "core/commandinfo.h"
#include "ui/gdi.h"
#include "ui/surface.h"
#include "ui/system.h"

namespace app {

namespace {

// Titles narrower than this still give buttons of this width plus 20.
constexpr int kMinTitleWidth = 100;
// Added to the widest title for a push-button cell, and added twice to the width of the close
// button.
constexpr int kButtonMargin = 20;
// The system's check-box bitmap is this wide.
constexpr int kCheckBoxWidth = 13;
// The horizontal dialog base unit of the system font.
constexpr int kDialogBaseUnitX = 8;

// Shared by every dialog in the process: Pick writes it, OnInitDialog reads it to preselect, and
// ResetLastPicked sets it back to 0.
int g_lastPicked = 0;
std::function<void(HWND)>& ForegroundHandler() {
    static std::function<void(HWND)> handler;
    return handler;
}

// Ceiling division for positive values: (7, 3) gives 3.
int CeilDiv(int a, int b) {
    return (a + b - 1) / b;
}

LOGFONT GuiFont() {
    LOGFONT font;
    auto* stock = dynamic_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT));
    // If the stock object is not a CFont, the returned LOGFONT is never filled.
    if (stock) stock->GetLogFont(&font);
    return font;
}

}  // namespace

// Places the title buttons on a grid, then sizes the window to fit the grid plus a bottom row for
// close (and, in radio style, execute). For example, 7 titles with columns 3, rows 1 and direction
// 0 give r = CeilDiv(7, 3) = 3, and title 4 lands at column 1, row 1.
MacroMenuLayout LayoutMacroMenu(int style, int columns, int rows, int direction,
                                const MacroMenuMetrics& m) {
    MacroMenuLayout out;
    const int count = static_cast<int>(m.titles.size());
    int widest = kMinTitleWidth;
    for (const CSize& t : m.titles) widest = std::max<int>(widest, t.cx);
    // The first title's height stands for every title; with no titles, the height of an empty
    // string is used.
    const int textHeight = count > 0 ? m.titles[0].cy : m.emptyTitle.cy;
    const bool radio = style == kMenuRadioButtons;
    CSize cell = radio
                     ? CSize(widest + m.emptyTitle.cx + m.radioExtra, textHeight + m.emptyTitle.cy)
                     : CSize(widest + kButtonMargin, 2 * textHeight);
    // A column or row count below 1 is treated as 1; only the count named by direction grows when
    // the grid is too small.
    int c = std::max(1, columns), r = std::max(1, rows);
    if (c * r < count) {
        if (direction == 0) {
            r = CeilDiv(count, c);
        } else {
            c = CeilDiv(count, r);
        }
    }
    const int gap = m.gap;
    for (int i = 0; i < count; ++i) {
        // Direction 0 fills row by row; any other value fills column by column.
        const int col = direction == 0 ? i % c : i / r;
        const int row = direction == 0 ? i / c : i % r;
        const int x = gap + col * (cell.cx + gap), y = gap + row * (cell.cy + gap);
        // A radio button is as wide as its own title plus radioExtra; push buttons all take the
        // full cell.
        const CSize size = radio ? CSize(m.titles[i].cx + m.radioExtra, m.titles[i].cy) : cell;
        out.buttons.emplace_back(x, y, x + size.cx, y + size.cy);
        // Counts the columns and rows actually used, which can be fewer than c and r when the
        // titles do not fill the grid.
        out.columns = std::max(out.columns, col + 1);
        out.rows = std::max(out.rows, row + 1);
    }
    const int uc = out.columns, ur = out.rows;
    int w = (uc + 1) * gap + uc * cell.cx + 2 * m.cxDlgFrame;
    int h = ur * cell.cy + m.cyCaption + (ur + 1) * gap + 2 * m.cyDlgFrame;
    const CSize close = m.closeButton;
    // The window is at least wide enough for the close button (and, in radio style, the execute
    // button) with their gaps.
    w = std::max<int>(w, radio ? 3 * gap + 2 * close.cx : 2 * gap + close.cx);
    h += gap + close.cy;
    // The button's top is measured inside the window, so the frame and caption are subtracted from
    // the full height.
    const int y = h - gap - close.cy - m.cyDlgFrame - m.cyCaption;
    out.close = CPoint(w - gap - close.cx - m.cxDlgFrame, y);
    // Execute sits one gap to the left of close and has the same width.
    if (radio) out.execute = CPoint(w - 2 * (gap + close.cx) - m.cxDlgFrame, y);
    out.window = CSize(w, h);
    return out;
}

CMacroSelectDlg::CMacroSelectDlg(CMacroFile& file, ICommandFile* commandFile, HWND bringForward,
                                 CWnd* parent)
    : CQorDialog2(IDD_MACRO_SELECT, kMacroSelectHelp, parent),
      file_(file),
      commandFile_(commandFile),
      bringForward_(bringForward) {}

void CMacroSelectDlg::ResetLastPicked() {
    g_lastPicked = 0;
}

int CMacroSelectDlg::LastPicked() {
    return g_lastPicked;
}

void CMacroSelectDlg::SetForegroundHandler(std::function<void(HWND)> handler) {
    // Runs the dialog in which a page of the macro file is chosen to run. OnInitDialog reads the
    // page titles, settles on one of four styles (push buttons, radio buttons, list or combo) and
    // shows only that style's controls. For push and radio styles, button positions come from
    // LayoutMacroMenu, using metrics measured from the GUI font and system values. Every way of
    // choosing ends in Pick. Pick stores the index in a process-wide last-picked value and, when
    // the index is valid, closes with IDOK. The next dialog preselects that index.
    ForegroundHandler() = std::move(handler);
}

MacroMenuMetrics CMacroSelectDlg::DefaultMetrics() const {
    MacroMenuMetrics m;
    const LOGFONT font = GuiFont();
    ui::TextMeasurer& measure = ui::DefaultMeasurer();
    const TEXTMETRIC tm = measure.Metrics(font);
    // Two average character widths: an average of 7 gives a gap of 14.
    m.gap = kDialogBaseUnitX * tm.tmAveCharWidth / 4;
    for (const std::string& title : titles_) m.titles.push_back(measure.Extent(font, title, 0));
    m.emptyTitle = measure.Extent(font, "", 0);
    m.radioExtra = kCheckBoxWidth + tm.tmMaxCharWidth;
    const CSize button = measure.Extent(font, "閉じる(&C)", 0);
    // The close-button caption is measured, then padded by 40 across and 8 down; execute gets the
    // same size.
    m.closeButton = CSize(button.cx + 2 * kButtonMargin, button.cy + 8);
    m.executeButton = m.closeButton;
    m.cxDlgFrame = GetSystemMetrics(SM_CXDLGFRAME);
    m.cyDlgFrame = GetSystemMetrics(SM_CYDLGFRAME);
    m.cyCaption = GetSystemMetrics(SM_CYCAPTION);
    return m;
}

BOOL CMacroSelectDlg::OnInitDialog() {
    const std::string title = file_.GetTitle();
    // A macro file with no title uses kMacroListCaption.
    caption = title.empty() ? kMacroListCaption : title;
    style_ = file_.GetDlgType();
    // A style outside the kMenuPushButtons..kMenuCombo range falls back to push buttons.
    if (style_ < kMenuPushButtons || style_ > kMenuCombo) style_ = kMenuPushButtons;

    titles_.clear();
    outputs_.clear();
    // Walks the top-level pages, starting at the root page and moving to the next page by the
    // current page's id until none is returned.
    for (ComPtr<IPage> page = file_.GetRootPage(); page;) {
        BSTR text;
        page->get_Title(&text);
        titles_.push_back(text.str());
        if (style_ == kMenuList) {
            page->get_CommandName(&text);
            ComPtr<IDispatch> made;
            std::string output = kMacroCommandNotFound;
            // A page whose command cannot be found or looked up shows kMacroCommandNotFound as its
            // output type.
            if (commandFile_ && SUCCEEDED(commandFile_->GetCommand(text, made.put())) && made) {
                ComPtr<IOutputInfo> info;
                made.As<ICommandInfo>()->get_OutputInfo(info.put());
                output = GetOutputTypeName(CMacroFile::ToOutputType(info.get()));
            }
            outputs_.push_back(output);
        }
        LONG id = 0;
        page->get_ID(&id);
        page = file_.GetNextTopPage(id);
    }
    const int count = static_cast<int>(titles_.size());

    // The runner's own OK gives way to the menu's execute button.
    Item(IDOK).visible = false;
    // Each control is shown only in its own style; execute appears in every style except push
    // buttons.
    for (int id : {IDC_MACRO_LIST, IDC_MACRO_COMBO, IDC_MACRO_EXECUTE}) {
        const bool shown = (id == IDC_MACRO_LIST && style_ == kMenuList) ||
                           (id == IDC_MACRO_COMBO && style_ == kMenuCombo) ||
                           (id == IDC_MACRO_EXECUTE && style_ != kMenuPushButtons);
        Item(id).enabled = shown;
        Item(id).visible = shown;
    }
    if (style_ == kMenuPushButtons || style_ == kMenuRadioButtons) {
        // Metrics set before init are kept; only otherwise are they measured.
        if (!haveMetrics_) metrics_ = DefaultMetrics();
        layout_ = LayoutMacroMenu(style_, file_.GetHorzArrange(), file_.GetVertArrange(),
                                  file_.GetArrangeDir(), metrics_);
    }
    const int last = g_lastPicked;
    // The preselection is skipped when the stored index is -1 or beyond this file's pages.
    const bool preselect = last >= 0 && last < count;
    switch (style_) {
        case kMenuPushButtons:
            for (int i = 0; i < count; ++i) Item(kFirstMacroButton + i).text = titles_[i];
            // In push style the last-picked button gets focus, so Enter or Space picks it again.
            if (preselect) GotoDlgCtrl(kFirstMacroButton + last);
            break;
        case kMenuRadioButtons:
            for (int i = 0; i < count; ++i) {
                Item(kFirstMacroRadio + i).text = titles_[i];
                Item(kFirstMacroRadio + i).check = preselect && i == last ? BST_CHECKED : 0;
            }
            break;
        case kMenuList:
            Item(IDC_MACRO_LIST).list = titles_;
            Item(IDC_MACRO_LIST).sel = preselect ? last : -1;
            break;
        default:
            Item(IDC_MACRO_COMBO).list = titles_;
            Item(IDC_MACRO_COMBO).sel = preselect ? last : -1;
            break;
    }
    if (bringForward_ && ForegroundHandler()) ForegroundHandler()(bringForward_);
    // Returns FALSE because GotoDlgCtrl may already have set the focus.
    return FALSE;
}

void CMacroSelectDlg::Pick(int index) {
    // An invalid index is stored too, so after a failed choice the next dialog preselects nothing.
    g_lastPicked = index;
    if (index < 0 || index >= static_cast<int>(titles_.size())) {
        MessageBox(kNoMacroSelected, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    selected_ = titles_[static_cast<std::size_t>(index)];
    EndDialog(IDOK);
}

void CMacroSelectDlg::OnOK() {
    // Enter does nothing among push buttons: each button is its own choice.
    if (style_ == kMenuPushButtons) return;
    // Stays -1 when no radio is checked, which Pick reports as no choice.
    int index = -1;
    switch (style_) {
        case kMenuRadioButtons:
            for (int i = 0; i < static_cast<int>(titles_.size()); ++i) {
                // If several radios were checked, the last one wins.
                if (Item(kFirstMacroRadio + i).check == BST_CHECKED) index = i;
            }
            break;
        case kMenuList:
            index = Item(IDC_MACRO_LIST).sel;
            break;
        default:
            index = Item(IDC_MACRO_COMBO).sel;
            break;
    }
    Pick(index);
}

void CMacroSelectDlg::OnItemClicked(int id) {
    const int count = static_cast<int>(titles_.size());
    if (style_ == kMenuPushButtons && id >= kFirstMacroButton && id < kFirstMacroButton + count) {
        Pick(id - kFirstMacroButton);
    } else if (style_ == kMenuRadioButtons && id >= kFirstMacroRadio &&
               id < kFirstMacroRadio + count) {
        for (int i = 0; i < count; ++i) {
            // Clicking a radio clears every other radio, so at most one is checked.
            Item(kFirstMacroRadio + i).check = kFirstMacroRadio + i == id ? BST_CHECKED : 0;
        }
    } else if (id == IDC_MACRO_EXECUTE && style_ != kMenuPushButtons) {
        OnOK();
    } else if (id == IDCANCEL) {
        OnCancel();
    } else {
        // Any other id goes to the base dialog.
        CQorDialog2::OnItemClicked(id);
    }
}

void CMacroSelectDlg::OnItemSelChange(int id, int index) {
    if (id == IDC_MACRO_LIST || id == IDC_MACRO_COMBO) Item(id).sel = index;
}

void CMacroSelectDlg::OnListDoubleClick(int index) {
    // Double-clicks are ignored except in list style.
    if (style_ != kMenuList || index < 0) return;
    Item(IDC_MACRO_LIST).sel = index;
    Pick(index);
}

}  // namespace app
