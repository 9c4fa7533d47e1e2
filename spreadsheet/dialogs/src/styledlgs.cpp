/*
 * Describes the style codes a workbook uses and edits one formatting record per dialog model.
 * Labels() maps each style kind's codes to display text, and Choices() pairs those labels with the
 * codes that wb::StyleCodes lists. The VARIANT helpers turn record fields into optional values, so
 * a field with no usable value comes back as nullopt. Each model's setters write VARIANTs straight
 * into its record, and some also clear or reset a related field. IsA1Range checks the range text
 * in the page setup record, and Validate reports the first range it rejects.
 */
#include "spreadsheet/dialogs/styledlgs.h"

#include <cctype>
#include <cmath>
#include <map>
#include <utility>

#include "spreadsheet/dialogs/numformat.h"

namespace ssdlg {

namespace {

// Points per centimetre, about 28.3465: 2 cm is stored as 56.69 points, and 72 points reads back
// as 2.54 cm.
constexpr double kPointsPerCm = 72.0 / 2.54;

// The labels of every code the writer maps, by kind.
const std::map<int, const char*>& Labels(wb::StyleKind kind) {
    // Built once, on first use. at() throws std::out_of_range for a kind with no table, while a
    // code missing from a kind's table gets an empty label from LabelOf.
    static const std::map<wb::StyleKind, std::map<int, const char*>> labels = {
        {wb::StyleKind::kLineStyle,
         {{1, "実線"},
          {-4115, "破線"},
          {4, "一点鎖線"},
          {5, "二点鎖線"},
          {-4118, "点線"},
          {-4119, "二重線"},
          {13, "斜め一点鎖線"}}},
        {wb::StyleKind::kWeight, {{1, "極細"}, {2, "細線"}, {-4138, "中太線"}, {4, "太線"}}},
        {wb::StyleKind::kHorizontal,
         {{1, "標準"},
          {-4131, "左詰め"},
          {-4108, "中央揃え"},
          {-4152, "右詰め"},
          {5, "繰り返し"},
          {-4130, "両端揃え"},
          {7, "選択範囲内で中央"},
          {-4117, "均等割り付け"}}},
        {wb::StyleKind::kVertical,
         {{-4160, "上詰め"},
          {-4108, "中央揃え"},
          {-4107, "下詰め"},
          {-4130, "両端揃え"},
          {-4117, "均等割り付け"}}},
        {wb::StyleKind::kOrientation,
         {{-4128, "横書き"}, {-4166, "縦書き"}, {-4171, "上向き"}, {-4170, "下向き"}}},
        {wb::StyleKind::kUnderline,
         {{-4142, "なし"},
          {2, "一重線"},
          {-4119, "二重線"},
          {4, "一重線 (会計)"},
          {5, "二重線 (会計)"}}},
        {wb::StyleKind::kPattern,
         {{-4142, "なし"},
          {1, "塗りつぶし"},
          {-4105, "自動"},
          {-4125, "50% 灰色"},
          {-4126, "75% 灰色"},
          {-4124, "25% 灰色"},
          {-4128, "太い横縞"},
          {-4166, "太い縦縞"},
          {-4121, "太い右下がり斜線"},
          {-4162, "太い右上がり斜線"},
          {9, "太い格子"},
          {10, "太い網目"},
          {11, "細い横縞"},
          {12, "細い縦縞"},
          {13, "細い右下がり斜線"},
          {14, "細い右上がり斜線"},
          {15, "細い格子"},
          {16, "細い網目"},
          {17, "12.5% 灰色"},
          {18, "6.25% 灰色"}}},
        {wb::StyleKind::kChartType,
         {{51, "集合縦棒"},
          {52, "積み上げ縦棒"},
          {53, "100% 積み上げ縦棒"},
          {57, "集合横棒"},
          {58, "積み上げ横棒"},
          {59, "100% 積み上げ横棒"},
          {4, "折れ線"},
          {65, "マーカー付き折れ線"},
          {1, "面"},
          {76, "積み上げ面"},
          {77, "100% 積み上げ面"},
          {5, "円"},
          {-4120, "ドーナツ"},
          {-4169, "散布図"},
          {74, "平滑線付き散布図"},
          {-4151, "レーダー"}}},
    };
    return labels.at(kind);
}

VARIANT Empty() {
    return VARIANT();
}

// The colour of a record: the BGR value and the palette index that has it.
void PutColor(VARIANT& color, VARIANT& index, COLORREF bgr) {
    color = LongVariant(static_cast<LONG>(bgr));
    // PaletteIndexOf returns 0 for a colour outside the palette. The index is then left empty, and
    // only the BGR value describes the colour.
    const int i = PaletteIndexOf(bgr);
    index = i ? LongVariant(i) : Empty();
}

}  // namespace

// The order and the set of codes come from wb::StyleCodes, not from the label table, so a code
// with no label still appears, with an empty label.
std::vector<Choice> Choices(wb::StyleKind kind) {
    std::vector<Choice> out;
    for (int code : wb::StyleCodes(kind)) out.push_back({code, LabelOf(kind, code)});
    return out;
}

std::string LabelOf(wb::StyleKind kind, int code) {
    const auto& labels = Labels(kind);
    const auto it = labels.find(code);
    return it == labels.end() ? std::string() : it->second;
}

// Scans palette indexes 1 to 56 and returns the first one whose colour equals bgr, or 0 if none
// does. An index whose PaletteColor is nullopt never matches.
int PaletteIndexOf(COLORREF bgr) {
    for (int i = 1; i <= 56; ++i) {
        if (PaletteColor(i) == bgr) return i;
    }
    return 0;
}

std::optional<COLORREF> PaletteColor(int index) {
    const auto rgb = wb::RgbOfColorIndex(index);
    if (!rgb) return std::nullopt;
    // Swaps the low and high bytes to turn RGB into COLORREF's BGR order: 0x112233 becomes
    // 0x332211, and the middle byte stays in place.
    return ((*rgb & 0xFF) << 16) | (*rgb & 0xFF00) | ((*rgb >> 16) & 0xFF);
}

// VT_BOOL is rejected, so a FALSE zoom that marks fit-to-pages reads as nullopt rather than as 0.
// An empty value or a failed conversion also gives nullopt.
std::optional<LONG> LongOf(const VARIANT& v) {
    VARIANT l;
    if (v.vt == VT_EMPTY || v.vt == VT_BOOL ||
        FAILED(VariantChangeType(&l, &v, VARIANT_NOVALUEPROP, VT_I4))) {
        return std::nullopt;
    }
    return l.lVal;
}

std::optional<double> DoubleOf(const VARIANT& v) {
    VARIANT d;
    if (v.vt == VT_EMPTY || v.vt == VT_BOOL ||
        FAILED(VariantChangeType(&d, &v, VARIANT_NOVALUEPROP, VT_R8))) {
        return std::nullopt;
    }
    return d.dblVal;
}

// Unlike LongOf, this accepts VT_BOOL and converts numbers: any non-zero long reads as true, and
// VT_EMPTY reads as nullopt.
std::optional<bool> FlagOf(const VARIANT& v) {
    VARIANT b;
    if (v.vt == VT_EMPTY || FAILED(VariantChangeType(&b, &v, VARIANT_NOVALUEPROP, VT_BOOL))) {
        return std::nullopt;
    }
    return b.boolVal != VARIANT_FALSE;
}

// No conversion is done: only a VT_BSTR counts as text, and a number in the field reads as
// nullopt.
std::optional<std::string> TextOf(const VARIANT& v) {
    if (v.vt != VT_BSTR) return std::nullopt;
    return v.bstrVal.str();
}

VARIANT FlagVariant(bool value) {
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

// Font.

void CFontDlgModel::SetName(const std::string& face) {
    font_.Name = TextVariant(face);
}

void CFontDlgModel::SetSize(int tenths) {
    // The size arrives in tenths of a point, so 105 is stored as 10.5.
    font_.Size = DoubleVariant(tenths / 10.0);
}

void CFontDlgModel::SetBold(bool on) {
    font_.Bold = FlagVariant(on);
}

void CFontDlgModel::SetItalic(bool on) {
    font_.Italic = FlagVariant(on);
}

void CFontDlgModel::SetUnderline(int code) {
    font_.Underline = LongVariant(code);
}

void CFontDlgModel::SetStrikethrough(bool on) {
    font_.Strikethrough = FlagVariant(on);
}

void CFontDlgModel::SetSuperscript(bool on) {
    // Superscript and subscript exclude each other. Turning one on clears the other, and turning
    // it off leaves the other as it was.
    font_.Superscript = FlagVariant(on);
    if (on) font_.Subscript = FlagVariant(false);
}

void CFontDlgModel::SetSubscript(bool on) {
    font_.Subscript = FlagVariant(on);
    if (on) font_.Superscript = FlagVariant(false);
}

void CFontDlgModel::SetColor(COLORREF bgr) {
    PutColor(font_.Color, font_.ColorIndex, bgr);
}

void CFontDlgModel::SetAutomaticColor() {
    // Automatic colour has no BGR value: the colour is emptied and the index holds xlAutomatic.
    font_.Color = Empty();
    font_.ColorIndex = LongVariant(xlAutomatic);
}

// Alignment.

void CAlignmentDlgModel::SetHorizontal(int code) {
    align_.HorizontalAlignment = LongVariant(code);
}

void CAlignmentDlgModel::SetVertical(int code) {
    align_.VerticalAlignment = LongVariant(code);
}

void CAlignmentDlgModel::SetOrientation(int code) {
    align_.Orientation = LongVariant(code);
}

void CAlignmentDlgModel::SetWrapText(bool on) {
    align_.WrapText = FlagVariant(on);
}

void CAlignmentDlgModel::SetIndentLevel(int level) {
    align_.IndentLevel = LongVariant(level);
}

void CAlignmentDlgModel::SetShrinkToFit(bool on) {
    align_.ShrinkToFit = FlagVariant(on);
}

// Number format.

const std::vector<std::string>& CNumberFormatDlgModel::CommonCodes() {
    // The preset codes the number-format list offers, in display order. Built once and shared by
    // every dialog.
    static const std::vector<std::string> codes = {
        "G/標準",   "0",
        "0.00",     "#,##0",
        "#,##0.00", "#,##0;[赤]-#,##0",
        "0%",       "0.00%",
        "\\#,##0",  "yyyy/mm/dd",
        "yyyy/m/d", "yyyy\"年\"m\"月\"d\"日\"",
        "m/d",      "hh:mm",
        "hh:mm:ss", "yyyy/mm/dd hh:mm",
        "@",
    };
    return codes;
}

void CNumberFormatDlgModel::SetCode(const std::string& code) {
    format_.FormatNumber = TextVariant(code);
}

std::string CNumberFormatDlgModel::Code() const {
    // Empty when FormatNumber is not a string, for example when it was never set.
    return TextOf(format_.FormatNumber).value_or(std::string());
}

std::optional<std::string> CNumberFormatDlgModel::PreviewNumber() const {
    // Both previews format the current code with fixed samples. A nullopt from FormatValue is
    // shown by the view as a placeholder.
    return FormatValue(Code(), kSampleNumber);
}

std::optional<std::string> CNumberFormatDlgModel::PreviewDate() const {
    return FormatValue(Code(), kSampleDate);
}

// Borders.

std::vector<int> CBorderDlgModel::Entries() const {
    std::vector<int> out;
    // A range record lists every entry from 0. Any other record starts at BORDER_DIAGONAL_DOWN, so
    // the entries below it are neither listed nor settable.
    for (int e = range_ ? 0 : BORDER_DIAGONAL_DOWN; e < BORDER_COUNT; ++e) out.push_back(e);
    return out;
}

bool CBorderDlgModel::Shown(int entry) const {
    // Uses the same bounds as Entries(), so the setters reject exactly the entries the view does
    // not show.
    return entry >= (range_ ? 0 : BORDER_DIAGONAL_DOWN) && entry < BORDER_COUNT;
}

std::string CBorderDlgModel::EntryLabel(int entry) {
    static const char* const labels[BORDER_COUNT] = {
        "内側 (横)", "内側 (縦)", "斜線 (右下がり)", "斜線 (右上がり)", "左", "上", "下", "右",
    };
    // Any entry outside 0..BORDER_COUNT-1 gets an empty label instead of reading past the table.
    return entry >= 0 && entry < BORDER_COUNT ? labels[entry] : std::string();
}

const std::vector<LineChoice>& CBorderDlgModel::Lines() {
    // Index 0 is "none". Next comes one solid entry per weight, with the weight code in the weight
    // field. Then comes every other line style, drawn thin. The view stores indexes into this
    // list, because one combo code cannot hold both a style and a weight.
    static const std::vector<LineChoice> lines = [] {
        std::vector<LineChoice> out{{xlNone, 0, "なし"}};
        for (const Choice& w : Choices(wb::StyleKind::kWeight)) {
            out.push_back({xlContinuous, w.code, "実線 " + w.label});
        }
        for (const Choice& s : Choices(wb::StyleKind::kLineStyle)) {
            if (s.code != xlContinuous) out.push_back({s.code, xlThin, s.label});
        }
        return out;
    }();
    return lines;
}

int CBorderDlgModel::LineOf(int entry) const {
    // Returns -1 for an entry out of range, a style that is not a long, or a style-and-weight pair
    // with no row in Lines(). The view shows -1 as an unspecified first item.
    if (entry < 0 || entry >= BORDER_COUNT) return -1;
    const CBorders& b = borders_[entry];
    const auto style = LongOf(b.LineStyle);
    if (!style) return -1;
    const auto& lines = Lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].lineStyle != *style) continue;
        // A none row matches whatever the weight is. Any other row needs the stored weight to
        // equal the row's weight: a dashed line stored with a thick weight finds no row.
        if (*style == xlNone || LongOf(b.Weight) == lines[i].weight) return static_cast<int>(i);
    }
    return -1;
}

bool CBorderDlgModel::SetLine(int entry, const LineChoice& line) {
    if (!Shown(entry)) return false;
    CBorders& b = borders_[entry];
    // Each branch writes both style and weight through CBorders, so the line on screen always
    // matches a row that LineOf can find again.
    if (line.lineStyle == xlNone) {
        b.SetNone();
    } else if (line.lineStyle == xlContinuous) {
        b.SetLine(line.weight);
    } else {
        b.SetLine(line.lineStyle);
        // A style whose code is also a weight (dash-dot is 4) is a style
        // here, drawn thin as SetLine draws every other style.
        b.LineStyle = LongVariant(line.lineStyle);
        b.Weight = LongVariant(xlThin);
    }
    return true;
}

bool CBorderDlgModel::SetColor(int entry, COLORREF bgr) {
    if (!Shown(entry)) return false;
    PutColor(borders_[entry].Color, borders_[entry].ColorIndex, bgr);
    return true;
}

bool CBorderDlgModel::SetAutomaticColor(int entry) {
    if (!Shown(entry)) return false;
    borders_[entry].Color = Empty();
    borders_[entry].ColorIndex = LongVariant(xlAutomatic);
    return true;
}

// Pattern.

void CPatternDlgModel::SetColor(COLORREF bgr) {
    PutColor(pattern_.Color, pattern_.ColorIndex, bgr);
    // A colour chosen while there is no pattern, or an unreadable one, sets pattern code 1, the
    // table's 塗りつぶし entry. An existing pattern code is kept.
    const auto code = LongOf(pattern_.Pattern);
    if (!code || *code == xlNone) pattern_.Pattern = LongVariant(1);
}

void CPatternDlgModel::SetNoFill() {
    // The colour is emptied, and both the index and the pattern hold xlNone, so a later SetColor
    // finds no pattern and sets code 1 again.
    pattern_.Color = Empty();
    pattern_.ColorIndex = LongVariant(xlNone);
    pattern_.Pattern = LongVariant(xlNone);
}

void CPatternDlgModel::SetPattern(int code) {
    pattern_.Pattern = LongVariant(code);
}

void CPatternDlgModel::SetPatternColor(COLORREF bgr) {
    PutColor(pattern_.PatternColor, pattern_.PatternColorIndex, bgr);
}

// Page setup.

const std::vector<Choice>& CPageSetupDlgModel::PaperSizes() {
    static const std::vector<Choice> sizes = {
        {9, "A4"},  {8, "A3"},     {11, "A5"},      {12, "B4"},
        {13, "B5"}, {1, "レター"}, {5, "リーガル"}, {43, "はがき"},
    };
    return sizes;
}

const std::vector<Choice>& CPageSetupDlgModel::CommentChoices() {
    static const std::vector<Choice> choices = {
        {xlNone, "なし"}, {1, "シートの末尾"}, {16, "画面表示イメージ"}};
    return choices;
}

double& CPageSetupDlgModel::MarginRef(Margin which) {
    // Gives a reference to the record's own field, so MarginCm reads the field and SetMarginCm
    // writes it in points.
    switch (which) {
        case Margin::kLeft:
            return fmt_.LeftMargin;
        case Margin::kRight:
            return fmt_.RightMargin;
        case Margin::kTop:
            return fmt_.TopMargin;
        case Margin::kBottom:
            return fmt_.BottomMargin;
        case Margin::kHeader:
            return fmt_.HeaderMargin;
        case Margin::kFooter:
            return fmt_.FooterMargin;
    }
    // Reached only for a value outside the enum's named cases, which falls back to the left
    // margin.
    return fmt_.LeftMargin;
}

double CPageSetupDlgModel::MarginCm(Margin which) const {
    // Example: a 72-point margin reads back as 72 / 28.3465 = 2.54 cm.
    return const_cast<CPageSetupDlgModel*>(this)->MarginRef(which) / kPointsPerCm;
}

void CPageSetupDlgModel::SetMarginCm(Margin which, double cm) {
    MarginRef(which) = cm * kPointsPerCm;
}

bool CPageSetupDlgModel::IsFitToPages() const {
    // The zoom FALSE means the page counts scale the sheet.
    return fmt_.Zoom.vt == VT_BOOL && fmt_.Zoom.boolVal == VARIANT_FALSE;
}

void CPageSetupDlgModel::SetZoom(int percent) {
    // Zoom and fit-to-pages exclude each other: a percentage stores FALSE page counts, and page
    // counts store a FALSE zoom, which IsFitToPages tests.
    fmt_.Zoom = LongVariant(percent);
    fmt_.FitToPagesWide = FlagVariant(false);
    fmt_.FitToPagesTall = FlagVariant(false);
}

void CPageSetupDlgModel::SetFitToPages(int wide, int tall) {
    fmt_.Zoom = FlagVariant(false);
    fmt_.FitToPagesWide = LongVariant(wide);
    fmt_.FitToPagesTall = LongVariant(tall);
}

void CPageSetupDlgModel::SetFirstPageNumber(std::optional<int> number) {
    // No number means automatic numbering, which is stored as xlAutomatic.
    fmt_.FirstPageNumber = number.value_or(xlAutomatic);
}

bool CPageSetupDlgModel::Validate(std::string& message) const {
    // The three range fields are checked in this order. The first non-empty one that IsA1Range
    // rejects is named in the message, and the check stops there.
    const std::pair<const char*, const std::string*> ranges[] = {
        {"印刷範囲", &fmt_.PrintArea},
        {"行のタイトル", &fmt_.PrintTitleRows},
        {"列のタイトル", &fmt_.PrintTitleColumns},
    };
    for (const auto& [name, text] : ranges) {
        // An empty field means no range, so it passes without a check.
        if (text->empty() || IsA1Range(*text)) continue;
        message = std::string(name) + "「" + *text +
                  "」はセル範囲ではありません。$A$1:$H$20 のように指定してください。";
        return false;
    }
    return true;
}

namespace {

// One reference: [$]letters[$]digits, [$]letters or [$]digits; which parts
// it had in `col` and `row`.
bool Reference(std::string_view& s, bool& col, bool& row) {
    std::size_t i = 0;
    // One optional '$' before the column letters.
    if (i < s.size() && s[i] == '$') ++i;
    std::size_t letters = 0;
    long colNo = 0;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) {
        // Column letters are read in base 26 with A as 1: "AB" is 1*26+2 = 28.
        colNo = colNo * 26 + (std::toupper(static_cast<unsigned char>(s[i])) - 'A' + 1);
        ++letters;
        ++i;
        // Stops at a fourth letter, before colNo can grow past any column.
        if (letters > 3) return false;
    }
    // "XFD" is 24*676+6*26+4 = 16384, the largest column allowed; "XFE" gives 16385 and is
    // rejected.
    if (letters && colNo > 16384) return false;
    if (i < s.size() && s[i] == '$') {
        // A '$' here with no letters before it can only follow the leading '$', so "$$5" is
        // rejected while "$5" passes.
        if (!letters && i > 0) return false;  // "$$"
        ++i;
    }
    std::size_t digits = 0;
    long rowNo = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        rowNo = rowNo * 10 + (s[i] - '0');
        ++digits;
        ++i;
        // Stops at an eighth digit: 1048576, the last row allowed, has seven digits.
        if (digits > 7) return false;
    }
    // Row 0 is rejected, as is any row past 1048576; "A0" and "A1048577" both fail.
    if (digits && (rowNo < 1 || rowNo > 1048576)) return false;
    if (!letters && !digits) return false;
    col = letters > 0;
    row = digits > 0;
    // Consumes only what was parsed, so the caller looks next for ':' or ',' or the end of the
    // text.
    s.remove_prefix(i);
    return true;
}

}  // namespace

bool IsA1Range(std::string_view text) {
    // Accepts a comma list of references and pairs, such as "A1:B2", "$A:$C" or "1:3,A5". An empty
    // text fails on its first reference.
    std::string_view s = text;
    while (true) {
        bool col1 = false;
        bool row1 = false;
        if (!Reference(s, col1, row1)) return false;
        if (!s.empty() && s.front() == ':') {
            s.remove_prefix(1);
            bool col2 = false;
            bool row2 = false;
            if (!Reference(s, col2, row2)) return false;
            // Both ends of a pair must have the same parts: "A:B2" mixes a column with a cell and
            // is rejected.
            if (col1 != col2 || row1 != row2) return false;
        } else if (!(col1 && row1)) {
            return false;  // a bare row or column needs its partner
        }
        if (s.empty()) return true;
        // A trailing comma sends the loop back to Reference on an empty view, which fails, so
        // "A1," is rejected.
        if (s.front() != ',') return false;
        s.remove_prefix(1);
    }
}

}  // namespace ssdlg
