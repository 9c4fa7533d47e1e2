/*
 * Holds the workbook in memory. Each sheet keeps its cells in rows grown on demand, and each cell
 * stores only an id into the book-wide StylePool, which interns equal styles to one id through a
 * byte key. Worksheet methods write values and styles through Touch, index merges by row so
 * overlap checks stay local, and keep widths, hidden columns, page breaks and tables. Free
 * functions parse and name A1 references, make sheet names valid and unique, evaluate a few
 * aggregate formulas over stored values, and copy ranges with renumbered styles so they can be
 * pasted into any book.
 */
#include "workbook/workbook.h"

#include <algorithm>
#include <cstring>

#include "text/ascii.h"

namespace wb {

namespace {

// The key of a style in the pool: every value with a presence mark, so that
// two styles share a key exactly when they are equal.
template <class T>
void AppendKey(std::string& key, const std::optional<T>& value) {
    // Each optional starts with '-' when absent or with '+' before its value, so an absent value
    // never matches a present one.
    if (!value) {
        key += '-';
        return;
    }
    key += '+';
    if constexpr (std::is_same_v<T, std::string>) {
        // Strings carry their length, so neighbouring strings cannot run together: "ab","c" keys
        // as +2:ab+1:c and "a","bc" as +1:a+2:bc.
        key += std::to_string(value->size());
        key += ':';
        key += *value;
    } else {
        // Other values add their raw bytes, a fixed count per type, so no separator is needed.
        char bytes[sizeof(T)];
        std::memcpy(bytes, &*value, sizeof(T));
        key.append(bytes, sizeof(T));
    }
}

// Every field that sets a style apart has to be appended here; a field left out would let two
// differing styles share one id.
std::string StyleKey(const Style& s) {
    std::string key;
    key.reserve(96);
    for (const Border& b : s.borders) {
        AppendKey(key, b.lineStyle);
        AppendKey(key, b.weight);
        AppendKey(key, b.colorIndex);
        AppendKey(key, b.color);
        AppendKey(key, b.themeColor);
    }
    const Font& f = s.font;
    AppendKey(key, f.name);
    AppendKey(key, f.size);
    AppendKey(key, f.bold);
    AppendKey(key, f.italic);
    AppendKey(key, f.underline);
    AppendKey(key, f.strikethrough);
    AppendKey(key, f.subscript);
    AppendKey(key, f.superscript);
    AppendKey(key, f.outline);
    AppendKey(key, f.shadow);
    AppendKey(key, f.color);
    AppendKey(key, f.colorIndex);
    AppendKey(key, f.themeColor);
    const Alignment& a = s.alignment;
    AppendKey(key, a.horizontal);
    AppendKey(key, a.vertical);
    AppendKey(key, a.orientation);
    AppendKey(key, a.wrapText);
    AppendKey(key, a.indentLevel);
    AppendKey(key, a.shrinkToFit);
    AppendKey(key, s.numberFormat);
    const Interior& i = s.interior;
    AppendKey(key, i.color);
    AppendKey(key, i.colorIndex);
    AppendKey(key, i.pattern);
    AppendKey(key, i.patternColor);
    AppendKey(key, i.patternColorIndex);
    AppendKey(key, i.themeColor);
    AppendKey(key, i.tintAndShade);
    return key;
}

// Bytes of the longest prefix of UTF-8 text that holds at most `units`
// UTF-16 units, never splitting a character.
std::size_t Utf16CutLength(std::string_view text, std::size_t units) {
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length, and a four-byte character counts as two UTF-16 units.
        // With 3 units, "aé" followed by a four-byte character returns 3 bytes: a and é take one
        // unit each, and the next character would make 4.
        const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::size_t need = len == 4 ? 2 : 1;
        // A sequence cut short by the end of the text is left out as well.
        if (used + need > units || i + len > text.size()) break;
        used += need;
        i += len;
    }
    return i;
}

// Only fields set in given overwrite, so a border call that names just a colour keeps the line
// style already there.
void MergeBorder(Border& into, const Border& given) {
    if (given.lineStyle) into.lineStyle = given.lineStyle;
    if (given.weight) into.weight = given.weight;
    if (given.colorIndex) into.colorIndex = given.colorIndex;
    if (given.color) into.color = given.color;
    if (given.themeColor) into.themeColor = given.themeColor;
}

bool ParseColumn(std::string_view& t, int& col) {
    // An absolute mark is skipped. At most three letters are read, in base 26 with A as 1: AB
    // gives 1 * 26 + 2 = 28, which is column 27. A fourth letter stays in t, where the row parse
    // then fails on it.
    if (!t.empty() && t.front() == '$') t.remove_prefix(1);
    int value = 0;
    std::size_t n = 0;
    while (n < t.size() && n < 3 && std::isalpha(static_cast<unsigned char>(t[n]))) {
        value = value * 26 + (std::toupper(static_cast<unsigned char>(t[n])) - 'A' + 1);
        ++n;
    }
    if (n == 0 || value > kMaxColumns) return false;
    col = value - 1;
    t.remove_prefix(n);
    return true;
}

bool ParseRow(std::string_view& t, int& row) {
    if (!t.empty() && t.front() == '$') t.remove_prefix(1);
    long value = 0;
    std::size_t n = 0;
    // At most seven digits are read into a long. Row numbers count from 1, so 0 is refused and B3
    // gives row 2.
    while (n < t.size() && n < 7 && std::isdigit(static_cast<unsigned char>(t[n]))) {
        value = value * 10 + (t[n] - '0');
        ++n;
    }
    if (n == 0 || value < 1 || value > kMaxRows) return false;
    row = static_cast<int>(value - 1);
    t.remove_prefix(n);
    return true;
}

// Each side must be used up by one column and one row. A lone reference such as B3 gives both
// corners the same cell, and IsValidRect refuses reversed corners such as C1:A1.
bool ParseRangeImpl(std::string_view t, CellRect& rc) {
    const std::size_t colon = t.find(':');
    std::string_view a = t.substr(0, colon);
    std::string_view b = colon == std::string_view::npos ? a : t.substr(colon + 1);
    return ParseColumn(a, rc.left) && ParseRow(a, rc.top) && a.empty() &&
           ParseColumn(b, rc.right) && ParseRow(b, rc.bottom) && b.empty() && IsValidRect(rc);
}

}  // namespace

bool IsValidRect(const CellRect& rc) {
    // kMaxColumns and kMaxRows are exclusive bounds on zero-based indexes.
    return rc.left >= 0 && rc.top >= 0 && rc.left <= rc.right && rc.top <= rc.bottom &&
           rc.right < kMaxColumns && rc.bottom < kMaxRows;
}

bool ParseRange(std::string_view text, CellRect& rc) {
    return ParseRangeImpl(text, rc);
}

bool ParseColumnName(std::string_view& text, int& col) {
    return ParseColumn(text, col);
}

bool ParseRowNumber(std::string_view& text, int& row) {
    return ParseRow(text, row);
}

std::string CellName(int col, int row) {
    // A cell out of range gets an empty name.
    if (col < 0 || row < 0 || col >= kMaxColumns || row >= kMaxRows) return {};
    char letters[4];
    int n = 0;
    // The name is bijective base 26, least significant letter first. Column 27 gives c = 28,
    // letter B, then c = 1, letter A, reversed to AB.
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters[n++] = static_cast<char>('A' + (c - 1) % 26);
    std::string name(letters, letters + n);
    std::reverse(name.begin(), name.end());
    return name + std::to_string(row + 1);
}

StylePool::StylePool() {
    // Interning the default style first makes it id 0, the id of every cell never styled and of
    // every cell after ClearFormats.
    Intern(Style{});
}

std::uint32_t StylePool::Intern(const Style& style) {
    std::string key = StyleKey(style);
    auto it = ids_.find(key);
    // An equal style returns the id it already has; ids are never removed, so styles_ only grows.
    if (it != ids_.end()) return it->second;
    const auto id = static_cast<std::uint32_t>(styles_.size());
    styles_.push_back(style);
    ids_.emplace(std::move(key), id);
    return id;
}

Worksheet::Worksheet(Workbook& book, std::string name) : book_(&book), name_(std::move(name)) {}

Cell* Worksheet::Touch(int col, int row) {
    if (col < 0 || row < 0 || col >= kMaxColumns || row >= kMaxRows) return nullptr;
    if (row >= RowCount()) rows_.resize(static_cast<std::size_t>(row) + 1);
    auto& cells = rows_[row];
    if (col >= static_cast<int>(cells.size())) cells.resize(static_cast<std::size_t>(col) + 1);
    // columns_ keeps the widest row ever touched; clearing values never lowers it.
    columns_ = std::max(columns_, col + 1);
    return &cells[col];
}

void Worksheet::ReserveRow(int row, int columns) {
    // Touching the last column sizes the row at once; counts above kMaxColumns are clamped.
    if (columns > 0) Touch(std::min(columns, kMaxColumns) - 1, row);
}

const Cell* Worksheet::Find(int col, int row) const {
    // Find never creates a cell; cells outside the stored rows give null.
    if (row < 0 || row >= RowCount() || col < 0) return nullptr;
    const auto& cells = rows_[row];
    return col < static_cast<int>(cells.size()) ? &cells[col] : nullptr;
}

bool Worksheet::SetNumber(int col, int row, double value) {
    Cell* cell = Touch(col, row);
    if (!cell) return false;
    cell->type = CellType::kNumber;
    cell->number = value;
    cell->text.clear();
    return true;
}

bool Worksheet::SetText(int col, int row, std::string_view text) {
    Cell* cell = Touch(col, row);
    if (!cell) return false;
    // Text longer than kMaxCellText UTF-16 units is cut at a whole character, and textCut_ records
    // that a cut happened.
    const std::size_t keep = Utf16CutLength(text, kMaxCellText);
    if (keep < text.size()) textCut_ = true;
    cell->type = CellType::kText;
    cell->text.assign(text.substr(0, keep));
    cell->number = 0;
    return true;
}

bool Worksheet::SetFormula(int col, int row, std::string_view formula, double result) {
    Cell* cell = Touch(col, row);
    if (!cell) return false;
    cell->type = CellType::kFormula;
    // The formula is kept whole, and result is the value that sums and displays read.
    cell->text.assign(formula);
    cell->number = result;
    return true;
}

bool Worksheet::SetBoolean(int col, int row, bool value) {
    Cell* cell = Touch(col, row);
    if (!cell) return false;
    cell->type = CellType::kBoolean;
    cell->number = value ? 1 : 0;
    cell->text.clear();
    return true;
}

void Worksheet::ClearValue(int col, int row) {
    // A cell not yet stored is left alone, and the style is kept either way.
    if (row >= RowCount() || col < 0 || row < 0) return;
    auto& cells = rows_[row];
    if (col >= static_cast<int>(cells.size())) return;
    cells[col].type = CellType::kEmpty;
    cells[col].number = 0;
    cells[col].text.clear();
}

void Worksheet::SetStyleId(int col, int row, std::uint32_t id) {
    if (Cell* cell = Touch(col, row)) cell->style = id;
}

const Style& Worksheet::StyleAt(int col, int row) const {
    const Cell* cell = Find(col, row);
    // A cell that is not stored reads the default style, id 0.
    return book_->Styles().Get(cell ? cell->style : 0);
}

void Worksheet::SetStyle(int col, int row, const Style& style) {
    if (Cell* cell = Touch(col, row)) cell->style = book_->Styles().Intern(style);
}

void Worksheet::SetRangeBorder(const CellRect& rc, int entry, const Border& border) {
    if (!IsValidRect(rc)) return;
    // Parts that come out empty, such as the inside lines of a single row, fail IsValidRect and
    // are skipped.
    auto put = [&](const CellRect& part, int cellEntry) {
        if (!IsValidRect(part)) return;
        ChangeStyles(part, [&](Style& s) { MergeBorder(s.borders[cellEntry], border); });
    };
    switch (entry) {
        case kInsideHorizontal:
            // An inside line is stored on both sides: for rows 2 to 4, as the bottoms of rows 2 to
            // 3 and the tops of rows 3 to 4.
            put({rc.left, rc.top, rc.right, rc.bottom - 1}, kEdgeBottom);
            put({rc.left, rc.top + 1, rc.right, rc.bottom}, kEdgeTop);
            break;
        case kInsideVertical:
            put({rc.left, rc.top, rc.right - 1, rc.bottom}, kEdgeRight);
            put({rc.left + 1, rc.top, rc.right, rc.bottom}, kEdgeLeft);
            break;
        case kDiagonalDown:
        case kDiagonalUp:
            // A diagonal goes on every cell of the range.
            put(rc, entry);
            break;
        case kEdgeLeft:
            put({rc.left, rc.top, rc.left, rc.bottom}, kEdgeLeft);
            break;
        case kEdgeRight:
            put({rc.right, rc.top, rc.right, rc.bottom}, kEdgeRight);
            break;
        case kEdgeTop:
            put({rc.left, rc.top, rc.right, rc.top}, kEdgeTop);
            break;
        case kEdgeBottom:
            put({rc.left, rc.bottom, rc.right, rc.bottom}, kEdgeBottom);
            break;
        default:
            break;
    }
}

bool Worksheet::Merge(const CellRect& rc) {
    if (!IsValidRect(rc)) return false;
    if (rc.left == rc.right && rc.top == rc.bottom) return true;  // one cell: nothing to merge
    // Only the merges on the new one's rows can meet it: an output with a
    // merge per record stays linear.
    for (int r = rc.top; r <= rc.bottom && r < static_cast<int>(mergeRows_.size()); ++r) {
        for (const std::uint32_t i : mergeRows_[r]) {
            // Merging the same block again succeeds without a second entry; any other overlap is
            // refused.
            if (merges_[i] == rc) return true;
            if (merges_[i].Intersects(rc)) return false;
        }
    }
    if (rc.bottom >= static_cast<int>(mergeRows_.size())) {
        mergeRows_.resize(static_cast<std::size_t>(rc.bottom) + 1);
    }
    for (int r = rc.top; r <= rc.bottom; ++r) {
        // The new merge's index is listed on every row it spans.
        mergeRows_[r].push_back(static_cast<std::uint32_t>(merges_.size()));
    }
    merges_.push_back(rc);
    // The merge's cells belong to the used range, as the sheet's extent
    // and whole-row copies see it.
    Touch(rc.right, rc.bottom);
    return true;
}

void Worksheet::SetColumnWidth(int col, double width) {
    if (col < 0 || col >= kMaxColumns) return;
    widths_[col] = width;
}

std::optional<double> Worksheet::ColumnWidth(int col) const {
    auto it = widths_.find(col);
    if (it == widths_.end()) return std::nullopt;
    return it->second;
}

void Worksheet::SetColumnHidden(int col, bool hidden) {
    if (col < 0 || col >= kMaxColumns) return;
    if (col >= static_cast<int>(hidden_.size())) {
        // A column past the vector's end is already shown, so the vector only grows to hide one.
        if (!hidden) return;
        hidden_.resize(static_cast<std::size_t>(col) + 1);
    }
    hidden_[col] = hidden;
}

bool Worksheet::ColumnHidden(int col) const {
    return col >= 0 && col < static_cast<int>(hidden_.size()) && hidden_[col];
}

void Worksheet::AddPageBreak(int row) {
    // A break above the first row is no break.
    if (row <= 0 || row >= kMaxRows) return;
    // breaks_ stays sorted and free of duplicates, and a row already present is a no-op.
    auto it = std::lower_bound(breaks_.begin(), breaks_.end(), row);
    if (it != breaks_.end() && *it == row) return;
    // Past kMaxBreaks, new rows are dropped and breaksDropped_ records it.
    if (breaks_.size() >= kMaxBreaks) {
        breaksDropped_ = true;
        return;
    }
    breaks_.insert(it, row);
}

bool Worksheet::AddTable(const CellRect& rc, const std::string& name, std::string& error) {
    if (!IsValidRect(rc)) {
        error = "テーブルの範囲が正しくありません。";
        return false;
    }
    // Checks run in order: the range, then merges on this sheet, then each sheet's tables. A table
    // fails for an overlap on this sheet or for a name used anywhere in the book, compared without
    // ASCII case. The first failure sets error.
    for (const CellRect& m : merges_) {
        if (m.Intersects(rc)) {
            error = "結合されたセルにテーブルは作成できません。";
            return false;
        }
    }
    for (int i = 0; i < book_->SheetCount(); ++i) {
        for (const Table& t : book_->Sheet(i).tables_) {
            if (&book_->Sheet(i) == this && t.range.Intersects(rc)) {
                error = "テーブルが重なっています。";
                return false;
            }
            if (SameSheetName(t.name, name)) {
                error = "同じ名前のテーブルがあります。";
                return false;
            }
        }
    }
    tables_.push_back({rc, name});
    return true;
}

void Worksheet::ClearContents() {
    // Values go, while styles, merges and the row and column extent stay.
    for (auto& cells : rows_) {
        for (Cell& cell : cells) {
            cell.type = CellType::kEmpty;
            cell.number = 0;
            cell.text.clear();
        }
    }
}

void Worksheet::ClearFormats() {
    // Every cell returns to style 0 and all merges go; widths, hidden columns, breaks and tables
    // stay.
    for (auto& cells : rows_) {
        for (Cell& cell : cells) cell.style = 0;
    }
    merges_.clear();
    mergeRows_.clear();
}

std::string ValidSheetName(std::string_view name) {
    std::string out;
    std::size_t chars = 0;
    // The limit counts characters, taking each UTF-8 sequence as one; a sequence cut short by the
    // end is copied as it stands.
    for (std::size_t i = 0; i < name.size() && chars < kMaxSheetNameLength;) {
        const auto lead = static_cast<unsigned char>(name[i]);
        std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        len = std::min(len, name.size() - i);
        // Control characters cannot stand in the package's XML.
        if (len == 1 && (std::strchr("[]:*?/\\", name[i]) || lead < 0x20)) {
            out += '_';
        } else {
            out.append(name.substr(i, len));
        }
        i += len;
        ++chars;
    }
    // An empty result becomes Sheet, so front() and back() below always have a character.
    if (out.empty()) out = "Sheet";
    // A name may neither begin nor end with an apostrophe.
    if (out.front() == '\'') out.front() = '_';
    if (out.back() == '\'') out.back() = '_';
    return out;
}

bool SameSheetName(std::string_view a, std::string_view b) {
    return EqualsAsciiNoCase(a, b);
}

Workbook::Workbook(std::string name) : name_(std::move(name)) {}

void Workbook::SetFullName(std::string path, std::string name) {
    fullName_ = std::move(path);
    name_ = std::move(name);
}

std::string Workbook::UniqueSheetName(std::string_view name) const {
    const std::string base = ValidSheetName(name);
    // Worksheets and chart sheets both take names, compared without ASCII case.
    auto taken = [&](std::string_view candidate) {
        for (const auto& s : sheets_) {
            if (SameSheetName(s->Name(), candidate)) return true;
        }
        for (const auto& c : charts_) {
            if (SameSheetName(c->name, candidate)) return true;
        }
        return false;
    };
    if (!taken(base)) return base;
    for (int n = 2;; ++n) {
        // The suffix stays whole; the base gives way to it, a whole
        // character at a time, within the name's length.
        const std::string suffix = "(" + std::to_string(n) + ")";
        std::string cut = base;
        // When base plus suffix is longer than a name may be, ValidSheetName cuts it and the
        // comparison fails. Characters then come off the base until the whole suffix fits, and
        // "(n)" alone is tried once the base is used up.
        while (!cut.empty() && ValidSheetName(cut + suffix) != cut + suffix) {
            std::size_t i = cut.size() - 1;
            while (i > 0 && (static_cast<unsigned char>(cut[i]) & 0xC0) == 0x80) --i;
            cut.erase(i);
        }
        if (!taken(cut + suffix)) return cut + suffix;
    }
}

Worksheet& Workbook::AddSheet(std::string_view name) {
    sheets_.push_back(std::make_unique<Worksheet>(*this, UniqueSheetName(name)));
    return *sheets_.back();
}

bool Workbook::RenameSheet(Worksheet& sheet, std::string_view name) {
    // The name is made valid but not unique: a clash with another worksheet, compared without
    // case, leaves the sheet as it is and returns false.
    const std::string valid = ValidSheetName(name);
    for (const auto& s : sheets_) {
        if (s.get() != &sheet && SameSheetName(s->Name(), valid)) return false;
    }
    sheet.name_ = valid;
    return true;
}

ChartSheet& Workbook::AddChartSheet(std::string_view name) {
    auto chart = std::make_unique<ChartSheet>();
    chart->name = UniqueSheetName(name);
    charts_.push_back(std::move(chart));
    return *charts_.back();
}

int Workbook::FindSheet(std::string_view name) const {
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        // This lookup compares bytes exactly, unlike SameSheetName.
        if (sheets_[i]->Name() == name) return static_cast<int>(i);
    }
    return -1;
}

int Workbook::IndexOf(const Worksheet& sheet) const {
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        if (sheets_[i].get() == &sheet) return static_cast<int>(i);
    }
    return -1;
}

Workbook& WorkbookSet::Add() {
    std::string name;
    do {
        // next_ only counts up, so a closed book's number is not handed out again; names already
        // in the set are skipped.
        name = "Book" + std::to_string(next_++);
    } while (Find(name) >= 0);
    books_.push_back(std::make_unique<Workbook>(name));
    // The new book becomes the active one.
    active_ = Count() - 1;
    return *books_.back();
}

int WorkbookSet::Find(std::string_view name) const {
    for (std::size_t i = 0; i < books_.size(); ++i) {
        if (books_[i]->Name() == name) return static_cast<int>(i);
    }
    return -1;
}

void WorkbookSet::Remove(int index) {
    if (index < 0 || index >= Count()) return;
    books_.erase(books_.begin() + index);
    // Removing the active book or the last one makes the last remaining book active, or -1 when
    // none is left. Removing a book before the active one shifts the index down, so active 2
    // becomes 1 after book 0 is removed.
    if (active_ >= Count() || active_ == index)
        active_ = Count() - 1;
    else if (active_ > index)
        --active_;
}

namespace {

// The next argument of a list, taken off it; a quoted sheet name may hold
// commas.
std::string_view NextArgument(std::string_view& args) {
    bool quoted = false;
    std::size_t end = 0;
    for (; end < args.size() && (quoted || args[end] != ','); ++end) {
        // A doubled apostrophe toggles twice, so it stays inside the quote: 'a,b'!A1,B2 yields
        // 'a,b'!A1 and then B2.
        if (args[end] == '\'') quoted = !quoted;
    }
    const std::string_view arg = args.substr(0, end);
    args = end < args.size() ? args.substr(end + 1) : std::string_view();
    return arg;
}

// The sheet an argument names ("'売上(2)'!B3", "S!B3"), its own without a
// name, null when the book has no such sheet; the name taken off the
// argument.
const Worksheet* ArgumentSheet(const Worksheet& own, std::string_view& arg) {
    // The last '!' divides the sheet from the reference.
    const std::size_t bang = arg.rfind('!');
    if (bang == std::string_view::npos) return &own;
    std::string_view quoted = arg.substr(0, bang);
    arg = arg.substr(bang + 1);
    std::string name;
    if (quoted.size() >= 2 && quoted.front() == '\'' && quoted.back() == '\'') {
        quoted = quoted.substr(1, quoted.size() - 2);
        for (std::size_t i = 0; i < quoted.size(); ++i) {
            name += quoted[i];
            // Inside quotes a doubled apostrophe stands for one: 'a''b' names the sheet a'b.
            if (quoted[i] == '\'' && i + 1 < quoted.size() && quoted[i + 1] == '\'') ++i;
        }
    } else {
        name.assign(quoted);
    }
    // FindSheet matches exactly, so the case of the name must agree.
    const int index = own.Book().FindSheet(name);
    return index < 0 ? nullptr : &own.Book().Sheet(index);
}

}  // namespace

std::optional<std::string> QuotedTextOfFormula(std::string_view f) {
    // Only a formula that is a single string literal qualifies. ="a""b" gives a"b, while ="a"&"b"
    // has a lone quote inside and gives nothing.
    if (f.size() < 3 || f[0] != '=' || f[1] != '"' || f.back() != '"') return std::nullopt;
    std::string inner;
    for (std::size_t i = 2; i + 1 < f.size(); ++i) {
        if (f[i] == '"') {
            // The i + 2 bound keeps the closing quote from pairing with a quote before it.
            if (i + 2 < f.size() && f[i + 1] == '"') {
                ++i;
            } else {
                return std::nullopt;
            }
        }
        inner += f[i];
    }
    return inner;
}

std::optional<double> EvaluateFormula(const Worksheet& own, std::string_view formula) {
    enum Fn { kSum, kAverage, kMax, kMin, kCount };
    static constexpr struct {
        std::string_view head;
        Fn fn;
    } kFunctions[] = {{"=SUM(", kSum},
                      {"=AVERAGE(", kAverage},
                      {"=MAX(", kMax},
                      {"=MIN(", kMin},
                      {"=COUNT(", kCount}};
    Fn fn = kSum;
    std::string_view args;
    bool known = false;
    // The function must be the whole formula, its name upper-case and the text ending in ')';
    // anything else yields no value.
    for (const auto& f : kFunctions) {
        if (formula.size() > f.head.size() && formula.substr(0, f.head.size()) == f.head &&
            formula.back() == ')') {
            fn = f.fn;
            args = formula.substr(f.head.size(), formula.size() - f.head.size() - 1);
            known = true;
            break;
        }
    }
    if (!known) return std::nullopt;
    double sum = 0;
    double best = 0;
    std::size_t count = 0;
    // An empty list, as in =SUM(), counts nothing, so SUM gives 0.
    while (!args.empty()) {
        std::string_view arg = NextArgument(args);
        const Worksheet* found = ArgumentSheet(own, arg);
        CellRect rc;
        // Each argument must be a plain range on a known sheet, so a nested call or one bad
        // argument leaves the formula unevaluated.
        if (!found || !ParseRange(arg, rc)) return std::nullopt;
        const Worksheet& sheet = *found;
        for (int r = rc.top; r <= std::min(rc.bottom, sheet.RowCount() - 1); ++r) {
            for (int c = rc.left; c <= rc.right; ++c) {
                const Cell* cell = sheet.Find(c, r);
                // Only numbers and formula results count, a formula cell adding its stored result;
                // text, booleans and empty cells are passed over.
                if (!cell ||
                    (cell->type != CellType::kNumber && cell->type != CellType::kFormula)) {
                    continue;
                }
                // The first counted value seeds best, so MAX over -3 and -5 gives -3 rather than
                // 0.
                best = count == 0   ? cell->number
                       : fn == kMax ? std::max(best, cell->number)
                       : fn == kMin ? std::min(best, cell->number)
                                    : best;
                sum += cell->number;
                ++count;
            }
        }
    }
    switch (fn) {
        case kSum:
            return sum;
        case kAverage:
            // The application shows #DIV/0! here; no number stands for it.
            if (count == 0) return std::nullopt;
            return sum / static_cast<double>(count);
        case kMax:
        case kMin:
            // MAX or MIN over no numbers gives 0.
            return count == 0 ? 0 : best;
        case kCount:
            return static_cast<double>(count);
    }
    return std::nullopt;
}

RangeCopy CopyRange(const Worksheet& sheet, const CellRect& rc) {
    RangeCopy copy;
    if (!IsValidRect(rc)) return copy;
    copy.columns = rc.Columns();
    copy.rows = rc.Rows();
    copy.cells.reserve(static_cast<std::size_t>(copy.columns) * copy.rows);
    std::unordered_map<std::uint32_t, std::uint32_t> local;
    const StylePool& pool = sheet.Book().Styles();
    for (int r = rc.top; r <= rc.bottom; ++r) {
        for (int c = rc.left; c <= rc.right; ++c) {
            const Cell* cell = sheet.Find(c, r);
            // Cells are stored row by row, with missing ones stored as empty cells of style 0.
            Cell out = cell ? *cell : Cell{};
            // Style ids are renumbered into copy.styles in order of first use, so the copy carries
            // its styles without the source pool: ids 7, 0, 7 become 0, 1, 0.
            auto it = local.find(out.style);
            if (it == local.end()) {
                it = local.emplace(out.style, static_cast<std::uint32_t>(copy.styles.size())).first;
                copy.styles.push_back(pool.Get(out.style));
            }
            out.style = it->second;
            copy.cells.push_back(std::move(out));
        }
    }
    for (const CellRect& m : sheet.Merges()) {
        // Only merges wholly inside the range are kept, moved to be relative to its top-left cell.
        if (m.left >= rc.left && m.right <= rc.right && m.top >= rc.top && m.bottom <= rc.bottom) {
            copy.merges.push_back(
                {m.left - rc.left, m.top - rc.top, m.right - rc.left, m.bottom - rc.top});
        }
    }
    return copy;
}

namespace {

// Styles (and merges) of the copy at (col, row), with the copy's styles
// already interned into the target book as ids.
void PasteStylesAt(Worksheet& sheet, const RangeCopy& copy, const std::vector<std::uint32_t>& ids,
                   int col, int row) {
    for (int r = 0; r < copy.rows; ++r) {
        for (int c = 0; c < copy.columns; ++c) {
            const Cell& from = copy.cells[static_cast<std::size_t>(r) * copy.columns + c];
            // ids maps the copy's style index to the target pool's id.
            sheet.SetStyleId(col + c, row + r, ids[from.style]);
        }
    }
    for (const CellRect& m : copy.merges) {
        // Merge refuses a block that overlaps another merge, and that refusal is not reported
        // here.
        sheet.Merge({col + m.left, row + m.top, col + m.right, row + m.bottom});
    }
}

std::vector<std::uint32_t> InternAll(Workbook& book, const RangeCopy& copy) {
    std::vector<std::uint32_t> ids;
    ids.reserve(copy.styles.size());
    // Each style is interned once up front, so each pasted cell takes its id by index.
    for (const Style& s : copy.styles) ids.push_back(book.Styles().Intern(s));
    return ids;
}

}  // namespace

bool PasteAll(Worksheet& sheet, const RangeCopy& copy, int col, int row) {
    // The whole target must fit before anything is written, so a refused paste changes nothing.
    if (copy.columns == 0 ||
        !IsValidRect({col, row, col + copy.columns - 1, row + copy.rows - 1})) {
        return false;
    }
    const auto ids = InternAll(sheet.Book(), copy);
    for (int r = 0; r < copy.rows; ++r) {
        for (int c = 0; c < copy.columns; ++c) {
            const Cell& from = copy.cells[static_cast<std::size_t>(r) * copy.columns + c];
            switch (from.type) {
                case CellType::kEmpty:
                    // An empty source cell clears the target's value.
                    sheet.ClearValue(col + c, row + r);
                    break;
                case CellType::kNumber:
                    sheet.SetNumber(col + c, row + r, from.number);
                    break;
                case CellType::kText:
                    // Text goes through SetText, which cuts it again to the cell limit.
                    sheet.SetText(col + c, row + r, from.text);
                    break;
                case CellType::kFormula:
                    sheet.SetFormula(col + c, row + r, from.text, from.number);
                    break;
                case CellType::kBoolean:
                    sheet.SetBoolean(col + c, row + r, from.number != 0);
                    break;
            }
        }
    }
    // Styles and merges follow the values.
    PasteStylesAt(sheet, copy, ids, col, row);
    return true;
}

bool PasteFormats(Worksheet& sheet, const RangeCopy& copy, const CellRect& target) {
    if (copy.columns == 0 || !IsValidRect(target)) return false;
    // Along each axis the copy is tiled when the target is a whole multiple of it, and placed once
    // otherwise. A 2 x 3 copy into 4 columns and 5 rows is tiled twice across and once down.
    const int across = target.Columns() % copy.columns == 0 ? target.Columns() / copy.columns : 1;
    const int down = target.Rows() % copy.rows == 0 ? target.Rows() / copy.rows : 1;
    // The area actually painted must fit the sheet, and it can reach beyond target when the copy
    // is placed once.
    if (!IsValidRect({target.left, target.top, target.left + across * copy.columns - 1,
                      target.top + down * copy.rows - 1})) {
        return false;
    }
    const auto ids = InternAll(sheet.Book(), copy);
    for (int y = 0; y < down; ++y) {
        for (int x = 0; x < across; ++x) {
            PasteStylesAt(sheet, copy, ids, target.left + x * copy.columns,
                          target.top + y * copy.rows);
        }
    }
    return true;
}

}  // namespace wb
