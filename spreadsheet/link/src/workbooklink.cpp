/*
 * Carries out the link's sheet work on an in-process wb::WorkbookSet shared through books_, with
 * no running spreadsheet application: opening books and sheets, typing and writing values, folding
 * StyleWrite lists into styles and borders, reading styles back as the form's records, page setup
 * in both directions, columns, a range clipboard, a pivot cross-tab with an optional chart sheet,
 * and saving as .xlsx. Sheet operations resolve their index through Sheet(), which looks only in
 * the active book, and return without effect when it finds nothing. Loading files, other save
 * formats, showing and printing return false with a NeedsCalcMessage text; without a display,
 * Present saves the book into the documents folder instead.
 */
#include "spreadsheet/link/workbooklink.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "settings/paths.h"
#include "text/csv.h"
#include "text/encoding.h"
#include "workbook/xlsx.h"

namespace sslink {

namespace {

// The face StyleRecordOf reports for a cell whose font name is unset.
constexpr const char* kDefaultFace = "ＭＳ Ｐゴシック";
constexpr double kDefaultSize = 11;
// What the application reports of a cell nobody formatted.
constexpr LONG kXlGeneral = 1;
constexpr LONG kXlBottom = -4107;
constexpr LONG kXlHorizontal = -4128;
// The interior colour reported for a cell whose interior colour is unset.
constexpr LONG kWhite = 0xFFFFFF;
// Show, page preview and print, as the form's action codes.
constexpr int kActionShow = 100;

// Each of these converters gives nullopt for an empty value or a failed conversion. ApplyWrite
// stores that nullopt directly, which puts the part back to unset.
std::optional<int> IntOf(const VARIANT& v) {
    VARIANT l;
    if (v.vt == VT_EMPTY || FAILED(VariantChangeType(&l, &v, VARIANT_NOVALUEPROP, VT_I4))) {
        return std::nullopt;
    }
    return l.lVal;
}

std::optional<double> DoubleOf(const VARIANT& v) {
    VARIANT d;
    if (v.vt == VT_EMPTY || FAILED(VariantChangeType(&d, &v, VARIANT_NOVALUEPROP, VT_R8))) {
        return std::nullopt;
    }
    return d.dblVal;
}

std::optional<bool> BoolOf(const VARIANT& v) {
    VARIANT b;
    if (v.vt == VT_EMPTY || FAILED(VariantChangeType(&b, &v, VARIANT_NOVALUEPROP, VT_BOOL))) {
        return std::nullopt;
    }
    return b.boolVal != 0;
}

std::optional<std::string> TextOf(const VARIANT& v) {
    VARIANT t;
    if (v.vt == VT_EMPTY || FAILED(VariantChangeType(&t, &v, VARIANT_NOVALUEPROP, VT_BSTR))) {
        return std::nullopt;
    }
    return t.bstrVal.str();
}

// Builds a VT_BOOL holding VARIANT_TRUE or VARIANT_FALSE.
VARIANT BoolVariant(bool value) {
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

// One non-border write into a style; an empty value takes the part back to
// the default.
void ApplyWrite(wb::Style& s, const StyleWrite& w) {
    const VARIANT& v = w.value;
    switch (w.object) {
        case StyleObject::kFont:
            switch (w.property) {
                case StyleProperty::kBold:
                    s.font.bold = BoolOf(v);
                    break;
                case StyleProperty::kItalic:
                    s.font.italic = BoolOf(v);
                    break;
                case StyleProperty::kName:
                    s.font.name = TextOf(v);
                    break;
                case StyleProperty::kSize:
                    s.font.size = DoubleOf(v);
                    break;
                case StyleProperty::kStrikethrough:
                    s.font.strikethrough = BoolOf(v);
                    break;
                case StyleProperty::kSubscript:
                    s.font.subscript = BoolOf(v);
                    break;
                case StyleProperty::kSuperscript:
                    s.font.superscript = BoolOf(v);
                    break;
                case StyleProperty::kOutlineFont:
                    s.font.outline = BoolOf(v);
                    break;
                case StyleProperty::kShadow:
                    s.font.shadow = BoolOf(v);
                    break;
                case StyleProperty::kUnderline:
                    s.font.underline = IntOf(v);
                    break;
                // Setting a font colour clears any colour index, so the explicit colour is the one
                // left.
                case StyleProperty::kColor:
                    s.font.color = IntOf(v);
                    s.font.colorIndex.reset();
                    break;
                case StyleProperty::kThemeColor:
                    s.font.themeColor = IntOf(v);
                    break;
                default:
                    break;  // the style text and the background: no part of the file
            }
            break;
        case StyleObject::kAlignment:
            switch (w.property) {
                case StyleProperty::kHorizontalAlignment:
                    s.alignment.horizontal = IntOf(v);
                    break;
                case StyleProperty::kVerticalAlignment:
                    s.alignment.vertical = IntOf(v);
                    break;
                case StyleProperty::kOrientation:
                    s.alignment.orientation = IntOf(v);
                    break;
                case StyleProperty::kWrapText:
                    s.alignment.wrapText = BoolOf(v);
                    break;
                case StyleProperty::kIndentLevel:
                    s.alignment.indentLevel = IntOf(v);
                    break;
                case StyleProperty::kShrinkToFit:
                    s.alignment.shrinkToFit = BoolOf(v);
                    break;
                default:
                    break;
            }
            break;
        // Every property written to this object sets the number format text.
        case StyleObject::kNumberFormat:
            s.numberFormat = TextOf(v);
            break;
        case StyleObject::kInterior:
            // Pattern theme colour and pattern tint reach the default case below and are dropped.
            switch (w.property) {
                case StyleProperty::kColor:
                    s.interior.color = IntOf(v);
                    s.interior.colorIndex.reset();
                    break;
                case StyleProperty::kPattern:
                    s.interior.pattern = IntOf(v);
                    break;
                case StyleProperty::kPatternColor:
                    s.interior.patternColor = IntOf(v);
                    s.interior.patternColorIndex.reset();
                    break;
                case StyleProperty::kThemeColor:
                    s.interior.themeColor = IntOf(v);
                    break;
                case StyleProperty::kTintAndShade:
                    s.interior.tintAndShade = DoubleOf(v);
                    break;
                default:
                    break;
            }
            break;
        // Border writes are handled by ApplyBorderWrite through FoldStyleWrites, never here.
        case StyleObject::kBorder:
            break;
    }
}

// Each property replaces one field of the border. An empty value resets it, and other properties
// are ignored.
void ApplyBorderWrite(wb::Border& b, const StyleWrite& w) {
    switch (w.property) {
        case StyleProperty::kLineStyle:
            b.lineStyle = IntOf(w.value);
            break;
        case StyleProperty::kWeight:
            b.weight = IntOf(w.value);
            break;
        case StyleProperty::kColorIndex:
            b.colorIndex = IntOf(w.value);
            break;
        case StyleProperty::kColor:
            b.color = IntOf(w.value);
            break;
        case StyleProperty::kThemeColor:
            b.themeColor = IntOf(w.value);
            break;
        default:
            break;
    }
}

// Unset parts come back as xlNone, xlThin, xlAutomatic and 0. The record's ThemeColor is not
// touched.
void ReadBorder(const wb::Border& from, CBorders& to) {
    to.LineStyle = LongVariant(from.lineStyle.value_or(xlNone));
    to.Weight = LongVariant(from.weight.value_or(xlThin));
    to.ColorIndex = LongVariant(from.colorIndex.value_or(xlAutomatic));
    to.Color = LongVariant(from.color.value_or(0));
}

// Picks the VARIANT kind from T: bool becomes VT_BOOL, double goes through DoubleVariant, and
// every other type goes through LongVariant.
template <class T>
VARIANT Or(const std::optional<T>& v, T fallback) {
    if constexpr (std::is_same_v<T, bool>) {
        return BoolVariant(v.value_or(fallback));
    } else if constexpr (std::is_same_v<T, double>) {
        return DoubleVariant(v.value_or(fallback));
    } else {
        return LongVariant(v.value_or(fallback));
    }
}

// Case-sensitive, unlike FindHeldBook, which ignores case.
bool SamePath(const std::string& a, const std::string& b) {
    return BookPathMatches(a, b, false);
}

}  // namespace

// Returns the first book, in set order, whose full name matches path ignoring case. A book with an
// empty full name is never matched.
int FindHeldBook(const wb::WorkbookSet& books, const std::string& path) {
    for (int b = 0; b < books.Count(); ++b) {
        const std::string& full = books.Book(b).FullName();
        if (!full.empty() && BookPathMatches(path, full, true)) return b;
    }
    return -1;
}

// Appends a fixed sentence saying the named action needs a link with the external spreadsheet
// application.
std::string NeedsCalcMessage(const std::string& what) {
    return what + "にはLibreOffice Calcとの連携が必要です。";
}

// Every member dereferences books_ without a check, so the set passed in must not be null.
WorkbookLink::WorkbookLink(std::shared_ptr<wb::WorkbookSet> books) : books_(std::move(books)) {}

// Looks only in the active book. No active book, or an index outside 0 to SheetCount()-1, gives
// nullptr.
wb::Worksheet* WorkbookLink::Sheet(int sheet) const {
    wb::Workbook* book = books_->ActiveBook();
    if (!book || sheet < 0 || sheet >= book->SheetCount()) return nullptr;
    return &book->Sheet(sheet);
}

// Always returns true and never sets error. There are four cases: use the active book (made if
// missing) and find or add the sheet; with no book path, make a book or reuse one found by name;
// reuse a held book matching bookPath; or make a new book for an unknown path. The chosen sheet
// then becomes the book's active sheet.
bool WorkbookLink::Open(const LinkOpen& request, LinkOpened& opened, std::string& error) {
    (void)error;
    wb::WorkbookSet& set = *books_;
    opened.newBook = false;
    auto addBook = [&]() -> wb::Workbook& {
        wb::Workbook& book = set.Add();
        book.AddSheet("Sheet1");
        opened.newBook = true;
        return book;
    };
    // Names the sheet as asked, unique in its book; a new book's first sheet
    // keeps its name when that is the name asked for.
    auto name = [&](wb::Workbook& book, wb::Worksheet& sheet) {
        if (request.sheetName.empty() || wb::SameSheetName(sheet.Name(), request.sheetName)) {
            return;
        }
        book.RenameSheet(sheet, book.UniqueSheetName(request.sheetName));
    };
    wb::Workbook* book = nullptr;
    int index = 0;
    if (request.activeBook) {
        // When there is no active book, a new book is made, and opened.newBook reports it.
        book = set.ActiveBook() ? set.ActiveBook() : &addBook();
        index = book->FindSheet(request.sheetName);
        if (index < 0) {
            wb::Worksheet& s = book->AddSheet(request.sheetName);
            index = book->IndexOf(s);
        }
    } else if (request.bookPath.empty()) {
        // With no books held, any bookName is ignored and a new book is always made.
        const bool started = set.Count() == 0;
        const int found = request.bookName.empty() || started ? -1 : set.Find(request.bookName);
        if (found < 0) {
            book = &addBook();
        } else {
            set.SetActive(found);
            book = &set.Book(found);
            // The new sheet takes the next free number, so a book with 3 sheets gets "Sheet4".
            // name() below then renames it when a different sheet name was asked for.
            wb::Worksheet& s = book->AddSheet("Sheet" + std::to_string(book->SheetCount() + 1));
            index = book->IndexOf(s);
        }
        // For a new book index is still 0, so its Sheet1 is the one renamed.
        name(*book, book->Sheet(index));
    } else if (const int held = FindHeldBook(set, request.bookPath); held >= 0) {
        set.SetActive(held);
        book = &set.Book(held);
        opened.bookFromPath = true;
        index = book->FindSheet(request.sheetName);
        if (index < 0) {
            // An empty sheetName gets a numbered name like the one above. Otherwise the asked name
            // is used as it stands.
            wb::Worksheet& s = book->AddSheet(request.sheetName.empty()
                                                  ? "Sheet" + std::to_string(book->SheetCount() + 1)
                                                  : request.sheetName);
            index = book->IndexOf(s);
        }
    } else {
        // A path where no file is: a new book stands for it.
        book = &addBook();
        // The new book holds only Sheet1, so this succeeds only when that name was asked for. Any
        // other name renames Sheet1 to a unique form of the asked name.
        index = book->FindSheet(request.sheetName);
        if (index < 0) {
            name(*book, book->Sheet(0));
            index = 0;
        }
    }
    book->SetActiveSheet(index);
    opened.bookName = book->Name();
    opened.sheetName = book->Sheet(index).Name();
    opened.sheetIndex = index;
    return true;
}

std::string WorkbookLink::ActiveBookName() const {
    const wb::Workbook* book = books_->ActiveBook();
    return book ? book->Name() : std::string();
}

int WorkbookLink::SheetCount() const {
    const wb::Workbook* book = books_->ActiveBook();
    return book ? book->SheetCount() : 0;
}

std::string WorkbookLink::SheetName(int sheet) const {
    const wb::Worksheet* s = Sheet(sheet);
    return s ? s->Name() : std::string();
}

// Activates the first book, in set order, that holds a sheet of that name, together with that
// sheet. Returns false and changes nothing when no book has one.
bool WorkbookLink::ActivateSheetAnywhere(const std::string& name) {
    for (int b = 0; b < books_->Count(); ++b) {
        const int index = books_->Book(b).FindSheet(name);
        if (index >= 0) {
            books_->SetActive(b);
            books_->Book(b).SetActiveSheet(index);
            return true;
        }
    }
    return false;
}

// An index that Sheet() rejects leaves the active sheet as it was.
void WorkbookLink::ActivateSheet(int sheet) {
    if (wb::Workbook* book = books_->ActiveBook(); book && Sheet(sheet)) {
        book->SetActiveSheet(sheet);
    }
}

// A date is stored as its serial number. It gets kDateFormat only when the cell has no number
// format, so an existing format is kept. A formula stores its text together with its evaluated
// value, or 0 when evaluation gives no value.
void WorkbookLink::Put(wb::Worksheet& s, int col, int row, const TypedInput& value) {
    switch (value.kind) {
        case TypedInput::kNumber:
            s.SetNumber(col, row, value.number);
            break;
        case TypedInput::kDate:
            s.SetNumber(col, row, value.number);
            // A date shows as one where the cell has no number format yet.
            if (!s.StyleAt(col, row).numberFormat) {
                wb::Style style = s.StyleAt(col, row);
                style.numberFormat = kDateFormat;
                s.SetStyle(col, row, style);
            }
            break;
        case TypedInput::kFormula:
            s.SetFormula(col, row, value.text, wb::EvaluateFormula(s, value.text).value_or(0));
            break;
        case TypedInput::kText:
            s.SetText(col, row, value.text);
            break;
    }
}

// Fails, writing nothing, when the sheet is missing or wb::CellName gives nothing for the cell.
bool WorkbookLink::SetValue(int sheet, int col, int row, const TypedInput& value) {
    wb::Worksheet* s = Sheet(sheet);
    if (!s || wb::CellName(col, row).empty()) return false;
    Put(*s, col, row, value);
    return true;
}

// Writes rows[r][c] to (col+c, row+r). Cells outside the grid are skipped and make the result
// false, while every other cell is still written. textColumns is indexed by position within the
// block, not by sheet column, and columns past its end are typed by ParseData.
bool WorkbookLink::PokeBlock(int sheet, int col, int row,
                             const std::vector<std::vector<std::string>>& rows,
                             const std::vector<bool>& textColumns) {
    wb::Worksheet* s = Sheet(sheet);
    if (!s) return false;
    bool all = true;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Reserves room for each row's cells, up to the last column of this row of the block,
        // before writing them.
        s->ReserveRow(row + static_cast<int>(r), col + static_cast<int>(rows[r].size()));
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const int x = col + static_cast<int>(c);
            const int y = row + static_cast<int>(r);
            if (wb::CellName(x, y).empty()) {
                all = false;
                continue;
            }
            // An empty value leaves its cell empty, as a pasted line does.
            if (rows[r][c].empty()) {
                s->ClearValue(x, y);
            } else if (c < textColumns.size() && textColumns[c]) {
                s->SetText(x, y, rows[r][c]);
            } else {
                Put(*s, x, y, ParseData(rows[r][c]));
            }
        }
    }
    return all;
}

// Non-border writes are applied to fold.style and set fold.others. Border writes are grouped by
// entry in first-seen order, and a later write to the same property of an entry replaces the
// earlier one. A write whose border index has no entry is dropped.
void FoldStyleWrites(const StyleWrites& writes, StyleFold& fold) {
    for (const StyleWrite& w : writes) {
        if (w.object != StyleObject::kBorder) {
            ApplyWrite(fold.style, w);
            fold.others = true;
            continue;
        }
        const int entry = BorderEntryOf(w.border);
        if (entry < 0) continue;
        if (std::find(fold.order.begin(), fold.order.end(), entry) == fold.order.end()) {
            fold.order.push_back(entry);
        }
        ApplyBorderWrite(fold.borders[entry], w);
    }
}

// Fills a CCellStyle from one style and eight edges, replacing each unset part with the value a
// fresh cell reports. FontStyle is built from the bold and italic flags as one of four fixed
// names. An unset number format is reported as the same general text that PlanCellNumberFormat
// writes for "General".
void StyleRecordOf(const wb::Style& st, const wb::Border (&edges)[wb::kBorderEntries],
                   CCellStyle& out) {
    for (int e = 0; e < wb::kBorderEntries; ++e) ReadBorder(edges[e], out.m_borders[e]);

    CCellFont& f = out.m_font;
    f.Bold = Or(st.font.bold, false);
    f.Color = Or<std::int32_t>(st.font.color, 0);
    f.FontStyle = TextVariant(st.font.bold.value_or(false)
                                  ? (st.font.italic.value_or(false) ? "太字 斜体" : "太字")
                                  : (st.font.italic.value_or(false) ? "斜体" : "標準"));
    f.Italic = Or(st.font.italic, false);
    f.Name = TextVariant(st.font.name.value_or(kDefaultFace));
    f.OutlineFont = Or(st.font.outline, false);
    f.Shadow = Or(st.font.shadow, false);
    f.Size = Or(st.font.size, kDefaultSize);
    f.Strikethrough = Or(st.font.strikethrough, false);
    f.Subscript = Or(st.font.subscript, false);
    f.Superscript = Or(st.font.superscript, false);
    f.Underline = Or(st.font.underline, static_cast<int>(xlNone));

    CAlignment& a = out.m_alignment;
    a.HorizontalAlignment = Or(st.alignment.horizontal, static_cast<int>(kXlGeneral));
    a.VerticalAlignment = Or(st.alignment.vertical, static_cast<int>(kXlBottom));
    a.Orientation = Or(st.alignment.orientation, static_cast<int>(kXlHorizontal));
    a.WrapText = Or(st.alignment.wrapText, false);
    a.IndentLevel = Or(st.alignment.indentLevel, 0);
    a.ShrinkToFit = Or(st.alignment.shrinkToFit, false);

    out.m_formatNumber.FormatNumber = TextVariant(st.numberFormat.value_or("G/標準"));

    CPattern& p = out.m_pattern;
    p.Color = Or<std::int32_t>(st.interior.color, kWhite);
    p.ColorIndex = Or(st.interior.colorIndex, static_cast<int>(xlNone));
    p.Pattern = Or(st.interior.pattern, static_cast<int>(xlNone));
    p.PatternColor = Or<std::int32_t>(st.interior.patternColor, 0);
    p.PatternColorIndex = Or(st.interior.patternColorIndex, static_cast<int>(xlAutomatic));
}

// Returns without effect when the sheet is missing, the range is invalid or the list is empty.
// fold.style itself is never stored: non-border writes are replayed in list order on each cell's
// own style, so any part not written keeps that cell's value.
void WorkbookLink::WriteStyle(int sheet, const wb::CellRect& range, const StyleWrites& writes) {
    wb::Worksheet* s = Sheet(sheet);
    if (!s || !wb::IsValidRect(range) || writes.empty()) return;
    // Borders entry by entry, in the order written; everything else in one
    // pass over the range.
    StyleFold fold;
    FoldStyleWrites(writes, fold);
    // Each border entry touched is set once over the whole range, in the order the entries first
    // appeared.
    for (int entry : fold.order) s->SetRangeBorder(range, entry, fold.borders[entry]);
    if (fold.others) {
        s->ChangeStyles(range, [&](wb::Style& style) {
            for (const StyleWrite& w : writes) {
                if (w.object != StyleObject::kBorder) ApplyWrite(style, w);
            }
        });
    }
}

// Reads from the top-left cell, except that the bottom edge comes from the bottom-left cell and
// the right edge from the top-right cell. For A1:C3, the bottom comes from A3, the right from C1,
// and the inside horizontal from A1's bottom edge. In a single row or column, the matching inside
// entry stays default-constructed and reads back as the ReadBorder defaults.
void WorkbookLink::ReadStyle(int sheet, const wb::CellRect& range, CCellStyle& out) {
    wb::Worksheet* s = Sheet(sheet);
    if (!s) return;
    const wb::Style& st = s->StyleAt(range.left, range.top);
    wb::Border edges[wb::kBorderEntries];
    edges[BORDER_DIAGONAL_DOWN] = st.borders[wb::kDiagonalDown];
    edges[BORDER_DIAGONAL_UP] = st.borders[wb::kDiagonalUp];
    edges[BORDER_LEFT] = st.borders[wb::kEdgeLeft];
    edges[BORDER_TOP] = st.borders[wb::kEdgeTop];
    edges[BORDER_BOTTOM] = s->StyleAt(range.left, range.bottom).borders[wb::kEdgeBottom];
    edges[BORDER_RIGHT] = s->StyleAt(range.right, range.top).borders[wb::kEdgeRight];
    if (range.bottom > range.top) edges[BORDER_INSIDE_HORIZONTAL] = st.borders[wb::kEdgeBottom];
    if (range.right > range.left) edges[BORDER_INSIDE_VERTICAL] = st.borders[wb::kEdgeRight];
    StyleRecordOf(st, edges, out);
}

void WorkbookLink::SetColumnWidth(int sheet, int col, double width) {
    if (wb::Worksheet* s = Sheet(sheet)) s->SetColumnWidth(col, width);
}

// Clamps the columns to 0 to kMaxColumns-1. When left is greater than right, nothing is hidden.
void WorkbookLink::HideColumns(int sheet, int left, int right) {
    wb::Worksheet* s = Sheet(sheet);
    if (!s) return;
    for (int c = std::max(left, 0); c <= right && c < wb::kMaxColumns; ++c)
        s->SetColumnHidden(c, true);
}

void WorkbookLink::AutoFitColumns(int sheet) {
    wb::Worksheet* s = Sheet(sheet);
    if (!s) return;
    // Widths from the longest text of each column, in characters of the
    // standard font (a full-width character counts two).
    std::vector<double> widths(static_cast<std::size_t>(s->ColumnCount()), 0);
    for (int r = 0; r < s->RowCount(); ++r) {
        const auto& cells = s->Row(r);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const wb::Cell& cell = cells[c];
            double w = 0;
            if (cell.type == wb::CellType::kText) {
                for (std::size_t i = 0; i < cell.text.size();) {
                    const auto lead = static_cast<unsigned char>(cell.text[i]);
                    // Classifies a UTF-8 character by its lead byte. A one-byte character counts
                    // 1, and any longer character counts 2 whatever its actual width.
                    const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
                    w += len == 1 ? 1 : 2;
                    i += len;
                }
            } else if (cell.type != wb::CellType::kEmpty) {
                // Number and formula cells are measured by their stream text at the default
                // precision, so 3.14159265 prints as "3.14159", which is 7 characters.
                std::ostringstream text;
                text << cell.number;
                w = static_cast<double>(text.str().size());
            }
            widths[c] = std::max(widths[c], w);
        }
    }
    for (std::size_t c = 0; c < widths.size(); ++c) {
        // Adds one character of margin and caps the width at 255. Columns whose width stays 0 (all
        // empty or blank) keep their current width.
        if (widths[c] > 0) s->SetColumnWidth(static_cast<int>(c), std::min(widths[c] + 1, 255.0));
    }
}

bool WorkbookLink::Merge(int sheet, const wb::CellRect& range) {
    wb::Worksheet* s = Sheet(sheet);
    return s && s->Merge(range);
}

void WorkbookLink::AddPageBreak(int sheet, int row) {
    if (wb::Worksheet* s = Sheet(sheet)) s->AddPageBreak(row);
}

// Contents are always cleared. Formats and page breaks are cleared only when formats is true.
void WorkbookLink::Clear(int sheet, bool formats) {
    wb::Worksheet* s = Sheet(sheet);
    if (!s) return;
    s->ClearContents();
    if (formats) {
        s->ClearFormats();
        s->ResetAllPageBreaks();
    }
}

// An unset fit count or zoom is reported as a FALSE boolean rather than a number. PrintComments is
// read only from version 8 on.
void WorkbookLink::ReadPageSetup(int sheet, CSheetFmt& fmt, int version) {
    wb::Worksheet* s = Sheet(sheet);
    if (!s) return;
    const wb::PageSetup& p = s->Setup();
    fmt.PaperSize = p.paperSize;
    fmt.BlackAndWhite = p.blackAndWhite;
    fmt.CenterHorizontally = p.centerHorizontally;
    fmt.CenterVertically = p.centerVertically;
    fmt.Draft = p.draft;
    fmt.PrintGridlines = p.printGridlines;
    fmt.PrintHeadings = p.printHeadings;
    fmt.PrintNotes = p.printNotes;
    fmt.CenterFooter = p.centerFooter;
    fmt.CenterHeader = p.centerHeader;
    fmt.LeftFooter = p.leftFooter;
    fmt.LeftHeader = p.leftHeader;
    fmt.PrintArea = p.printArea;
    fmt.PrintTitleColumns = p.printTitleColumns;
    fmt.PrintTitleRows = p.printTitleRows;
    fmt.RightFooter = p.rightFooter;
    fmt.RightHeader = p.rightHeader;
    fmt.BottomMargin = p.bottomMargin;
    fmt.FooterMargin = p.footerMargin;
    fmt.HeaderMargin = p.headerMargin;
    fmt.LeftMargin = p.leftMargin;
    fmt.RightMargin = p.rightMargin;
    fmt.TopMargin = p.topMargin;
    fmt.FirstPageNumber = p.firstPageNumber;
    fmt.Order = p.order;
    fmt.Orientation = p.orientation;
    if (version >= 8) fmt.PrintComments = p.printComments;
    auto countOrFalse = [](const std::optional<int>& v) {
        return v ? LongVariant(*v) : BoolVariant(false);
    };
    fmt.FitToPagesTall = countOrFalse(p.fitToPagesTall);
    fmt.FitToPagesWide = countOrFalse(p.fitToPagesWide);
    fmt.Zoom = countOrFalse(p.zoom);
}

// PrintComments is copied whatever the version, unlike in ReadPageSetup.
void WorkbookLink::WritePageSetup(int sheet, const CSheetFmt& fmt) {
    wb::Worksheet* s = Sheet(sheet);
    if (!s) return;
    wb::PageSetup& p = s->Setup();
    p.paperSize = fmt.PaperSize;
    p.blackAndWhite = fmt.BlackAndWhite != FALSE;
    p.centerHorizontally = fmt.CenterHorizontally != FALSE;
    p.centerVertically = fmt.CenterVertically != FALSE;
    p.draft = fmt.Draft != FALSE;
    p.printGridlines = fmt.PrintGridlines != FALSE;
    p.printHeadings = fmt.PrintHeadings != FALSE;
    p.printNotes = fmt.PrintNotes != FALSE;
    p.centerFooter = fmt.CenterFooter;
    p.centerHeader = fmt.CenterHeader;
    p.leftFooter = fmt.LeftFooter;
    p.leftHeader = fmt.LeftHeader;
    p.printArea = fmt.PrintArea;
    p.printTitleColumns = fmt.PrintTitleColumns;
    p.printTitleRows = fmt.PrintTitleRows;
    p.rightFooter = fmt.RightFooter;
    p.rightHeader = fmt.RightHeader;
    p.bottomMargin = fmt.BottomMargin;
    p.footerMargin = fmt.FooterMargin;
    p.headerMargin = fmt.HeaderMargin;
    p.leftMargin = fmt.LeftMargin;
    p.rightMargin = fmt.RightMargin;
    p.topMargin = fmt.TopMargin;
    p.firstPageNumber = fmt.FirstPageNumber;
    p.order = fmt.Order;
    p.orientation = fmt.Orientation;
    p.printComments = fmt.PrintComments;
    // FALSE (a boolean) stands for "not set"; a number is a count.
    auto count = [](const VARIANT& v) -> std::optional<int> {
        // Any VT_BOOL, TRUE included, means not set. A value that will not convert to an integer
        // is not set either.
        if (v.vt == VT_BOOL || v.vt == VT_EMPTY) return std::nullopt;
        return IntOf(v);
    };
    p.fitToPagesTall = count(fmt.FitToPagesTall);
    p.fitToPagesWide = count(fmt.FitToPagesWide);
    p.zoom = count(fmt.Zoom);
}

void WorkbookLink::Select(int sheet, const wb::CellRect& range) {
    if (wb::Worksheet* s = Sheet(sheet)) s->Select(range);
}

void WorkbookLink::Copy(int sheet, const wb::CellRect& range) {
    wb::Worksheet* s = Sheet(sheet);
    if (!s) return;
    // Whole rows hold no more than the columns the sheet uses.
    wb::CellRect used = range;
    // For a sheet using 5 columns, a range spanning columns 0 to 16383 is cut to 0 to 4. If left
    // is past the used columns, the range keeps columns from left up to left.
    used.right = std::min(used.right, std::max(s->ColumnCount() - 1, used.left));
    clipboard_ = wb::CopyRange(*s, used);
}

// Pastes whatever the last Copy stored. clipboard_ is not tied to a sheet, so it can be pasted
// into another sheet.
bool WorkbookLink::PasteAll(int sheet, int col, int row) {
    wb::Worksheet* s = Sheet(sheet);
    return s && wb::PasteAll(*s, clipboard_, col, row);
}

bool WorkbookLink::PasteFormats(int sheet, const wb::CellRect& range) {
    wb::Worksheet* s = Sheet(sheet);
    return s && wb::PasteFormats(*s, clipboard_, range);
}

bool WorkbookLink::CreateTable(int sheet, const wb::CellRect& range, const std::string& name,
                               std::string& error) {
    wb::Worksheet* s = Sheet(sheet);
    return s && s->AddTable(range, name, error);
}

namespace {

// A cell's value as a key of the cross-tab.
std::string KeyText(const wb::Cell* cell) {
    if (!cell || cell->type == wb::CellType::kEmpty) return {};
    if (cell->type == wb::CellType::kText) return cell->text;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", cell->number);
    return buf;
}

// A formula counts as a number, and its stored number is used.
bool IsNumberCell(const wb::Cell* cell) {
    return cell && (cell->type == wb::CellType::kNumber || cell->type == wb::CellType::kFormula);
}

// Joins the parts with single spaces: {"East","A"} gives "East A" and {} gives "".
std::string JoinKey(const std::vector<std::string>& key) {
    std::string out;
    for (const std::string& k : key) out += (out.empty() ? "" : " ") + k;
    return out;
}

}  // namespace

// The format's chart titles are this size until told otherwise; the pivot
// chart's title is set twice as large.
constexpr double kChartTitlePoints = 18;

// Builds a cross-tab of source on a new sheet, using the range's first row as field captions. Each
// data field is summed when all its non-empty cells are numbers and counted otherwise. Rows and
// columns are ordered by their key texts through std::map, so "10" sorts before "9". A missing
// field stops the build before any sheet is added. pivotSheet and select report the result.
bool WorkbookLink::BuildPivot(int sheet, const wb::CellRect& source, const PivotLayout& layout,
                              int& pivotSheet, wb::CellRect& select, std::string& error) {
    wb::Worksheet* s = Sheet(sheet);
    wb::Workbook* book = books_->ActiveBook();
    if (!s || !book) return false;
    // Fields by their captions in the range's first row.
    auto field = [&](const std::string& name, int& column) {
        // Takes the first text cell in the caption row whose text equals the name exactly.
        for (int c = source.left; c <= source.right; ++c) {
            const wb::Cell* cell = s->Find(c, source.top);
            if (cell && cell->type == wb::CellType::kText && cell->text == name) {
                column = c;
                return true;
            }
        }
        error = "ピボットテーブルのフィールド「" + name + "」がデータにありません。";
        return false;
    };
    auto fields = [&](const std::vector<std::string>& names, std::vector<int>& columns) {
        for (const std::string& n : names) {
            int c = 0;
            if (!field(n, c)) return false;
            columns.push_back(c);
        }
        return true;
    };
    std::vector<int> rowCols, colCols, dataCols, pageCols;
    if (!fields(layout.rowFields, rowCols) || !fields(layout.columnFields, colCols) ||
        !fields(layout.dataFields, dataCols) || !fields(layout.pageFields, pageCols)) {
        return false;
    }
    // SUM for a field whose values are all numbers, COUNT otherwise.
    std::vector<bool> summed(dataCols.size(), true);
    for (std::size_t d = 0; d < dataCols.size(); ++d) {
        for (int r = source.top + 1; r <= source.bottom; ++r) {
            const wb::Cell* cell = s->Find(dataCols[d], r);
            // One non-empty cell that is not a number switches the whole field to counting.
            if (cell && cell->type != wb::CellType::kEmpty && !IsNumberCell(cell))
                summed[d] = false;
        }
    }
    using Key = std::vector<std::string>;
    // cells is keyed by row key, then column key, and holds one value per data field. rowTotals
    // and colTotals hold each line's totals, and grand holds the overall total of each field.
    std::map<Key, std::map<Key, std::vector<double>>> cells;
    std::map<Key, std::vector<double>> rowTotals;
    std::map<Key, std::vector<double>> colTotals;
    std::vector<double> grand(dataCols.size(), 0);
    std::map<Key, bool> colKeys;
    for (int r = source.top + 1; r <= source.bottom; ++r) {
        Key rk;
        Key ck;
        for (int c : rowCols) rk.push_back(KeyText(s->Find(c, r)));
        for (int c : colCols) ck.push_back(KeyText(s->Find(c, r)));
        // Used as an ordered set of the distinct column keys. The header and every line walk it in
        // the same order, which keeps values under their headers.
        colKeys[ck] = true;
        auto& v = cells[rk][ck];
        auto& rt = rowTotals[rk];
        auto& ct = colTotals[ck];
        v.resize(dataCols.size());
        rt.resize(dataCols.size());
        ct.resize(dataCols.size());
        for (std::size_t d = 0; d < dataCols.size(); ++d) {
            const wb::Cell* cell = s->Find(dataCols[d], r);
            double add = 0;
            if (summed[d]) {
                add = IsNumberCell(cell) ? cell->number : 0;
            } else {
                // In counting mode, each non-empty cell adds 1, whatever its type.
                add = cell && cell->type != wb::CellType::kEmpty ? 1 : 0;
            }
            v[d] += add;
            rt[d] += add;
            ct[d] += add;
            grand[d] += add;
        }
    }

    wb::Worksheet& out =
        book->AddSheet(book->UniqueSheetName("Sheet" + std::to_string(book->SheetCount() + 1)));
    pivotSheet = book->IndexOf(out);
    const int pages = static_cast<int>(pageCols.size());
    for (int p = 0; p < pages; ++p) {
        out.SetText(0, p, layout.pageFields[static_cast<std::size_t>(p)]);
        out.SetText(1, p, "(すべて)");
    }
    // With zero or one page fields, the header row is row 2. With three page fields it is row 4,
    // one row below the last page field.
    const int top = pages <= 1 ? 2 : pages + 1;
    auto caption = [&](std::size_t d) {
        return std::string(summed[d] ? "合計 / " : "データの個数 / ") + layout.dataFields[d];
    };
    // Column 0 holds the total line's label even when there are no row fields, so values never
    // start before column 1.
    const int firstValue = std::max<int>(static_cast<int>(rowCols.size()), 1);
    for (std::size_t i = 0; i < rowCols.size(); ++i) {
        out.SetText(static_cast<int>(i), top, layout.rowFields[i]);
    }
    int col = firstValue;
    const bool across = !colCols.empty();
    for (const auto& [ck, unused] : colKeys) {
        for (std::size_t d = 0; d < dataCols.size(); ++d) {
            // Without column fields, one header per data field carries the sum-or-count caption.
            // With column fields, each column key gets one header per data field, and the caption
            // is appended only when there are several data fields.
            std::string text = across ? JoinKey(ck) : caption(d);
            if (across && dataCols.size() > 1) text += " " + caption(d);
            out.SetText(col++, top, text);
        }
    }
    if (across) {
        for (std::size_t d = 0; d < dataCols.size(); ++d) {
            out.SetText(col++, top, dataCols.size() > 1 ? "総計 " + caption(d) : "総計");
        }
    }
    int row = top + 1;
    // One line of values: by column key, then the line's totals.
    auto line = [&](const std::map<Key, std::vector<double>>& byCol,
                    const std::vector<double>& total) {
        // A row-key and column-key pair with no source row leaves its cells empty. Total columns
        // are filled only when column fields exist.
        int c = firstValue;
        for (const auto& [ck, unused] : colKeys) {
            const auto found = byCol.find(ck);
            for (std::size_t d = 0; d < dataCols.size(); ++d, ++c) {
                if (found != byCol.end()) out.SetNumber(c, row, found->second[d]);
            }
        }
        if (across) {
            for (std::size_t d = 0; d < dataCols.size(); ++d) out.SetNumber(c++, row, total[d]);
        }
    };
    // Without row fields, the single empty row key is not written as a line, so the table holds
    // only the header and the total line.
    if (!rowCols.empty()) {
        for (const auto& [rk, byCol] : cells) {
            for (std::size_t i = 0; i < rk.size(); ++i)
                out.SetText(static_cast<int>(i), row, rk[i]);
            line(byCol, rowTotals[rk]);
            ++row;
        }
    }
    out.SetText(0, row, "総計");
    line(colTotals, grand);
    select = {0, top, 0, top};

    // The chart over the table: a series per value column (the totals left
    // out), the row keys as categories (the total line without row fields).
    pivotChart_.clear();
    if (layout.chart) {
        wb::ChartSheet& chart =
            book->AddChartSheet("グラフ" + std::to_string(book->ChartSheetCount() + 1));
        chart.source = out.Name();
        // Categories and series cover the row-key lines, or only the total line when there are no
        // row fields.
        const int first = rowCols.empty() ? row : top + 1;
        const int last = rowCols.empty() ? row : row - 1;
        chart.categories = {0, first, 0, last};
        // One series per value column. The total columns after them are left out.
        const int values = static_cast<int>(colKeys.size() * dataCols.size());
        for (int c = firstValue; c < firstValue + values; ++c) {
            chart.series.push_back({c, first, c, last});
            chart.seriesNames.push_back({c, top, c, top});
        }
        // Type 0 keeps the default type and no title.
        if (layout.chartType != 0) {
            chart.type = layout.chartType;
            chart.title = layout.chartTitle;
            chart.titleSize = 2 * kChartTitlePoints;
            pivotChart_ = chart.name;
        }
    }
    return true;
}

// The extension is compared ignoring case. A path without an extension gets ".xlsx", and any other
// extension fails with a message. After a successful save, the book's full name and name become
// the target, so FindHeldBook and SamePath then match it by that path.
bool WorkbookLink::SaveAs(const std::string& path, std::string& error) {
    wb::Workbook* book = books_->ActiveBook();
    if (!book) return false;
    std::filesystem::path target(path);
    std::string ext = target.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext.empty()) {
        target += ".xlsx";
    } else if (ext != ".xlsx") {
        error = NeedsCalcMessage(ext + "形式での保存");
        return false;
    }
    if (!wb::SaveXlsx(*book, target.string(), error, &notice_)) return false;
    book->SetFullName(target.string(), target.filename().string());
    return true;
}

// Returns false in both cases. When a held book matches the path, error is left untouched.
// Otherwise it says that opening the book needs the application.
bool WorkbookLink::LoadBookFile(const std::string& path, std::string& error) {
    // Books this link holds answer to their path; a file is never read here.
    for (int b = 0; b < books_->Count(); ++b) {
        if (SamePath(path, books_->Book(b).FullName())) return false;
    }
    error = NeedsCalcMessage("ブック " + path + " を開く");
    return false;
}

// Removes only the first book whose full name matches exactly, case included.
bool WorkbookLink::CloseBookFile(const std::string& path) {
    for (int b = 0; b < books_->Count(); ++b) {
        if (SamePath(path, books_->Book(b).FullName())) {
            books_->Remove(b);
            return true;
        }
    }
    return false;
}

// Reads the whole file, decodes it, and puts it into a new book holding one sheet named after the
// file stem. The full name is set to path so that CloseBookFile can find it. Fields are
// comma-separated and each is typed by ParseData.
bool WorkbookLink::OpenCsvText(const std::string& path, int startRow, int qualifierCode,
                               std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "ファイルを開けません: " + path;
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::optional<std::string> text = DecodeTextFile(bytes.str());
    if (!text) {
        error = "ファイルの文字コードを読めません: " + path;
        return false;
    }
    // Qualifier codes: 1 single quote, 2 none, anything else double quote.
    const char quote = qualifierCode == 1 ? '\'' : qualifierCode == 2 ? '\0' : '"';
    wb::Workbook& book = books_->Add();
    std::filesystem::path file(path);
    wb::Worksheet& sheet = book.AddSheet(file.stem().string());
    book.SetFullName(path, file.filename().string());
    std::size_t pos = 0;
    int record = 0;
    int row = 0;
    std::vector<std::string> fields;
    // fields is cleared after each record, so every record starts with an empty list.
    for (CsvRead r; (r = ReadCsvRecord(*text, pos, ',', fields, quote)) != CsvRead::kEnd;
         fields.clear()) {
        // The first row is 1-based; records before it are skipped.
        if (++record >= startRow) {
            for (std::size_t c = 0; c < fields.size(); ++c) {
                Put(sheet, static_cast<int>(c), row, ParseData(fields[c]));
            }
            ++row;
        }
        // kCut ends the read after the record just read has been stored, and the call still
        // returns true.
        if (r == CsvRead::kCut) break;
    }
    return true;
}

// Removes books from the last one down until none is left.
void WorkbookLink::CloseAll() {
    while (books_->Count() > 0) books_->Remove(books_->Count() - 1);
}

// True when DISPLAY or WAYLAND_DISPLAY is set and not empty.
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

// Builds a path in the user's documents folder from the book name's stem and extension, using
// "Book" and defaultExt when they are missing. A name already taken gets a number, so "Sales.xlsx"
// becomes "Sales(2).xlsx", then "Sales(3).xlsx". Errors from creating the folder or testing for a
// file are held in ec and not reported.
std::string FreeDocumentPath(const std::string& bookName, const std::string& defaultExt) {
    namespace fs = std::filesystem;
    std::string stem = fs::path(bookName).stem().string();
    std::string ext = fs::path(bookName).extension().string();
    if (stem.empty()) stem = "Book";
    if (ext.empty()) ext = defaultExt;
    const fs::path folder = UserDocumentsFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::path target = folder / (stem + ext);
    for (int n = 2; fs::exists(target, ec); ++n) {
        target = folder / (stem + "(" + std::to_string(n) + ")" + ext);
    }
    return target.string();
}

// kActionShow selects the show wording and kActionShow+1 the preview wording. Every other code
// gets the print wording.
std::string SavedInsteadMessage(int action, const std::string& path) {
    const char* what = action == kActionShow       ? "表示"
                       : action == kActionShow + 1 ? "印刷プレビュー"
                                                   : "印刷";
    return std::string("画面がないためブックを") + what + "できません。ブックを " + path +
           " に保存しました。";
}

// Always returns false. Without a display, the active book is saved to a free documents path and
// error carries the saved-instead message, not a failure text, unless SaveAs itself failed. With a
// display, error says the action needs the application.
bool WorkbookLink::Present(int action, int sheet, std::string& error) {
    (void)sheet;
    if (!HasDisplay()) {
        // Nothing can be shown: the result is kept where the user finds it.
        const wb::Workbook* book = books_->ActiveBook();
        const std::string path = FreeDocumentPath(book ? book->Name() : "", ".xlsx");
        if (!SaveAs(path, error)) return false;
        error = SavedInsteadMessage(action, path);
        return false;
    }
    error = NeedsCalcMessage(action == kActionShow       ? "ブックの表示"
                             : action == kActionShow + 1 ? "印刷プレビュー"
                                                         : "印刷");
    return false;
}

}  // namespace sslink
