// The models of the column matching, the question about a failing record
// and the report.
#include <gtest/gtest.h>

#include "designer/import/dialogs.h"
#include "designer/import/errors.h"

namespace designer {
namespace {

// Lists the file field that each column row holds, in row order, with -1 for a released row.
std::vector<int> Fields(const CMatchingColumnDlg& dlg) {
    std::vector<int> fields;
    for (const auto& row : dlg.columnRows) fields.push_back(row.field);
    return fields;
}

TEST(MatchingColumnDlg, SetReleaseAndOk) {
    CMatchingColumnDlg dlg;
    dlg.samples = {"1", "りんご", "3", "x"};
    dlg.columnNames = {"ID", "NAME", "QTY"};
    // Each result column starts on the file field of the same index. The fourth sample, "x",
    // matches no column yet.
    dlg.OnInitDialog();
    EXPECT_EQ(Fields(dlg), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(dlg.columnRows[1].fieldText, "りんご");

    // Nothing happens without a selection on both sides.
    dlg.SelectColumn(0);
    dlg.Set();
    EXPECT_EQ(Fields(dlg), (std::vector<int>{0, 1, 2}));
    // With column 0 still selected, choosing field 3 lets Set move that field and its sample "x"
    // onto row 0.
    dlg.SelectFile(3);
    dlg.Set();
    EXPECT_EQ(Fields(dlg), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(dlg.columnRows[0].fieldText, "x");
    dlg.SelectColumn(1);
    dlg.Release();
    EXPECT_EQ(Fields(dlg), (std::vector<int>{3, -1, 2}));
    EXPECT_EQ(dlg.columnRows[1].fieldText, "");
    // On OK, a released row becomes kNoField in the mapping.
    dlg.OnOK();
    EXPECT_EQ(dlg.mapping, (std::vector<WORD>{3, kNoField, 2}));

    dlg.ReleaseAll();
    EXPECT_EQ(Fields(dlg), (std::vector<int>{-1, -1, -1}));
    // SetAll goes back to matching by index, so row 0 loses field 3.
    dlg.SetAll();
    EXPECT_EQ(Fields(dlg), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(dlg.columnRows[2].fieldText, "3");
    // A selection out of range is none.
    dlg.SelectFile(9);
    dlg.SelectColumn(0);
    dlg.Set();
    EXPECT_EQ(Fields(dlg), (std::vector<int>{0, 1, 2}));
}

// The fake measurer gives 8 pixels per CP932 byte; the text is 288 wide.
TEST(Message2Dlg, WidensForTheWidestLineAndCentres) {
    // The default layout is the baseline that each widening is measured against.
    const Message2Layout start;
    // The value more is the widest line's pixels minus 288. For example, 40 bytes give 320, so 32.
    // 50 bytes give 400, so 112. In the Japanese case, 25 two-byte characters give 400.
    struct Case {
        const char* name;
        std::string message;
        int more;
    } cases[] = {
        {"fits", std::string(36, 'a'), 0},
        {"one line too wide", std::string(40, 'a'), 32},
        {"the widest of several lines", "short\n" + std::string(50, 'b') + "\nshort", 112},
        // Two bytes for each of 20 Japanese characters, plus the first line.
        {"Japanese",
         "3 番目のレコードにエラーがあります。\n" + std::string("列") + "の" +
             std::string("データが長すぎます。エラーをスキップしますか？"),
         8 * 2 * 25 - 288},
    };
    ui::FakeTextMeasurer measurer;
    const CRect owner(0, 0, 1000, 800);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMessage2Dlg dlg;
        dlg.message = c.message;
        dlg.OnInitDialog(measurer, LOGFONT{}, owner);
        const Message2Layout& l = dlg.layout;
        EXPECT_EQ(l.dialog.Width(), start.dialog.Width() + c.more);
        EXPECT_EQ(l.text.right, start.text.right + c.more);
        // The three buttons shift right by the same amount as the dialog's width.
        for (int b = 0; b < 3; ++b) {
            EXPECT_EQ(l.buttons[b].left, start.buttons[b].left + c.more);
        }
        // The centre of the 1000 by 800 owner is (500, 400), whatever the width.
        EXPECT_EQ(l.dialog.CenterPoint().x, 500);
        EXPECT_EQ(l.dialog.CenterPoint().y, 400);
    }
}

// Cancel clears applyToAll even with the box checked. Ignore and Yes take the box's state.
TEST(Message2Dlg, YesAndIgnoreKeepTheCheckBoxCancelDoesNot) {
    CMessage2Dlg dlg;
    dlg.checked = true;
    EXPECT_EQ(dlg.OnCancel(), IDCANCEL);
    EXPECT_EQ(dlg.applyToAll, FALSE);
    EXPECT_EQ(dlg.OnIgnore(), kIdIgnore);
    EXPECT_EQ(dlg.applyToAll, TRUE);
    dlg.checked = false;
    EXPECT_EQ(dlg.OnYes(), IDYES);
    EXPECT_EQ(dlg.applyToAll, FALSE);
}

TEST(EndImportDlg, RowsFitTheirColumnsAndShowBehindTheButton) {
    CEndImportDlg dlg;
    dlg.message = ImportReportText(3, {});
    ui::FakeTextMeasurer measurer;
    dlg.OnInitDialog(measurer, LOGFONT{});
    EXPECT_FALSE(dlg.errorButtonShown);
    EXPECT_TRUE(dlg.rows.empty());

    CImportErrorArray errors;
    errors.Add({-3, 2, 1, "数値型の列に、不正な文字が設定されました。"});
    errors.Add({-5, 2, 12, "列のデータが長すぎます。"});
    errors.Add({kImportCutRecord, 1234, -1, "x"});
    EXPECT_EQ(errors.FailedRecordCount(), 2);
    dlg.errors = errors;
    dlg.hasErrors = true;
    dlg.message = ImportReportText(3, errors);
    EXPECT_EQ(dlg.message,
              "3 件のレコードをインポートしました。\n2 件のレコードでエラーが発生しました。");
    dlg.OnInitDialog(measurer, LOGFONT{});
    ASSERT_EQ(dlg.rows.size(), 3u);
    EXPECT_EQ(dlg.rows[1].column, "12");
    EXPECT_EQ(dlg.rows[2].line, "1234");
    EXPECT_EQ(dlg.rows[2].column, "");
    // The widest text of each column, or its heading, and a margin.
    EXPECT_EQ(dlg.columnWidths[0], 4 * 8 + 12);
    EXPECT_EQ(dlg.columnWidths[1], 2 * 8 + 12);
    EXPECT_EQ(dlg.columnWidths[2], 42 * 8 + 12);
    EXPECT_TRUE(dlg.errorButtonShown);
    EXPECT_FALSE(dlg.errorListShown);
    // Showing the list hides the button and grows the dialog to end 10 pixels below the list.
    dlg.ShowErrorInfo();
    EXPECT_EQ(dlg.dialog.bottom, dlg.list.bottom + 10);
    EXPECT_TRUE(dlg.errorListShown);
    EXPECT_FALSE(dlg.errorButtonShown);
}

}  // namespace
}  // namespace designer
