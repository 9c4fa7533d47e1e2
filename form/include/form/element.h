#pragma once
// The root of the form elements: the properties every element keeps, the
// process-wide state all of them read (handle size, grid step, scroll origin,
// run mode, cursors, the image list with the key marks), the operations the
// canvas and the editing code call, persistence through the command model's
// form object, the packed state record and comparisons.
//
// Geometry is stored in tenths of a millimetre; drawing and hit tests work in
// canvas pixels (pixels less the shared scroll origin).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "core/formobject.h"
#include "form/drag.h"
#include "form/staterecord.h"
#include "ui/module.h"
#include "ui/types.h"

class CGraphic;
class CWnd;
class CImageList;

namespace form {
// The library's module: cursors, the element bitmap.
ui::Module& FormModule();
inline constexpr int kHandleSize = 10;
// Cursor resources, in the order of the shared cursor indexes 0 to 4.
inline constexpr UINT kCursorIds[5] = {404, 402, 403, 401, 400};
inline constexpr UINT kElementBitmapId = 308;
inline constexpr int kElementImageSize = 16;
inline constexpr COLORREF kElementImageMask = RGB(255, 0, 255);
inline constexpr int kKeyImage = 2;
inline constexpr int kOtherKeyImage = 4;
// Cursor indexes.
inline constexpr int kCursorFalling = 0;
inline constexpr int kCursorRising = 1;
inline constexpr int kCursorVertical = 2;
inline constexpr int kCursorHorizontal = 3;
inline constexpr int kCursorMove = 4;
// The kind names, by type code (0 "なし").
std::string_view KindName(int type);
// The format of a new element's default name, by type code; empty for 0.
std::string_view DefaultNameFormat(int type);
}  // namespace form

class CFeBaseObject {
  public:
    CFeBaseObject();
    CFeBaseObject(const CFeBaseObject&) = delete;
    CFeBaseObject& operator=(const CFeBaseObject&) = delete;
    virtual ~CFeBaseObject();

    // -- hit tests, cursors and drawing (canvas pixels)
    virtual int HitTestHandle(int x, int y) const = 0;
    virtual int HitTestBody(int x, int y) const = 0;
    virtual int GetHandleCursor(int nCode) const = 0;
    virtual void Draw(CGraphic* pGraphic) = 0;
    virtual void DrawHandles(CGraphic* pGraphic, BOOL bFocus) = 0;
    virtual BOOL PtOnBody(int x, int y) const = 0;
    virtual BOOL PtOnHandle(int x, int y) const = 0;

    // -- dragging (one gesture of the selection; see CFeObjDrag)
    virtual BOOL CanDragTo(int x, int y) const = 0;
    virtual BOOL BeginDrag(int nCode, CWnd* pWnd, int x, int y, BOOL bLead) = 0;
    virtual BOOL DragTo(CWnd* pWnd, CGraphic* pXor, int x, int y, BOOL bKeepRatio) = 0;
    virtual BOOL EndDrag(CWnd* pWnd, CGraphic* pXor, int x, int y, BOOL bKeepRatio) = 0;
    virtual BOOL CancelDrag(CWnd* pWnd, CGraphic* pXor) = 0;
    BOOL BeginDragAt(CWnd* pWnd, int x, int y);
    BOOL BeginMove(CWnd* pWnd, int x, int y, BOOL bLead);
    virtual BOOL IsDragging() const = 0;

    BOOL SetHandleCursor(int x, int y);
    BOOL SetBodyCursor(int x, int y);

    virtual short GetType() const = 0;
    // Empty for elements that link to no other.
    virtual std::string_view GetLinkObjectName() const { return {}; }
    virtual void SetLinkObjectName(std::string_view name) {}

    // -- geometry (tenths of a millimetre unless said)
    virtual int GetLeft() const = 0;
    virtual int GetTop() const = 0;
    virtual int GetRight() const = 0;
    virtual int GetBottom() const = 0;
    virtual CPoint GetCenter() const = 0;
    virtual void Offset(int dx, int dy) = 0;
    // Values of 0 or less are ignored.
    virtual void SetWidth(int cx) = 0;
    virtual void SetHeight(int cy) = 0;
    // Whether the element touches a canvas rectangle (rubber band).
    virtual BOOL IntersectsRect(const RECT& rc) const = 0;
    virtual CPoint GetTopLeft() const = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual CRect GetRect() const = 0;
    // Canvas pixels.
    virtual CRect GetDeviceRect() const = 0;
    // Pixels without the scroll origin; the outline while dragging.
    virtual CRect GetTrackRect() const = 0;
    virtual CSize GetMinSize() const = 0;
    virtual void InvalidateHandles(CWnd* pWnd) const = 0;
    virtual void Invalidate(CWnd* pWnd) const = 0;
    virtual void InvalidateKeyMark(CWnd* pWnd) const = 0;

    // -- drawing a new element: a gesture of press, moves and release (or
    // Esc, or the capture lost), the outline drawn inverted meanwhile.
    // Starts it: FALSE when some window has the mouse capture.
    BOOL CreateByDrag(CWnd* pWnd, CGraphic* pXor, int x, int y);
    BOOL IsCreating() const { return creating_; }
    void CreateDragTo(CGraphic* pXor, int x, int y);
    // The release: the element takes its geometry; TRUE.
    BOOL CreateDragEnd(CWnd* pWnd, CGraphic* pXor, int x, int y);
    // Esc: the outline erased, the element unchanged; FALSE.
    BOOL CreateDragCancel(CWnd* pWnd, CGraphic* pXor);
    // The capture went elsewhere: ends at the current point, as a release.
    BOOL CreateDragCaptureLost(CWnd* pWnd, CGraphic* pXor);

    virtual void FitToContent(CWnd* pWnd) {}
    virtual BOOL CanFitToContent() const { return FALSE; }
    virtual BOOL HasFont() const = 0;
    virtual BOOL HasTextAlign() const = 0;

    // -- the state record
    int GetStateSize() const;
    // Appends the record; FALSE (nothing appended) when a text cannot be
    // written in CP932.
    BOOL SaveState(std::string& out) const;
    // Reads a record from the front of bytes; the bytes it took, or 0 when
    // the record is short, a string count runs past the end or a text is not
    // CP932 (the element then unchanged).
    std::size_t LoadState(std::string_view bytes);

    virtual void CopyFrom(const CFeBaseObject* pOther);
    // A failing property call throws ComError; what was read so far stays.
    virtual void ReadFrom(IFormObject* pObject);
    virtual void WriteTo(IFormObject* pObject) const;
    virtual BOOL IsControl() const { return FALSE; }
    // Whether the element paints differently from the other.
    virtual BOOL IsDifferent(const CFeBaseObject* pOther) const;

    virtual void SetTextColor(COLORREF color) {}
    virtual COLORREF GetTextColor() const { return static_cast<COLORREF>(-1); }
    virtual void SetBackColor(COLORREF color) {}
    virtual COLORREF GetBackColor() const { return static_cast<COLORREF>(-1); }
    // lfHeight in tenths of a point.
    virtual void SetLogFont(const LOGFONT* lf) {}
    virtual const LOGFONT* GetLogFont() const { return nullptr; }
    virtual void SetBorderColor(COLORREF color) {}
    virtual COLORREF GetBorderColor() const { return static_cast<COLORREF>(-1); }
    virtual void SetBorderThick(int thick) {}
    virtual int GetBorderThick() const { return -1; }
    virtual void SetBorderStyle(int style) {}
    virtual int GetBorderStyle() const { return -1; }

    // -- process-wide state
    // Loads the cursors and the element image list (again).
    static void InitResources();
    // Stores MilliToPixel of the grid (1 when that gives 0) and returns it.
    static int SetGridSize(int tenths);
    static int GetGridSize();
    static void SetScrollOrigin(CPoint origin);
    static void SetScrollX(int x);
    static void SetScrollY(int y);
    static CPoint GetScrollOrigin();
    static int GetScrollX();
    static int GetScrollY();
    static void SetRunMode(BOOL run);
    static BOOL IsRunMode();
    static HCURSOR GetCursor(int index);
    static const CImageList* GetImageList();

    const std::string& GetName() const { return m_strName; }
    void SetName(std::string name) { m_strName = std::move(name); }
    void SetID(int id) { m_nID = id; }
    int GetID() const { return m_nID; }
    void SetKey(SHORT key) { m_nKey = key; }
    SHORT GetKey() const { return m_nKey; }
    void SetItemIndex(int index) { m_nItemIndex = index; }
    int GetItemIndex() const { return m_nItemIndex; }
    void SetLock(BOOL lock) { m_bLock = lock ? TRUE : FALSE; }
    BOOL IsLocked() const { return m_bLock; }
    void SetVisible(BOOL visible) { m_bVisible = visible ? TRUE : FALSE; }
    BOOL IsVisible() const { return m_bVisible; }

  protected:
    // The parts of the state record, root first.
    virtual void WriteState(form::CStateWriter& w) const;
    virtual void ReadState(form::CStateReader& r);
    // After a record was read into the element.
    virtual void StateLoaded() {}

    // Creating by drag: how the outline looks and what the element takes.
    virtual void InvertCreateOutline(CGraphic* pXor, CPoint start, CPoint current) const = 0;
    virtual CSize GetCreateMinSize() const = 0;
    // A click: the default size at the point (pixels on the form).
    virtual void CreateAtDefault(CPoint formPoint) = 0;
    // A drag from start to end (pixels on the form).
    virtual void CreateFromDrag(CPoint formStart, CPoint formEnd) = 0;

    // Whether the element is drawn at all in the current mode.
    BOOL IsShown() const { return m_bVisible || !IsRunMode(); }
    // The key mark left of a rectangle's top-left corner, in canvas pixels.
    static CRect KeyMarkRect(const CRect& deviceRect);
    void DrawKeyMark(CGraphic* pGraphic, const CRect& deviceRect) const;
    // Invalidates with erasing.
    static void InvalidateArea(CWnd* pWnd, const CRect& r);

    BOOL m_bLock = FALSE;
    BOOL m_bVisible = TRUE;
    SHORT m_nKey = 0;
    int m_nItemIndex = -1;
    int m_nID = 0;
    std::string m_strName;
    CSize m_MinSize{2 * form::kHandleSize, 2 * form::kHandleSize};

  private:
    CPoint SnapToGrid(int x, int y) const;
    bool creating_ = false;
    CPoint createStart_;
    CPoint createCurrent_;
};

// Tab order by position: the higher top edge first, then the one further
// left. Negative, 0 or positive.
int CompareByPosition(const CFeBaseObject* a, const CFeBaseObject* b);
