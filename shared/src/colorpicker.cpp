/*
 * Provides a colour picker. An owner-drawn button shows its colour as a swatch beside a drop
 * arrow; a click opens a modal panel of swatches placed under the button. All panels share one
 * palette, the custom colours and the colour dialog, kept in a per-process State that is built on
 * first use. While open, the panel holds the mouse capture, forwards clicks to its owner-drawn
 * children and cancels on a click outside itself. A swatch picks a palette index; the other button
 * asks the ColorDialog, and a colour not found in the palette goes into the extra entry. On OK the
 * button takes the panel's colour and sends its parent WM_COMMAND with COLORBUTTON_CHANGED.
 */
#include "shared/colorpicker.h"

#include "colordialog.h"
#include "ui/system.h"

namespace colorpicker {
namespace {

// Holds the state shared by every button and panel in the process; it is reached only through
// TheState.
struct State {
    // Entries before kExtraEntry are the fixed swatches in grid order, row by row. The last entry
    // is rewritten by Extra.
    std::array<COLORREF, kPaletteSize> palette = {
        RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),
        RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192),
        RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
        RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
        RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255),
        RGB(0, 0, 0),  // the extra colour
    };
    // Starts as all zeros (black) until ResetCustomColors fills it. The array is passed by
    // reference to the dialog, which may change it.
    std::array<COLORREF, kCustomColors> custom{};
    // Null until SetColorDialog is called or Dialog() first runs.
    std::shared_ptr<ColorDialog> dialog;
};

// Because the state is a function-local static, it is built on first use, whatever order the
// translation units are initialised in.
State& TheState() {
    static State state;
    return state;
}

// True when bit 31 is set. RGB() never produces such a value, so it marks "no specific colour";
// CLR_INVALID is one such value.
bool IsNegative(COLORREF c) {
    return static_cast<std::int32_t>(c) < 0;
}

// The index of the first entry from 0 to last equal to color, or -1.
int Find(COLORREF color, int last) {
    const auto& p = TheState().palette;
    // The scan goes upward and the first match wins, so duplicates resolve to the lowest index.
    // For example, black is found at 0 even when the extra entry is also black.
    for (int i = 0; i <= last; ++i) {
        if (p[i] == color) return i;
    }
    return -1;
}

// Sets the extra entry to color and chooses it.
int Extra(COLORREF color) {
    // Only one colour from outside the palette is kept at a time, and it is shared by every panel.
    TheState().palette[kExtraEntry] = color;
    return kExtraEntry;
}

// The layout of the panel, in pixels.
constexpr int kMargin = 4;
// kPitch minus kSwatch leaves a 2-pixel gap between swatches.
constexpr int kSwatch = 16;
constexpr int kPitch = 18;
constexpr int kColumns = 4;
constexpr int kRows = 5;
constexpr int kOtherWidth = 52;
constexpr int kOtherHeight = 20;

}  // namespace

COLORREF GetPaletteEntry(int index) {
    // An index out of range gives CLR_INVALID, which DrawSwatch draws as no specific colour.
    if (index < 0 || index >= kPaletteSize) return CLR_INVALID;
    return TheState().palette[index];
}

std::optional<COLORREF> ScriptedColorDialog::Choose(const ColorDialogRequest& request,
                                                    std::array<COLORREF, kCustomColors>&) {
    // Every request is recorded and answers are used in queue order. With the queue empty, the
    // call is counted as unexpected and behaves like a cancel. The custom colours are never
    // touched.
    asked_.push_back(request);
    if (answers_.empty()) {
        ++unexpected_;
        return std::nullopt;
    }
    auto a = answers_.front();
    answers_.pop_front();
    return a;
}

void SetColorDialog(std::shared_ptr<ColorDialog> dialog) {
    // Passing null makes the next Dialog() call build the system dialog again.
    TheState().dialog = std::move(dialog);
}

ColorDialog& Dialog() {
    State& s = TheState();
    // The system dialog is built only when no dialog has been set.
    if (!s.dialog) s.dialog = MakeSystemColorDialog();
    return *s.dialog;
}

}  // namespace colorpicker

void ResetCustomColors() {
    // Sets every custom colour to white.
    colorpicker::TheState().custom.fill(RGB(255, 255, 255));
}

void SetCustomColor(int index, COLORREF color) {
    // An index out of range is ignored without any error.
    if (index >= 0 && index < colorpicker::kCustomColors) {
        colorpicker::TheState().custom[index] = color;
    }
}

COLORREF GetCustomColor(int index) {
    // An index out of range gives CLR_INVALID.
    if (index < 0 || index >= colorpicker::kCustomColors) return CLR_INVALID;
    return colorpicker::TheState().custom[index];
}

// ---------------------------------------------------------------- drawing

namespace {

// A swatch outlined in the dark shadow colour, filled with the colour, or
// hatched in the grey text colour for no specific colour.
void DrawOutlinedSwatch(CDC* dc, const CRect& r, COLORREF fill, bool hatched) {
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
    CBrush brush;
    if (hatched) {
        brush.CreateHatchBrush(HS_DIAGCROSS, GetSysColor(COLOR_GRAYTEXT));
    } else {
        brush.CreateSolidBrush(fill);
    }
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Rectangle(&r);
    // The previous pen and brush are selected back before the local GDI objects go out of scope
    // and are destroyed.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

void DrawArrow(CDC* dc, int x, int y, COLORREF color) {
    CPen pen(PS_SOLID, 1, color);
    CBrush brush(color);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    // Draws a downward-pointing triangle 5 pixels wide and 3 pixels high, with its top edge at y.
    const POINT pts[3] = {{x, y}, {x + 4, y}, {x + 2, y + 2}};
    dc->Polygon(pts, 3);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

void DrawVertical(CDC* dc, int x, int top, int bottom, COLORREF color) {
    CPen pen(PS_SOLID, 1, color);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x, top);
    dc->LineTo(x, bottom);
    dc->SelectObject(old);
}

}  // namespace

// ---------------------------------------------------------------- button

void CQorColorButton::SetColor(COLORREF color, BOOL bRedraw) {
    color_ = color;
    // An explicit colour always clears automatic_, so the swatch is drawn solid rather than
    // hatched.
    automatic_ = false;
    if (bRedraw && m_hWnd) Invalidate(FALSE);
}

void CQorColorButton::DrawItem(DRAWITEMSTRUCT* dis) {
    CDC* dc = dis->pDC;
    const CRect item = dis->rcItem;
    // DrawFocusRect draws by XOR, so a focus-only change just toggles the rectangle and leaves the
    // rest of the face untouched.
    if (dis->itemAction == ODA_FOCUS) {
        CRect f = item;
        f.DeflateRect(3, 3);
        dc->DrawFocusRect(&f);
        return;
    }
    const bool pressed = dis->itemState & ODS_SELECTED;
    const bool disabled = dis->itemState & ODS_DISABLED;
    const bool focused = dis->itemState & ODS_FOCUS;
    CRect frame = item;
    dc->DrawFrameControl(&frame, DFC_BUTTON,
                         DFCS_BUTTONPUSH | (disabled  ? DFCS_INACTIVE
                                            : pressed ? DFCS_PUSHED
                                                      : 0));
    // Pressed, the face moves one pixel right and down; disabled, the
    // swatch does.
    const int shift = pressed ? 1 : 0;
    // Worked example for a 60×22 button: the swatch is (5,4)-(44,18). The right 16 pixels hold the
    // etched line at x 48 and 49, and the arrow at (51,9)-(55,9)-(53,11).
    CRect swatch(item.left + 5, item.top + 4, item.right - 16, item.bottom - 4);
    swatch.OffsetRect(shift, shift);
    if (disabled) {
        swatch.OffsetRect(1, 1);
        DrawOutlinedSwatch(dc, swatch, GetSysColor(COLOR_BTNFACE), false);
    } else {
        // A colour with bit 31 set has no RGB value, so the swatch shows the button face;
        // automatic_ also hatches it.
        COLORREF fill = static_cast<std::int32_t>(color_) < 0 ? GetSysColor(COLOR_BTNFACE) : color_;
        DrawOutlinedSwatch(dc, swatch, fill, automatic_);
    }
    const COLORREF ink = GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    DrawArrow(dc, item.right - 9 + shift, item.top + (item.Height() - 3) / 2 + shift, ink);
    // Two adjacent lines, shadow then highlight, draw the etched separator between the swatch and
    // the arrow.
    const int x = item.right - 12 + shift;
    DrawVertical(dc, x, item.top + 4 + shift, item.bottom - 4 + shift,
                 GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNSHADOW));
    DrawVertical(dc, x + 1, item.top + 4 + shift, item.bottom - 4 + shift,
                 GetSysColor(COLOR_BTNHIGHLIGHT));
    if (focused && !disabled) {
        CRect f = item;
        f.DeflateRect(3, 3);
        f.OffsetRect(shift, shift);
        dc->DrawFocusRect(&f);
    }
}

BOOL CQorColorButton::OnClicked() {
    // The handle is saved before the modal loop starts so the check after it can tell whether this
    // button still owns it.
    HWND self = m_hWnd;
    CQorColorPanel panel(this);
    panel.SetColor(GetColor());
    INT_PTR result = panel.DoModal();
    // The button may have gone while the panel was up.
    if (result == IDCANCEL || CWnd::FromHandle(self) != this) return TRUE;
    SetColor(panel.GetColor(), TRUE);
    // Paints the new colour before the parent reacts to the notification.
    UpdateWindow();
    if (CWnd* parent = GetParent()) {
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), COLORBUTTON_CHANGED),
                            reinterpret_cast<LPARAM>(self));
    }
    return TRUE;
}

// ---------------------------------------------------------------- panel

namespace {

// Every panel child is of this class. Swatches are drawn only by their ID, with no pressed or
// focus state; only the other button draws a push frame, pressing and focus.
class PanelControl : public CButton {
  public:
    void DrawItem(DRAWITEMSTRUCT* dis) override {
        CRect r = dis->rcItem;
        if (dis->CtlID != colorpicker::kOtherButton) {
            CQorColorPanel::DrawSwatch(dis->pDC, r, dis->CtlID);
            return;
        }
        CDC* dc = dis->pDC;
        if (dis->itemAction == ODA_FOCUS) {
            CRect f = r;
            f.DeflateRect(3, 3);
            dc->DrawFocusRect(&f);
            return;
        }
        bool pressed = dis->itemState & ODS_SELECTED;
        dc->DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
        if (pressed) r.OffsetRect(1, 1);
        int oldMode = dc->SetBkMode(TRANSPARENT);
        COLORREF oldText = dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
        dc->DrawText(colorpicker::kOtherText, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc->SetBkMode(oldMode);
        dc->SetTextColor(oldText);
    }
};

}  // namespace

CQorColorPanel::CQorColorPanel(CWnd* pOwner)
    : CDialog(colorpicker::kPanelTemplate, pOwner), owner_(pOwner) {}

CQorColorPanel::~CQorColorPanel() {
    if (m_hWnd) DestroyWindow();
}

void CQorColorPanel::SetColor(COLORREF color) {
    // The search leaves out the extra entry, so any colour not among the fixed swatches becomes
    // the extra entry. For example, RGB(255,0,0) gives index 13.
    int i = colorpicker::Find(color, colorpicker::kExtraEntry - 1);
    index_ = i >= 0 ? i : colorpicker::Extra(color);
}

COLORREF CQorColorPanel::GetColor() const {
    // Reads the shared palette, so another panel's call to Extra changes what this panel returns
    // if the extra entry is chosen.
    return colorpicker::GetPaletteEntry(index_);
}

CSize CQorColorPanel::PanelSize() {
    using namespace colorpicker;
    // With the constants here the panel is 78 by 120: 8 + 72 - 2 wide and 8 + 90 + 2 + 20 high.
    return {2 * kMargin + kColumns * kPitch - (kPitch - kSwatch),
            2 * kMargin + kRows * kPitch + 2 + kOtherHeight};
}

CRect CQorColorPanel::ControlRect(UINT id) {
    using namespace colorpicker;
    // 96 here: the other button spans (4,96)-(56,116) and the extra swatch spans (58,98)-(74,114).
    const int belowSwatches = kMargin + kRows * kPitch + 2;
    if (id == kOtherButton) {
        return CRect(kMargin, belowSwatches, kMargin + kOtherWidth, belowSwatches + kOtherHeight);
    }
    if (id == kExtraSwatch) {
        int right = PanelSize().cx - kMargin;
        int top = belowSwatches + (kOtherHeight - kSwatch) / 2;
        return CRect(right - kSwatch, top, right, top + kSwatch);
    }
    int i = static_cast<int>(id - kFirstSwatch);
    // Any other ID gives an empty rectangle. For example, i = 5 is column 1, row 1, giving
    // (22,22)-(38,38).
    if (i < 0 || i >= kColumns * kRows) return CRect();
    int left = kMargin + (i % kColumns) * kPitch, top = kMargin + (i / kColumns) * kPitch;
    return CRect(left, top, left + kSwatch, top + kSwatch);
}

void CQorColorPanel::DrawSwatch(CDC* dc, const CRect& rect, UINT id) {
    COLORREF c = colorpicker::GetPaletteEntry(static_cast<int>(id - colorpicker::kFirstSwatch));
    if (colorpicker::IsNegative(c)) {
        // No specific colour: as the colour button shows it.
        DrawOutlinedSwatch(dc, rect, 0, true);
        return;
    }
    CPen* oldPen = static_cast<CPen*>(dc->SelectStockObject(NULL_PEN));
    CBrush brush(c);
    CBrush* oldBrush = dc->SelectObject(&brush);
    // A null pen leaves the right and bottom edges out: one more each.
    dc->Rectangle(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

BOOL CQorColorPanel::OnInitDialog() {
    CRect button;
    owner_->GetWindowRect(&button);
    CSize size = PanelSize();
    // The panel starts at the bottom-left corner of the owner button, in screen coordinates.
    CRect r(CPoint(button.left, button.bottom), size);
    // Off the bottom of the screen it opens above the button; off the right
    // it moves left.
    if (r.bottom > GetSystemMetrics(SM_CYSCREEN)) r.OffsetRect(0, button.top - r.bottom);
    int width = GetSystemMetrics(SM_CXSCREEN);
    if (r.right > width) r.OffsetRect(-(r.right - width), 0);
    MoveWindow(&r, FALSE);

    for (UINT id = colorpicker::kFirstSwatch; id <= colorpicker::kOtherButton; ++id) {
        // The extra swatch is shown only while it is the current choice.
        bool shown = id != colorpicker::kExtraSwatch || index_ == colorpicker::kExtraEntry;
        auto control = std::make_unique<PanelControl>();
        const char* text = id == colorpicker::kOtherButton ? colorpicker::kOtherText : "";
        control->Create(text, BS_OWNERDRAW | (shown ? WS_VISIBLE : 0), ControlRect(id), this, id);
        controls_.push_back(std::move(control));
    }
    // Taking the capture lets a click outside the panel reach OnLButtonDown and cancel the panel.
    SetCapture();
    return TRUE;
}

void CQorColorPanel::Close(int result) {
    CWnd* capture = GetCapture();
    // The capture is released only if the panel or one of its children holds it, so another
    // window's capture is not dropped.
    if (capture && (capture == this || capture->GetParent() == this)) ReleaseCapture();
    EndDialog(result);
}

void CQorColorPanel::OnOK() {
    Close(IDOK);
}

void CQorColorPanel::OnCancel() {
    Close(IDCANCEL);
}

BOOL CQorColorPanel::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        // This range includes the extra swatch, which picks kExtraEntry through the same
        // subtraction.
        if (id >= colorpicker::kFirstSwatch && id <= colorpicker::kExtraSwatch) {
            index_ = static_cast<int>(id - colorpicker::kFirstSwatch);
            Close(IDOK);
            return TRUE;
        }
        if (id == colorpicker::kOtherButton) {
            OnOther();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CQorColorPanel::OnOther() {
    // Releasing the capture lets the dialog take mouse input. A cancelled dialog also cancels the
    // panel.
    if (GetCapture()) ReleaseCapture();
    colorpicker::ColorDialogRequest request;
    request.owner = this;
    request.start = GetColor();
    request.flags = CC_RGBINIT | CC_FULLOPEN;
    auto chosen = colorpicker::Dialog().Choose(request, colorpicker::TheState().custom);
    if (!chosen) {
        Close(IDCANCEL);
        return;
    }
    // Unlike SetColor, this search includes the extra entry.
    int i = colorpicker::Find(*chosen, colorpicker::kExtraEntry);
    index_ = i >= 0 ? i : colorpicker::Extra(*chosen);
    Close(IDOK);
}

CWnd* CQorColorPanel::ChildAt(CPoint point, CPoint* childPoint) const {
    CPoint screen = point;
    ClientToScreen(&screen);
    // Tests only visible children, in creation order, against the point in screen coordinates. The
    // point handed back is relative to the child's window.
    for (const auto& c : controls_) {
        if (!c->m_hWnd || !c->IsWindowVisible()) continue;
        CRect r;
        c->GetWindowRect(&r);
        if (r.PtInRect(screen)) {
            *childPoint = CPoint(screen.x - r.left, screen.y - r.top);
            return c.get();
        }
    }
    return nullptr;
}

void CQorColorPanel::OnLButtonDown(UINT flags, CPoint point) {
    // Clicks are ignored unless the panel itself holds the capture, for example after OnOther has
    // released it.
    if (GetCapture() != this) return;
    CRect window;
    GetWindowRect(&window);
    CPoint screen = point;
    ClientToScreen(&screen);
    if (!window.PtInRect(screen)) {
        Close(IDCANCEL);
        return;
    }
    CPoint at;
    if (CWnd* child = ChildAt(point, &at)) {
        child->SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(at.x, at.y));
    }
}

void CQorColorPanel::OnLButtonUp(UINT flags, CPoint point) {
    // Acts only while the panel holds the capture, and never closes the panel.
    if (GetCapture() != this) return;
    CPoint at;
    if (CWnd* child = ChildAt(point, &at)) {
        child->SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(at.x, at.y));
    }
}
