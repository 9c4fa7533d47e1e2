/*
 * Declares the two geometric bases that form elements derive from: a line kept as two end points
 * and an element kept as one rectangle, both overriding the same CFeBaseObject interface for hit
 * tests, drawing, dragging, geometry, copying and state I/O. A drag is held in a private drag_
 * object that each class owns, and IsDragging answers only from whether drag_ holds one.
 * CFeBaseLine also keeps class-wide defaults for colour, thickness, style and size behind static
 * setters. CFeBaseRect leaves ApplyDefaultSize pure virtual, so only its subclasses can be
 * created.
 */
#pragma once
// The two geometric bases of the form elements: the line, given by two end
// points, and the base of every element given by a rectangle. Hit tests,
// handles and cursors, moving and resizing by dragging (grid snap, the
// gesture's shared correction, limits, minimum size, keeping the ratio),
// creating by a drag, geometry and invalidation.
#include <memory>

#include "form/element.h"

// A line keeps only its two end points; it has no rectangle field, so its edges, centre and
// rectangle all come from m_ptStart and m_ptEnd.
class CFeBaseLine : public CFeBaseObject {
  public:
    CFeBaseLine();
    ~CFeBaseLine() override;

    int HitTestHandle(int x, int y) const override;
    int HitTestBody(int x, int y) const override;
    int GetHandleCursor(int nCode) const override;
    void Draw(CGraphic* pGraphic) override;
    void DrawHandles(CGraphic* pGraphic, BOOL bFocus) override;
    BOOL PtOnBody(int x, int y) const override;
    BOOL PtOnHandle(int x, int y) const override;
    // Any point is a valid drag target for a line, whereas CFeBaseRect declares its own test.
    BOOL CanDragTo(int x, int y) const override { return TRUE; }
    BOOL BeginDrag(int nCode, CWnd* pWnd, int x, int y, BOOL bLead) override;
    BOOL DragTo(CWnd* pWnd, CGraphic* pXor, int x, int y, BOOL bKeepRatio) override;
    BOOL EndDrag(CWnd* pWnd, CGraphic* pXor, int x, int y, BOOL bKeepRatio) override;
    BOOL CancelDrag(CWnd* pWnd, CGraphic* pXor) override;
    // The drag state lives in drag_, so a line counts as dragging exactly while that object
    // exists.
    BOOL IsDragging() const override { return drag_ != nullptr; }
    short GetType() const override { return Type_Line; }

    int GetLeft() const override;
    int GetTop() const override;
    int GetRight() const override;
    int GetBottom() const override;
    CPoint GetCenter() const override;
    void Offset(int dx, int dy) override;
    void SetWidth(int cx) override;
    void SetHeight(int cy) override;
    BOOL IntersectsRect(const RECT& rc) const override;
    // Goes through GetRect, so the top-left corner always agrees with the rectangle the two end
    // points give.
    CPoint GetTopLeft() const override { return GetRect().TopLeft(); }
    void MoveTo(int x, int y) override;
    CRect GetRect() const override;
    CRect GetDeviceRect() const override;
    CRect GetTrackRect() const override;
    // Both this and GetCreateMinSize answer the same inherited m_MinSize, so resizing and creating
    // by a drag share one minimum.
    CSize GetMinSize() const override { return m_MinSize; }
    void InvalidateHandles(CWnd* pWnd) const override;
    void Invalidate(CWnd* pWnd) const override;
    // A line draws no key mark and has no font or text alignment, so these answer nothing or
    // FALSE.
    void InvalidateKeyMark(CWnd* pWnd) const override {}
    BOOL HasFont() const override { return FALSE; }
    BOOL HasTextAlign() const override { return FALSE; }

    void CopyFrom(const CFeBaseObject* pOther) override;
    void ReadFrom(IFormObject* pObject) override;
    void WriteTo(IFormObject* pObject) const override;
    BOOL IsDifferent(const CFeBaseObject* pOther) const override;

    void SetBorderColor(COLORREF c) override { m_crBorderColor = c; }
    COLORREF GetBorderColor() const override { return m_crBorderColor; }
    void SetBorderThick(int t) override { m_nBorderThick = t; }
    int GetBorderThick() const override { return m_nBorderThick; }
    void SetBorderStyle(int s) override { m_nBorderStyle = s; }
    int GetBorderStyle() const override { return m_nBorderStyle; }

    // Tenths of a millimetre.
    CPoint GetStart() const { return m_ptStart; }
    CPoint GetEnd() const { return m_ptEnd; }
    // Stores both points as given, with no reordering and no repaint; the start may lie right of
    // or below the end.
    void SetPoints(CPoint start, CPoint end) {
        m_ptStart = start;
        m_ptEnd = end;
    }
    // Canvas pixels.
    CPoint GetDeviceStart() const;
    CPoint GetDeviceEnd() const;
    // The end handle squares around a canvas point.
    static CRect HandleRectAt(CPoint p);
    // The object stays owned by drag_; the pointer is null whenever IsDragging is FALSE and must
    // not be kept past the drag.
    const CFeLineDrag* GetDrag() const { return drag_.get(); }

    // These defaults are static, so one setting applies to every line the class creates.
    static void SetDefaultColor(COLORREF c);
    static COLORREF GetDefaultColor();
    static void SetDefaultThick(int t);
    static int GetDefaultThick();
    static void SetDefaultStyle(int s);
    static int GetDefaultStyle();
    static void SetDefaultSize(CSize s);
    static CSize GetDefaultSize();
    static void SetDefaultWidth(int cx);
    static void SetDefaultHeight(int cy);

  protected:
    void WriteState(form::CStateWriter& w) const override;
    void ReadState(form::CStateReader& r) override;
    void InvertCreateOutline(CGraphic* pXor, CPoint start, CPoint current) const override;
    CSize GetCreateMinSize() const override { return m_MinSize; }
    void CreateAtDefault(CPoint formPoint) override;
    void CreateFromDrag(CPoint formStart, CPoint formEnd) override;

  private:
    // The pen's width in pixels: 1 for 2 tenths or less.
    int PenWidth() const;
    void InvertSegment(CGraphic* pXor, CPoint a, CPoint b) const;
    // The canvas points as the end handles put them.
    CRect InvalidArea(CPoint a, CPoint b) const;
    void EndDragCommon(CWnd* pWnd, CGraphic* pXor);

    // Starts 100 right and 390 down from its start point, from (100,10) to (200,400) in tenths of
    // a millimetre.
    CPoint m_ptStart{100, 10};
    CPoint m_ptEnd{200, 400};
    int m_nBorderThick;
    COLORREF m_crBorderColor;
    int m_nBorderStyle;
    std::unique_ptr<CFeLineDrag> drag_;
};

// The edge getters, Offset, MoveTo and GetRect all read or write m_Rect directly, so a subclass
// changes its geometry only through m_Rect or the virtual setters.
class CFeBaseRect : public CFeBaseObject {
  public:
    CFeBaseRect();
    ~CFeBaseRect() override;

    int HitTestHandle(int x, int y) const override;
    int HitTestBody(int x, int y) const override;
    int GetHandleCursor(int nCode) const override;
    void DrawHandles(CGraphic* pGraphic, BOOL bFocus) override;
    BOOL PtOnBody(int x, int y) const override;
    // Built on HitTestHandle's -1 for a miss, so an override of HitTestHandle changes this answer
    // too.
    BOOL PtOnHandle(int x, int y) const override { return HitTestHandle(x, y) != -1; }
    BOOL CanDragTo(int x, int y) const override;
    BOOL BeginDrag(int nCode, CWnd* pWnd, int x, int y, BOOL bLead) override;
    BOOL DragTo(CWnd* pWnd, CGraphic* pXor, int x, int y, BOOL bKeepRatio) override;
    BOOL EndDrag(CWnd* pWnd, CGraphic* pXor, int x, int y, BOOL bKeepRatio) override;
    BOOL CancelDrag(CWnd* pWnd, CGraphic* pXor) override;
    BOOL IsDragging() const override { return drag_ != nullptr; }

    int GetLeft() const override { return m_Rect.left; }
    int GetTop() const override { return m_Rect.top; }
    int GetRight() const override { return m_Rect.right; }
    int GetBottom() const override { return m_Rect.bottom; }
    CPoint GetCenter() const override;
    void Offset(int dx, int dy) override { m_Rect.OffsetRect(dx, dy); }
    void SetWidth(int cx) override;
    void SetHeight(int cy) override;
    BOOL IntersectsRect(const RECT& rc) const override;
    CPoint GetTopLeft() const override { return m_Rect.TopLeft(); }
    // CRect::MoveToXY keeps width and height: the default rectangle (10,10,310,210) moved to (0,0)
    // becomes (0,0,300,200).
    void MoveTo(int x, int y) override { m_Rect.MoveToXY(x, y); }
    CRect GetRect() const override { return m_Rect; }
    CRect GetDeviceRect() const override;
    CRect GetTrackRect() const override;
    CSize GetMinSize() const override { return m_MinSize; }
    void InvalidateHandles(CWnd* pWnd) const override;
    void Invalidate(CWnd* pWnd) const override;
    void InvalidateKeyMark(CWnd* pWnd) const override;

    void CopyFrom(const CFeBaseObject* pOther) override;
    void ReadFrom(IFormObject* pObject) override;
    void WriteTo(IFormObject* pObject) const override;
    BOOL IsDifferent(const CFeBaseObject* pOther) const override;

    // Sets rc's right and bottom from its top-left corner and the class's
    // default size (tenths of a millimetre).
    virtual void ApplyDefaultSize(CRect& rc) const = 0;
    // Pixels without the scroll origin, stored in tenths of a millimetre.
    virtual void SetDeviceRect(int left, int top, int right, int bottom);
    // Turns a width and a height into right and bottom, e.g. (5,5,20,10) gives (5,5,25,15); both
    // overloads call the virtual four-value form, so a subclass that overrides it sees every call.
    void SetDeviceRectXYWH(int x, int y, int cx, int cy) { SetDeviceRect(x, y, x + cx, y + cy); }
    void SetDeviceRect(const RECT& r) { SetDeviceRect(r.left, r.top, r.right, r.bottom); }

    // Stores r unchanged; neither ClampMinSize nor any reordering of the edges is applied here.
    void SetRect(const CRect& r) { m_Rect = r; }
    // Any nonzero value becomes TRUE, so GetMirror can be compared with TRUE.
    void SetMirror(BOOL mirror) { m_bMirror = mirror ? TRUE : FALSE; }
    BOOL GetMirror() const { return m_bMirror; }
    void SetMinSize(CSize s) { m_MinSize = s; }
    // The handle square of an index 0 to 7 around a canvas rectangle.
    static CRect HandleRect(const CRect& deviceRect, int index);
    const CFeRectDrag* GetDrag() const { return drag_.get(); }

  protected:
    void WriteState(form::CStateWriter& w) const override;
    void ReadState(form::CStateReader& r) override;
    void InvertCreateOutline(CGraphic* pXor, CPoint start, CPoint current) const override;
    CSize GetCreateMinSize() const override { return m_MinSize; }
    void CreateAtDefault(CPoint formPoint) override;
    void CreateFromDrag(CPoint formStart, CPoint formEnd) override;

    // The moved edges pushed back to keep the minimum size.
    void ClampMinSize(CRect& r) const;
    // The rectangle scaled to the element's ratio about the opposite corner.
    void KeepRatio(CRect& r, const CRect& element) const;

    // A new element starts 300 by 200 tenths of a millimetre, with its top-left corner at (10,10).
    CRect m_Rect{10, 10, 310, 210};
    BOOL m_bMirror = FALSE;

  private:
    void EndDragCommon(CWnd* pWnd, CGraphic* pXor);
    // Owns the rectangle's drag; it is separate from CFeBaseLine's drag_, whose type is
    // CFeLineDrag.
    std::unique_ptr<CFeRectDrag> drag_;
};
