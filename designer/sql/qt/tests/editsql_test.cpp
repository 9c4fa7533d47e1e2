// The SQL edit offscreen over a control whose data object holds a real
// command file: text set by the program against the user's typing, columns
// inserted at the caret or a point, the context menu's texts and graying,
// and a drag of columns onto it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>

#include "com/classtable.h"
#include "core/commandfile.h"
#include "designer/dragdrop/blocks.h"
#include "designer/dragdrop/dropsources.h"
#include "designer/sql/qt/editsql.h"
#include "designertest/recording.h"
#include "ui/clipboard.h"
#include "ui/menu.h"

namespace {

using designer::ColumnDragBlock;
using designer::ColumnDragEntry;
using designer::sql::CEditSQL;

// Each test gets a fresh command file holding one new command, set as the control's current
// command, and an edit with id 1009 inside a 500×300 frame.
class EditSql : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(CoCreateInstance(CLSID_CommandFile, &file), S_OK);
        rig.data->commandFile = ComPtr<IDispatch>(file.get());
        ASSERT_EQ(rig.Initialize(), S_OK);
        ComPtr<IDispatch> made;
        file->NewCommand(made.put());
        command = made.As<ICommandInfo>();
        command->put_CommandName(BSTR("売上"));
        LONG added = FALSE;
        file->AddCommand(command.get(), &added);
        rig.ctrl().SetCommandInfoPtr(command.get());
        // Cleared after adding, so CommandModified starts false and only the test's own actions
        // can set it.
        command->SetDirty(FALSE);
        ASSERT_TRUE(frame.Create(WS_VISIBLE, CRect(0, 0, 500, 300), nullptr, 0));
        ASSERT_TRUE(edit.CreateEx(
            WS_EX_CLIENTEDGE,
            WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
            CRect(0, 0, 480, 280), &frame, 1009));
    }
    void TearDown() override {
        // The edit goes before its parent frame.
        edit.DestroyWindow();
        frame.DestroyWindow();
    }
    bool CommandModified() {
        LONG modified = FALSE;
        // Asks the control rather than the command, so the whole path from EN_CHANGE to the
        // control is checked.
        rig.ctrl().IsCommandModified(&modified);
        return modified != FALSE;
    }
    QPlainTextEdit* Text() { return qobject_cast<QPlainTextEdit*>(edit.Widget()); }
    // The text between the two selection ends; empty when the selection is collapsed.
    std::string Selected() {
        int a = 0, b = 0;
        edit.GetSel(a, b);
        return edit.GetWindowText().substr(static_cast<std::size_t>(a),
                                           static_cast<std::size_t>(b - a));
    }
    static ColumnDragBlock Orders(std::initializer_list<const char*> names) {
        ColumnDragBlock block;
        for (const char* n : names)
            block.columns.push_back({.owner = "SALES", .table = "ORDERS", .column = n});
        return block;
    }

    designertest::DesignerRig rig;
    ComPtr<ICommandFile> file;
    ComPtr<ICommandInfo> command;
    CWnd frame;
    CEditSQL edit{&rig.ctrl()};
};

// Two blanks follow SELECT, so caret 7 sits between them and inserted columns end up separated
// from FROM by one blank.
const char kStatement[] = "SELECT  FROM \"SALES\".\"ORDERS\" WOW01";

// Text the program sets changes nothing; the user's typing marks the
// command changed.
TEST_F(EditSql, TextSetByTheProgramLeavesTheCommandUnchangedTypingChangesIt) {
    edit.SetSQL(kStatement, "\"");
    EXPECT_EQ(edit.GetWindowText(), kStatement);
    EXPECT_EQ(edit.Correlations().at("SALES.ORDERS"), "WOW01");
    EXPECT_FALSE(edit.IsModified());
    EXPECT_FALSE(CommandModified());
    // Setting text leaves nothing to undo.
    EXPECT_FALSE(edit.CanUndo());
    Text()->setFocus();
    QTest::keyClicks(Text(), "x");
    // A single typed character is enough to mark both the edit and the control's command.
    EXPECT_TRUE(edit.IsModified());
    EXPECT_TRUE(CommandModified());
    // Setting the text again starts over.
    command->SetDirty(FALSE);
    edit.SetSQL("SELECT 1", "\"");
    EXPECT_FALSE(edit.IsModified());
    EXPECT_FALSE(CommandModified());
}

TEST_F(EditSql, ColumnsGoInAtTheCaretOrThePointAsOneUndoableStep) {
    edit.SetSQL(kStatement, "\"");
    edit.SetSel(7, 7);
    // (-1, -1) means no point, so the columns go in at caret 7.
    EXPECT_TRUE(edit.InsertColumns(CPoint(-1, -1), Orders({"A", "B", "C"})));
    EXPECT_EQ(edit.GetWindowText(),
              "SELECT WOW01.\"A\", WOW01.\"B\", WOW01.\"C\" FROM \"SALES\".\"ORDERS\" WOW01");
    EXPECT_TRUE(CommandModified());
    ASSERT_TRUE(edit.CanUndo());
    // A single undo restores the whole statement, so the three columns went in as one step.
    edit.SendMessage(EM_UNDO);
    EXPECT_EQ(edit.GetWindowText(), kStatement);
    // At a point: before the character nearest it, whatever was selected.
    edit.SetSel(0, 3);
    const CPoint start = edit.PosFromChar(0);
    // One pixel right and two down of character 0 is nearest to character 0, so the selection 0 to
    // 3 collapses there and "SEL" is kept.
    edit.InsertColumns(CPoint(start.x + 1, start.y + 2), Orders({"D"}));
    EXPECT_EQ(edit.GetWindowText().substr(0, 9), "WOW01.\"D\"");
}

TEST_F(EditSql, MenuEntriesInsertTheirTexts) {
    struct Case {
        UINT id;
        const char* inserted;
    } cases[] = {
        {32832, ","},  {32834, " AND "},  {32818, " SELECT "},       {32821, "="},
        {32822, "<>"}, {32827, " LIKE "}, {32833, " BETWEEN  AND "}, {32831, " IS NOT NULL "}};
    // Each case starts from "ab" with the caret at 1, so the expected text is "a", the inserted
    // text and then "b".
    for (const auto& k : cases) {
        SCOPED_TRACE(k.id);
        edit.SetSQL("ab", "\"");
        edit.SetSel(1, 1);
        EXPECT_TRUE(edit.DoMenuCommand(k.id));
        EXPECT_EQ(edit.GetWindowText(), std::string("a") + k.inserted + "b");
    }
    // The variable placeholder leaves its one blank selected: typing names it.
    edit.SetSQL("WHERE X =", "\"");
    edit.SetSel(-1, -1);
    edit.SetSel(9, 9);
    edit.DoMenuCommand(designer::sql::kCmdVariable);
    // The placeholder " [# ] " goes in after "WHERE X =", leaving the caret at 15 before the blank
    // is selected.
    EXPECT_EQ(edit.GetWindowText(), "WHERE X = [# ] ");
    EXPECT_EQ(Selected(), " ");
    Text()->setFocus();
    QTest::keyClicks(Text(), "name");
    EXPECT_EQ(edit.GetWindowText(), "WHERE X = [#name] ");
    // Select all, then delete.
    edit.DoMenuCommand(designer::sql::kCmdSelectAll);
    EXPECT_EQ(Selected(), "WHERE X = [#name] ");
    edit.DoMenuCommand(designer::sql::kCmdClear);
    EXPECT_EQ(edit.GetWindowText(), "");
}

// Undo, cut, copy, delete and paste are grayed when they could do nothing.
TEST_F(EditSql, TheMenuGraysWhatCannotBeDone) {
    // A fresh menu is built on every call, so each check sees the graying of the edit's current
    // state.
    auto grayed = [&](UINT id) {
        return (edit.ContextMenu()->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    // Emptied first so that Paste starts grayed.
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    edit.SetSQL("SELECT 1", "\"");
    edit.SetSel(0, 0);
    for (UINT id : {designer::sql::kCmdUndo, designer::sql::kCmdCut, designer::sql::kCmdCopy,
                    designer::sql::kCmdClear, designer::sql::kCmdPaste})
        EXPECT_TRUE(grayed(id)) << id;
    EXPECT_FALSE(grayed(designer::sql::kCmdSelectAll));
    EXPECT_FALSE(grayed(32836));
    edit.SetSel(0, 6);
    EXPECT_TRUE(edit.CanCut());
    // Copying "SELECT" puts text on the clipboard, which enables Paste while the selection enables
    // Cut, Copy and Delete.
    edit.DoMenuCommand(designer::sql::kCmdCopy);
    for (UINT id : {designer::sql::kCmdCut, designer::sql::kCmdCopy, designer::sql::kCmdClear,
                    designer::sql::kCmdPaste})
        EXPECT_FALSE(grayed(id)) << id;
    // Cutting leaves " 1" and gives the edit something to undo; pasting the cut text back at 0
    // restores "SELECT 1".
    edit.DoMenuCommand(designer::sql::kCmdCut);
    EXPECT_EQ(edit.GetWindowText(), " 1");
    EXPECT_FALSE(grayed(designer::sql::kCmdUndo));
    edit.DoMenuCommand(designer::sql::kCmdPaste);
    EXPECT_EQ(edit.GetWindowText(), "SELECT 1");
    // The menu's texts, as the user reads them.
    const std::vector<std::string> lines = edit.ContextMenu()->Describe();
    for (const char* text : {"元に戻す(&U)", "可変値(&V)", "キーワード(&K)", "演算子(&R)",
                             "IS NOT NULL", "すべて選択(&A)"}) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        })) << text;
    }
}

TEST_F(EditSql, ColumnsDraggedOverShowAMarkAndDropAtThePoint) {
    edit.SetSQL(kStatement, "\"");
    auto* target = edit.DropTarget();
    ASSERT_NE(target, nullptr);
    COleDataSource columns;
    // The columns go in the column format; the second source below holds a table record in the
    // table format, which the target must refuse.
    columns.CacheGlobalData(
        designer::dragdrop::ColumnFormat(),
        designer::dragdrop::WriteColumnBlock(0, Orders({"A", "B"}).columns).bytes);
    COleDataObject columnData(&columns.Blocks());
    COleDataSource tables;
    designer::TableDragRecord record;
    record.owner = "SALES";
    record.table = "ORDERS";
    designer::dragdrop::BlockWriter block(0, designer::dragdrop::kTableRecordSize);
    block.Append(*designer::dragdrop::TableRecordBytes(record));
    tables.CacheGlobalData(designer::dragdrop::TableFormat(), block.Bytes());
    COleDataObject tableData(&tables.Blocks());

    const CPoint at = edit.PosFromChar(7);
    const CPoint point(at.x + 1, at.y + 2);
    // Table data is refused with no mark set.
    EXPECT_EQ(target->OnDragOver(&edit, &tableData, MK_LBUTTON, point), DROPEFFECT_NONE);
    EXPECT_EQ(target->Mark(), CPoint(-1, -1));
    EXPECT_EQ(target->OnDragOver(&edit, &columnData, MK_LBUTTON, point), DROPEFFECT_COPY);
    EXPECT_TRUE(designer::dragdrop::ColumnCursorFlag());
    // The mark sits at character 7's top-left, 2 pixels wide and as tall as the font.
    EXPECT_EQ(target->Mark(), at);
    EXPECT_EQ(edit.ShownMark().Width(), 2);
    EXPECT_GT(edit.ShownMark().Height(), 0);
    QImage picture = edit.Widget()->grab().toImage();
    picture.save(QString::fromUtf8("editsql_drag_review.png"));
    target->OnDragLeave(&edit);
    EXPECT_EQ(target->Mark(), CPoint(-1, -1));
    EXPECT_TRUE(edit.ShownMark().IsRectEmpty());
    // After the drag leaves, dropping table data fails and leaves the statement untouched.
    EXPECT_FALSE(target->OnDrop(&edit, &tableData, DROPEFFECT_COPY, point));
    EXPECT_EQ(edit.GetWindowText(), kStatement);
    target->OnDragOver(&edit, &columnData, MK_LBUTTON, point);
    // A column drop at the same point clears the mark and inserts both columns at character 7,
    // which marks the command changed.
    EXPECT_TRUE(target->OnDrop(&edit, &columnData, DROPEFFECT_COPY, point));
    EXPECT_EQ(target->Mark(), CPoint(-1, -1));
    EXPECT_EQ(edit.GetWindowText(),
              "SELECT WOW01.\"A\", WOW01.\"B\" FROM \"SALES\".\"ORDERS\" WOW01");
    EXPECT_TRUE(CommandModified());
}

}  // namespace
