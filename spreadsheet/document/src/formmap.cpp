// The member-by-member mapping between the forms in memory and the command
// model's stored forms. Each record is moved by one function for both
// directions, so that loading and saving keep the same members in the same
// order.
#include <algorithm>

#include "comcalls.h"
#include "text/encoding.h"

using sheetdoc::Check;
using sheetdoc::Get;
using sheetdoc::ObjectOf;

namespace {

// Chooses the direction of every Move* function. Load reads each stored property into the member
// it names, and Save writes that member into the stored form. Members are passed by non-const
// reference in both directions, so the Save entry points below copy their const input first.
enum class Dir { Load, Save };

// Model values from and to their stored types.
void FromStored(LONG v, int& m) {
    m = v;
}
void FromStored(ULONG v, DWORD& m) {
    m = v;
}
void FromStored(double v, double& m) {
    m = v;
}
void FromStored(const BSTR& v, std::string& m) {
    // A stored string reaches the model through BSTR::str. Move picks this overload when the
    // getter's stored type is BSTR and the member is a std::string.
    m = v.str();
}
void FromStored(const VARIANT& v, VARIANT& m) {
    m = v;
}
LONG ToStored(int m) {
    return m;
}
ULONG ToStored(DWORD m) {
    return m;
}
double ToStored(double m) {
    return m;
}
BSTR ToStored(const std::string& m) {
    // A new BSTR is built from the member for each put call. Move passes it straight to the
    // setter.
    return BSTR(m);
}
// Unlike the other overloads, this hands the member itself back by reference rather than a
// converted value.
const VARIANT& ToStored(const VARIANT& m) {
    return m;
}

// Moves one property. On Load, v starts value-initialized, the getter fills it, and only then does
// FromStored touch m. A failing getter throws through Check first, so m keeps its old value. On
// Save, the member is converted by ToStored and handed to the setter, and a failing setter throws
// the same way.
template <class I, class T, class M>
void Move(Dir d, I* p, HRESULT (I::*get)(T*), HRESULT (I::*put)(frame::In<T>), M& m) {
    if (d == Dir::Load) {
        T v{};
        Check((p->*get)(&v));
        FromStored(v, m);
    } else {
        Check((p->*put)(ToStored(m)));
    }
}

// Pastes the property name onto get_ and put_ of interface I. For example, MOVE(IExcelBorders,
// Color, b.Color) becomes Move(d, p, &IExcelBorders::get_Color, &IExcelBorders::put_Color,
// b.Color). It needs locals named d and p at the point of use, which is why every block below
// names its interface pointer p.
#define MOVE(I, name, member) Move(d, p, &I::get_##name, &I::put_##name, member)

// An object a call hands out whose absence the stored forms never show: it
// fails as the call would.
template <class I>
ComPtr<I> Required(ComPtr<I> p) {
    // Throws rather than returning FALSE, so a missing object ends the whole load or save through
    // CSheetComError instead of through the BOOL results.
    if (!p) throw CSheetComError(E_POINTER);
    return p;
}

void MoveBorder(Dir d, IExcelBorders* p, CBorders& b) {
    MOVE(IExcelBorders, Color, b.Color);
    MOVE(IExcelBorders, ColorIndex, b.ColorIndex);
    MOVE(IExcelBorders, LineStyle, b.LineStyle);
    MOVE(IExcelBorders, Weight, b.Weight);
}

void MoveBorderSet(Dir d, IExcelOption* option, HRESULT (IExcelOption::*get)(LONG, IDispatch**),
                   CBorderSet& set) {
    // Stored border i is fetched by passing i as the getter's argument and is moved with set[i].
    // Every index from 0 to BORDER_COUNT - 1 must exist, or Required throws E_POINTER.
    for (LONG i = 0; i < BORDER_COUNT; ++i) {
        ComPtr<IExcelBorders> border = Required(ObjectOf<IExcelBorders>(option, get, i));
        MoveBorder(d, border.get(), set[static_cast<std::size_t>(i)]);
    }
}

// A list of names: emptied, then filled in order.
void MoveNames(Dir d, IExcelOption* p, std::vector<std::string>& names, bool macros) {
    // Load empties the list first so that the names read replace what it held. A count of zero or
    // less leaves it empty. The macros flag selects the macro list or the load-file list for every
    // call in both branches.
    if (d == Dir::Load) {
        names.clear();
        const LONG n = Get(p, macros ? &IExcelOption::GetMacroNum : &IExcelOption::GetLoadFileNum);
        for (LONG i = 0; i < n; ++i) {
            BSTR name;
            Check(macros ? p->GetMacroName(i, &name) : p->GetLoadFilename(i, &name));
            names.push_back(name.str());
        }
    } else {
        // Save removes every stored name before adding the vector's names one by one. The stored
        // order therefore matches the vector's order, and the next load reads them back in that
        // order.
        Check(macros ? p->RemoveAllMacro() : p->RemoveAllLoadFiles());
        for (const std::string& name : names) {
            LONG ok = 0;
            Check(macros ? p->AddMacro(BSTR(name), &ok) : p->AddLoadFile(BSTR(name), &ok));
        }
    }
}

// A caption the control always sets: a form made elsewhere may leave it
// without a value, which reads as the default.
void MoveCaption(Dir d, IExcelOption* p, HRESULT (IExcelOption::*get)(BSTR*),
                 HRESULT (IExcelOption::*put)(const BSTR&), std::string& m, const char* fallback) {
    // Save writes the member exactly as held, even when it is empty. The fallback applies only on
    // Load.
    if (d == Dir::Save) {
        Check((p->*put)(BSTR(m)));
        return;
    }
    BSTR v;
    Check((p->*get)(&v));
    // Only a null stored value becomes the fallback. Any non-null value, read through str, is kept
    // as it is.
    m = v.is_null() ? std::string(fallback) : v.str();
}

// The book members come first, then the option object's members, then the remaining book members.
// Load and Save walk this one sequence, so both directions touch the stored properties in the same
// order.
void MoveBookInfo(Dir d, IExcelBookinfo* p, CBookInfo& info) {
    MOVE(IExcelBookinfo, Bookname, info.Bookname);
    MOVE(IExcelBookinfo, DispColumn, info.DispColumn);
    MOVE(IExcelBookinfo, PageHeader, info.PageHeader);
    MOVE(IExcelBookinfo, SetFormat, info.SetFormat);
    MOVE(IExcelBookinfo, Sheetname, info.Sheetname);
    MOVE(IExcelBookinfo, StartColumn, info.StartColumn);
    MOVE(IExcelBookinfo, StartRow, info.StartRow);
    MOVE(IExcelBookinfo, ClearSheet, info.ClearSheet);
    MOVE(IExcelBookinfo, ClearFormat, info.ClearFormat);
    {
        // The option object must exist. A form without one makes Required throw E_POINTER for both
        // load and save.
        ComPtr<IExcelOption> option =
            Required(ObjectOf<IExcelOption>(p, &IExcelBookinfo::GetOption));
        IExcelOption* o = option.get();
        CSheetOption& opt = info.m_option;
        Move(d, o, &IExcelOption::get_Action, &IExcelOption::put_Action, opt.Action);
        // On Load, a stored Action outside ACTION_SHOW..ACTION_SAVE, such as ACTION_SAVE + 1,
        // becomes ACTION_SHOW. Save writes whatever opt.Action holds.
        if (d == Dir::Load && (opt.Action < ACTION_SHOW || opt.Action > ACTION_SAVE)) {
            opt.Action = ACTION_SHOW;
        }
        Move(d, o, &IExcelOption::get_BorderPattern, &IExcelOption::put_BorderPattern,
             opt.BorderPattern);
        Move(d, o, &IExcelOption::get_PageBreak, &IExcelOption::put_PageBreak, opt.PageBreak);
        Move(d, o, &IExcelOption::get_RowsOfPage, &IExcelOption::put_RowsOfPage, opt.RowsOfPage);
        MoveCaption(d, o, &IExcelOption::get_GrandTotal, &IExcelOption::put_GrandTotal,
                    opt.GrandTotal, kDefaultGrandTotal);
        MoveCaption(d, o, &IExcelOption::get_SubTotal, &IExcelOption::put_SubTotal, opt.SubTotal,
                    kDefaultSubTotal);
        Move(d, o, &IExcelOption::get_ExitExcel, &IExcelOption::put_ExitExcel, opt.ExitExcel);
        Move(d, o, &IExcelOption::get_CreateTable, &IExcelOption::put_CreateTable, opt.CreateTable);
        // Each of the three sets comes from its own getter, and each gets BORDER_COUNT border
        // objects.
        MoveBorderSet(d, o, &IExcelOption::GetHeaderBorder, opt.m_headerBorders);
        MoveBorderSet(d, o, &IExcelOption::GetDetailBorder, opt.m_detailBorders);
        MoveBorderSet(d, o, &IExcelOption::GetTotalBorder, opt.m_totalBorders);
        // This runs after the header borders have been loaded, so it overrides the stored top
        // border. Only ColorIndex, LineStyle and Weight are forced; Color keeps its stored value.
        // Save writes the forced values back because they are now in memory.
        if (d == Dir::Load && opt.BorderPattern == 1) {
            // The first pattern always draws a thick automatic line above
            // the header, whatever the form stored.
            CBorders& top = opt.m_headerBorders[BORDER_TOP];
            top.ColorIndex = LongVariant(xlAutomatic);
            top.LineStyle = LongVariant(xlContinuous);
            top.Weight = LongVariant(xlThick);
        }
        // Load files are moved before macros, in both directions.
        MoveNames(d, o, opt.m_arrLoadFiles, false);
        MoveNames(d, o, opt.m_arrMacros, true);
        Move(d, o, &IExcelOption::get_CloseFile, &IExcelOption::put_CloseFile, opt.CloseFile);
        Move(d, o, &IExcelOption::get_SaveBookFilename, &IExcelOption::put_SaveBookFilename,
             opt.SaveBookFilename);
    }
    MOVE(IExcelBookinfo, NotMergeCell, info.NotMergeCell);
    MOVE(IExcelBookinfo, AllPagesApply, info.AllPagesApply);
    MOVE(IExcelBookinfo, OutputCondition, info.OutputCondition);
    MOVE(IExcelBookinfo, ConditionSheetName, info.ConditionSheetName);
    MOVE(IExcelBookinfo, RepeatX, info.RepeatX);
    MOVE(IExcelBookinfo, LinesOfPage, info.LinesOfPage);
    MOVE(IExcelBookinfo, PageCopy, info.PageCopy);
}

// Every page-setup member is a plain getter and setter pair. This list is therefore also the order
// of calls on the stored format object for load and save.
void MoveSheetFmt(Dir d, IExcelFmt* p, CSheetFmt& f) {
    MOVE(IExcelFmt, BlackAndWhite, f.BlackAndWhite);
    MOVE(IExcelFmt, CenterHorizontally, f.CenterHorizontally);
    MOVE(IExcelFmt, CenterVertically, f.CenterVertically);
    MOVE(IExcelFmt, Draft, f.Draft);
    MOVE(IExcelFmt, PrintGridlines, f.PrintGridlines);
    MOVE(IExcelFmt, PrintHeadings, f.PrintHeadings);
    MOVE(IExcelFmt, PrintNotes, f.PrintNotes);
    MOVE(IExcelFmt, CenterFooter, f.CenterFooter);
    MOVE(IExcelFmt, CenterHeader, f.CenterHeader);
    MOVE(IExcelFmt, LeftFooter, f.LeftFooter);
    MOVE(IExcelFmt, LeftHeader, f.LeftHeader);
    MOVE(IExcelFmt, PrintArea, f.PrintArea);
    MOVE(IExcelFmt, PrintTitleColumns, f.PrintTitleColumns);
    MOVE(IExcelFmt, PrintTitleRows, f.PrintTitleRows);
    MOVE(IExcelFmt, RightFooter, f.RightFooter);
    MOVE(IExcelFmt, RightHeader, f.RightHeader);
    MOVE(IExcelFmt, BottomMargin, f.BottomMargin);
    MOVE(IExcelFmt, FooterMargin, f.FooterMargin);
    MOVE(IExcelFmt, HeaderMargin, f.HeaderMargin);
    MOVE(IExcelFmt, LeftMargin, f.LeftMargin);
    MOVE(IExcelFmt, RightMargin, f.RightMargin);
    MOVE(IExcelFmt, TopMargin, f.TopMargin);
    MOVE(IExcelFmt, ChartSize, f.ChartSize);
    MOVE(IExcelFmt, FirstPageNumber, f.FirstPageNumber);
    MOVE(IExcelFmt, Order, f.Order);
    MOVE(IExcelFmt, Orientation, f.Orientation);
    MOVE(IExcelFmt, PaperSize, f.PaperSize);
    MOVE(IExcelFmt, PrintComments, f.PrintComments);
    MOVE(IExcelFmt, FitToPagesTall, f.FitToPagesTall);
    MOVE(IExcelFmt, FitToPagesWide, f.FitToPagesWide);
    MOVE(IExcelFmt, Zoom, f.Zoom);
}

// The style returns FALSE when the style itself is null, or when it lacks its alignment, any
// border item, its number format or its pattern. A missing font instead throws through Required.
// On FALSE, the parts before the gap have already been moved, so the style is left partly loaded
// or partly saved.
BOOL MoveCellStyle(Dir d, IExcelStyle* style, CCellStyle& s) {
    if (!style) return FALSE;
    {
        ComPtr<IExcelAlignment> a = ObjectOf<IExcelAlignment>(style, &IExcelStyle::GetAlignment);
        if (!a) return FALSE;
        IExcelAlignment* p = a.get();
        CAlignment& m = s.m_alignment;
        MOVE(IExcelAlignment, HorizontalAlignment, m.HorizontalAlignment);
        MOVE(IExcelAlignment, IndentLevel, m.IndentLevel);
        MOVE(IExcelAlignment, Orientation, m.Orientation);
        MOVE(IExcelAlignment, VerticalAlignment, m.VerticalAlignment);
        MOVE(IExcelAlignment, WrapText, m.WrapText);
        MOVE(IExcelAlignment, ShrinkToFit, m.ShrinkToFit);
    }
    {
        ComPtr<IExcelFont> f = Required(ObjectOf<IExcelFont>(style, &IExcelStyle::GetFont));
        IExcelFont* p = f.get();
        CCellFont& m = s.m_font;
        MOVE(IExcelFont, Background, m.Background);
        MOVE(IExcelFont, Bold, m.Bold);
        MOVE(IExcelFont, Color, m.Color);
        MOVE(IExcelFont, ColorIndex, m.ColorIndex);
        MOVE(IExcelFont, FontStyle, m.FontStyle);
        MOVE(IExcelFont, Italic, m.Italic);
        MOVE(IExcelFont, Name, m.Name);
        MOVE(IExcelFont, OutlineFont, m.OutlineFont);
        MOVE(IExcelFont, Shadow, m.Shadow);
        MOVE(IExcelFont, Size, m.Size);
        MOVE(IExcelFont, Strikethrough, m.Strikethrough);
        MOVE(IExcelFont, Subscript, m.Subscript);
        MOVE(IExcelFont, Superscript, m.Superscript);
        MOVE(IExcelFont, Underline, m.Underline);
    }
    // There are BORDER_COUNT border items by index, with stored item i moved with m_borders[i].
    for (LONG i = 0; i < BORDER_COUNT; ++i) {
        ComPtr<IExcelBorders> b = ObjectOf<IExcelBorders>(style, &IExcelStyle::GetBorderItem, i);
        if (!b) return FALSE;
        MoveBorder(d, b.get(), s.m_borders[static_cast<std::size_t>(i)]);
    }
    {
        ComPtr<IExcelFormatNumber> n =
            ObjectOf<IExcelFormatNumber>(style, &IExcelStyle::GetFormatNumber);
        if (!n) return FALSE;
        IExcelFormatNumber* p = n.get();
        MOVE(IExcelFormatNumber, FormatNumber, s.m_formatNumber.FormatNumber);
    }
    {
        ComPtr<IExcelPattern> pat = ObjectOf<IExcelPattern>(style, &IExcelStyle::GetPattern);
        if (!pat) return FALSE;
        IExcelPattern* p = pat.get();
        CPattern& m = s.m_pattern;
        MOVE(IExcelPattern, Color, m.Color);
        MOVE(IExcelPattern, ColorIndex, m.ColorIndex);
        // The macro pastes the stored property name exactly as the interface spells it. It differs
        // from the member name, which is passed separately.
        MOVE(IExcelPattern, InvertIfNefative, m.InvertIfNegative);
        MOVE(IExcelPattern, Pattern, m.Pattern);
        MOVE(IExcelPattern, PatternColor, m.PatternColor);
        MOVE(IExcelPattern, PatternColorIndex, m.PatternColorIndex);
    }
    return TRUE;
}

// This serves both IExcelCell and IExcelSum, which each expose GetRect and SetRect with four LONG
// values. Load builds the CRect as left, top, right, bottom, and Save passes r's fields in that
// same order.
template <class I>
void MoveRect(Dir d, I* p, CRect& r) {
    if (d == Dir::Load) {
        LONG left = 0, top = 0, right = 0, bottom = 0;
        Check(p->GetRect(&left, &top, &right, &bottom));
        r = CRect(left, top, right, bottom);
    } else {
        Check(p->SetRect(r.left, r.top, r.right, r.bottom));
    }
}

template <class I>
BOOL MoveStyleOf(Dir d, I* p, CCellStyle& style) {
    // A style object that is missing, or one without IExcelStyle, arrives at MoveCellStyle as
    // null, and MoveCellStyle returns FALSE.
    ComPtr<IExcelStyle> s = ObjectOf<IExcelStyle>(p, &I::GetStyle);
    return MoveCellStyle(d, s.get(), style);
}

// The order is flags, item id, rectangle, style, then label. A style that fails returns FALSE
// before the label is moved.
BOOL MoveSheetCell(Dir d, IExcelCell* p, CSheetCell& c) {
    if (!p) return FALSE;
    MOVE(IExcelCell, PageBreak, c.m_bPageBreak);
    MOVE(IExcelCell, Sum, c.m_bSum);
    MOVE(IExcelCell, Suppress, c.m_bSuppress);
    MOVE(IExcelCell, Item, c.m_dwItem);
    MoveRect(d, p, c.m_rect);
    if (!MoveStyleOf(d, p, c.m_style)) return FALSE;
    MOVE(IExcelCell, Label, c.m_strLabel);
    return TRUE;
}

// Same sequence as a cell, with the grand-total flag, parent id and sum type moved before the
// rectangle.
BOOL MoveSheetSum(Dir d, IExcelSum* p, CSheetSum& s) {
    if (!p) return FALSE;
    MOVE(IExcelSum, PageBreak, s.m_bPageBreak);
    MOVE(IExcelSum, Sum, s.m_bSum);
    MOVE(IExcelSum, Suppress, s.m_bSuppress);
    MOVE(IExcelSum, Item, s.m_dwItem);
    MOVE(IExcelSum, GrandTotal, s.m_bGrandTotal);
    MOVE(IExcelSum, Parent, s.m_dwParent);
    MOVE(IExcelSum, SumType, s.m_nSumType);
    MoveRect(d, p, s.m_rect);
    if (!MoveStyleOf(d, p, s.m_style)) return FALSE;
    MOVE(IExcelSum, Label, s.m_strLabel);
    return TRUE;
}

#undef MOVE

// A fixed text needs a column in the command's list for the designer and
// the output to show it; the first cell with the id names it.
void AddLiteralColumn(CSheetCmd* cmd, const CSheetCell& cell) {
    // A null command or a non-literal item adds nothing. FindColumnByID returning -1 means no
    // column has the id yet. For example, two literal cells with the same id and labels "A" then
    // "B" give one column, named "A".
    if (!cmd || !IsLiteralItem(cell.m_dwItem)) return;
    if (cmd->FindColumnByID(cell.m_dwItem) != -1) return;
    cmd->AddColumn(LiteralColumn(cell.m_dwItem, cell.m_strLabel));
}

// Copies a part of the source form into the same part of the target; a
// part either lacks is left alone (the save then stops at it).
template <class I>
void CopyPart(IExcelFormInfo* target, IExcelFormInfo* source,
              HRESULT (IExcelFormInfo::*get)(IDispatch**)) {
    ComPtr<I> to = ObjectOf<I>(target, get);
    ComPtr<IDispatch> from;
    Check((source->*get)(from.put()));
    if (!to || !from) return;
    LONG ok = 0;
    Check(to->Duplicate(from.get(), &ok));
}

// Puts the sheet's header mode back however the operation ends.
class HeaderModeRestore {
  public:
    // Captures the header mode at construction. Because the destructor also runs while a
    // CSheetComError from Check unwinds, a throw never leaves the sheet in a different mode.
    explicit HeaderModeRestore(CWorkSheet& sheet) : sheet_(sheet), mode_(sheet.GetHeaderMode()) {}
    ~HeaderModeRestore() {
        if (sheet_.GetHeaderMode() != mode_) sheet_.SetHeaderMode(mode_);
    }
    // The captured mode, so that callers can put it back partway through and still keep the
    // destructor as a backstop.
    BOOL mode() const { return mode_; }

  private:
    CWorkSheet& sheet_;
    BOOL mode_;
};

}  // namespace

// ---- loading ----------------------------------------------------------------

BOOL CSheetDoc::LoadBookInfo(IExcelBookinfo* pInfo, CBookInfo& info) {
    // Only a null pointer gives FALSE. Any failing property call throws instead.
    if (!pInfo) return FALSE;
    MoveBookInfo(Dir::Load, pInfo, info);
    return TRUE;
}

BOOL CSheetDoc::LoadSheetFmt(IExcelFmt* pFmt, CSheetFmt& fmt) {
    if (!pFmt) return FALSE;
    MoveSheetFmt(Dir::Load, pFmt, fmt);
    return TRUE;
}

BOOL CSheetDoc::LoadCellStyle(IExcelStyle* pStyle, CCellStyle& style) {
    return MoveCellStyle(Dir::Load, pStyle, style);
}

BOOL CSheetDoc::LoadSheetCell(IExcelCell* pCell, CSheetCell& cell) {
    return MoveSheetCell(Dir::Load, pCell, cell);
}

BOOL CSheetDoc::LoadSheetSum(IExcelSum* pSum, CSheetSum& sum) {
    return MoveSheetSum(Dir::Load, pSum, sum);
}

BOOL CSheetDoc::LoadWorkSheet(IExcelFormInfo* pForm, CWorkSheet& sheet, CSheetCmd* pCmd) {
    if (!pForm) return FALSE;
    // Items are cleared first, so a load that fails later leaves the sheet holding only the cells
    // added before the failure.
    sheet.RemoveAllItems();
    sheet.SetName(Get(pForm, &IExcelFormInfo::get_Name).str());
    LONG x = 0, y = 0;
    // x and y are reused for each of the three areas and are each overwritten by the next Check'd
    // call.
    Check(pForm->GetRecordArea(&x, &y));
    sheet.SetRecordArea(CSize(x, y));
    Check(pForm->GetSumArea(&x, &y));
    sheet.SetSumArea(CSize(x, y));
    Check(pForm->GetHeaderArea(&x, &y));
    sheet.SetHeaderArea(CSize(x, y));

    ComPtr<IExcelBookinfo> book = ObjectOf<IExcelBookinfo>(pForm, &IExcelFormInfo::GetBookinfoItem);
    if (!book) return FALSE;
    CBookInfo info;
    if (!LoadBookInfo(book.get(), info)) return FALSE;
    sheet.SetBookInfo(info);

    ComPtr<IExcelFmt> fmtItem = ObjectOf<IExcelFmt>(pForm, &IExcelFormInfo::GetFmtItem);
    if (!fmtItem) return FALSE;
    CSheetFmt fmt;
    if (!LoadSheetFmt(fmtItem.get(), fmt)) return FALSE;
    sheet.SetSheetFmt(fmt);

    ComPtr<IExcelStyle> styleItem = ObjectOf<IExcelStyle>(pForm, &IExcelFormInfo::GetStyleItem);
    if (!styleItem) return FALSE;
    CCellStyle style;
    if (!LoadCellStyle(styleItem.get(), style)) return FALSE;
    // From here on, any early return goes through the destructor, which restores the mode the
    // sheet had on entry. The default style and the body cells are set with header mode FALSE.
    HeaderModeRestore restore(sheet);
    sheet.SetHeaderMode(FALSE);
    sheet.SetDefaultStyle(style);

    const LONG cells = Get(pForm, &IExcelFormInfo::GetCellNum);
    for (LONG i = 0; i < cells; ++i) {
        ComPtr<IExcelCell> item = ObjectOf<IExcelCell>(pForm, &IExcelFormInfo::GetCellItem, i);
        CSheetCell cell;
        // A missing cell object, or a cell whose style is incomplete, ends the load with FALSE.
        // The cells added before it stay in the sheet.
        if (!item || !LoadSheetCell(item.get(), cell)) return FALSE;
        sheet.AddCell(cell, FALSE);
        AddLiteralColumn(pCmd, cell);
    }
    const LONG sums = Get(pForm, &IExcelFormInfo::GetSumNum);
    for (LONG i = 0; i < sums; ++i) {
        ComPtr<IExcelSum> item = ObjectOf<IExcelSum>(pForm, &IExcelFormInfo::GetSumItem, i);
        CSheetSum sum;
        if (!item || !LoadSheetSum(item.get(), sum)) return FALSE;
        sheet.AddSum(sum, FALSE);
    }
    // Header cells are added with header mode TRUE, so AddHeaderCell runs in the mode that belongs
    // to the header.
    sheet.SetHeaderMode(TRUE);
    const LONG headers = Get(pForm, &IExcelFormInfo::GetHeaderCellNum);
    for (LONG i = 0; i < headers; ++i) {
        ComPtr<IExcelCell> item =
            ObjectOf<IExcelCell>(pForm, &IExcelFormInfo::GetHeaderCellItem, i);
        CSheetCell cell;
        if (!item || !LoadSheetCell(item.get(), cell)) return FALSE;
        sheet.AddHeaderCell(cell, FALSE);
        AddLiteralColumn(pCmd, cell);
    }
    // The mode is put back explicitly, so the destructor then finds it equal and does nothing.
    // SetModified(FALSE) keeps the load itself from counting as an edit.
    sheet.SetHeaderMode(restore.mode());
    sheet.SetModified(FALSE);
    return TRUE;
}

// ---- saving -----------------------------------------------------------------

BOOL CSheetDoc::SaveBookInfo(IExcelBookinfo* pInfo, const CBookInfo& info) {
    if (!pInfo) return FALSE;
    // The copy lets a const input pass through MoveBookInfo, whose reference is shared with the
    // load direction.
    CBookInfo copy = info;
    MoveBookInfo(Dir::Save, pInfo, copy);
    return TRUE;
}

BOOL CSheetDoc::SaveSheetFmt(IExcelFmt* pFmt, const CSheetFmt& fmt) {
    if (!pFmt) return FALSE;
    CSheetFmt copy = fmt;
    MoveSheetFmt(Dir::Save, pFmt, copy);
    return TRUE;
}

BOOL CSheetDoc::SaveCellStyle(IExcelStyle* pStyle, const CCellStyle& style) {
    // A null style is handled inside MoveCellStyle, which returns FALSE for it.
    CCellStyle copy = style;
    return MoveCellStyle(Dir::Save, pStyle, copy);
}

BOOL CSheetDoc::SaveSheetCell(IExcelCell* pCell, const CSheetCell& cell) {
    CSheetCell copy = cell;
    return MoveSheetCell(Dir::Save, pCell, copy);
}

BOOL CSheetDoc::SaveSheetSum(IExcelSum* pSum, const CSheetSum& sum) {
    CSheetSum copy = sum;
    return MoveSheetSum(Dir::Save, pSum, copy);
}

BOOL CSheetDoc::WriteWorkSheet(IExcelFormInfo* pForm, CWorkSheet& sheet) {
    // pForm is used without a null check. SaveWorkSheet only passes the fresh form after checking
    // it.
    std::string name;
    sheet.GetName(name);
    Check(pForm->put_Name(BSTR(name)));
    HeaderModeRestore restore(sheet);
    // The record and sum areas are read with header mode FALSE, and the mode is then put back
    // before the book parts are written.
    sheet.SetHeaderMode(FALSE);
    CSize size;
    sheet.GetRecordArea(size);
    Check(pForm->SetRecordArea(size.cx, size.cy));
    sheet.GetSumArea(size);
    Check(pForm->SetSumArea(size.cx, size.cy));
    sheet.SetHeaderMode(restore.mode());

    CBookInfo info;
    sheet.GetBookInfo(info);
    ComPtr<IExcelBookinfo> book = ObjectOf<IExcelBookinfo>(pForm, &IExcelFormInfo::GetBookinfoItem);
    if (!book || !SaveBookInfo(book.get(), info)) return FALSE;
    CSheetFmt fmt;
    sheet.GetSheetFmt(fmt);
    ComPtr<IExcelFmt> fmtItem = ObjectOf<IExcelFmt>(pForm, &IExcelFormInfo::GetFmtItem);
    if (!fmtItem || !SaveSheetFmt(fmtItem.get(), fmt)) return FALSE;
    CCellStyle style;
    sheet.GetDefaultStyle(style);
    ComPtr<IExcelStyle> styleItem = ObjectOf<IExcelStyle>(pForm, &IExcelFormInfo::GetStyleItem);
    if (!styleItem || !SaveCellStyle(styleItem.get(), style)) return FALSE;

    sheet.SetHeaderMode(FALSE);
    // Each stored list is emptied before it is refilled, so the stored items end up in the sheet's
    // order. The cell variable is refilled by GetCellAt on each pass.
    Check(pForm->DeleteAllCells());
    CSheetCell cell;
    LONG index = 0;
    for (int i = 0; i < sheet.GetCellCount(); ++i) {
        sheet.GetCellAt(i, cell);
        ComPtr<IExcelCell> item = ObjectOf<IExcelCell>(pForm, &IExcelFormInfo::CreateCell);
        if (!item || !SaveSheetCell(item.get(), cell)) return FALSE;
        Check(pForm->AddCell(item.get(), &index));
    }
    Check(pForm->DeleteAllSums());
    CSheetSum sum;
    for (int i = 0; i < sheet.GetSumCount(); ++i) {
        sheet.GetSumAt(i, sum);
        ComPtr<IExcelSum> item = ObjectOf<IExcelSum>(pForm, &IExcelFormInfo::CreateSum);
        if (!item || !SaveSheetSum(item.get(), sum)) return FALSE;
        Check(pForm->AddSum(item.get(), &index));
    }
    sheet.SetHeaderMode(restore.mode());
    // The header area and header cells are read with header mode TRUE. The destructor puts back
    // the mode captured at entry when the function returns.
    sheet.SetHeaderMode(TRUE);
    sheet.GetHeaderArea(size);
    Check(pForm->SetHeaderArea(size.cx, size.cy));
    Check(pForm->DeleteAllHeaderCells());
    for (int i = 0; i < sheet.GetHeaderCellCount(); ++i) {
        sheet.GetHeaderCellAt(i, cell);
        ComPtr<IExcelCell> item = ObjectOf<IExcelCell>(pForm, &IExcelFormInfo::CreateCell);
        if (!item || !SaveSheetCell(item.get(), cell)) return FALSE;
        Check(pForm->AddHeaderCell(item.get(), &index));
    }
    return TRUE;
}

BOOL CSheetDoc::SaveWorkSheet(IExcelFormInfo* pForm, CWorkSheet& sheet) {
    if (!pForm) return FALSE;
    // Everything is written into a fresh form object first. A FALSE or a throw from WriteWorkSheet
    // returns before pForm's items are touched.
    ComPtr<IExcelFormInfo> fresh = CreateFormObject();
    if (!fresh) return FALSE;
    LONG ok = 0;
    // Its parts start as the stored form's, so that what this control does
    // not write (theme values, versions) stays as it was; the items are all
    // written anew.
    CopyPart<IExcelBookinfo>(fresh.get(), pForm, &IExcelFormInfo::GetBookinfoItem);
    CopyPart<IExcelStyle>(fresh.get(), pForm, &IExcelFormInfo::GetStyleItem);
    CopyPart<IExcelFmt>(fresh.get(), pForm, &IExcelFormInfo::GetFmtItem);
    {
        // The mode is restored at the end of this scope, before the stored form's items are
        // removed and duplicated.
        HeaderModeRestore restore(sheet);
        if (!WriteWorkSheet(fresh.get(), sheet)) return FALSE;
    }
    // Everything was written: only now is the stored form replaced.
    Check(pForm->DeleteAllCells());
    Check(pForm->DeleteAllSums());
    Check(pForm->DeleteAllHeaderCells());
    Check(pForm->Duplicate(fresh.get(), &ok));
    if (!ok) return FALSE;
    // The sheet now matches the stored form, so it is marked unmodified. The stored form is
    // flagged as changed.
    sheet.SetModified(FALSE);
    Check(pForm->SetModifiedFlag(TRUE));
    return TRUE;
}
