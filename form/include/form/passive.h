/*
 * Declares the three passive form elements and the line type a heading is split into. CFeRectangle
 * holds the fill colour, pattern, border and fixed-ratio flag, and CFeImage and CFeStatic inherit
 * all of them. All three kinds override GetType, Draw, ApplyDefaultSize, the copy, compare and
 * read/write hooks and WriteState/ReadState, and each has its own static default setters. CFeImage
 * adds a file path, the picture loaded from it and a display ratio. CFeStatic adds text, font,
 * alignments and a link name. Its BreakLines splits a text into CParagraph offsets kept in
 * m_Lines, so later reads of those lines need the same text.
 */
#pragma once
// The passive elements of a form: the filled and bordered rectangle, the
// picture from a file and the heading, whose text can be aligned, spread or
// wrapped onto several lines. They draw alike in every mode of the form, but
// a hidden one is not drawn while the form shows records.
#include <string>
#include <string_view>
#include <vector>

#include "form/shapes.h"
#include "shared/picture.h"

// Only declared, because BreakLines takes it by pointer and needs no full type in this header.
class CDC;

class CFeRectangle : public CFeBaseRect {
  public:
    CFeRectangle();
    // Each kind returns its own code here, so callers can branch on it: CFeImage gives Type_Bmp
    // and CFeStatic gives Type_Static.
    short GetType() const override { return Type_Rect; }
    void Draw(CGraphic* pGraphic) override;
    void ApplyDefaultSize(CRect& rc) const override;
    // A plain rectangle reports no font and no text alignment. CFeImage inherits both FALSE
    // answers, while CFeStatic overrides both to TRUE.
    BOOL HasFont() const override { return FALSE; }
    BOOL HasTextAlign() const override { return FALSE; }

    // Stores the colour as given, with no range check. The thickness, style, back colour and
    // pattern setters below also store without checks.
    void SetBorderColor(COLORREF c) override { m_crBorderColor = c; }
    COLORREF GetBorderColor() const override { return m_crBorderColor; }
    void SetBorderThick(int t) override { m_nBorderThick = t; }
    int GetBorderThick() const override { return m_nBorderThick; }
    void SetBorderStyle(int s) override { m_nBorderStyle = s; }
    int GetBorderStyle() const override { return m_nBorderStyle; }
    void SetBackColor(COLORREF c) override { m_crBackColor = c; }
    COLORREF GetBackColor() const override { return m_crBackColor; }
    void SetPattern(int pattern) { m_nPattern = pattern; }
    int GetPattern() const { return m_nPattern; }
    // Any non-zero argument becomes TRUE, so SetFixRatio(5) stores exactly TRUE and the flag can
    // be compared with other BOOL values directly.
    void SetFixRatio(BOOL fix) { m_bFixRatio = fix ? TRUE : FALSE; }
    BOOL GetFixRatio() const { return m_bFixRatio; }

    void CopyFrom(const CFeBaseObject* pOther) override;
    void ReadFrom(IFormObject* pObject) override;
    void WriteTo(IFormObject* pObject) const override;
    BOOL IsDifferent(const CFeBaseObject* pOther) const override;

    // These are static, so they are called without an element. CFeImage and CFeStatic declare
    // statics of the same names, and those hide these instead of overriding them.
    static void SetDefaultBackColor(COLORREF c);
    static COLORREF GetDefaultBackColor();
    static void SetDefaultBorderColor(COLORREF c);
    static COLORREF GetDefaultBorderColor();
    static void SetDefaultBorderThick(int t);
    static int GetDefaultBorderThick();
    static void SetDefaultBorderStyle(int s);
    static int GetDefaultBorderStyle();
    static void SetDefaultPattern(int p);
    static int GetDefaultPattern();
    static void SetDefaultSize(CSize s);
    static CSize GetDefaultSize();
    static void SetDefaultWidth(int cx);
    static void SetDefaultHeight(int cy);

  protected:
    void WriteState(form::CStateWriter& w) const override;
    void ReadState(form::CStateReader& r) override;
    // Fill and border in the canvas rectangle.
    void DrawBox(CGraphic* pGraphic, const CRect& r) const;
    int BorderPixels() const;

    COLORREF m_crBackColor;
    int m_nPattern;
    COLORREF m_crBorderColor;
    int m_nBorderThick;
    int m_nBorderStyle;
    // Starts FALSE through its in-class initialiser. The class's other fields have none, so they
    // hold whatever the constructor assigns.
    BOOL m_bFixRatio = FALSE;
};

namespace form {
// How a picture fills its element.
inline constexpr int kImageOwnSize = 0;
// SetImageRatio takes a plain int, so nothing in these declarations restricts a picture's ratio to
// these four values.
inline constexpr int kImageTiled = 1;
inline constexpr int kImageFit = 2;
inline constexpr int kImageStretched = 3;
}  // namespace form

class CFeImage : public CFeRectangle {
  public:
    CFeImage();
    // A picture keeps CFeRectangle's fill and border members and inherits its HasFont and
    // HasTextAlign, both FALSE.
    short GetType() const override { return Type_Bmp; }
    void Draw(CGraphic* pGraphic) override;
    void ApplyDefaultSize(CRect& rc) const override;
    void FitToContent(CWnd* pWnd) override;
    // Answers TRUE whatever picture is loaded, even when there is none.
    BOOL CanFitToContent() const override { return TRUE; }

    void SetImageRatio(int ratio) { m_nImageRatio = ratio; }
    int GetImageRatio() const { return m_nImageRatio; }
    // Stores the path and loads the picture from it; TRUE whether or not
    // that worked.
    BOOL SetBitmapFileName(std::string_view path);
    const std::string& GetBitmapFileName() const { return m_strBitmapFileName; }
    void ReloadPicture();
    // Returned by const reference, so the caller sees the member itself and must not keep the
    // reference after the element is destroyed.
    const CPictureEx& GetPicture() const { return m_Picture; }

    void CopyFrom(const CFeBaseObject* pOther) override;
    void ReadFrom(IFormObject* pObject) override;
    void WriteTo(IFormObject* pObject) const override;
    BOOL IsDifferent(const CFeBaseObject* pOther) const override;

    static void SetDefaultImageRatio(int ratio);
    static int GetDefaultImageRatio();
    static void SetDefaultSize(CSize s);
    static CSize GetDefaultSize();
    static void SetDefaultWidth(int cx);
    static void SetDefaultHeight(int cy);

  protected:
    void WriteState(form::CStateWriter& w) const override;
    void ReadState(form::CStateReader& r) override;

  private:
    std::string m_strBitmapFileName;
    CPictureEx m_Picture;
    int m_nImageRatio;
};

// One wrapped line of a heading: a piece of its expanded text.
class CParagraph {
  public:
    // Stores only a range into the expanded text, not the characters, so that text must outlive
    // every use of the paragraph.
    CParagraph(std::size_t offset, std::size_t length) : m_nOffset(offset), m_nLength(length) {}
    virtual ~CParagraph() = default;
    std::size_t GetOffset() const { return m_nOffset; }
    std::size_t GetLength() const { return m_nLength; }
    void SetLength(std::size_t n) { m_nLength = n; }
    // string_view::substr clamps the length to what remains but throws std::out_of_range when the
    // offset passes the end. For the six-character expanded text ab CR LF cd, offset 4 with length
    // 9 yields cd.
    std::string_view GetText(std::string_view expanded) const {
        return expanded.substr(m_nOffset, m_nLength);
    }
    void Draw(CGraphic* pGraphic, std::string_view expanded, const RECT& r, const LOGFONT* lf,
              UINT format, int spacing) const;

  private:
    std::size_t m_nOffset;
    std::size_t m_nLength;
};

class CFeStatic : public CFeRectangle {
  public:
    CFeStatic();
    short GetType() const override { return Type_Static; }
    void Draw(CGraphic* pGraphic) override;
    void ApplyDefaultSize(CRect& rc) const override;
    BOOL HasFont() const override { return TRUE; }
    BOOL HasTextAlign() const override { return TRUE; }
    void FitToContent(CWnd* pWnd) override;
    BOOL CanFitToContent() const override { return TRUE; }

    void SetTextColor(COLORREF c) override { m_crTextColor = c; }
    COLORREF GetTextColor() const override { return m_crTextColor; }
    void SetLogFont(const LOGFONT* lf) override;
    // Points at the element's own LOGFONT member, so the pointer stays valid only while the
    // element exists.
    const LOGFONT* GetLogFont() const override { return &m_LogFont; }
    std::string_view GetLinkObjectName() const override { return m_strLinkObjectName; }
    // Copies the view into a std::string, so the caller's buffer need not outlive the call. The
    // view GetLinkObjectName returns refers to that member, and a later set can invalidate it.
    void SetLinkObjectName(std::string_view name) override { m_strLinkObjectName = name; }

    // Takes the string by value and moves it in, so a caller passing an rvalue avoids a copy.
    void SetText(std::string text) { m_strText = std::move(text); }
    const std::string& GetText() const { return m_strText; }
    void SetHAlign(int a) { m_nHAlign = a; }
    int GetHAlign() const { return m_nHAlign; }
    void SetVAlign(int a) { m_nVAlign = a; }
    int GetVAlign() const { return m_nVAlign; }
    // Non-zero becomes TRUE, as in SetFixRatio, so the stored flag is only ever TRUE or FALSE.
    void SetTextTurn(BOOL turn) { m_bTextTurn = turn ? TRUE : FALSE; }
    BOOL GetTextTurn() const { return m_bTextTurn; }

    // Backslash and n become a line break (CR LF); characters are copied
    // whole.
    static std::string ExpandEscapes(std::string_view text);
    // Splits text into the lines that fit the element's canvas width in the
    // context's font.
    void BreakLines(CDC* pDC, std::string_view text);
    const std::vector<CParagraph>& GetLines() const { return m_Lines; }
    void DrawText(CGraphic* pGraphic);

    void CopyFrom(const CFeBaseObject* pOther) override;
    void ReadFrom(IFormObject* pObject) override;
    void WriteTo(IFormObject* pObject) const override;
    BOOL IsDifferent(const CFeBaseObject* pOther) const override;

    // The face is taken as a view but returned as a std::string, so the caller gets its own copy.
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
    static void SetDefaultVerAlign(int a);
    static int GetDefaultVerAlign();
    static void SetDefaultTextColor(COLORREF c);
    static COLORREF GetDefaultTextColor();
    // These hide CFeRectangle's statics of the same names, so a call through CFeStatic reaches
    // this class's versions and not the rectangle's.
    static void SetDefaultBackColor(COLORREF c);
    static COLORREF GetDefaultBackColor();
    static void SetDefaultBorderColor(COLORREF c);
    static COLORREF GetDefaultBorderColor();
    static void SetDefaultBorderThick(int t);
    static int GetDefaultBorderThick();
    static void SetDefaultBorderStyle(int s);
    static int GetDefaultBorderStyle();
    static void SetDefaultPattern(int p);
    static int GetDefaultPattern();
    static void SetDefaultTextTurn(BOOL turn);
    static BOOL GetDefaultTextTurn();
    static void SetDefaultSize(CSize s);
    static CSize GetDefaultSize();

  protected:
    void WriteState(form::CStateWriter& w) const override;
    void ReadState(form::CStateReader& r) override;

  private:
    // The font with a character height in pixels.
    LOGFONT DrawingFont() const;

    std::string m_strText;
    COLORREF m_crTextColor;
    LOGFONT m_LogFont;
    int m_nHAlign;
    int m_nVAlign;
    BOOL m_bTextTurn;
    std::string m_strLinkObjectName;
    // The lines of the last BreakLines call, each an offset and length into the text that call
    // split. Reading them against any other text gives the wrong characters, or an exception when
    // an offset passes that text's end.
    std::vector<CParagraph> m_Lines;
};

namespace form {
// The face name cut to what a font's face holds (31 CP932 bytes), never
// inside a character.
void SetFontFace(LOGFONT& lf, std::string_view face);
// A LOGFONT face name holds LF_FACESIZE (32) characters including the terminating null, which
// leaves 31 bytes for the name itself.
inline constexpr std::size_t kMaxFaceBytes = 31;
inline constexpr BYTE kDefaultCharSet = 1;
inline constexpr int kPlaceholderPattern = 3;
inline constexpr COLORREF kPlaceholderColor = RGB(0xC0, 0xC0, 0xC0);
}  // namespace form
