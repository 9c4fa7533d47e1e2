/*
 * Builds and runs a dialog for entering search-condition values. GenerateForm lays out a heading
 * and an edit box for each variable, plus Search and Cancel buttons, as form objects. OnInitDialog
 * then creates the form window and its run controls, loads defaults from the command and fits the
 * dialog to the form. A run-control action reaches the form window, is forwarded to the dialog as
 * WM_VARIABLEFORM_END, and ends it as OK or Cancel. Controls with ID -1 are headings or buttons
 * and take no part in loading or saving. While a form window object exists, run mode is forced on
 * and the variable-form-open flag is set.
 */
#include "form/variableform.h"

#include <algorithm>
#include <climits>

#include "form/controls.h"
#include "form/passive.h"
#include "form/units.h"
#include "shared/comcall.h"
#include "shared/graphic.h"
#include "shared/runctl.h"
#include "ui/gdi.h"
#include "ui/module.h"
#include "ui/system.h"

namespace form {
void AddVariableFormStrings(ui::Module& m) {
    // The static flag means strings are added to the first module passed and never again in the
    // process.
    static bool added = false;
    if (added) return;
    added = true;
    m.AddString(kStrBlankNotAllowed, "空白値は指定出来ません。");
    m.AddString(kStrSearch, "検索");
    m.AddString(kStrCancel, "キャンセル");
    m.AddString(kVariableDialogId, "検索条件入力");
}
}  // namespace form

// ---- the form

CVariableFormWnd::CVariableFormWnd(form::CFormHost* pHost)
    : CBaseFormWnd(pHost), m_bRunBefore(CFeBaseObject::IsRunMode()) {
    form::SetVariableFormOpen(TRUE);
    m_nFormType = form::kFormVariable;
    // The controls are the entry fields: always in run mode.
    m_nMode = form::kModeRun;
    // The previous run mode, kept in m_bRunBefore, is put back by the destructor.
    CFeBaseObject::SetRunMode(TRUE);
    form::AddVariableFormStrings(form::FormModule());
}

CVariableFormWnd::~CVariableFormWnd() {
    form::SetVariableFormOpen(FALSE);
    CFeBaseObject::SetRunMode(m_bRunBefore);
}

void CVariableFormWnd::GenerateForm(const CVariableInfoArray& variables, const CLayoutData& layout,
                                    CFont* font) {
    Clear(FALSE);
    m_strFormName.clear();
    m_LayoutData.Assign(layout);
    m_LayoutData.ResetLayout(font);

    LOGFONT titlePx;
    // Headings are measured in the pixel form of the title font, while the controls get the title
    // font as the layout stores it.
    m_LayoutData.GetTitleFontPixels(&titlePx);
    CFont titleFont;
    titleFont.CreateFontIndirect(&titlePx);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&titleFont);
    std::vector<int> widths;
    int widest = 0;
    for (int i = 0; i < variables.GetSize(); ++i) {
        widths.push_back(variables.GetAt(i)->GetHeadingWidth(&dc));
        widest = std::max(widest, widths.back());
    }
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // The old font goes back into the DC before titleFont goes out of scope.
    dc.SelectObject(old);
    const int h = static_cast<int>(tm.tmHeight);
    // Rows are one and a half text heights: a 16-pixel font gives a 24-pixel row, and the heading
    // then starts 12 - 8 = 4 pixels below the row top.
    const int row = h * 3 / 2;
    const int x0 = m_LayoutData.GetMarginLeftPixels();
    const int gapX = m_LayoutData.GetSpaceXPixels();
    int y = m_LayoutData.GetMarginTopPixels();
    const LOGFONT& font10 = m_LayoutData.GetTitleFont();

    for (int i = 0; i < variables.GetSize(); ++i) {
        const CVariableInfo* v = variables.GetAt(i);
        const std::string n = std::to_string(i);
        auto heading = std::make_unique<CFeStatic>();
        heading->SetLogFont(&font10);
        heading->SetText(v->GetHeadingText());
        const int top = y + row / 2 - h / 2;
        heading->SetRect(PixelToMilliRect(CRect(x0, top, x0 + widths[i], top + h)));
        // ID -1 keeps the heading out of LoadValues, SaveValues and the blank check in OnOK.
        heading->SetID(-1);
        heading->SetItemIndex(-1);
        heading->SetName("Static" + n);
        // The Static and Edit names share the index, so each heading and edit box name each other
        // as a pair.
        heading->SetLinkObjectName("Edit" + n);
        heading->SetTextColor(m_LayoutData.GetTitleColor());
        m_ObjectList.AddObject(std::move(heading), this, FALSE);

        auto edit = std::make_unique<CFeEdit>();
        edit->SetLogFont(&font10);
        // Every edit box starts after the widest heading, so the boxes line up in one column.
        const int left = x0 + widest + gapX;
        edit->SetRect(PixelToMilliRect(CRect(left, y, left + form::kGeneratedEditWidth, y + row)));
        edit->SetID(static_cast<int>(v->GetID()));
        edit->SetItemIndex(i);
        edit->SetName("Edit" + n);
        edit->SetLinkObjectName("Static" + n);
        // Edit boxes take tab numbers 1 to n and the two buttons follow at n + 1 and n + 2.
        edit->SetTabIndex(i + 1);
        edit->SetTextColor(m_LayoutData.GetItemColor());
        // Numbers are typed without the input method.
        edit->SetIME(v->GetDataType() == form::kTypeNumeric ? 1 : 0);
        edit->SetText(v->GetHeadingText());
        m_ObjectList.AddObject(std::move(edit), this, FALSE);
        y += row + m_LayoutData.GetSpaceYPixels();
    }

    const int bh = row + 2;
    // Buttons keep a 50:14 width-to-height ratio: a 24-pixel row gives 26 by 92 pixels.
    const int bw = bh * 50 / 14;
    const int n = variables.GetSize();
    CFeButton* buttons[2] = {};
    const UINT texts[2] = {form::kStrSearch, form::kStrCancel};
    for (int k = 0; k < 2; ++k) {
        auto b = std::make_unique<CFeButton>();
        b->SetLogFont(&font10);
        b->SetID(-1);
        b->SetTabIndex(n + 1 + k);
        b->SetCaption(form::FormModule().String(texts[k]));
        b->SetAction(k == 0 ? form::kActionSearch : form::kActionCancel);
        const int left = k == 0 ? x0 : x0 + bw + gapX;
        b->SetRect(PixelToMilliRect(CRect(left, y, left + bw, y + bh)));
        b->SetName("Button" + std::to_string(k + 1));
        buttons[k] = b.get();
        m_ObjectList.AddObject(std::move(b), this, FALSE);
    }
    CentreButtonPair(buttons, y, CSize(bw, bh), gapX);
    RecalcScrollSize(TRUE);
}

void CVariableFormWnd::LoadValues(ICommandInfo* pCommand) {
    if (!pCommand) return;
    for (CFeControl* c : m_RunControls) {
        if (c->GetID() == -1) continue;
        SHORT type = 0, op = 0;
        BSTR item, def;
        LONG ok = 0;
        SHARED_CALL(ICommandInfo,
                    pCommand->GetVariableInfo(c->GetID(), &type, &item, &op, &def, &ok));
        // Only a non-empty default replaces the control's value.
        if (!def.str().empty()) c->SetValue(def.str());
    }
}

void CVariableFormWnd::SaveValues(ICommandInfo* pCommand) {
    if (!pCommand) return;
    for (CFeControl* c : m_RunControls) {
        if (c->GetID() == -1) continue;
        SHORT type = 0, op = 0;
        BSTR item, def;
        LONG known = 0;
        SHARED_CALL(ICommandInfo,
                    pCommand->GetVariableInfo(c->GetID(), &type, &item, &op, &def, &known));
        // The value is written only for variables whose info call reported a nonzero last flag;
        // the display text below is written for every data control.
        if (!known) continue;
        LONG ok = 0;
        SHARED_CALL(ICommandInfo, pCommand->SetVariableItem2(c->GetID(), BSTR(c->GetValue()), &ok));
    }
    for (CFeControl* c : m_RunControls) {
        if (c->GetID() == -1) continue;
        LONG ok = 0;
        SHARED_CALL(ICommandInfo,
                    pCommand->SetVariableItemDisplay(c->GetID(), BSTR(c->GetDisplayText()), &ok));
    }
}

namespace {
// The next tab number after tab among the controls, wrapping to the lowest
// (or the one before, wrapping to the highest): gaps are stepped over.
CFeControl* Neighbour(const std::vector<CFeControl*>& controls, int tab, bool forward) {
    CFeControl* best = nullptr;
    CFeControl* wrap = nullptr;
    for (CFeControl* c : controls) {
        const int t = c->GetTabIndex();
        if (forward) {
            // For tabs 1, 3 and 4, going forward from 3 gives 4, and from 4 there is nothing
            // higher, so it wraps to 1.
            if (t > tab && (!best || t < best->GetTabIndex())) best = c;
            if (!wrap || t < wrap->GetTabIndex()) wrap = c;
        } else {
            if (t < tab && (!best || t > best->GetTabIndex())) best = c;
            if (!wrap || t > wrap->GetTabIndex()) wrap = c;
        }
    }
    return best ? best : wrap;
}
}  // namespace

void CVariableFormWnd::TabNext(int nCtrlID) {
    CFeControl* start = FindControlByID(nCtrlID);
    // An unknown control starts from 0, so the lowest tab is chosen; TabPrev starts from INT_MAX
    // and so picks the highest.
    CFeControl* next = Neighbour(m_RunControls, start ? start->GetTabIndex() : 0, true);
    // Null only when there are no run controls.
    if (!next) return;
    SetCurrentControl(next->GetRunControlID(), next->GetID());
    ScrollIntoView(next);
    next->FocusRunControl();
}

void CVariableFormWnd::TabPrev(int nCtrlID) {
    CFeControl* start = FindControlByID(nCtrlID);
    CFeControl* prev = Neighbour(m_RunControls, start ? start->GetTabIndex() : INT_MAX, false);
    if (!prev) return;
    SetCurrentControl(prev->GetRunControlID(), prev->GetID());
    ScrollIntoView(prev);
    prev->FocusRunControl();
}

void CVariableFormWnd::Paint(CGraphic* pGraphic) {
    DrawBackground(pGraphic);
    m_ObjectList.DrawAll(pGraphic);
}

void CVariableFormWnd::OnPaint() {
    CPaintDC dc(this);
    CGraphic g(&dc);
    Paint(&g);
}

LRESULT CVariableFormWnd::OnRunCtlAction(WPARAM wParam, LPARAM lParam) {
    // The parent dialog treats a nonzero lParam as cancel and zero as OK.
    if (CWnd* parent = GetParent()) parent->SendMessage(form::WM_VARIABLEFORM_END, wParam, lParam);
    return 0;
}

// ---- the dialog

CVariableDlg::CVariableDlg(form::CFormHost* pHost, ICommandInfo* pCommand, CWnd* pParent)
    : CQorDialog(form::kVariableDialogId, form::kVariableDialogHelpId, pParent, form::FormModule()),
      m_FormWnd(pHost),
      m_pCommand(pCommand) {
    // 187 x 93 dialog units until the form is fitted.
    SetInitialRect(CRect(0, 0, 187 * 3 / 2, 93 * 2));
}

CVariableDlg::~CVariableDlg() {
    if (m_FormWnd.m_hWnd) m_FormWnd.DestroyWindow();
}

void CVariableDlg::GenerateForm(const CVariableInfoArray& variables, const CLayoutData& layout,
                                CFont* font) {
    m_FormWnd.GenerateForm(variables, layout, font);
}

BOOL CVariableDlg::OnInitDialog() {
    SetWindowText(form::FormModule().String(form::kVariableDialogId));
    if (!m_FormWnd.Create(WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, CRect(), this,
                          form::kVariableFormWndId))
        return FALSE;
    m_FormWnd.CreateRunControls();
    if (m_pCommand) m_FormWnd.LoadValues(m_pCommand.get());
    FitToForm();
    m_FormWnd.FocusFirstControl();
    // FALSE because focus has been set on the first control already, so the dialog manager must
    // not move it.
    return FALSE;
}

void CVariableDlg::FitToForm() {
    m_FormWnd.RecalcScrollSize(FALSE);
    const CSize form = m_FormWnd.GetFormSize();
    const CRect work = ui::GetDesktop().WorkArea();
    // The size is the form plus frame and caption, capped at the work area, and the dialog is
    // centred in it.
    const int cx = std::min(form.cx + 2 * GetSystemMetrics(SM_CXDLGFRAME), work.Width());
    const int cy =
        std::min(GetSystemMetrics(SM_CYCAPTION) + form.cy + 2 * GetSystemMetrics(SM_CYDLGFRAME),
                 work.Height());
    const int x = work.left + (work.Width() - cx) / 2;
    const int y = work.top + (work.Height() - cy) / 2;
    SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER);
    CRect client;
    GetClientRect(&client);
    m_FormWnd.MoveWindow(&client, TRUE);
}

void CVariableDlg::OnSize(UINT type, int cx, int cy) {
    CQorDialog::OnSize(type, cx, cy);
    if (m_FormWnd.m_hWnd) m_FormWnd.MoveWindow(0, 0, cx, cy, TRUE);
}

void CVariableDlg::OnOK() {
    if (m_pCommand) {
        COMMAND_KIND kind = ZAN_COM_AUTO;
        SHARED_CALL(ICommandInfo, m_pCommand->get_CommandKind(&kind));
        if (kind != ZAN_COM_AUTO) {
            // User SQL takes no blank value: the default stands in.
            for (CFeControl* c : m_FormWnd.GetRunControls()) {
                // Blank values are filled with defaults as the loop goes, so controls before a
                // failing one keep the default already set.
                if (c->GetID() == -1 || !c->GetValue().empty()) continue;
                SHORT type = 0, op = 0;
                BSTR item, def;
                LONG ok = 0;
                SHARED_CALL(ICommandInfo,
                            m_pCommand->GetVariableInfo(c->GetID(), &type, &item, &op, &def, &ok));
                if (def.str().empty()) {
                    Module().MessageBox(form::kStrBlankNotAllowed, MB_OK | MB_ICONEXCLAMATION);
                    m_FormWnd.FocusControlByID(c->GetRunControlID());
                    // The dialog stays open with focus on the blank field.
                    return;
                }
                c->SetValue(def.str());
            }
        }
        m_FormWnd.SaveValues(m_pCommand.get());
    }
    EndDialog(IDOK);
}

LRESULT CVariableDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == form::WM_VARIABLEFORM_END) {
        if (lParam != 0) {
            EndDialog(IDCANCEL);
        } else {
            OnOK();
        }
        return 0;
    }
    return CQorDialog::WindowProc(message, wParam, lParam);
}
