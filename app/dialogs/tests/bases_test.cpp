// The dialog, page, sheet and list bases and the shared dialog functions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <array>
#include <filesystem>
#include <fstream>

#include "dialogs/dbparamlist.h"
#include "dialogs/dlgutil.h"
#include "dialogs/filedlgs.h"
#include "dialogs/passworddlg.h"
#include "dialogs/pictures.h"
#include "dialogs/qordialog2.h"
#include "dialogs/qorlistctrl.h"
#include "dialogs/qtviews.h"
#include "shared/picture.h"
#include "testsupport/tempfolder.h"
#include "ui/help.h"
#include "ui/module.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"
#include "ui/recording.h"
#include "ui/system.h"

namespace {

namespace fs = std::filesystem;

// Each case builds a dialog from a template id and a help id, calls OnCommandHelp with a message
// context, and checks two things: whether the call reports it was handled, and which page the
// recording help backend was asked to open. In these cases a nonzero message context is used
// before the dialog's own help id. When the template id is 0, the dialog's help id is never used,
// but a message context still opens its page.
TEST(DialogBase, ContextHelpFollowsTheContextTheTemplateAndTheHelpId) {
    testsupport::TempFolder dir;
    // Each help page is named after its id plus ".html". Each file gets one byte so that it
    // exists, and every expected path is built from the same folder and name.
    for (int page : {65600, 65601}) std::ofstream(dir / (std::to_string(page) + ".html")) << "x";
    ui::SetHelpFolder(dir.path().string());
    struct Case {
        UINT templateId, helpId;
        UINT_PTR context;
        BOOL handled;
        const char* page;  // the page opened, or none
    };
    const Case cases[] = {
        {300, 65600, 0, TRUE, "65600.html"},      // the dialog's own context
        {300, 65600, 65601, TRUE, "65601.html"},  // the message's context wins
        {300, 0, 0, FALSE, nullptr},              // no context at all: not handled
        {0, 65600, 0, FALSE, nullptr},            // no template: the framework has no id
        {0, 0, 65601, TRUE, "65601.html"},
    };
    for (const Case& c : cases) {
        // A new recording backend for each case means Opened() lists only the pages opened by that
        // case.
        auto help = std::make_shared<ui::RecordingHelp>();
        ui::SetHelpBackend(help);
        CQorDialog2 dialog(c.templateId, c.helpId);
        EXPECT_EQ(dialog.OnCommandHelp(c.context), c.handled) << c.templateId << " " << c.helpId;
        if (c.page) {
            ASSERT_EQ(help->Opened().size(), 1u);
            EXPECT_EQ(help->Opened()[0], (dir / c.page).string());
        } else {
            EXPECT_TRUE(help->Opened().empty());
        }
    }
    // The help folder is cleared so that later tests do not find the pages in this temporary
    // folder.
    ui::SetHelpFolder({});
}

// GetToolTipText looks up the module string with the control's id and returns everything after the
// first newline. With one newline, the second part is returned. With no newline, an empty string
// is returned. With two newlines, the rest keeps its newline. An id with no string gives nullopt,
// but id 0 gives an empty string instead.
TEST(DialogBase, ToolTipsAreTheSecondPartOfTheControlsString) {
    ui::Module& module = ProgramModule();
    module.AddString(41001, "接続先を選びます\n接続先");
    module.AddString(41002, "説明だけの文字列");
    module.AddString(41003, "一行目\n二行目\n三行目");
    CQorDialog2 dialog(300, 0);
    EXPECT_EQ(dialog.GetToolTipText(41001), "接続先");
    EXPECT_EQ(dialog.GetToolTipText(41002), "");
    EXPECT_EQ(dialog.GetToolTipText(41003), "二行目\n三行目");
    EXPECT_EQ(dialog.GetToolTipText(41099), std::nullopt);
    EXPECT_EQ(dialog.GetToolTipText(0), "");
}

// TruncateAtSubstring cuts the text in place at the first match of the pattern that starts on a
// character boundary. A match at the very start leaves an empty string. No match, an empty text or
// an empty pattern leaves the text as it was.
TEST(DialogBase, TruncateAtSubstringCutsOnlyAtCharacterBoundaries) {
    const std::string space = "\xE3\x80\x80";  // the full-width space
    struct Case {
        std::string text, pattern, expected;
    };
    const Case cases[] = {
        {"検索" + space + "条件", space, "検索"},
        {space + "先頭", space, ""},
        {"空白なし", space, "空白なし"},
        {"a b c", " ", "a"},
        {"", space, ""},
        {"abc", "", "abc"},
        // "\x80\xE3" never starts a character: the byte pair inside
        // "あ\xE3\x80\x80" is passed over, the space itself cuts.
        {"\xE3\x81\x82" + space, "\x82\xE3", "\xE3\x81\x82" + space},
        {"\xE3\x81\x82" + space + "x", "\x80\x80", "\xE3\x81\x82" + space + "x"},
    };
    for (const Case& c : cases) {
        // The text is copied because TruncateAtSubstring changes its argument, and the case's
        // original text is still needed for the failure message.
        std::string text = c.text;
        TruncateAtSubstring(text, c.pattern);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

// A list of two columns that writes its rows' texts.
class TwoColumns : public CQorListCtrl {
  public:
    // The widths are 120, 80 and 200. ListBase places the cells left to right from the row's left
    // edge in this order, so each cell's edges are running sums of these widths.
    void InsertColumns() override {
        InsertColumn(0, "名前", 120);
        InsertColumn(1, "値", 80);
        InsertColumn(2, "説明", 200);
    }
    // The base's DrawItem has already filled the row and set the text colour before it calls this.
    // The item is used as an index into texts without a check, so it must be below 3. The selected
    // flag is recorded so the test can see what the base decided.
    void DrawItemContents(CDC* dc, int item, const CRect& row, bool selected) override {
        for (int c = 0; c < 3; ++c) {
            CRect cell = GetCellRect(c, row);
            cell.DeflateRect(4, 0);
            dc->DrawText(texts[static_cast<std::size_t>(item)][c], &cell,
                         DT_SINGLELINE | DT_VCENTER);
        }
        drawn.push_back(selected);
    }
    // This records each column the base forwards from NotifyColumnClick.
    void OnColumnClick(int column) override { clicked.push_back(column); }
    std::vector<std::array<std::string, 3>> texts = {
        {"HOST", "db01", "接続先のホスト名"},
        {"PORT", "5432", "接続先のポート"},
        {"SSLMODE", "require", "暗号化の指定"},
    };
    std::vector<bool> drawn;
    std::vector<int> clicked;
};

TEST(ListBase, CellsAndTheRuleOfSelectedRows) {
    TwoColumns list;
    list.InsertColumns();
    list.SetItemCount(3);
    const CRect row(10, 20, 410, 38);
    // The edges are 10, then 10+120=130, then 130+80=210, then 210+200=410. The last cell ends
    // exactly at the row's right edge.
    EXPECT_EQ(list.GetCellRect(0, row), CRect(10, 20, 130, 38));
    EXPECT_EQ(list.GetCellRect(1, row), CRect(130, 20, 210, 38));
    EXPECT_EQ(list.GetCellRect(2, row), CRect(210, 20, 410, 38));

    // With nothing selected, the result is -1.
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    list.SelectItem(2);
    // Selecting row 1 does not clear row 2. With both rows selected, GetSelectedIndex reports 1.
    list.SelectItem(1);
    EXPECT_EQ(list.GetSelectedIndex(), 1);
    EXPECT_NE(list.GetItemState(2, LVIS_SELECTED), 0u);
    // NotifyColumnClick returns 0 and passes the column number on to OnColumnClick.
    EXPECT_EQ(list.NotifyColumnClick(2), 0);
    EXPECT_EQ(list.clicked, std::vector<int>{2});

    // In these cases, a row looks selected only when it has LVIS_SELECTED and either the list has
    // focus or the style has LVS_SHOWSELALWAYS. The focus rectangle appears only for a selected,
    // focused row in a focused list.
    struct Case {
        UINT state;
        bool focus;
        DWORD style;
        bool selectedLook;
        bool focusRect;
    };
    const Case cases[] = {
        {LVIS_SELECTED, true, 0, true, false},
        {LVIS_SELECTED, false, 0, false, false},
        {LVIS_SELECTED, false, LVS_SHOWSELALWAYS, true, false},
        {LVIS_SELECTED | LVIS_FOCUSED, true, 0, true, true},
        {LVIS_FOCUSED, false, 0, false, false},
        {0, true, 0, false, false},
    };
    for (const Case& c : cases) {
        // The mask covers both bits, so each case replaces whatever state the previous case left
        // on row 0.
        list.SetItemState(0, c.state, LVIS_SELECTED | LVIS_FOCUSED);
        list.SetHasFocus(c.focus);
        list.SetStyle(c.style);
        list.drawn.clear();
        // The surface is moved into the CDC, and the raw pointer is kept to read its operations
        // afterwards. It stays valid while dc lives.
        auto rec = std::make_unique<ui::RecordingSurface>();
        ui::RecordingSurface* log = rec.get();
        CDC dc(std::move(rec));
        list.DrawItem(&dc, 0, row);
        ASSERT_FALSE(log->Ops().empty());
        // The first operation is the background fill over the whole row, in either the highlight
        // colour or the window colour.
        const ui::DrawOp& fill = log->Ops().front();
        EXPECT_EQ(fill.rect, row);
        EXPECT_EQ(fill.color, GetSysColor(c.selectedLook ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        EXPECT_EQ(list.drawn, std::vector<bool>{c.selectedLook});
        bool focusRect = false;
        // Every text, including the ones the subclass draws, must use the matching text colour.
        // This shows the base sets the colour before it calls DrawItemContents.
        for (const auto& op : log->Ops()) {
            if (op.name == "DrawText")
                EXPECT_EQ(op.textColor,
                          GetSysColor(c.selectedLook ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            focusRect = focusRect || op.name == "DrawFocusRect";
        }
        EXPECT_EQ(focusRect, c.focusRect) << c.state << " " << c.focus;
    }
}

// The database-name dialog's list: rows and their states move together, and
// a row's two texts sit in the columns' cells with '&' drawn as itself.
TEST(ListBase, TheDatabaseListKeepsRowsAndStatesTogether) {
    CDbParamListCtrl list;
    list.InsertColumns();
    ASSERT_EQ(list.Columns().size(), 2u);
    EXPECT_EQ(list.Columns()[0].text, "データベース名");
    EXPECT_EQ(list.Columns()[1].width, 80);
    // AddRow returns the index of the new row.
    EXPECT_EQ(list.AddRow("売上", "scott"), 0);
    EXPECT_EQ(list.AddRow("在庫", "tiger"), 1);
    list.SelectItem(1);
    EXPECT_EQ(list.InsertRow(0, "R&D", "admin"), 0);
    // Index 4 is past the end of the two rows, so the call returns -1 and adds nothing, which is
    // why the count is 3.
    EXPECT_EQ(list.InsertRow(4, "x", "y"), -1);
    EXPECT_EQ(list.GetItemCount(), 3);
    // The selection stays on 在庫, now the third row.
    EXPECT_EQ(list.GetSelectedIndex(), 2);
    // After row 0 is deleted, only two rows remain, so index 2 is out of range and the delete
    // fails. The selection moves down from 2 to 1.
    EXPECT_TRUE(list.DeleteRow(0));
    EXPECT_FALSE(list.DeleteRow(2));
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetSelectedIndex(), 1);
    std::string name, user;
    ASSERT_TRUE(list.GetRow(1, name, user));
    EXPECT_EQ(name + "/" + user, "在庫/tiger");

    ASSERT_TRUE(list.SetRow(0, "R&D", "admin"));
    // Column 0 becomes 140 wide and column 1 keeps its width of 80. The two cells are therefore 0
    // to 140 and 140 to 220 in a row 300 wide.
    list.SetColumnWidth(0, 140);
    auto rec = std::make_unique<ui::RecordingSurface>();
    ui::RecordingSurface* log = rec.get();
    CDC dc(std::move(rec));
    list.DrawItem(&dc, 0, CRect(0, 0, 300, 18));
    std::vector<std::pair<std::string, CRect>> texts;
    for (const auto& op : log->Ops()) {
        if (op.name != "DrawText") continue;
        texts.emplace_back(op.text, op.rect);
        // DT_NOPREFIX makes "&" draw as itself instead of underlining the next character.
        EXPECT_EQ(op.flags, UINT(DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX));
    }
    const std::vector<std::pair<std::string, CRect>> expected = {{"R&D", CRect(0, 0, 140, 18)},
                                                                 {"admin", CRect(140, 0, 220, 18)}};
    EXPECT_EQ(texts, expected);
}

// Row 1 is selected and focused, and the style has LVS_SHOWSELALWAYS, so it is highlighted even
// though the view does not have focus. The screenshot is saved for viewing. The scan then walks
// down column 300 until it finds a pixel in the highlight colour or reaches the bottom of the
// view.
TEST(ListBase, OwnerDrawnListsOnScreen) {
    TwoColumns list;
    list.InsertColumns();
    list.SetItemCount(3);
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetStyle(LVS_SHOWSELALWAYS);
    QWidget window;
    window.resize(420, 260);
    QWidget* view = MakeListCtrlView(list, &window);
    view->setGeometry(0, 0, 420, 130);
    QWidget* files = MakeFileListBoxView(
        {"/home/user/文書/売上集計.kqf",
         "/home/user/とても長い名前のフォルダ/その下のフォルダ/さらに下のフォルダ/月次報告.kqf",
         "/srv/share/menu.vmq"},
        &window);
    files->setGeometry(0, 135, 300, 120);
    window.show();
    QApplication::processEvents();
    QImage shot = window.grab().toImage();
    ASSERT_TRUE(shot.save("app_dialogs_lists.png"));
    // The selected row is drawn in the highlight colour.
    const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
    const QPoint inRow = view->mapTo(&window, QPoint(300, 0)) + QPoint(0, 0);
    bool found = false;
    for (int y = inRow.y(); y < 130 && !found; ++y) {
        // COLORREF stores red, green and blue separately, so the colour is rebuilt as a Qt RGB
        // value before it is compared with the pixel.
        found = shot.pixel(300, y) == qRgb(GetRValue(hl), GetGValue(hl), GetBValue(hl));
    }
    EXPECT_TRUE(found);
}

TEST(ListBase, FileListRowsAndLongPaths) {
    auto rec = std::make_unique<ui::RecordingSurface>();
    ui::RecordingSurface* log = rec.get();
    CDC dc(std::move(rec));
    TEXTMETRIC tm{};
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.GetTextMetrics(&tm);
    // The row height is the font's text height times 5/4, using integer division. For example, a
    // height of 16 gives 20.
    EXPECT_EQ(CQorFileListBox::ItemHeight(&dc), tm.tmHeight * 5 / 4);
    const std::string path = "/home/user/とても長い名前のフォルダ/その下/月次報告.kqf";
    const int full = dc.GetTextExtent(path).cx;
    // A width that holds the whole path returns the path unchanged.
    EXPECT_EQ(CQorFileListBox::FitPath(&dc, path, full), path);
    // At half the width, the result must fit, must contain "...", and must keep both the start of
    // the path and the file's extension.
    const std::string cut = CQorFileListBox::FitPath(&dc, path, full / 2);
    EXPECT_LE(dc.GetTextExtent(cut).cx, full / 2);
    EXPECT_NE(cut.find("..."), std::string::npos);
    EXPECT_EQ(cut.substr(cut.size() - 4), ".kqf");  // the name's end stays
    EXPECT_EQ(cut.substr(0, 5), "/home");

    // A focus change alone draws only the focus rectangle.
    log->Clear();
    CQorFileListBox::DrawItem(&dc, CRect(0, 0, 200, 20), path, ODA_FOCUS, ODS_FOCUS);
    ASSERT_EQ(log->Ops().size(), 1u);
    EXPECT_EQ(log->Ops()[0].name, "DrawFocusRect");
    log->Clear();
    // A full draw of a selected, focused item starts with the highlight fill and ends with the
    // focus rectangle.
    CQorFileListBox::DrawItem(&dc, CRect(0, 0, 200, 20), path, ODA_DRAWENTIRE,
                              ODS_SELECTED | ODS_FOCUS);
    EXPECT_EQ(log->Ops().front().color, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(log->Ops().back().name, "DrawFocusRect");
}

// A page that keeps a log of what the sheet asked of it.
class LogPage : public CQorPropertyPage {
  public:
    // The help id is 65700 plus the last digit of the template id, so page 501 gets 65701.
    LogPage(UINT templateId, std::vector<std::string>& log)
        : CQorPropertyPage(templateId, 65700 + templateId % 10), log_(log) {}
    BOOL OnInitDialog() override {
        log_.push_back("init " + std::to_string(GetTemplateId()));
        return TRUE;
    }
    BOOL OnSetActive() override {
        log_.push_back("active " + std::to_string(GetTemplateId()));
        return TRUE;
    }
    BOOL OnKillActive() override {
        log_.push_back("leave " + std::to_string(GetTemplateId()));
        // Returning FALSE refuses to leave the page. The sheet then stays on it, and the next page
        // is neither made nor activated.
        return keep ? FALSE : TRUE;
    }
    void OnOK() override { log_.push_back("ok " + std::to_string(GetTemplateId())); }
    bool keep = false;

  private:
    std::vector<std::string>& log_;
};

TEST(SheetBase, PagesAreMadeWhenFirstShownAndAPageCanKeepTheFocus) {
    std::vector<std::string> log;
    LogPage first(501, log), second(502, log), third(503, log);
    // The third argument picks the starting page. The log shows that page 502, at index 1, is made
    // first.
    CQorPropertySheet sheet(0, nullptr, 1);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);
    auto runner = std::make_shared<ScriptedDialogRunner>();
    SetDialogRunner(runner);
    auto help = std::make_shared<ui::RecordingHelp>();
    ui::SetHelpBackend(help);
    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetMessageBoxBackend(boxes);
    // This clears the once-only notice about missing help, so this test shows it regardless of
    // what earlier tests did.
    ui::ResetHelpNotice();
    runner->Script([&](CQorModal&) {
        second.keep = true;
        EXPECT_FALSE(sheet.SetActivePage(0));
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        second.keep = false;
        EXPECT_TRUE(sheet.SetActivePage(0));
        sheet.OnHelp();  // the shown page's context, here without pages
        sheet.OnOK();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The log records this order. Page 503 is never shown, so it is never made and never gets OK.
    // The first leave of 502 is refused. OnOK leaves the current page and then calls OK on each
    // made page in index order, 501 before 502.
    EXPECT_EQ(
        log, (std::vector<std::string>{"init 502", "active 502", "leave 502", "leave 502",
                                       "init 501", "active 501", "leave 501", "ok 501", "ok 502"}));
    // Help was asked for the first page's context; no page exists, so the
    // user heard once that help is missing.
    EXPECT_EQ(boxes->Shown().size(), 1u);
    SetDialogRunner(nullptr);
    ui::SetMessageBoxBackend(nullptr);
}

// With the Qt dialogs installed, DoModal shows real widgets. The zero-delay timer fires once the
// modal loop is running. It reads the title and every button whose object name is a number, saves
// a screenshot, and clicks button "1" so the dialog ends with IDOK.
TEST(SheetBase, TabsWithOkCancelAndHelpOnScreen) {
    InstallQtDialogs();
    std::vector<std::string> log;
    ProgramModule().AddString(42001, "接続");
    ProgramModule().AddString(42002, "パスワード");
    ProgramModule().AddString(42000, "オプション");
    CQorPropertyPage connect(IDD_PASSWORD, 65610, 42001), other(IDD_MODIFY_PASSWORD, 65611, 42002);
    CQorPropertySheet sheet(42000, nullptr);
    sheet.AddPage(&connect);
    sheet.AddPage(&other);
    QStringList buttons;
    QString title;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        for (auto* b : dialog->findChildren<QAbstractButton*>()) {
            bool numbered = false;
            b->objectName().toInt(&numbered);
            if (numbered) buttons << b->objectName() + ":" + b->text();
        }
        dialog->grab().save("app_dialogs_sheet.png");
        for (auto* b : dialog->findChildren<QAbstractButton*>()) {
            if (b->objectName() == "1") b->click();
        }
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(title.toStdString(), "オプション");
    // Sorting makes the comparison independent of the order findChildren returns the buttons in.
    buttons.sort();
    EXPECT_EQ(buttons.join(",").toStdString(), "1:OK,2:キャンセル,9:ヘルプ");
    SetDialogRunner(nullptr);
}

TEST(ProgramPictures, TheTileAndTheBackgroundLoadAndTile) {
    // Registering the program's pictures is what lets LoadFromResource find the tile and the
    // background by id.
    AddProgramPictures();
    CPictureEx tile, background;
    ASSERT_TRUE(tile.LoadFromResource(IDR_IMAGE_TILE));
    ASSERT_TRUE(background.LoadFromResource(IDR_IMAGE_BACKGROUND));
    EXPECT_EQ(tile.GetImageSize(nullptr), CSize(32, 32));
    EXPECT_EQ(background.GetImageSize(nullptr), CSize(320, 240));
    QImage canvas(100, 70, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        // The painter lives inside the inner block, so it has finished painting before the canvas
        // pixels are read.
        QPainter painter(&canvas);
        CDC dc(std::make_unique<ui::qt::PainterSurface>(&painter, canvas.rect()));
        CRect area(0, 0, 100, 70);
        // Covering 100 by 70 with 32-pixel tiles takes 4 tiles across, the last one 4 pixels wide,
        // and 3 tiles down, the last one 6 pixels high.
        tile.DrawTiled(&dc, &area);
    }
    // Every pixel covered, the edge tiles too.
    EXPECT_NE(canvas.pixel(99, 69), qRgb(0, 0, 0));
    // Points 64 and 33 are each a whole number of tiles (2 and 1) from points 0 and 1, so both
    // pixels come from the same spot in the tile.
    EXPECT_EQ(canvas.pixel(0, 1), canvas.pixel(64, 33));
}

}  // namespace
