// The canvas widget on Qt, offscreen: typing and Tab commit into the result
// set, a click on another control eaten after a refused value, and the
// review picture form_canvas_review.png in the build folder (the design with
// its grid, run mode with a record's colour, tiled and stretched pictures,
// the condition dialog).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <memory>

#include "entryform.h"
#include "form/controls.h"
#include "form/passive.h"
#include "form/units.h"
#include "form/variableform.h"
#include "formqt/canvaswidget.h"
#include "testsupport/tempfolder.h"
#include "ui/qt/qt.h"

namespace {

QLineEdit* LineOf(CFeControl* c) {
    CWnd* ctl = c->GetRunControl();
    CWnd* canvas = ctl->GetParent();
    QWidget* root = ui::qt::ClientWidget(canvas);
    CRect r;
    ctl->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates while mapTo below gives offsets inside the client
    // widget, so the rectangle is first moved into canvas client coordinates for the positions to
    // be comparable.
    canvas->ScreenToClient(&r);
    // The line edit is matched by its top-left corner alone, and the first QLineEdit at that point
    // wins; nullptr means no Qt editor sits where the run control reports itself.
    for (QLineEdit* w : root->findChildren<QLineEdit*>())
        if (w->mapTo(root, QPoint(0, 0)) == QPoint(r.left, r.top)) return w;
    return nullptr;
}

// Each test gets a fresh three-record result set, the entry items, key-update SQL mode and a shown
// 420x320 CanvasWidget, whose canvas is handed to the host only after the widget exists.
class CanvasWidgetTest : public formtest::FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        host.result = formtest::EntryResult();
        formtest::AddEntryItems(host);
        host.sqlMode = form::kSqlKeyUpdate;
        widget = std::make_unique<formqt::CanvasWidget>(&host);
        widget->resize(420, 320);
        widget->show();
        host.canvas = &widget->Canvas();
    }
    void TearDown() override {
        // The widget goes first, then the run mode and scroll origin are reset because they are
        // static on CFeBaseObject and would otherwise carry into the next test.
        widget.reset();
        CFeBaseObject::SetRunMode(FALSE);
        CFeBaseObject::SetScrollOrigin(CPoint());
    }
    CFormWnd& canvas() { return widget->Canvas(); }
    // Load, switch to run mode, create run controls, show record 0, then focus the first control;
    // the final processEvents lets the Qt editors appear and focus settle before LineOf looks for
    // them.
    void StartRun() {
        ASSERT_TRUE(canvas().LoadForm(formtest::EntryForm().get()));
        canvas().SetMode(form::kModeRun);
        canvas().CreateRunControls();
        host.Show(0);
        canvas().FocusFirstControl();
        QApplication::processEvents();
    }
    CFeControl* Control(int tab) { return canvas().FindControlByTabIndex(tab); }
    // Yields 0 when no control has the current ID, so a lost focus fails the tab comparisons
    // instead of dereferencing null.
    int CurrentTab() {
        CFeControl* c = canvas().FindControlByID(canvas().GetCurrentControlID());
        return c ? c->GetTabIndex() : 0;
    }
    QImage Grab() {
        // Pending repaints are flushed so the grabbed image shows the latest state.
        QApplication::processEvents();
        return widget->grab().toImage();
    }

    formtest::FakeFormHost host;
    std::unique_ptr<formqt::CanvasWidget> widget;
};

// A generated form's headings are as wide as the text they draw in the font
// they draw it with, column lengths and Japanese included: none loses its
// last characters.
TEST_F(CanvasWidgetTest, GeneratedHeadingsHoldTheirWholeText) {
    for (int i = 0; i < host.items.GetSize(); ++i) {
        // Every item gets its own display length (20, 21, 22 for the three entry items) and scale
        // 0, and a fourth DBCS item is added below, which is why four headings are expected.
        host.items.GetAt(i)->SetDispLength(20 + i);
        host.items.GetAt(i)->SetScale(0);
    }
    host.AddItem(14, TYPE_DBCS, "入荷日（予定）");
    canvas().GenerateSimpleForm(host.items, nullptr, FALSE);
    canvas().GetLayoutData().SetTitleColumnLength(TRUE);
    canvas().RelayoutSimpleForm(host.items, nullptr);
    int headings = 0;
    for (CFeBaseObject* e : canvas().GetObjectList().Elements()) {
        auto* heading = dynamic_cast<CFeStatic*>(e);
        if (!heading) continue;
        ++headings;
        LOGFONT lf = *heading->GetLogFont();
        // The stored height is converted with PointToPixel and negated, so the QFont is built with
        // a pixel character height and the measured advance matches what is drawn.
        lf.lfHeight = -PointToPixel(lf.lfHeight);
        const int drawn = QFontMetrics(ui::qt::ToQFont(lf))
                              .horizontalAdvance(QString::fromStdString(heading->GetText()));
        EXPECT_GE(heading->GetDeviceRect().Width(), drawn) << heading->GetText();
    }
    EXPECT_EQ(headings, 4);
}

// A heading dragged with Qt's mouse events in design mode moves on the grid
// and is one undo step; a click that hardly moves records nothing.
TEST_F(CanvasWidgetTest, AHeadingDraggedWithTheMouseIsOneStep) {
    ASSERT_TRUE(canvas().LoadForm(formtest::EntryForm().get()));
    canvas().SetFormName("F");
    canvas().ResetUndo();
    CFeBaseObject* heading = nullptr;
    for (CFeBaseObject* e : canvas().GetObjectList().Elements())
        if (e->GetType() == 1 && !heading) heading = e;
    ASSERT_NE(heading, nullptr);
    QApplication::processEvents();
    QWidget* client = ui::qt::ClientWidget(&canvas());
    ASSERT_NE(client, nullptr);
    const CRect before = heading->GetDeviceRect();
    // In the body, away from the handles at the corners and edge middles.
    const QPoint at(before.left + before.Width() / 4, before.CenterPoint().y);
    QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, at);
    // Press and release only (3,2) apart with no move between: the heading must not shift and one
    // undo entry is expected, so the drag below must add exactly one more.
    QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, at + QPoint(3, 2));
    EXPECT_EQ(heading->GetDeviceRect(), before);
    EXPECT_EQ(canvas().GetUndoArray().GetCount(), 1);

    QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(client, at + QPoint(20, 10));
    // The drag ends at a net offset of (43,31); the result is only required to differ and to land
    // with its left edge on a multiple of the grid size.
    QTest::mouseMove(client, at + QPoint(43, 31));
    QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, at + QPoint(43, 31));
    QApplication::processEvents();
    EXPECT_NE(heading->GetDeviceRect().TopLeft(), before.TopLeft());
    EXPECT_EQ(heading->GetDeviceRect().left % CFeBaseObject::GetGridSize(), 0);
    std::string text;
    ASSERT_TRUE(canvas().GetUndoText(&text));
    EXPECT_EQ(text, "オブジェクトの移動を元に戻す");
    EXPECT_EQ(canvas().GetUndoArray().GetCount(), 2);
}

TEST_F(CanvasWidgetTest, TypingAndTabCommitIntoTheRecord) {
    StartRun();
    QLineEdit* name = LineOf(Control(1));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    // Selecting all first makes the typed text replace the existing value "一" instead of being
    // added to it.
    name->selectAll();
    QTest::keyClicks(name, "Tanaka");
    // Tab commits the new text into cell (0,0), marks record 0 as an update and moves the focus to
    // tab 2.
    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_EQ(host.Cell(0, 0), "Tanaka");
    EXPECT_EQ(CurrentTab(), 2);
    EXPECT_EQ(host.Kind(0), RECORD_UPDATE);
}

TEST_F(CanvasWidgetTest, AClickOnAnotherControlIsEatenAfterARefusedValue) {
    StartRun();
    QLineEdit* qty = LineOf(Control(2));
    QLineEdit* note = LineOf(Control(3));
    ASSERT_TRUE(qty && note);
    canvas().FocusControlByID(Control(2)->GetRunControlID());
    qty->setFocus();
    qty->selectAll();
    QTest::keyClicks(qty, "abc");
    // QTY is numeric, so Tab refuses "abc": one input error and the focus stays on tab 2.
    QTest::keyClick(qty, Qt::Key_Tab);
    ASSERT_EQ(host.inputErrors.size(), 1u);
    EXPECT_EQ(CurrentTab(), 2);
    // The click on the note field makes the canvas ask for the refused value again, which adds a
    // second error and keeps the focus away from the note, whose cell stays "x".
    QTest::mouseClick(note, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(CurrentTab(), 2);
    EXPECT_EQ(host.inputErrors.size(), 2u);  // asked again, refused again
    EXPECT_NE(QApplication::focusWidget(), note);
    EXPECT_EQ(host.Cell(0, 2), "x");
}

TEST_F(CanvasWidgetTest, ReviewPicture) {
    testsupport::TempFolder folder;
    const std::string picture = (folder / "tile.png").string();
    {
        // The 40x30 tile has a diagonal and a border so that tiled and stretched drawing look
        // different in the picture.
        QImage tile(40, 30, QImage::Format_RGB32);
        QPainter p(&tile);
        p.fillRect(tile.rect(), QColor(220, 235, 250));
        p.setPen(QColor(120, 150, 200));
        p.drawLine(0, 0, 39, 29);
        p.drawRect(0, 0, 39, 29);
        p.end();
        ASSERT_TRUE(tile.save(QString::fromStdString(picture)));
    }
    std::vector<QImage> panels;
    // The design with its grid.
    auto form = formtest::EntryForm();
    form->put_Grid(50);
    ASSERT_TRUE(canvas().LoadForm(form.get()));
    panels.push_back(Grab());
    // Run mode showing an edited record in its colour.
    canvas().SetMode(form::kModeRun);
    canvas().CreateRunControls();
    host.Show(0);
    Control(1)->SetValue("田中");
    EXPECT_TRUE(canvas().CommitAll());
    panels.push_back(Grab());
    // The controls show the colour of the edited record.
    const CRect edit = Control(3)->GetDeviceRect();
    // The pixel 8 in from the right edge at the vertical centre lies inside the third control,
    // away from its text, so it shows the background colour of the edited record.
    const QColor shown = panels.back().pixelColor(edit.right - 8, edit.CenterPoint().y);
    EXPECT_EQ(shown, ui::qt::ToQColor(host.GetRecordColor(RECORD_UPDATE)));
    canvas().DestroyRunControls();
    canvas().SetMode(form::kModeDesign);
    // Tiled and stretched pictures, scrolled.
    for (LONG tile : {1, 0}) {
        canvas().Clear(FALSE);
        auto pic = formtest::EntryForm();
        pic->put_UseBitmap(1);
        pic->put_BitmapFileName(BSTR(picture));
        pic->put_FixSize(tile);
        ASSERT_TRUE(canvas().LoadForm(pic.get()));
        // Scrolling to 25 before the grab draws the picture with a scroll offset.
        canvas().OnVScroll(SB_THUMBPOSITION, 25, nullptr);
        panels.push_back(Grab());
    }
    // The condition dialog over a generated form.
    host.AddVariable(7, "社員名");
    host.AddVariable(9, "価格", 3)->SetOperator(4);
    const CVariableInfoArray& vars = host.variables;
    CVariableDlg dlg(&host, nullptr, nullptr);
    dlg.GenerateForm(vars, CLayoutData());
    // DoModal blocks, so this zero-delay timer runs inside its loop: it grabs the dialog's whole
    // window and then ends the dialog with IDCANCEL so that DoModal returns.
    QTimer::singleShot(0, [&] {
        QApplication::processEvents();
        if (QWidget* w = ui::qt::ClientWidget(&dlg))
            panels.push_back(w->window()->grab().toImage());
        dlg.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
    // The panels are the design, run mode, the two pictures and the dialog.
    ASSERT_EQ(panels.size(), 5u);

    int width = 0, height = 0;
    // Each panel adds its width plus a 10-pixel gap, and the height is that of the tallest panel;
    // four 420-wide panels and a 300-wide one give 4*430 + 310 = 2030.
    for (const QImage& p : panels) {
        width += p.width() + 10;
        height = std::max(height, p.height());
    }
    QImage all(width, height, QImage::Format_RGB32);
    all.fill(Qt::white);
    QPainter p(&all);
    int x = 0;
    for (const QImage& panel : panels) {
        p.drawImage(x, 0, panel);
        x += panel.width() + 10;
    }
    p.end();
    // A relative path, so the picture is written to the working directory.
    EXPECT_TRUE(all.save("form_canvas_review.png"));
}

}  // namespace
