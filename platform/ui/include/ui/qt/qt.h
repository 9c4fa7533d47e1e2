#pragma once
// The Qt 6 Widgets backends of the window layer. Install() makes windows Qt
// widgets and routes the clipboard, message boxes, menus, the input method,
// text measuring, the desktop and posted messages through Qt. A QApplication
// must exist first.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/dc.h"
#include "ui/surface.h"

class QDialog;
class QPainter;
class QListWidget;
class QTreeWidget;
class QWidget;
class CImageList;
class CListCtrl;
class CTreeCtrl;
class CWnd;

namespace ui::qt {

void Install();
// Qt's own texts (the labels and buttons of its file dialog, its standard
// buttons) in Japanese, as the rest of the program; false when the
// translation files are not installed. For the program, not for tests,
// which compare Qt's texts as they are.
bool InstallJapaneseQtTexts();

// Our texts are UTF-8; Qt's strings are UTF-16. The one conversion every view
// uses.
inline QString ToQ(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string FromQ(const QString& s) {
    return s.toStdString();
}

QColor ToQColor(COLORREF c);
// The font a LOGFONT asks for: the face through the face table, heights at
// the logical resolution (negative: character height, positive: cell height).
QFont ToQFont(const LOGFONT& lf);
// Measures of a font as the system's text functions give them; widths add
// the character extra after every character.
TEXTMETRIC MetricsOf(const QFont& font);
CSize ExtentOf(const QFont& font, std::string_view utf8, int charExtra);
// The widget showing a window's client area; null for a window without one.
QWidget* ClientWidget(const CWnd* wnd);
// An image of a list as an icon; an empty one for no image.
QIcon IconOf(const CImageList* images, int image);
// The widget showing a tree control; null for a tree without a view.
QTreeWidget* TreeWidgetOf(const CTreeCtrl& tree);
// The widget showing a list control in report view, and the one showing it
// as large icons; null for a list without a view.
QTreeWidget* ListWidgetOf(const CListCtrl& list);
QListWidget* IconWidgetOf(const CListCtrl& list);
// The virtual key (VK_...) of a Qt key; 0 for a key without one.
UINT ToVirtualKey(int qtKey, Qt::KeyboardModifiers mods);
// A property frame: the pages over OK, Cancel and Apply. Apply and OK call
// apply; OK closes the dialog only when it answered true.
void LayOutPropertyFrame(QDialog& dialog, QWidget* pages, std::function<bool()> apply);

// Draws on a QPainter. A surface made for a painter the caller owns (a
// widget's paint, an image) clips to extent; memory surfaces made by
// CreateCompatible draw into the bitmap selected into their CDC.
class PainterSurface : public Surface {
  public:
    PainterSurface(QPainter* painter, QRect extent);
    ~PainterSurface() override;

    void Line(const DcState& s, CPoint from, CPoint to) override;
    void Polygon(const DcState& s, const std::vector<CPoint>& points) override;
    void PolyBezier(const DcState& s, const std::vector<CPoint>& points) override;
    void Rectangle(const DcState& s, const CRect& r) override;
    void Ellipse(const DcState& s, const CRect& r) override;
    void FillRect(const DcState& s, const CRect& r, const CBrush& brush) override;
    void PatBlt(const DcState& s, const CRect& r, DWORD rop) override;
    void BitBlt(const DcState& s, const CRect& dst, CDC& src, CPoint srcPoint, DWORD rop) override;
    void DrawBitmap(const DcState& s, CPoint at, const CBitmap& bitmap, const CRect& part,
                    bool keyed, std::uint32_t key) override;
    COLORREF SetPixel(const DcState& s, CPoint p, COLORREF c) override;
    COLORREF GetPixel(CPoint p) override;
    int DrawText(const DcState& s, std::string_view utf8, CRect& r, UINT format) override;
    void TextOut(const DcState& s, CPoint at, std::string_view utf8) override;
    CSize TextExtent(const DcState& s, std::string_view utf8) override;
    TEXTMETRIC Metrics(const DcState& s) override;
    CRect ClipBox() override { return clip_; }
    void IntersectClip(const CRect& r) override;
    std::unique_ptr<Surface> CreateCompatible() override;
    void SelectBitmap(CBitmap* bitmap) override;

    // The image a memory surface draws into; null otherwise.
    QImage* Image() { return image_.get(); }

  private:
    PainterSurface();  // a memory surface
    QBrush MakeBrush(const DcState& s, const CBrush& brush) const;
    void ApplyPen(const DcState& s);
    void Begin(const DcState& s);

    QPainter* painter_ = nullptr;
    std::unique_ptr<QPainter> ownPainter_;
    std::unique_ptr<QImage> image_;
    CRect clip_;
};

}  // namespace ui::qt
