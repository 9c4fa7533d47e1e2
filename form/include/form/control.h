#pragma once
// The base of the input elements (edit, list box, combo box, check box,
// push button): in design mode a picture on the canvas; in test and
// data-entry mode each bound element makes its run-time control a child of
// the form window, and moves values between it and the current record. Their
// colours, fonts with the minimum height a font asks, and the per-user
// "IgnoreColor" switch, which the form library reads once per process.
#include <string>
#include <string_view>

#include "form/shapes.h"

class CWnd;

namespace form {
inline constexpr const char* kIgnoreColorKey = "Software\\TOLQ\\Vantor";
inline constexpr const char* kIgnoreColorValue = "IgnoreColor";
// The switch: read once, on the first call, from the user's settings (0 when
// missing). The control, the canvas and the elements all ask here.
int GetIgnoreColor();
// Whether it has been read yet.
bool IgnoreColorRead();
// The colour as stored under the switch: the system colour when it is on.
COLORREF ApplyIgnoreColor(COLORREF color, int sysColor);

inline constexpr int kDefaultTextLimit = 256;
// Input-method modes of an item.
inline constexpr int kImeModeCount = 8;
}  // namespace form

class CFeControl : public CFeBaseRect {
  public:
    CFeControl();
    ~CFeControl() override;

    BOOL IsControl() const override { return TRUE; }
    std::string_view GetLinkObjectName() const override { return m_strLinkObjectName; }
    void SetLinkObjectName(std::string_view name) override { m_strLinkObjectName = name; }
    void SetTextColor(COLORREF c) override;
    COLORREF GetTextColor() const override { return m_crTextColor; }
    void SetBackColor(COLORREF c) override;
    COLORREF GetBackColor() const override { return m_crBackColor; }
    void SetLogFont(const LOGFONT* lf) override;
    const LOGFONT* GetLogFont() const override { return &m_LogFont; }
    void ApplyDefaultSize(CRect& rc) const override;

    void CopyFrom(const CFeBaseObject* pOther) override;
    void ReadFrom(IFormObject* pObject) override;
    void WriteTo(IFormObject* pObject) const override;
    BOOL IsDifferent(const CFeBaseObject* pOther) const override;

    // -- the run-time control
    virtual CWnd* GetRunControl() const = 0;
    // The control keeps the pixel font for its window.
    virtual void SetRunFont(const LOGFONT* pPixelFont) = 0;
    virtual void SetIME(int ime) { m_nIME = ime; }
    virtual int GetIME() const { return m_nIME; }
    virtual void SetValue(const std::string& value) = 0;
    // FALSE when the control holds no value.
    virtual BOOL GetValue(std::string& out) const = 0;
    std::string GetValue() const;
    virtual BOOL GetDisplayText(std::string& out) const = 0;
    std::string GetDisplayText() const;
    // In CP932 bytes.
    virtual void LimitText(int nMax) = 0;
    virtual void DestroyRunControl();
    virtual BOOL CreateRunControl(CWnd* pParent, UINT nID) = 0;
    virtual void MoveRunControl();
    virtual int GetRunControlID() const;
    virtual void FocusRunControl();
    virtual void TakeOverFromEdit(const CFeControl* pOld) { TakeOverCommon(pOld); }
    virtual void TakeOverFromListBox(const CFeControl* pOld) { TakeOverCommon(pOld); }
    virtual void TakeOverFromComboBox(const CFeControl* pOld) { TakeOverCommon(pOld); }
    virtual void TakeOverFromCheckBox(const CFeControl* pOld) { TakeOverCommon(pOld); }
    virtual void TakeOverFromButton(const CFeControl* pOld) { TakeOverCommon(pOld); }
    virtual BOOL CanCopy() const = 0;
    virtual BOOL CanCut() const = 0;
    virtual BOOL CanPaste() const = 0;
    virtual BOOL CanDelete() const = 0;
    virtual BOOL CanSelectAll() const = 0;
    virtual void SelectAll() {}

    void SetText(std::string text) { m_strText = std::move(text); }
    const std::string& GetText() const { return m_strText; }
    void SetReadOnly(BOOL ro) { m_bReadOnly = ro ? TRUE : FALSE; }
    BOOL GetReadOnly() const { return m_bReadOnly; }
    void SetTabIndex(int index) { m_nTabIndex = index; }
    int GetTabIndex() const { return m_nTabIndex; }
    int GetTextLimit() const { return m_nTextLimit; }
    // A copy of the font with lfHeight in pixels.
    LOGFONT GetPixelFont() const;
    // The edit commands of run mode, sent to the run-time control.
    void Copy();
    void Cut();
    void Paste();
    void Delete();
    BOOL HasRunWindow() const;

    static int CompareByTabIndex(const CFeControl* a, const CFeControl* b);
    static int CompareByID(const CFeControl* a, const CFeControl* b);
    // The system metrics the design pictures use.
    static void InitMetrics();

    static void SetDefaultFontFace(std::string_view face);
    static std::string GetDefaultFontFace();
    static void SetDefaultFontSize(int size);
    static int GetDefaultFontSize();
    static void SetDefaultFontItalic(BOOL italic);
    static BOOL GetDefaultFontItalic();
    static void SetDefaultFontWeight(int weight);
    static int GetDefaultFontWeight();
    static void SetDefaultHorAlign(int a);
    static int GetDefaultHorAlign();
    static void SetDefaultTextColor(COLORREF c);
    static COLORREF GetDefaultTextColor();
    static void SetDefaultSize(CSize s);
    static CSize GetDefaultSize();
    static void SetDefaultWidth(int cx);
    static void SetDefaultHeight(int cy);

  protected:
    void WriteState(form::CStateWriter& w) const override;
    void ReadState(form::CStateReader& r) override;

    // What every control element copies when it replaces another.
    void TakeOverCommon(const CFeControl* pOld);
    // The window style every run-time control starts from.
    DWORD BaseRunStyle() const;
    // The canvas rectangle the run-time window takes.
    CRect RunRect() const { return GetDeviceRect(); }
    // Run-time controls recoloured while the form shows records.
    virtual void RecolorRunControl() {}
    // Design-picture helpers.
    int PixelHeight() const { return PointToPixelHeight(m_LogFont.lfHeight); }
    static int PointToPixelHeight(int size);
    LOGFONT DesignFont() const;
    void DrawCaption(CGraphic* g, std::string_view text, const CRect& r, UINT format) const;
    void DrawDesignFrame(CGraphic* g, const CRect& r) const;
    void DrawVScrollPicture(CGraphic* g, const CRect& s) const;
    void DrawHScrollPicture(CGraphic* g, const CRect& s) const;

    // System metrics, read by InitMetrics.
    static int s_cxHScroll, s_cyHScroll, s_cxVScroll, s_cyVScroll;
    static int s_cxHThumb, s_cyVThumb, s_cxEdge, s_cyEdge;

    COLORREF m_crTextColor;
    COLORREF m_crBackColor;
    LOGFONT m_LogFont;
    std::string m_strText;
    std::string m_strLinkObjectName;
    int m_nTabIndex = 0x7FFFFFFF;
    int m_nTextLimit = form::kDefaultTextLimit;
    int m_nIME = 0;
    BOOL m_bReadOnly = FALSE;
};
