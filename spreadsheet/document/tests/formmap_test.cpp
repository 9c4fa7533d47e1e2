// Forms moved between the document and the command model's stored forms:
// the round trip through a command file on disk, the quirks of loading, and
// saves that fail part way.
#include <gtest/gtest.h>

#include "docfixture.h"

namespace {

using namespace doctest;

std::vector<Col> OrderColumns() {
    return {{"NO", "受注番号", TYPE_NUM, 8, 1},
            {"NAME", "", TYPE_DBCS, 40, 2},
            {"DAY", "受注日", TYPE_DATE, 10, 3}};
}

// A stored form made by the command model itself, added to the command.
ComPtr<IExcelFormInfo> StoredForm(ICommandInfo* cmd, const char* name) {
    ComPtr<IDispatch> d;
    cmd->CreateExcelForm(d.put());
    auto form = QueryAs<IExcelFormInfo>(d.get());
    form->put_Name(BSTR(name));
    LONG index = 0;
    cmd->AddExcelForm(form.get(), &index);
    return form;
}

ComPtr<IExcelCell> AddStoredCell(IExcelFormInfo* form, ULONG item, const char* label, bool header) {
    ComPtr<IDispatch> d;
    form->CreateCell(d.put());
    auto cell = QueryAs<IExcelCell>(d.get());
    cell->put_Item(item);
    cell->put_Label(BSTR(label));
    cell->SetRect(0, 0, 10, 1);
    LONG index = 0;
    if (header)
        form->AddHeaderCell(cell.get(), &index);
    else
        form->AddCell(cell.get(), &index);
    return cell;
}

ComPtr<IExcelOption> OptionOf(IExcelFormInfo* form) {
    ComPtr<IDispatch> d;
    form->GetBookinfoItem(d.put());
    auto book = QueryAs<IExcelBookinfo>(d.get());
    ComPtr<IDispatch> o;
    book->GetOption(o.put());
    return QueryAs<IExcelOption>(o.get());
}

ComPtr<IExcelBorders> HeaderBorder(IExcelFormInfo* form, LONG i) {
    ComPtr<IDispatch> d;
    OptionOf(form)->GetHeaderBorder(i, d.put());
    return QueryAs<IExcelBorders>(d.get());
}

}  // namespace

class FormMap : public DocTest {
  protected:
    void SetUp() override {
        Use(NewCommandFile());
        info_ = AddCommand(file_.get(), "受注", OrderColumns());
        ASSERT_TRUE(doc_.LoadCommands());
        cmd_ = doc_.GetCommand("受注");
        ASSERT_TRUE(cmd_);
    }

    ComPtr<ICommandInfo> info_;
    CSheetCmd* cmd_ = nullptr;
};

// Every kind of value survives saving into a stored form, writing the
// command file to disk, opening it again and reading the form back.
TEST_F(FormMap, RoundTripThroughACommandFileOnDisk) {
    testsupport::TempFolder dir;
    const std::string path = (dir / "forms.kqf").string();
    CWorkSheet original = FullForm("月次");
    EXPECT_EQ(doc_.GetFormCount("受注"), 0);
    ASSERT_TRUE(doc_.AddForm(cmd_, &original));
    // Saving again replaces the lists rather than adding to them.
    cmd_->AddFormCopy(original);
    ASSERT_TRUE(doc_.SaveForm(cmd_, cmd_->FindForm("月次")));
    auto stored = StoredForm(info_.get(), "unused");
    LONG cells = 0;
    ComPtr<IDispatch> d;
    info_->GetExcelFormFromName(BSTR("月次"), d.put());
    QueryAs<IExcelFormInfo>(d.get())->GetCellNum(&cells);
    EXPECT_EQ(cells, 4);
    SaveCommandFile(file_.get(), path);
    // The saved file is opened anew once this one lets it go.
    data_->m_CommandFile = nullptr;
    file_ = nullptr;
    info_ = nullptr;
    stored = nullptr;

    CSheetDoc reopened;
    auto data = coretest::FakeVantorData::Make();
    data->m_CommandFile = OpenCommandFile(path).get();
    reopened.SetVantorData(data.get());
    ASSERT_TRUE(reopened.LoadCommands());
    ASSERT_EQ(reopened.GetFormCount("受注"), 2);
    std::string name;
    reopened.GetFormName("受注", 0, name);
    EXPECT_EQ(name, "月次");
    CWorkSheet read;
    ASSERT_TRUE(reopened.GetFormCopy("受注", "月次", read));
    ExpectSameForm(original, read);
    EXPECT_FALSE(read.IsModified());

    // The fixed texts came back as literal columns of the command.
    CSheetCmd* cmd = reopened.GetCommand("受注");
    CCmdColumn literal;
    ASSERT_TRUE(cmd->GetColumnByID(0xFFFF, literal));
    EXPECT_EQ(literal.m_strCaption, "注記");
    EXPECT_EQ(literal.m_strColumnItem, "注記");
    EXPECT_EQ(literal.m_nLength, 4);  // CP932 bytes
    EXPECT_EQ(literal.m_nFormatKind, FORMAT_DBCS);
    EXPECT_EQ(literal.m_nKind, CMDCOLUMN_LITERAL);
    EXPECT_EQ(literal.m_strTypeName, "リテラル");
    EXPECT_EQ(literal.m_nScale, -1);
    EXPECT_EQ(literal.m_nNull, 1);
    EXPECT_EQ(cmd->GetColumnCount(), 5);  // three of the query, two literals
}

// The header area set first passes through the header-mode switches of the
// load: one row or none becomes (100, 1) with header cells and (0, 0)
// without; two rows stay.
TEST_F(FormMap, StoredHeaderAreasAsTheyLoad) {
    struct Case {
        LONG y;
        bool headerCells;
        CSize expected;
    } cases[] = {
        {0, false, CSize(0, 0)},  {0, true, CSize(100, 1)}, {1, false, CSize(0, 0)},
        {1, true, CSize(100, 1)}, {2, false, CSize(60, 2)}, {2, true, CSize(60, 2)},
    };
    for (const Case& c : cases) {
        const std::string name = "h" + std::to_string(c.y) + (c.headerCells ? "+" : "-");
        auto form = StoredForm(info_.get(), name.c_str());
        form->SetHeaderArea(60, c.y);
        if (c.headerCells) AddStoredCell(form.get(), 1, "", true);
        CWorkSheet sheet;
        ASSERT_TRUE(doc_.LoadWorkSheet(form.get(), sheet, cmd_)) << name;
        CSize area;
        sheet.GetHeaderArea(area);
        EXPECT_EQ(area, c.expected) << name;
        EXPECT_FALSE(sheet.GetHeaderMode()) << name;
        EXPECT_FALSE(sheet.IsModified()) << name;
    }
    // A sheet without header cells is stored with (100, 1) and reads back
    // as (0, 0).
    CWorkSheet bare("bare");
    ASSERT_TRUE(doc_.AddForm(cmd_, &bare));
    ComPtr<IDispatch> d;
    info_->GetExcelFormFromName(BSTR("bare"), d.put());
    LONG x = 0, y = 0;
    QueryAs<IExcelFormInfo>(d.get())->GetHeaderArea(&x, &y);
    EXPECT_EQ(CSize(x, y), CSize(100, 1));
    CSize area;
    bare.GetHeaderArea(area);
    EXPECT_EQ(area, CSize(0, 0));
}

// Ids from 0xFFFF to 0xFFFFE are fixed texts that need a column; the first
// label read (record cells before header cells) names it.
TEST_F(FormMap, LiteralIdsMakeColumns) {
    struct Case {
        ULONG id;
        bool makesColumn;
    } cases[] = {
        {0xFFFE, false}, {0xFFFF, true}, {0xFFFFE, true}, {0xFFFFF, false}, {0x100000, false},
    };
    for (const Case& c : cases) {
        auto form = StoredForm(info_.get(), "lit");
        AddStoredCell(form.get(), c.id, "見出しの別ラベル", true);
        AddStoredCell(form.get(), c.id, "最初", false);
        cmd_->RemoveAllColumns();
        CWorkSheet sheet;
        ASSERT_TRUE(doc_.LoadWorkSheet(form.get(), sheet, cmd_));
        CCmdColumn column;
        EXPECT_EQ(cmd_->GetColumnByID(c.id, column), c.makesColumn ? TRUE : FALSE) << c.id;
        EXPECT_EQ(cmd_->GetColumnCount(), c.makesColumn ? 1 : 0) << c.id;
        if (c.makesColumn) {
            EXPECT_EQ(column.m_strCaption, "最初") << c.id;
            EXPECT_EQ(column.m_nLength, 4) << c.id;
        }
        LONG ok = 0;
        info_->DeleteExcelFormFromName(BSTR("lit"), &ok);
    }
}

// Border pattern 1 always loads a thick automatic top line above the header;
// saving writes the model's values back as they stand.
TEST_F(FormMap, BorderPatternOneOverridesTheHeaderTopLineOnLoadOnly) {
    for (LONG pattern : {0, 1, 2}) {
        auto form = StoredForm(info_.get(), "b");
        OptionOf(form.get())->put_BorderPattern(pattern);
        auto top = HeaderBorder(form.get(), 5);
        top->put_Color(LongVariant(0xFF));
        top->put_ColorIndex(LongVariant(7));
        top->put_LineStyle(LongVariant(-4115));
        top->put_Weight(LongVariant(xlThin));
        CWorkSheet sheet;
        ASSERT_TRUE(doc_.LoadWorkSheet(form.get(), sheet, cmd_));
        CBookInfo info;
        sheet.GetBookInfo(info);
        const CBorders& b = info.m_option.m_headerBorders[BORDER_TOP];
        const bool over = pattern == 1;
        EXPECT_TRUE(VariantEqual(b.Color, LongVariant(0xFF))) << pattern;
        EXPECT_TRUE(VariantEqual(b.ColorIndex, LongVariant(over ? xlAutomatic : 7))) << pattern;
        EXPECT_TRUE(VariantEqual(b.LineStyle, LongVariant(over ? xlContinuous : -4115))) << pattern;
        EXPECT_TRUE(VariantEqual(b.Weight, LongVariant(over ? xlThick : xlThin))) << pattern;
        // Entry 5 only.
        EXPECT_TRUE(VariantEqual(info.m_option.m_headerBorders[4].Weight, VARIANT())) << pattern;

        info.m_option.m_headerBorders[BORDER_TOP].Weight = LongVariant(xlMedium);
        sheet.SetBookInfo(info);
        ASSERT_TRUE(doc_.SaveWorkSheet(form.get(), sheet));
        VARIANT weight;
        HeaderBorder(form.get(), 5)->get_Weight(&weight);
        EXPECT_TRUE(VariantEqual(weight, LongVariant(xlMedium))) << pattern;
        LONG ok = 0;
        info_->DeleteExcelFormFromName(BSTR("b"), &ok);
    }
}

// A form made by the command model alone has no captions and action 0: they
// read as the defaults the control would have set; the lists start empty.
TEST_F(FormMap, ValuesMissingFromFormsMadeElsewhereLoadAsDefaults) {
    auto form = StoredForm(info_.get(), "外部");
    CWorkSheet sheet;
    sheet.AccessBookInfo().m_option.m_arrMacros = {"old"};
    ASSERT_TRUE(doc_.LoadWorkSheet(form.get(), sheet, cmd_));
    std::string s;
    sheet.GetSubtotalString(s);
    EXPECT_EQ(s, "小計");
    sheet.GetGrandtotalString(s);
    EXPECT_EQ(s, "総合計");
    CBookInfo info;
    sheet.GetBookInfo(info);
    EXPECT_EQ(info.m_option.Action, ACTION_SHOW);
    EXPECT_TRUE(info.m_option.m_arrMacros.empty());
    EXPECT_TRUE(info.m_option.m_arrLoadFiles.empty());

    // An empty caption given on purpose stays empty.
    OptionOf(form.get())->put_SubTotal(BSTR(""));
    OptionOf(form.get())->put_Action(ACTION_PRINT);
    ASSERT_TRUE(doc_.LoadWorkSheet(form.get(), sheet, cmd_));
    sheet.GetSubtotalString(s);
    EXPECT_EQ(s, "");
    sheet.GetBookInfo(info);
    EXPECT_EQ(info.m_option.Action, ACTION_PRINT);
}

// GetFormCopy gives the in-memory form once it was read, and fails for a
// command or name the list lacks, leaving the target alone.
TEST_F(FormMap, FormCopyChecksWhatItCopies) {
    CWorkSheet original = FullForm("月次");
    ASSERT_TRUE(doc_.AddForm(cmd_, &original));
    ASSERT_TRUE(doc_.LoadFormListByName("受注"));
    CWorkSheet target("target");
    ASSERT_TRUE(doc_.GetFormCopy("受注", "月次", target));
    EXPECT_TRUE(cmd_->FindForm("月次")->IsLoaded());
    cmd_->FindForm("月次")->SetSheetname("変更後");
    ASSERT_TRUE(doc_.GetFormCopy("受注", "月次", target));
    std::string s;
    target.GetSheetname(s);
    EXPECT_EQ(s, "変更後");

    CWorkSheet untouched("untouched");
    EXPECT_FALSE(doc_.GetFormCopy("受注", "ない", untouched));
    EXPECT_FALSE(doc_.GetFormCopy("ない", "月次", untouched));
    untouched.GetName(s);
    EXPECT_EQ(s, "untouched");
}

// What the control does not write (theme values of the form's parts) stays
// as the stored form had it; the items are written anew.
TEST_F(FormMap, SavingKeepsWhatTheControlDoesNotWrite) {
    CWorkSheet sheet = FullForm("月次");
    ASSERT_TRUE(doc_.AddForm(cmd_, &sheet));
    ComPtr<IDispatch> d;
    info_->GetExcelFormFromName(BSTR("月次"), d.put());
    auto stored = QueryAs<IExcelFormInfo>(d.get());
    ComPtr<IDispatch> s, f;
    stored->GetStyleItem(s.put());
    QueryAs<IExcelStyle>(s.get())->GetFont(f.put());
    auto font = QueryAs<IExcelFont>(f.get());
    font->put_ThemeColor(LongVariant(4));
    font->put_ThemeFont(2);

    sheet.SetSheetname("二回目");
    ASSERT_TRUE(doc_.SaveForm(cmd_, &sheet));
    VARIANT theme;
    font->get_ThemeColor(&theme);
    EXPECT_TRUE(VariantEqual(theme, LongVariant(4)));
    LONG themeFont = 0;
    font->get_ThemeFont(&themeFont);
    EXPECT_EQ(themeFont, 2);
    LONG modified = 0;
    stored->IsModified(&modified);
    EXPECT_EQ(modified, 1);
    CWorkSheet read;
    ASSERT_TRUE(doc_.LoadWorkSheet(stored.get(), read, cmd_));
    ExpectSameForm(sheet, read);
}
