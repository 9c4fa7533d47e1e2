// The output properties of the control: each reads and writes the book
// information of the open form. Without an open form a get answers 0, FALSE
// or "" and a put does nothing.
#include "exsht/exshtctrl.h"

// Reads the whole book information, lets change edit the copy, and writes it back; with no open
// form nothing is read or written.
template <class Change>
void CQorExcelSheetCtrl::ChangeBookInfo(Change change) {
    if (!m_pCurSheet) return;
    CBookInfo info;
    m_pCurSheet->GetBookInfo(info);
    change(info);
    // One write, so that the history records one item.
    m_pCurSheet->SetBookInfo(info);
}

// member selects the field, and T() is the no-form answer: 0, FALSE or an empty string.
template <class T>
T CQorExcelSheetCtrl::ReadBookInfo(T CBookInfo::*member) const {
    if (!m_pCurSheet) return T();
    CBookInfo info;
    m_pCurSheet->GetBookInfo(info);
    return info.*member;
}

namespace {

// Same as ReadBookInfo but for the option block inside the book information; the sheet is passed
// in because this is a free function.
template <class T>
T ReadOption(const CWorkSheet* sheet, T CSheetOption::*member) {
    if (!sheet) return T();
    CBookInfo info;
    sheet->GetBookInfo(info);
    return info.m_option.*member;
}

// The borders of each pattern, by set: (set, entry, weight).
struct PatternLine {
    // Which of the option's three border sets the entry belongs to.
    CBorderSet CSheetOption::*set;
    BorderIndex entry;
    LONG weight;
};

// Every pattern except BORDERTYPE_OTHER first clears all borders in all three sets, so switching
// from box to standard leaves no box lines behind. OTHER keeps the current borders and only
// records the number.
void SetBorderPattern(CSheetOption& o, LONG pattern) {
    using O = CSheetOption;
    static const PatternLine kStandard[] = {{&O::m_headerBorders, BORDER_TOP, xlThick},
                                            {&O::m_detailBorders, BORDER_TOP, xlThin},
                                            {&O::m_detailBorders, BORDER_BOTTOM, xlThin},
                                            {&O::m_totalBorders, BORDER_BOTTOM, xlThin}};
    CBorderSet O::*const sets[] = {&O::m_headerBorders, &O::m_detailBorders, &O::m_totalBorders};
    if (pattern != BORDERTYPE_OTHER) {
        for (CBorderSet O::*set : sets) {
            for (CBorders& b : o.*set) b.SetNone();
        }
    }
    if (pattern == BORDERTYPE_STANDARD) {
        // Standard gives a thick top to the header, thin top and bottom lines to the detail, and a
        // thin bottom line to the total.
        for (const PatternLine& l : kStandard) (o.*l.set)[l.entry].SetLine(l.weight);
    } else if (pattern == BORDERTYPE_BOX || pattern == BORDERTYPE_BOX_LINES) {
        for (CBorderSet O::*set : sets) {
            for (BorderIndex e : {BORDER_LEFT, BORDER_TOP, BORDER_BOTTOM, BORDER_RIGHT})
                (o.*set)[e].SetLine(xlThin);
        }
        if (pattern == BORDERTYPE_BOX_LINES) {
            // The inside lines go on the header and detail only; the total block keeps just its
            // box.
            for (CBorderSet O::*set : {&O::m_headerBorders, &O::m_detailBorders}) {
                (o.*set)[BORDER_INSIDE_HORIZONTAL].SetLine(xlThin);
                (o.*set)[BORDER_INSIDE_VERTICAL].SetLine(xlThin);
            }
        }
    }
    // The number is stored even when no case matched, so an unknown pattern clears every border
    // and reads back unchanged.
    o.BorderPattern = pattern;
}

}  // namespace

std::string CQorExcelSheetCtrl::GetBookname() const {
    return ReadBookInfo(&CBookInfo::Bookname);
}
// Names go through the sheet's own setters rather than ChangeBookInfo.
void CQorExcelSheetCtrl::SetBookname(const std::string& s) {
    if (m_pCurSheet) m_pCurSheet->SetBookname(s);
}
std::string CQorExcelSheetCtrl::GetSheetname() const {
    return ReadBookInfo(&CBookInfo::Sheetname);
}
void CQorExcelSheetCtrl::SetSheetname(const std::string& s) {
    if (m_pCurSheet) m_pCurSheet->SetSheetname(s);
}

LONG CQorExcelSheetCtrl::GetStartRow() const {
    // The position is stored zero-based and shown one-based: a stored 0 reads as 1, and
    // SetStartRow(5) stores 4. The sheet is checked here so that no form reads as 0, not 1.
    return m_pCurSheet ? ReadBookInfo(&CBookInfo::StartRow) + 1 : 0;
}
void CQorExcelSheetCtrl::SetStartRow(LONG n) {
    ChangeBookInfo([n](CBookInfo& i) { i.StartRow = n - 1; });
}
LONG CQorExcelSheetCtrl::GetStartColumn() const {
    return m_pCurSheet ? ReadBookInfo(&CBookInfo::StartColumn) + 1 : 0;
}
void CQorExcelSheetCtrl::SetStartColumn(LONG n) {
    ChangeBookInfo([n](CBookInfo& i) { i.StartColumn = n - 1; });
}

// The setter stores any nonzero BOOL as TRUE, so Set(5) reads back as TRUE.
#define EXSHT_BOOK_FLAG(Name, member)                                       \
    BOOL CQorExcelSheetCtrl::Get##Name() const {                            \
        return ReadBookInfo(&CBookInfo::member);                            \
    }                                                                       \
    void CQorExcelSheetCtrl::Set##Name(BOOL b) {                            \
        ChangeBookInfo([b](CBookInfo& i) { i.member = b ? TRUE : FALSE; }); \
    }
// The same getter and setter pair, but the field lives in the book's option block.
#define EXSHT_OPTION_FLAG(Name, member)                                              \
    BOOL CQorExcelSheetCtrl::Get##Name() const {                                     \
        return ReadOption(m_pCurSheet, &CSheetOption::member);                       \
    }                                                                                \
    void CQorExcelSheetCtrl::Set##Name(BOOL b) {                                     \
        ChangeBookInfo([b](CBookInfo& i) { i.m_option.member = b ? TRUE : FALSE; }); \
    }

EXSHT_BOOK_FLAG(Header, DispColumn)
EXSHT_BOOK_FLAG(PagebreakHeader, PageHeader)
EXSHT_BOOK_FLAG(FormatEffect, SetFormat)
EXSHT_BOOK_FLAG(ClearFormat, ClearFormat)
EXSHT_BOOK_FLAG(NotMergeCell, NotMergeCell)
EXSHT_BOOK_FLAG(AllPageApply, AllPagesApply)
EXSHT_BOOK_FLAG(OutputCondition, OutputCondition)
EXSHT_BOOK_FLAG(PageCopy, PageCopy)
EXSHT_OPTION_FLAG(InsPagebreak, PageBreak)
EXSHT_OPTION_FLAG(ExitExcel, ExitExcel)
EXSHT_OPTION_FLAG(CreateTable, CreateTable)
#undef EXSHT_BOOK_FLAG
#undef EXSHT_OPTION_FLAG

BOOL CQorExcelSheetCtrl::GetClearSheet() const {
    return ReadBookInfo(&CBookInfo::ClearSheet);
}
void CQorExcelSheetCtrl::SetClearSheet(BOOL b) {
    // Turning the sheet clearing off also turns format clearing off; turning it on leaves
    // ClearFormat as it was.
    ChangeBookInfo([b](CBookInfo& i) {
        i.ClearSheet = b ? TRUE : FALSE;
        if (!b) i.ClearFormat = FALSE;
    });
}

LONG CQorExcelSheetCtrl::GetRecordsOfPage() const {
    return ReadOption(m_pCurSheet, &CSheetOption::RowsOfPage);
}
void CQorExcelSheetCtrl::SetRecordsOfPage(LONG n) {
    ChangeBookInfo([n](CBookInfo& i) { i.m_option.RowsOfPage = n; });
}

SHORT CQorExcelSheetCtrl::GetOutput() const {
    // Checked first because the switch default would otherwise report print for no form.
    if (!m_pCurSheet) return 0;
    // Any action other than show, preview or save reads as print.
    switch (ReadOption(m_pCurSheet, &CSheetOption::Action)) {
        case ACTION_SHOW:
            return OUTPUT_SHOW;
        case ACTION_PREVIEW:
            return OUTPUT_PREVIEW;
        case ACTION_SAVE:
            return OUTPUT_SAVE;
        default:
            return OUTPUT_PRINT;
    }
}
void CQorExcelSheetCtrl::SetOutput(SHORT n) {
    // Show and preview also turn ExitExcel off; save and print leave it as it was. Any unknown n
    // becomes print.
    ChangeBookInfo([n](CBookInfo& i) {
        CSheetOption& o = i.m_option;
        switch (n) {
            case OUTPUT_SHOW:
                o.Action = ACTION_SHOW;
                o.ExitExcel = FALSE;
                break;
            case OUTPUT_PREVIEW:
                o.Action = ACTION_PREVIEW;
                o.ExitExcel = FALSE;
                break;
            case OUTPUT_SAVE:
                o.Action = ACTION_SAVE;
                break;
            default:
                o.Action = ACTION_PRINT;
                break;
        }
    });
}

LONG CQorExcelSheetCtrl::GetBorderType() const {
    return ReadOption(m_pCurSheet, &CSheetOption::BorderPattern);
}
void CQorExcelSheetCtrl::SetBorderType(LONG n) {
    ChangeBookInfo([n](CBookInfo& i) { SetBorderPattern(i.m_option, n); });
}

std::string CQorExcelSheetCtrl::GetSubtotalString() const {
    return ReadOption(m_pCurSheet, &CSheetOption::SubTotal);
}
void CQorExcelSheetCtrl::SetSubtotalString(const std::string& s) {
    if (m_pCurSheet) m_pCurSheet->SetSubtotalString(s);
}
std::string CQorExcelSheetCtrl::GetGrandtotalString() const {
    return ReadOption(m_pCurSheet, &CSheetOption::GrandTotal);
}
void CQorExcelSheetCtrl::SetGrandtotalString(const std::string& s) {
    if (m_pCurSheet) m_pCurSheet->SetGrandtotalString(s);
}
std::string CQorExcelSheetCtrl::GetSaveBookFilename() const {
    return ReadOption(m_pCurSheet, &CSheetOption::SaveBookFilename);
}
void CQorExcelSheetCtrl::SetSaveBookFilename(const std::string& s) {
    if (m_pCurSheet) m_pCurSheet->SetSaveBookFilename(s);
}
std::string CQorExcelSheetCtrl::GetConditionSheetName() const {
    return ReadBookInfo(&CBookInfo::ConditionSheetName);
}
void CQorExcelSheetCtrl::SetConditionSheetName(const std::string& s) {
    // s is captured by reference, which holds because the change runs inside this call.
    ChangeBookInfo([&s](CBookInfo& i) { i.ConditionSheetName = s; });
}

LONG CQorExcelSheetCtrl::GetRepeatX() const {
    return ReadBookInfo(&CBookInfo::RepeatX);
}
void CQorExcelSheetCtrl::SetRepeatX(LONG n) {
    // A count of 0 or less is stored as 1. Above 1 the header and page-header flags are cleared:
    // RepeatX(3) stores 3 with both off, while RepeatX(1) keeps them.
    ChangeBookInfo([n](CBookInfo& i) {
        i.RepeatX = n <= 0 ? 1 : n;
        // Records side by side share their lines: no header block.
        if (n > 1) {
            i.DispColumn = FALSE;
            i.PageHeader = FALSE;
        }
    });
}
LONG CQorExcelSheetCtrl::GetLinesOfPage() const {
    return ReadBookInfo(&CBookInfo::LinesOfPage);
}
void CQorExcelSheetCtrl::SetLinesOfPage(LONG n) {
    // A negative count is stored as 0.
    ChangeBookInfo([n](CBookInfo& i) { i.LinesOfPage = n < 0 ? 0 : n; });
}
