/*
 * Implements the concrete form controls (edit, list box, combo box, check box and push button) on
 * top of CFeControl. Each one owns a run-time window object made empty in its constructor and
 * given a real window by CreateRunControl. Until that happens, or after the window is destroyed,
 * the Alive checks make most getters return FALSE and most setters do nothing. In design mode Draw
 * paints a static picture of the control with the shared helpers. Each type adds its own fields to
 * the state record and to the interface copy after its base's fields.
 */
#include "form/controls.h"

#include <map>
#include <string>

#include "form/units.h"
#include "shared/comcall.h"
#include "shared/graphic.h"
#include "ui/dc.h"
#include "ui/fakehost.h"
#include "ui/stdctrl.h"
#include "ui/system.h"
#include "ui/wnd.h"

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The hidden list that measures an item's height.
constexpr UINT kMeasureListId = 1000;

// Whether the window exists.
template <class W>
bool Alive(const std::unique_ptr<W>& w) {
    // False for a null owner, and for an object whose window was never created or has been
    // destroyed.
    return w && w->GetSafeHwnd() != nullptr;
}
}  // namespace

// ===== CFeEdit ===========================================================================

CFeEdit::CFeEdit()
    : m_pEdit(std::make_unique<CQorEditEx>()), m_nHAlign(CFeControl::GetDefaultHorAlign()) {
    // The default extent is 300×30, the same as the default size in controlDefaults.
    m_Rect = CRect(10, 10, 310, 40);
}
CFeEdit::~CFeEdit() = default;

void CFeEdit::Draw(CGraphic* g) {
    const CRect r = GetDeviceRect();
    // The picture is drawn only at design time, and only when the rect meets the clip area. The
    // key mark below is drawn in run mode as well.
    if (!IsRunMode() && g->GetDC()->RectVisible(&r)) {
        CRect inner = r;
        inner.DeflateRect(s_cxEdge, s_cyEdge);
        g->FillPattern(&inner, m_crBackColor, graphic::kFillSolid, kWhite);
        DrawDesignFrame(g, r);
        // Maps the stored alignment: 2 is right, 3 is centre, and anything else is left.
        const UINT align = m_nHAlign == 2 ? DT_RIGHT : m_nHAlign == 3 ? DT_CENTER : DT_LEFT;
        DrawCaption(g, m_strText, inner, DT_VCENTER | DT_SINGLELINE | align);
        // The bars show whatever MultiLine says; the run-time edit has them
        // only when it is multi-line.
        if (m_bVScrollBar && m_bHScrollBar) {
            // With both bars, the vertical one stops above the horizontal one, and the corner
            // square they leave gets a size grip.
            DrawVScrollPicture(g, CRect(inner.right - s_cxVScroll, inner.top, inner.right,
                                        inner.bottom - s_cyHScroll));
            DrawHScrollPicture(g, CRect(inner.left, inner.bottom - s_cyHScroll,
                                        inner.right - s_cxVScroll, inner.bottom));
            CRect grip(inner.right - s_cxVScroll, inner.bottom - s_cyHScroll, inner.right,
                       inner.bottom);
            g->GetDC()->DrawFrameControl(&grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
        } else if (m_bVScrollBar) {
            DrawVScrollPicture(
                g, CRect(inner.right - s_cxVScroll, inner.top, inner.right, inner.bottom));
        } else if (m_bHScrollBar) {
            DrawHScrollPicture(
                g, CRect(inner.left, inner.bottom - s_cyHScroll, inner.right, inner.bottom));
        }
    }
    // Drawn in every mode, but only for an edit that has a key and no link object.
    if (m_nKey != 0 && m_strLinkObjectName.empty()) DrawKeyMark(g, r);
}

DWORD CFeEdit::RunStyle(bool withReadOnly) const {
    DWORD style = BaseRunStyle();
    if (m_bVisible) style |= ES_AUTOVSCROLL;
    if (m_nHAlign == 2) style |= ES_RIGHT;
    if (m_nHAlign == 3) style |= ES_CENTER;
    if (m_bMultiLine) {
        style |= ES_MULTILINE;
        if (m_bEnterOK) style |= ES_WANTRETURN;
        if (m_bVScrollBar) style |= WS_VSCROLL;
        if (m_bHScrollBar) style |= WS_HSCROLL;
    } else {
        // A single-line edit scrolls sideways instead of stopping at its right edge.
        style |= ES_AUTOHSCROLL;
    }
    // ApplyStyle passes false and keeps the window's own read-only bit instead.
    if (withReadOnly && m_bReadOnly) style |= ES_READONLY;
    return style;
}

BOOL CFeEdit::CreateRunControl(CWnd* pParent, UINT nID) {
    const LOGFONT font = GetPixelFont();
    // Colours, text limit and IME are applied after creation; a failed Create returns before any
    // of them is set.
    if (!m_pEdit->Create("", m_crTextColor, &font, RunStyle(true), TRUE, RunRect(), pParent, nID))
        return FALSE;
    m_pEdit->SetBkColor(m_crBackColor);
    m_pEdit->LimitText(m_nTextLimit);
    m_pEdit->SetIME(m_nIME);
    return TRUE;
}

void CFeEdit::SetRunFont(const LOGFONT* pPixelFont) {
    m_pEdit->SetFont(pPixelFont);
}

void CFeEdit::SetIME(int ime) {
    CFeControl::SetIME(ime);
    // The base stores the setting, and an existing window gets it at once.
    if (Alive(m_pEdit)) m_pEdit->SetIME(ime);
}

void CFeEdit::SetValue(const std::string& value) {
    if (Alive(m_pEdit)) m_pEdit->SetWindowText(value);
}

BOOL CFeEdit::GetValue(std::string& out) const {
    if (!Alive(m_pEdit)) return FALSE;
    out = m_pEdit->GetWindowText();
    return TRUE;
}

void CFeEdit::LimitText(int nMax) {
    // Stored first, so a window created later by CreateRunControl receives the same limit.
    m_nTextLimit = nMax;
    if (Alive(m_pEdit)) m_pEdit->LimitText(nMax);
}

BOOL CFeEdit::CanCopy() const {
    return Alive(m_pEdit) && m_pEdit->CanCopy();
}
BOOL CFeEdit::CanCut() const {
    return Alive(m_pEdit) && m_pEdit->CanCut();
}
BOOL CFeEdit::CanPaste() const {
    return Alive(m_pEdit) && m_pEdit->CanPaste();
}
BOOL CFeEdit::CanDelete() const {
    return Alive(m_pEdit) && m_pEdit->CanDelete();
}
BOOL CFeEdit::CanSelectAll() const {
    return Alive(m_pEdit) && m_pEdit->CanSelectAll();
}
void CFeEdit::SelectAll() {
    if (Alive(m_pEdit)) m_pEdit->SelectAll();
}

void CFeEdit::RecolorRunControl() {
    // Has no window check; in CFeControl this is called only after HasRunWindow succeeds.
    m_pEdit->SetTextColor(m_crTextColor);
    m_pEdit->SetBkColor(m_crBackColor);
    m_pEdit->Invalidate(TRUE);
}

void CFeEdit::SetDeviceRect(int left, int top, int right, int bottom) {
    CFeControl::SetDeviceRect(left, top, right, bottom);
    if (!Alive(m_pEdit)) return;
    const CRect r = RunRect();
    // The window follows the new rect, and SetSize is given the same extent.
    m_pEdit->MoveWindow(&r, TRUE);
    m_pEdit->SetSize(r.Width(), r.Height());
}

void CFeEdit::FillChoices(const CSelectValueArray& choices) {
    if (!Alive(m_pEdit)) return;
    for (int i = 0; i < choices.GetSize(); ++i) {
        // Each chosen entry overwrites the text, so when several are chosen the last one wins.
        if (choices[i]->GetState()) m_pEdit->SetWindowText(choices[i]->GetValue());
    }
}

void CFeEdit::ApplyStyle(CWnd* pParent) {
    if (!Alive(m_pEdit)) return;
    const bool isMulti = (m_pEdit->GetStyle() & ES_MULTILINE) != 0;
    // Switching between single-line and multi-line rebuilds the window rather than changing style
    // bits. The text, id, selection and text limit are saved first and restored on the new window.
    if (isMulti != static_cast<bool>(m_bMultiLine)) {
        const std::string text = m_pEdit->GetWindowText();
        const UINT id = static_cast<UINT>(m_pEdit->GetDlgCtrlID());
        int start = 0;
        int end = 0;
        m_pEdit->GetSel(start, end);
        const int limit = m_pEdit->GetLimitText();
        m_pEdit->DestroyWindow();
        m_pEdit = std::make_unique<CQorEditEx>();
        const LOGFONT font = GetPixelFont();
        m_pEdit->SetFont(&font);
        if (!CreateRunControl(pParent, id)) return;
        m_pEdit->LimitText(limit);
        m_pEdit->SetWindowText(text);
        m_pEdit->SetSel(start, end);
        return;
    }
    // ModifyStyle removes every current bit outside want and then adds want, so the window ends
    // with exactly these bits. The read-only bit is taken from the window as it stands.
    const DWORD want = RunStyle(false) | (m_pEdit->GetStyle() & ES_READONLY);
    m_pEdit->ModifyStyle(m_pEdit->GetStyle() & ~want, want);
}

void CFeEdit::WriteState(form::CStateWriter& w) const {
    CFeControl::WriteState(w);
    w.Int32(m_nHAlign);
    w.Flag(m_bMultiLine);
    w.Flag(m_bEnterOK);
    w.Flag(m_bVScrollBar);
    w.Flag(m_bHScrollBar);
    // The reserved bytes are written in order and read back the same way, which keeps reader and
    // writer in step.
    for (BYTE b : m_Reserved) w.Byte(b);
}

void CFeEdit::ReadState(form::CStateReader& r) {
    CFeControl::ReadState(r);
    r.Int32(m_nHAlign);
    r.Flag(m_bMultiLine);
    r.Flag(m_bEnterOK);
    r.Flag(m_bVScrollBar);
    r.Flag(m_bHScrollBar);
    for (BYTE& b : m_Reserved) r.Byte(b);
}

void CFeEdit::CopyFrom(const CFeBaseObject* pOther) {
    CFeControl::CopyFrom(pOther);
    const auto* o = static_cast<const CFeEdit*>(pOther);
    m_nHAlign = o->m_nHAlign;
    m_bMultiLine = o->m_bMultiLine;
    m_bEnterOK = o->m_bEnterOK;
    m_bVScrollBar = o->m_bVScrollBar;
    m_bHScrollBar = o->m_bHScrollBar;
    for (int i = 0; i < 3; ++i) m_Reserved[i] = o->m_Reserved[i];
}

void CFeEdit::ReadFrom(IFormObject* p) {
    CFeControl::ReadFrom(p);
    LONG v = 0;
    SHARED_CALL(IFormObject, p->get_HAlign(&v));
    m_nHAlign = v;
    SHARED_CALL(IFormObject, p->get_MultiLine(&v));
    m_bMultiLine = v != 0;
    SHARED_CALL(IFormObject, p->get_EnterOK(&v));
    m_bEnterOK = v != 0;
    SHARED_CALL(IFormObject, p->get_VScrollBar(&v));
    m_bVScrollBar = v != 0;
    SHARED_CALL(IFormObject, p->get_HScrollBar(&v));
    m_bHScrollBar = v != 0;
}

void CFeEdit::WriteTo(IFormObject* p) const {
    CFeControl::WriteTo(p);
    SHARED_CALL(IFormObject, p->put_HAlign(m_nHAlign));
    SHARED_CALL(IFormObject, p->put_MultiLine(m_bMultiLine ? 1 : 0));
    SHARED_CALL(IFormObject, p->put_EnterOK(m_bEnterOK ? 1 : 0));
    SHARED_CALL(IFormObject, p->put_VScrollBar(m_bVScrollBar ? 1 : 0));
    SHARED_CALL(IFormObject, p->put_HScrollBar(m_bHScrollBar ? 1 : 0));
}

BOOL CFeEdit::IsDifferent(const CFeBaseObject* pOther) const {
    if (CFeControl::IsDifferent(pOther)) return TRUE;
    const auto* o = dynamic_cast<const CFeEdit*>(pOther);
    return !o || m_nHAlign != o->m_nHAlign || m_bMultiLine != o->m_bMultiLine ||
           m_bVScrollBar != o->m_bVScrollBar || m_bHScrollBar != o->m_bHScrollBar ||
           m_Reserved[1] != o->m_Reserved[1] || m_Reserved[2] != o->m_Reserved[2];
}

// ===== CFeListBox =======================================================================

CFeListBox::CFeListBox() : m_pList(std::make_unique<CQorListBoxEx>()) {
    // Starts at the pixel font height until MeasureItemHeight runs.
    m_nItemHeight = PointToPixel(m_LogFont.lfHeight);
}
CFeListBox::~CFeListBox() = default;

void CFeListBox::MeasureItemHeight() {
    const LOGFONT font = GetPixelFont();
    // One hidden list per font for the life of the process: loading a form
    // of many list boxes measures each font once.
    static std::map<std::string, int> measuredByFont;
    // Builds a key such as "Face/16/400/0" from face, pixel height, weight and italic, so a change
    // in any of them measures again.
    const std::string key = std::string(ui::FaceName(font)) + '/' + std::to_string(font.lfHeight) +
                            '/' + std::to_string(font.lfWeight) + '/' +
                            std::to_string(font.lfItalic);
    // Windows without a display (tests of the model) have no list to ask.
    const bool real = !dynamic_cast<ui::FakeHostFactory*>(&ui::Hosts());
    if (real) {
        if (auto it = measuredByFont.find(key); it != measuredByFont.end()) {
            m_nItemHeight = it->second;
            return;
        }
    }
    int measured = 0;
    if (real) {
        CQorListBoxEx probe;
        // A hidden probe holding one empty item reports the real row height for this font.
        if (probe.Create(m_crTextColor, &font, WS_CHILD, TRUE, CRect(), nullptr, kMeasureListId)) {
            probe.AddString("");
            measured = probe.GetItemHeight(0);
            probe.DestroyWindow();
        }
        // Only a positive measure is cached, so a failed probe is tried again next time; until
        // then the pixel font height stands in.
        if (measured > 0) measuredByFont[key] = measured;
    }
    m_nItemHeight = measured > 0 ? measured : font.lfHeight;
}

void CFeListBox::SetLogFont(const LOGFONT* lf) {
    CFeControl::SetLogFont(lf);
    // Row height depends on the font, so it is measured again after every font change.
    MeasureItemHeight();
}

int CFeListBox::DesignHeight(int available) const {
    // Without integral height the whole space is used. Otherwise the height shrinks to whole rows
    // plus the edges. With edge 2 and 16-pixel rows, 100 available gives (100−4)/16 = 6 rows and a
    // height of 100, while 90 available gives 5 rows and 84.
    if (m_bNoIntegralHeight || m_nItemHeight <= 0) return available;
    const int rows = std::max(0, (available - 2 * s_cyEdge) / m_nItemHeight);
    return 2 * s_cyEdge + rows * m_nItemHeight;
}

void CFeListBox::Draw(CGraphic* g) {
    CRect r = GetDeviceRect();
    if (!IsRunMode() && g->GetDC()->RectVisible(&r)) {
        CRect box = r;
        // The design picture uses the same trimmed height the run-time list would show.
        box.bottom = box.top + DesignHeight(r.Height());
        CRect inner = box;
        inner.DeflateRect(s_cxEdge, s_cyEdge);
        g->FillPattern(&inner, m_crBackColor, graphic::kFillSolid, kWhite);
        const CRect row(inner.left, inner.top, inner.right, inner.top + m_nItemHeight);
        DrawCaption(g, m_strText, row, DT_SINGLELINE | DT_VCENTER);
        if (m_bVScrollBar)
            DrawVScrollPicture(
                g, CRect(inner.right - s_cxVScroll, inner.top, inner.right, inner.bottom));
        // The frame is drawn last so it stays on top of the scroll-bar picture.
        DrawDesignFrame(g, box);
    }
    if (m_nKey != 0 && m_strLinkObjectName.empty()) DrawKeyMark(g, r);
}

BOOL CFeListBox::CreateRunControl(CWnd* pParent, UINT nID) {
    DWORD style = BaseRunStyle();
    if (m_bVScrollBar) style |= WS_VSCROLL;
    if (m_bNoIntegralHeight) style |= form::kLbsNoIntegralHeight;
    const LOGFONT font = GetPixelFont();
    if (!m_pList->Create(m_crTextColor, &font, style, TRUE, RunRect(), pParent, nID)) return FALSE;
    m_pList->SetBkColor(m_crBackColor);
    // A read-only list is shown disabled.
    if (m_bReadOnly) m_pList->EnableWindow(FALSE);
    return TRUE;
}

void CFeListBox::SetRunFont(const LOGFONT* pPixelFont) {
    m_pList->SetFont(pPixelFont);
}

void CFeListBox::SetValue(const std::string& value) {
    if (!Alive(m_pList)) return;
    // Selects by hidden value when the items carry values, otherwise by visible text.
    if (m_pList->HasValues())
        m_pList->SelectValue(value);
    else
        m_pList->SelectText(value);
}

BOOL CFeListBox::GetValue(std::string& out) const {
    if (!Alive(m_pList)) return FALSE;
    const int sel = m_pList->GetCurSel();
    // Having no selection means having no value.
    if (sel < 0) return FALSE;
    return m_pList->GetValue(sel, out);
}

BOOL CFeListBox::GetDisplayText(std::string& out) const {
    if (!Alive(m_pList)) return FALSE;
    const int sel = m_pList->GetCurSel();
    if (sel < 0) return FALSE;
    out = m_pList->GetText(sel);
    return TRUE;
}

void CFeListBox::RecolorRunControl() {
    m_pList->SetTextColor(m_crTextColor);
    m_pList->SetBkColor(m_crBackColor);
    m_pList->Invalidate(TRUE);
}

void CFeListBox::FillChoices(const CSelectValueArray& choices) {
    if (!Alive(m_pList)) return;
    for (int i = 0; i < choices.GetSize(); ++i) {
        const int at = m_pList->AddItem(choices[i]->GetText(), choices[i]->GetValue());
        // SetCurSel keeps a single selection, so among chosen entries the last one wins.
        if (choices[i]->GetState()) m_pList->SetCurSel(at);
    }
}

void CFeListBox::TakeOverFromEdit(const CFeControl* pOld) {
    TakeOverCommon(pOld);
    // Coming from an edit, the list always gets a vertical bar and is made 2 units taller.
    m_bVScrollBar = TRUE;
    m_Rect.bottom += 2;
}

void CFeListBox::TakeOverFromComboBox(const CFeControl* pOld) {
    TakeOverCommon(pOld);
    const auto* combo = static_cast<const CFeComboBox*>(pOld);
    // The combo box's bar and integral-height flags carry over; everything else comes from
    // TakeOverCommon.
    m_bVScrollBar = combo->GetVScrollBar();
    m_bNoIntegralHeight = combo->GetNoIntegralHeight();
}

void CFeListBox::WriteState(form::CStateWriter& w) const {
    CFeControl::WriteState(w);
    w.Flag(m_bVScrollBar);
    w.Flag(m_bNoIntegralHeight);
}

void CFeListBox::ReadState(form::CStateReader& r) {
    CFeControl::ReadState(r);
    r.Flag(m_bVScrollBar);
    r.Flag(m_bNoIntegralHeight);
}

void CFeListBox::CopyFrom(const CFeBaseObject* pOther) {
    CFeControl::CopyFrom(pOther);
    const auto* o = static_cast<const CFeListBox*>(pOther);
    m_bVScrollBar = o->m_bVScrollBar;
    m_bNoIntegralHeight = o->m_bNoIntegralHeight;
    // The measured row height is copied too, so a copy needs no new measurement.
    m_nItemHeight = o->m_nItemHeight;
}

void CFeListBox::ReadFrom(IFormObject* p) {
    CFeControl::ReadFrom(p);
    LONG v = 0;
    SHARED_CALL(IFormObject, p->get_VScrollBar(&v));
    m_bVScrollBar = v != 0;
    SHARED_CALL(IFormObject, p->get_NoIntegralHeight(&v));
    m_bNoIntegralHeight = v != 0;
    const LOGFONT own = m_LogFont;
    // Reapplies the font the base has just read, so the minimum height and row height follow it.
    SetLogFont(&own);
}

void CFeListBox::WriteTo(IFormObject* p) const {
    CFeControl::WriteTo(p);
    SHARED_CALL(IFormObject, p->put_VScrollBar(m_bVScrollBar ? 1 : 0));
    SHARED_CALL(IFormObject, p->put_NoIntegralHeight(m_bNoIntegralHeight ? 1 : 0));
}

BOOL CFeListBox::IsDifferent(const CFeBaseObject* pOther) const {
    if (CFeControl::IsDifferent(pOther)) return TRUE;
    const auto* o = dynamic_cast<const CFeListBox*>(pOther);
    return !o || m_bVScrollBar != o->m_bVScrollBar || m_bNoIntegralHeight != o->m_bNoIntegralHeight;
}

// ===== CFeComboBox ======================================================================

CFeComboBox::CFeComboBox() : m_pCombo(std::make_unique<CQorComboBoxEx>()) {}
CFeComboBox::~CFeComboBox() = default;

void CFeComboBox::Draw(CGraphic* g) {
    const CRect r = GetDeviceRect();
    if (!IsRunMode() && g->GetDC()->RectVisible(&r)) {
        const int fh = PixelHeight();
        // The closed combo is drawn 1.5 font heights tall, however tall the element is. With
        // 16-pixel text it is a 24-pixel box, and its button takes a 24-square area at the right,
        // drawn 2 pixels in on each side.
        const int hgt = fh * 3 / 2;
        const CRect box(r.left, r.top, r.right, r.top + hgt);
        CRect inner = box;
        inner.DeflateRect(s_cxEdge, s_cyEdge);
        g->FillPattern(&inner, m_crBackColor, graphic::kFillSolid, kWhite);
        DrawDesignFrame(g, box);
        DrawCaption(g, m_strText, inner, DT_SINGLELINE | DT_VCENTER);
        CRect button(r.right - hgt, r.top, r.right, r.top + hgt);
        button.DeflateRect(2, 2);
        g->GetDC()->DrawFrameControl(&button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    }
    if (m_nKey != 0 && m_strLinkObjectName.empty()) DrawKeyMark(g, r);
}

BOOL CFeComboBox::CreateRunControl(CWnd* pParent, UINT nID) {
    DWORD style = BaseRunStyle();
    // kComboSimple and kComboDropDown map to their own styles; any other value gives a drop-down
    // list.
    style |= m_nComboStyle == form::kComboSimple     ? CBS_SIMPLE
             : m_nComboStyle == form::kComboDropDown ? CBS_DROPDOWN
                                                     : CBS_DROPDOWNLIST;
    if (m_bVScrollBar) style |= WS_VSCROLL;
    if (m_bNoIntegralHeight) style |= form::kCbsNoIntegralHeight;
    const LOGFONT font = GetPixelFont();
    // RunWindowRect adds kComboDropHeight below the closed box to leave room for the dropped list.
    if (!m_pCombo->Create(m_crTextColor, &font, style, TRUE, RunWindowRect(), pParent, nID))
        return FALSE;
    m_pCombo->SetBkColor(m_crBackColor);
    m_pCombo->SetIME(m_nIME);
    if (m_bReadOnly) m_pCombo->EnableWindow(FALSE);
    return TRUE;
}

CRect CFeComboBox::RunWindowRect() const {
    CRect r = RunRect();
    r.bottom += form::kComboDropHeight;
    return r;
}

void CFeComboBox::SetRunFont(const LOGFONT* pPixelFont) {
    m_pCombo->SetFont(pPixelFont);
}

void CFeComboBox::SetIME(int ime) {
    CFeControl::SetIME(ime);
    if (Alive(m_pCombo)) m_pCombo->SetIME(ime);
}

void CFeComboBox::SetValue(const std::string& value) {
    if (!Alive(m_pCombo)) return;
    // A value that no item carries goes into the edit field when the combo has one; otherwise it
    // is dropped.
    if (m_pCombo->SelectValue(value) < 0 && m_pCombo->HasEdit() && m_pCombo->EditField())
        m_pCombo->EditField()->SetWindowText(value);
}

BOOL CFeComboBox::GetValue(std::string& out) const {
    if (!Alive(m_pCombo)) return FALSE;
    return m_pCombo->GetValue(m_pCombo->GetCurSel(), out);
}

BOOL CFeComboBox::GetDisplayText(std::string& out) const {
    if (!Alive(m_pCombo)) return FALSE;
    const int sel = m_pCombo->GetCurSel();
    // Uses the selected item's text, else the edit field's text, else empty, and returns TRUE
    // whenever the window exists.
    if (sel >= 0)
        out = m_pCombo->GetLBText(sel);
    else if (m_pCombo->EditField())
        out = m_pCombo->EditField()->GetWindowText();
    else
        out.clear();
    return TRUE;
}

void CFeComboBox::LimitText(int nMax) {
    m_nTextLimit = nMax;
    m_pCombo->LimitText(nMax);
}

BOOL CFeComboBox::CanCopy() const {
    return Alive(m_pCombo) && m_pCombo->CanCopy();
}
BOOL CFeComboBox::CanCut() const {
    return Alive(m_pCombo) && m_pCombo->CanCut();
}
BOOL CFeComboBox::CanPaste() const {
    return Alive(m_pCombo) && m_pCombo->CanPaste();
}
BOOL CFeComboBox::CanDelete() const {
    return Alive(m_pCombo) && m_pCombo->CanDelete();
}
BOOL CFeComboBox::CanSelectAll() const {
    return Alive(m_pCombo) && m_pCombo->CanSelectAll();
}
void CFeComboBox::SelectAll() {
    if (Alive(m_pCombo)) m_pCombo->SelectAll();
}

void CFeComboBox::RecolorRunControl() {
    m_pCombo->SetTextColor(m_crTextColor);
    m_pCombo->SetBkColor(m_crBackColor);
    m_pCombo->Invalidate(TRUE);
}

void CFeComboBox::FillChoices(const CSelectValueArray& choices) {
    if (!Alive(m_pCombo)) return;
    for (int i = 0; i < choices.GetSize(); ++i) {
        const int at = m_pCombo->AddItem(choices[i]->GetText(), choices[i]->GetValue());
        if (choices[i]->GetState()) m_pCombo->SetCurSel(at);
    }
}

void CFeComboBox::ResetChoices() {
    if (Alive(m_pCombo)) m_pCombo->ResetContent();
}

void CFeComboBox::WriteState(form::CStateWriter& w) const {
    CFeControl::WriteState(w);
    w.Int32(m_nComboStyle);
    w.Flag(m_bVScrollBar);
    w.Flag(m_bNoIntegralHeight);
}

void CFeComboBox::ReadState(form::CStateReader& r) {
    CFeControl::ReadState(r);
    r.Int32(m_nComboStyle);
    r.Flag(m_bVScrollBar);
    r.Flag(m_bNoIntegralHeight);
}

void CFeComboBox::CopyFrom(const CFeBaseObject* pOther) {
    CFeControl::CopyFrom(pOther);
    const auto* o = static_cast<const CFeComboBox*>(pOther);
    m_nComboStyle = o->m_nComboStyle;
    m_bVScrollBar = o->m_bVScrollBar;
    m_bNoIntegralHeight = o->m_bNoIntegralHeight;
}

void CFeComboBox::ReadFrom(IFormObject* p) {
    CFeControl::ReadFrom(p);
    LONG v = 0;
    SHARED_CALL(IFormObject, p->get_VScrollBar(&v));
    m_bVScrollBar = v != 0;
    SHARED_CALL(IFormObject, p->get_NoIntegralHeight(&v));
    m_bNoIntegralHeight = v != 0;
    SHORT style = 0;
    SHARED_CALL(IFormObject, p->get_ComboStyle(&style));
    m_nComboStyle = style;
}

void CFeComboBox::WriteTo(IFormObject* p) const {
    CFeControl::WriteTo(p);
    SHARED_CALL(IFormObject, p->put_VScrollBar(m_bVScrollBar ? 1 : 0));
    SHARED_CALL(IFormObject, p->put_NoIntegralHeight(m_bNoIntegralHeight ? 1 : 0));
    SHARED_CALL(IFormObject, p->put_ComboStyle(static_cast<SHORT>(m_nComboStyle)));
}

BOOL CFeComboBox::IsDifferent(const CFeBaseObject* pOther) const {
    // Beyond the base fields, only the element type is compared.
    return CFeControl::IsDifferent(pOther) || !dynamic_cast<const CFeComboBox*>(pOther);
}

// ===== CFeCheckBox ======================================================================

CFeCheckBox::CFeCheckBox() : m_pCheck(std::make_unique<CQorCheckBoxEx>()) {}
CFeCheckBox::~CFeCheckBox() = default;

void CFeCheckBox::Draw(CGraphic* g) {
    const CRect r = GetDeviceRect();
    if (!IsRunMode() && g->GetDC()->RectVisible(&r)) {
        const int fh = PixelHeight();
        const LOGFONT lf = DesignFont();
        g->SelectFont(&lf);
        TEXTMETRIC tm{};
        // Metrics of the selected design font give the average character width, which serves as
        // the gap between box and caption.
        g->GetDC()->GetTextMetrics(&tm);
        // The check square is one font height on each side and centred vertically: a 30-high
        // element with 16-pixel text puts it 7 below the top.
        const int top = r.top + (r.Height() - fh) / 2;
        CRect box(r.left, top, r.left + fh, top + fh);
        g->GetDC()->DrawFrameControl(&box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
        DrawCaption(g, m_strCaption,
                    CRect(r.left + fh + tm.tmAveCharWidth, r.top, r.right, r.bottom),
                    DT_SINGLELINE | DT_VCENTER);
    }
    if (m_nKey != 0 && m_strLinkObjectName.empty()) DrawKeyMark(g, r);
}

BOOL CFeCheckBox::CreateRunControl(CWnd* pParent, UINT nID) {
    const LOGFONT font = GetPixelFont();
    if (!m_pCheck->Create(m_strCaption, m_crTextColor, &font, BaseRunStyle(), RunRect(), pParent,
                          nID))
        return FALSE;
    if (m_bReadOnly) m_pCheck->EnableWindow(FALSE);
    return TRUE;
}

void CFeCheckBox::SetRunFont(const LOGFONT* pPixelFont) {
    m_pCheck->SetFont(pPixelFont);
}

void CFeCheckBox::SetValue(const std::string& value) {
    if (Alive(m_pCheck)) m_pCheck->SetText(value);
}

BOOL CFeCheckBox::GetValue(std::string& out) const {
    if (!Alive(m_pCheck)) return FALSE;
    const int check = m_pCheck->GetCheck();
    // An indeterminate state has no value.
    if (check != BST_UNCHECKED && check != BST_CHECKED) return FALSE;
    // Index 0 holds the unchecked value and index 1 the checked one, as FillChoices stores them.
    m_pCheck->GetValueText(check == BST_CHECKED ? 1 : 0, out);
    return TRUE;
}

void CFeCheckBox::FillChoices(const CSelectValueArray& choices) {
    if (!Alive(m_pCheck)) return;
    bool checked = false;
    // Only the first two choices count: the first supplies the unchecked value and the second the
    // checked one. The box ends checked only if the last chosen of the two is the second, and with
    // none chosen it stays unchecked.
    for (int i = 0; i < choices.GetSize() && i < 2; ++i) {
        m_pCheck->SetValueText(i, choices[i]->GetValue());
        if (choices[i]->GetState()) checked = i == 1;
    }
    m_pCheck->SetCheck(checked ? BST_CHECKED : BST_UNCHECKED);
}

void CFeCheckBox::SetRunStyle(DWORD style) {
    // Follows the same rule as ApplyStyle: the window ends with exactly style, and every other bit
    // is cleared.
    if (Alive(m_pCheck)) m_pCheck->ModifyStyle(m_pCheck->GetStyle() & ~style, style);
}

DWORD CFeCheckBox::GetRunStyle() const {
    return Alive(m_pCheck) ? m_pCheck->GetStyle() : 0;
}

void CFeCheckBox::WriteState(form::CStateWriter& w) const {
    CFeControl::WriteState(w);
    w.String(m_strCaption);
}

void CFeCheckBox::ReadState(form::CStateReader& r) {
    CFeControl::ReadState(r);
    r.String(m_strCaption);
}

void CFeCheckBox::CopyFrom(const CFeBaseObject* pOther) {
    CFeControl::CopyFrom(pOther);
    m_strCaption = static_cast<const CFeCheckBox*>(pOther)->m_strCaption;
}

void CFeCheckBox::ReadFrom(IFormObject* p) {
    CFeControl::ReadFrom(p);
    BSTR s;
    SHARED_CALL(IFormObject, p->get_Text(&s));
    // The caption comes from the Text property, which CFeControl::ReadFrom also reads into
    // m_strText.
    m_strCaption = s.str();
}

void CFeCheckBox::WriteTo(IFormObject* p) const {
    CFeControl::WriteTo(p);
    SHARED_CALL(IFormObject, p->put_Text(BSTR(m_strCaption)));
}

BOOL CFeCheckBox::IsDifferent(const CFeBaseObject* pOther) const {
    if (CFeControl::IsDifferent(pOther)) return TRUE;
    const auto* o = dynamic_cast<const CFeCheckBox*>(pOther);
    return !o || m_strCaption != o->m_strCaption;
}

// ===== CFeButton ========================================================================

CFeButton::CFeButton() : m_pButton(std::make_unique<CQorButtonEx>()) {}
CFeButton::~CFeButton() = default;

void CFeButton::Draw(CGraphic* g) {
    // Drawn only at design time and only when visible; buttons draw no key mark.
    if (IsRunMode()) return;
    CRect r = GetDeviceRect();
    if (!g->GetDC()->RectVisible(&r)) return;
    g->GetDC()->DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH);
    DrawCaption(g, m_strCaption, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

BOOL CFeButton::CreateRunControl(CWnd* pParent, UINT nID) {
    DWORD style = BaseRunStyle();
    // A search button becomes the default push button.
    if (m_nAction == form::kActionSearch) style |= form::kBsDefPushButton;
    const LOGFONT font = GetPixelFont();
    if (!m_pButton->Create(m_strCaption, m_crTextColor, &font, style, RunRect(), pParent, nID))
        return FALSE;
    // The action is handed to the window after it has been created.
    m_pButton->SetAction(m_nAction);
    return TRUE;
}

void CFeButton::SetRunFont(const LOGFONT* pPixelFont) {
    m_pButton->SetFont(pPixelFont);
}

void CFeButton::WriteState(form::CStateWriter& w) const {
    CFeControl::WriteState(w);
    w.Int32(m_nAction);
    w.String(m_strCaption);
}

void CFeButton::ReadState(form::CStateReader& r) {
    CFeControl::ReadState(r);
    r.Int32(m_nAction);
    r.String(m_strCaption);
}

void CFeButton::CopyFrom(const CFeBaseObject* pOther) {
    CFeControl::CopyFrom(pOther);
    const auto* o = static_cast<const CFeButton*>(pOther);
    m_nAction = o->m_nAction;
    m_strCaption = o->m_strCaption;
}

void CFeButton::ReadFrom(IFormObject* p) {
    CFeControl::ReadFrom(p);
    SHORT action = 0;
    SHARED_CALL(IFormObject, p->get_Action(&action));
    m_nAction = action;
    BSTR s;
    SHARED_CALL(IFormObject, p->get_Text(&s));
    m_strCaption = s.str();
}

void CFeButton::WriteTo(IFormObject* p) const {
    CFeControl::WriteTo(p);
    SHARED_CALL(IFormObject, p->put_Action(static_cast<SHORT>(m_nAction)));
    SHARED_CALL(IFormObject, p->put_Text(BSTR(m_strCaption)));
}

BOOL CFeButton::IsDifferent(const CFeBaseObject* pOther) const {
    if (CFeControl::IsDifferent(pOther)) return TRUE;
    const auto* o = dynamic_cast<const CFeButton*>(pOther);
    return !o || m_strCaption != o->m_strCaption;
}
