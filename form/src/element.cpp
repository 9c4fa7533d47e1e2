/*
 * Holds process-wide element settings (grid step, scroll origin, run mode, cursors and the element
 * image list), the per-type name tables and the lazily built string module. It also holds the
 * behaviour every form element shares. This includes drag-to-create with grid snapping, and a
 * two-pass state record that checks before it applies. It also copies to and from an IFormObject
 * interface and sorts by position. Type-specific steps such as HitTestHandle, BeginDrag,
 * InvertCreateOutline, CreateFromDrag and the state hooks are reached through calls made here.
 */
#include "form/element.h"

#include <vector>

#include "form/units.h"
#include "shared/comcall.h"
#include "shared/graphic.h"
#include "shared/itemdialogs.h"
#include "ui/imagelist.h"
#include "ui/system.h"
#include "ui/wnd.h"

namespace {
// Process-wide state of the elements (one user-interface thread).
int gridStep = 10;
// Client-to-form offset; it is read by FormPoint, SnapToGrid and the create-drag code.
CPoint scrollOrigin;
BOOL runMode = FALSE;
HCURSOR cursors[5] = {};
std::unique_ptr<CImageList> imageList;
}  // namespace

namespace form {

std::string_view KindName(int type) {
    static constexpr std::string_view kNames[] = {
        "なし",           "見出し",         "エディット",       "線",     "矩形", "イメージ",
        "リストボックス", "コンボボックス", "チェックボックス", "ボタン",
    };
    // Only types 0 to 9 have a name; any other value gives an empty view.
    return type >= 0 && type <= 9 ? kNames[type] : std::string_view();
}

std::string_view DefaultNameFormat(int type) {
    static constexpr std::string_view kFormats[] = {
        "",        "Static%d", "Edit%d",  "Line%d",  "Rect%d",
        "Image%d", "List%d",   "Combo%d", "Check%d", "Button%d",
    };
    // Each format takes one integer; type 0 has an empty format.
    return type >= 0 && type <= 9 ? kFormats[type] : std::string_view();
}

void AddElementResources(ui::Module& m);
void AddDesignerStrings(ui::Module& m);
void AddPropertyStrings(ui::Module& m);
void AddSelectValueStrings(ui::Module& m);
void AddWizardStrings(ui::Module& m);

ui::Module& FormModule() {
    // The function-local static is built once, on the first call, so the resources and strings are
    // registered in the module only once.
    static ui::Module& m = [&]() -> ui::Module& {
        ui::Module& mod = ui::Module::Get("VantorForm");
        AddElementResources(mod);
        AddDesignerStrings(mod);
        AddPropertyStrings(mod);
        AddSelectValueStrings(mod);
        AddWizardStrings(mod);
        itemdlg::AddStrings(mod);
        return mod;
    }();
    return m;
}

}  // namespace form

CFeBaseObject::CFeBaseObject() = default;
CFeBaseObject::~CFeBaseObject() = default;

// -- process-wide state ---------------------------------------------------------

void CFeBaseObject::InitResources() {
    ui::Module& m = form::FormModule();
    for (int i = 0; i < 5; ++i) cursors[i] = m.LoadCursor(form::kCursorIds[i]);
    // Any previous list is deleted first, so calling InitResources again reloads it. If the bitmap
    // fails to load or Create fails, the new list stays empty.
    if (imageList) imageList->DeleteImageList();
    imageList = std::make_unique<CImageList>();
    CBitmap strip;
    if (strip.LoadBitmap(m, form::kElementBitmapId) &&
        imageList->Create(form::kElementImageSize, form::kElementImageSize, ILC_MASK | ILC_COLOR24,
                          0, 1)) {
        imageList->Add(&strip, form::kElementImageMask);
    }
}

int CFeBaseObject::SetGridSize(int tenths) {
    // The step is kept at least 1, so SnapToGrid never divides or takes a remainder by zero.
    const int px = MilliToPixel(tenths);
    gridStep = px > 0 ? px : 1;
    return gridStep;
}
int CFeBaseObject::GetGridSize() {
    return gridStep;
}
void CFeBaseObject::SetScrollOrigin(CPoint origin) {
    scrollOrigin = origin;
}
void CFeBaseObject::SetScrollX(int x) {
    scrollOrigin.x = x;
}
void CFeBaseObject::SetScrollY(int y) {
    scrollOrigin.y = y;
}
CPoint CFeBaseObject::GetScrollOrigin() {
    return scrollOrigin;
}
int CFeBaseObject::GetScrollX() {
    return scrollOrigin.x;
}
int CFeBaseObject::GetScrollY() {
    return scrollOrigin.y;
}
void CFeBaseObject::SetRunMode(BOOL run) {
    // Any nonzero value is stored as TRUE, so IsRunMode can be compared with TRUE.
    runMode = run ? TRUE : FALSE;
}
BOOL CFeBaseObject::IsRunMode() {
    return runMode;
}
HCURSOR CFeBaseObject::GetCursor(int index) {
    return index >= 0 && index < 5 ? cursors[index] : nullptr;
}
const CImageList* CFeBaseObject::GetImageList() {
    return imageList.get();
}

// -- operations every element shares ------------------------------------------------

BOOL CFeBaseObject::BeginDragAt(CWnd* pWnd, int x, int y) {
    // The handle under the point chooses the kind of drag, and this element leads it.
    return BeginDrag(HitTestHandle(x, y), pWnd, x, y, TRUE);
}

BOOL CFeBaseObject::BeginMove(CWnd* pWnd, int x, int y, BOOL bLead) {
    // Lines and rectangles move the whole element with different drag codes.
    return BeginDrag(GetType() == Type_Line ? form::kLineMoveCode : form::kRectMoveCode, pWnd, x, y,
                     bLead);
}

BOOL CFeBaseObject::SetHandleCursor(int x, int y) {
    // -1 means no handle is under the point; the cursor is left alone and FALSE lets the caller
    // try something else.
    const int code = HitTestHandle(x, y);
    if (code == -1) return FALSE;
    ::SetCursor(GetCursor(GetHandleCursor(code)));
    return TRUE;
}

BOOL CFeBaseObject::SetBodyCursor(int x, int y) {
    const int code = HitTestBody(x, y);
    if (code == -1) return FALSE;
    ::SetCursor(GetCursor(GetHandleCursor(code)));
    return TRUE;
}

// A square of side kElementImageSize just left of r, top-aligned with it.
CRect CFeBaseObject::KeyMarkRect(const CRect& r) {
    return {r.left - form::kElementImageSize, r.top, r.left, r.top + form::kElementImageSize};
}

void CFeBaseObject::DrawKeyMark(CGraphic* pGraphic, const CRect& deviceRect) const {
    // Key 0 draws no mark; key 1 uses one image and any other nonzero key the other.
    if (m_nKey == 0 || !imageList) return;
    const CRect mark = KeyMarkRect(deviceRect);
    imageList->Draw(pGraphic->GetDC(), m_nKey == 1 ? form::kKeyImage : form::kOtherKeyImage,
                    mark.TopLeft(), ILD_NORMAL);
}

void CFeBaseObject::InvalidateArea(CWnd* pWnd, const CRect& r) {
    if (pWnd) pWnd->InvalidateRect(&r, TRUE);
}

// -- drawing a new element ------------------------------------------------------------

CPoint CFeBaseObject::SnapToGrid(int x, int y) const {
    const int grid = GetGridSize();
    const int rx = scrollOrigin.x % grid;
    const int ry = scrollOrigin.y % grid;
    // Snaps so that the form point, not the client point, lands on the grid: with grid 10 and
    // scroll x 23, rx is 3 and client x 47 gives 37, which is form x 60.
    return {(x / grid) * grid - rx, (y / grid) * grid - ry};
}

BOOL CFeBaseObject::CreateByDrag(CWnd* pWnd, CGraphic* pXor, int x, int y) {
    // Refuses while another window holds the capture or when there is no window to capture for.
    if (CWnd::GetCapture() || !pWnd) return FALSE;
    pWnd->SetCapture();
    creating_ = true;
    createStart_ = SnapToGrid(x, y);
    createCurrent_ = createStart_;
    return TRUE;
}

void CFeBaseObject::CreateDragTo(CGraphic* pXor, int x, int y) {
    if (!creating_) return;
    const CPoint next = SnapToGrid(x, y);
    // Motion inside the same grid cell changes nothing, so no redraw happens.
    if (next == createCurrent_) return;
    if (pXor) {
        // XOR inversion undoes itself, so inverting the previous outline again erases it.
        InvertCreateOutline(pXor, createStart_, next);
        InvertCreateOutline(pXor, createStart_, createCurrent_);
    }
    createCurrent_ = next;
}

BOOL CFeBaseObject::CreateDragEnd(CWnd* pWnd, CGraphic* pXor, int x, int y) {
    if (!creating_) return FALSE;
    CreateDragTo(pXor, x, y);
    return CreateDragCaptureLost(pWnd, pXor);
}

BOOL CFeBaseObject::CreateDragCaptureLost(CWnd* pWnd, CGraphic* pXor) {
    if (!creating_) return FALSE;
    // The caller repaints the canvas next; the outline goes now so that no
    // inverted drawing is left over it.
    if (pXor) InvertCreateOutline(pXor, createStart_, createCurrent_);
    creating_ = false;
    if (pWnd && CWnd::GetCapture() == pWnd) ReleaseCapture();
    CRect r(createStart_, createCurrent_);
    r.NormalizeRect();
    const CSize minSize = GetCreateMinSize();
    const CPoint scroll = GetScrollOrigin();
    // A drag no larger than the minimum in both directions counts as a click and gets the default
    // size. With minimum (4,4), a 3 by 20 drag still goes to CreateFromDrag.
    if (r.Width() <= minSize.cx && r.Height() <= minSize.cy) {
        // The scroll origin is added back to turn snapped client points into form coordinates.
        CreateAtDefault(r.TopLeft() + CSize(scroll.x, scroll.y));
    } else {
        CreateFromDrag(createStart_ + CSize(scroll.x, scroll.y),
                       createCurrent_ + CSize(scroll.x, scroll.y));
    }
    return TRUE;
}

BOOL CFeBaseObject::CreateDragCancel(CWnd* pWnd, CGraphic* pXor) {
    if (!creating_) return FALSE;
    if (pXor) InvertCreateOutline(pXor, createStart_, createCurrent_);
    creating_ = false;
    if (pWnd && CWnd::GetCapture() == pWnd) ReleaseCapture();
    // Returns FALSE in every case, since no element was created.
    return FALSE;
}

// -- the state record -------------------------------------------------------------------

int CFeBaseObject::GetStateSize() const {
    // Builds the whole record only to measure it.
    form::CStateWriter w;
    WriteState(w);
    return static_cast<int>(w.Bytes().size());
}

BOOL CFeBaseObject::SaveState(std::string& out) const {
    form::CStateWriter w;
    WriteState(w);
    if (!w.Ok()) return FALSE;
    // Appends rather than replaces, so several records can be written into one buffer in turn.
    out += w.Bytes();
    return TRUE;
}

std::size_t CFeBaseObject::LoadState(std::string_view bytes) {
    // Checked whole first, so that a refused record changes nothing.
    form::CStateReader check(bytes, false);
    ReadState(check);
    if (!check.Ok()) return 0;
    // The second pass writes the fields; StateLoaded runs only after it. The count of bytes used
    // lets the caller step to the next record, and 0 means refused.
    form::CStateReader apply(bytes, true);
    ReadState(apply);
    StateLoaded();
    return apply.Used();
}

void CFeBaseObject::WriteState(form::CStateWriter& w) const {
    // The field order must match ReadState exactly, or every later field is read from the wrong
    // bytes.
    w.Flag(m_bVisible);
    w.Int16(m_nKey);
}

void CFeBaseObject::ReadState(form::CStateReader& r) {
    r.Flag(m_bVisible);
    r.Int16(m_nKey);
}

// -- copying, persistence, comparing ----------------------------------------------------

void CFeBaseObject::CopyFrom(const CFeBaseObject* pOther) {
    // Copies the common fields, including ID and name; type-specific fields are not copied here.
    m_bLock = pOther->m_bLock;
    m_bVisible = pOther->m_bVisible;
    m_nKey = pOther->m_nKey;
    m_nItemIndex = pOther->m_nItemIndex;
    m_nID = pOther->m_nID;
    m_strName = pOther->m_strName;
}

void CFeBaseObject::ReadFrom(IFormObject* p) {
    LONG v = 0;
    SHARED_CALL(IFormObject, p->get_Lock(&v));
    m_bLock = v != 0;
    SHARED_CALL(IFormObject, p->get_Hide(&v));
    // The interface stores hidden, so the flag is inverted here and again in WriteTo.
    m_bVisible = v == 0;
    SHARED_CALL(IFormObject, p->get_Key(&v));
    // The low 16 bits are read as a signed value: 0xFFFF becomes -1.
    m_nKey = static_cast<SHORT>(static_cast<std::uint16_t>(v & 0xFFFF));
    SHARED_CALL(IFormObject, p->get_ItemIndex(&v));
    m_nItemIndex = v;
    ULONG id = 0;
    SHARED_CALL(IFormObject, p->get_ID(&id));
    m_nID = static_cast<int>(id);
    BSTR name;
    SHARED_CALL(IFormObject, p->get_Name(&name));
    m_strName = name.str();
}

void CFeBaseObject::WriteTo(IFormObject* p) const {
    SHARED_CALL(IFormObject, p->put_Type(GetType()));
    SHARED_CALL(IFormObject, p->put_Lock(m_bLock ? 1 : 0));
    SHARED_CALL(IFormObject, p->put_Hide(m_bVisible ? 0 : 1));
    SHARED_CALL(IFormObject, p->put_Key(m_nKey));
    SHARED_CALL(IFormObject, p->put_ItemIndex(m_nItemIndex));
    SHARED_CALL(IFormObject, p->put_ID(static_cast<ULONG>(m_nID)));
    SHARED_CALL(IFormObject, p->put_Name(BSTR(m_strName)));
}

BOOL CFeBaseObject::IsDifferent(const CFeBaseObject* pOther) const {
    // Only the key is compared.
    return m_nKey != pOther->m_nKey;
}

int CompareByPosition(const CFeBaseObject* a, const CFeBaseObject* b) {
    const CPoint pa = a->GetTopLeft();
    const CPoint pb = b->GetTopLeft();
    // Orders top to bottom, then left to right: top-left (50,9) comes before (5,10) because its y
    // is smaller.
    if (pa.y != pb.y) return pa.y < pb.y ? -1 : 1;
    if (pa.x != pb.x) return pa.x < pb.x ? -1 : 1;
    return 0;
}
