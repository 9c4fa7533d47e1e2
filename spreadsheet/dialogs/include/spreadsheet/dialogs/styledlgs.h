#pragma once
// The control's own format dialogs as display-free models: font, alignment,
// number format, borders (of a cell or of a block), pattern, page setup and
// chart type. Each model edits a copy of the caller's record; a value the
// user does not touch keeps the variant it came with, empty included. The
// lists offer the spreadsheet's own codes, the ones the workbook writer maps,
// under Japanese labels.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/book.h"
#include "spreadsheet/style.h"
#include "ui/dialogs.h"
#include "ui/types.h"
#include "workbook/xlsx.h"

namespace ssdlg {

// The registry the control's dialogs are asked from.
inline constexpr std::string_view kModuleName = "QorExSht";

// Template ids: the numbers of the application's dialogs these stand in for.
inline constexpr UINT kIddPageSetup = 7;
inline constexpr UINT kIddNumberFormat = 42;
inline constexpr UINT kIddAlignment = 43;
inline constexpr UINT kIddBorder = 45;
inline constexpr UINT kIddPattern = 84;
inline constexpr UINT kIddFont = 476;
inline constexpr UINT kIddChartType = 526;

// A code of the spreadsheet and the label a list shows for it.
struct Choice {
    int code;
    std::string label;
};
// The writer's codes of a kind, each with its label, in the writer's order.
std::vector<Choice> Choices(wb::StyleKind kind);
// The label of a code, empty for a code the dialogs do not name.
std::string LabelOf(wb::StyleKind kind, int code);
// The palette index (1 to 56) whose colour is that BGR colour, 0 for none.
int PaletteIndexOf(COLORREF bgr);
// The BGR colour of a palette index; nothing outside 1 to 56.
std::optional<COLORREF> PaletteColor(int index);

// Readers of a record's variants: nothing when empty or of another kind.
std::optional<LONG> LongOf(const VARIANT& v);
std::optional<double> DoubleOf(const VARIANT& v);
std::optional<bool> FlagOf(const VARIANT& v);
std::optional<std::string> TextOf(const VARIANT& v);
VARIANT FlagVariant(bool value);

class CFontDlgModel final : public ui::DialogModel {
  public:
    explicit CFontDlgModel(const CCellFont& font) : font_(font) {}
    // The edited font; its theme values are never part of it.
    const CCellFont& Font() const { return font_; }

    void SetName(const std::string& face);
    // Tenths of a point, stored as points.
    void SetSize(int tenths);
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(int code);
    void SetStrikethrough(bool on);
    // Superscript and subscript exclude each other.
    void SetSuperscript(bool on);
    void SetSubscript(bool on);
    // A colour sets the BGR value and the palette index that has it (empty
    // when none has); automatic sets the index -4105 and no colour.
    void SetColor(COLORREF bgr);
    void SetAutomaticColor();

  private:
    CCellFont font_;
};

class CAlignmentDlgModel final : public ui::DialogModel {
  public:
    explicit CAlignmentDlgModel(const CAlignment& align) : align_(align) {}
    const CAlignment& Alignment() const { return align_; }

    void SetHorizontal(int code);
    void SetVertical(int code);
    // An orientation code, or degrees from -90 to 90.
    void SetOrientation(int code);
    void SetWrapText(bool on);
    void SetIndentLevel(int level);
    void SetShrinkToFit(bool on);

  private:
    CAlignment align_;
};

// The number format: common codes and a preview of a sample number and date
// formatted by FormatValue.
class CNumberFormatDlgModel final : public ui::DialogModel {
  public:
    static constexpr double kSampleNumber = -1234.567;
    static constexpr double kSampleDate = 46371.5;  // 2026/12/15 12:00

    explicit CNumberFormatDlgModel(const CFormatNumber& format) : format_(format) {}
    const CFormatNumber& Format() const { return format_; }
    static const std::vector<std::string>& CommonCodes();

    // Stored as typed, whether or not it can be previewed.
    void SetCode(const std::string& code);
    // The code shown: the record's text, empty when it has none.
    std::string Code() const;
    // The samples in the current code; nothing when the formatter cannot.
    std::optional<std::string> PreviewNumber() const;
    std::optional<std::string> PreviewDate() const;

  private:
    CFormatNumber format_;
};

// A line a border can take: a style and a weight, or none.
struct LineChoice {
    int lineStyle;  // -4142 for none
    int weight;
    std::string label;
};

// Eight borders. A cell shows entries 2 to 7; a block all eight, the inside
// lines as entries 0 and 1.
class CBorderDlgModel final : public ui::DialogModel {
  public:
    CBorderDlgModel(const CBorderSet& borders, bool range) : borders_(borders), range_(range) {}
    const CBorderSet& Borders() const { return borders_; }
    bool IsRange() const { return range_; }
    std::vector<int> Entries() const;
    static std::string EntryLabel(int entry);
    // "なし" first, then the continuous weights, then the other styles.
    static const std::vector<LineChoice>& Lines();
    // The line of an entry in Lines(), -1 when it is none of them.
    int LineOf(int entry) const;

    // A line as CBorders::SetLine gives it ("なし" as SetNone); false for an
    // entry this mode does not show.
    bool SetLine(int entry, const LineChoice& line);
    // A colour: the BGR value and the palette index that has it (empty when
    // none has); automatic sets the index -4105.
    bool SetColor(int entry, COLORREF bgr);
    bool SetAutomaticColor(int entry);

    // The block's A1 name, for the caption; empty for a cell.
    std::string rangeName;

  private:
    bool Shown(int entry) const;
    CBorderSet borders_;
    bool range_;
};

class CPatternDlgModel final : public ui::DialogModel {
  public:
    explicit CPatternDlgModel(const CPattern& pattern) : pattern_(pattern) {}
    const CPattern& Pattern() const { return pattern_; }

    // The fill colour: BGR and its palette index; solid when no pattern
    // was given.
    void SetColor(COLORREF bgr);
    // No fill: pattern and index none, no colour.
    void SetNoFill();
    void SetPattern(int code);
    void SetPatternColor(COLORREF bgr);

  private:
    CPattern pattern_;
};

// Which margin.
enum class Margin { kLeft, kRight, kTop, kBottom, kHeader, kFooter };

class CPageSetupDlgModel final : public ui::DialogModel {
  public:
    explicit CPageSetupDlgModel(const CSheetFmt& fmt) : fmt_(fmt) {}
    const CSheetFmt& Format() const { return fmt_; }
    CSheetFmt& Edit() { return fmt_; }
    static const std::vector<Choice>& PaperSizes();
    static const std::vector<Choice>& CommentChoices();

    // Centimetres shown for the stored points; a typed length is stored as
    // points, one left alone keeps its points exactly.
    double MarginCm(Margin which) const;
    void SetMarginCm(Margin which, double cm);
    // Scaling by a zoom percent (the page counts become FALSE) or by pages
    // wide and tall (the zoom becomes FALSE).
    bool IsFitToPages() const;
    void SetZoom(int percent);
    void SetFitToPages(int wide, int tall);
    // -4105 numbers the first page automatically.
    void SetFirstPageNumber(std::optional<int> number);
    // The print area and title ranges as A1 ranges: false with the message
    // the user sees when one is not.
    bool Validate(std::string& message) const;

  private:
    double& MarginRef(Margin which);
    CSheetFmt fmt_;
};

// Whether text is a range in A1 form ("$A$1:$H$20", "A1", "$1:$2" for
// rows, "$A:$C" for columns), or several of them separated by commas.
bool IsA1Range(std::string_view text);

class CChartTypeDlgModel final : public ui::DialogModel {
  public:
    static constexpr int kDefaultType = 52;
    // 0 shows the default type.
    explicit CChartTypeDlgModel(int type) : type_(type == 0 ? kDefaultType : type) {}
    int Type() const { return type_; }
    void SetType(int type) { type_ = type; }

  private:
    int type_;
};

}  // namespace ssdlg
