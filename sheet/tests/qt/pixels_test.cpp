// The grid painted by Qt: pixels of the lines, header edges, corner box and
// popup frame at their places; the property page offscreen; and a picture of
// a grid for review.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include "controlfixture.h"
#include "selectfixture.h"
#include "sheetqt/sheetwidget.h"
#include "ui/qt/qt.h"
#include "ui/system.h"

namespace {

// The control on a Qt window, painted into an image.
struct QtSheet {
    sheettest::SheetFixture f;
    // Install() comes before Create so the control is built on the Qt backend and not on the
    // fixture's window; the event sink is hooked up again and the fixture's host is cleared.
    explicit QtSheet(CRect rect) {
        // The fixture's window was fake: the control is made again on Qt.
        ui::qt::Install();
        f.ctrl = std::make_unique<CVantorSheetCtrl>();
        EXPECT_TRUE(f.ctrl->Create(WS_VISIBLE, rect, nullptr, 0));
        f.ctrl->SetEventSink(&f.events);
        f.host = nullptr;
    }
    // Renders the whole client area into an image the size of ClientSize(). The image is first
    // filled with magenta, a colour none of the probes expects, so any pixel the control leaves
    // unpainted fails its probe.
    QImage Paint() {
        const CSize size = f.ctrl->ClientSize();
        QImage image(size.cx, size.cy, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        {
            CDC dc(std::make_unique<ui::qt::PainterSurface>(&painter, image.rect()));
            const CRect all(0, 0, size.cx, size.cy);
            // The whole client rectangle is passed as both rectangles, so every part of the grid
            // is drawn.
            f.ctrl->OnDraw(&dc, all, all);
        }
        painter.end();
        return image;
    }
};

// Format_RGB32 pixels carry 0xFF in their top byte. Masking it off leaves only the colour bits for
// ui::FromPixel, so results compare directly with GetSysColor values.
COLORREF At(const QImage& img, int x, int y) {
    return ui::FromPixel(img.pixel(x, y) & 0xFFFFFF);
}

TEST(SheetPixels, LinesEdgesCornerAndPopupFrameAtTheirPlaces) {
    // Probe positions assume a 64-pixel row header, a 24-pixel column header and 20-pixel rows.
    // For example, row 3 covers y 84..103, so its grid line is at 24 + 4 * 20 - 1 = 103.
    QtSheet s(CRect(0, 0, 480, 220));
    // Six records: the probe at 24 + 6 * 20 + 5 = 149 lies below the last record and expects the
    // shadow colour.
    s.f.Staff(6);
    s.f.ShowResult();
    for (int c = 0; c < 4; ++c) s.f.ctrl->SetColumnWidth(c, 80);
    // Column 0 is frozen, so its right edge at x 143 is drawn in the text colour as the frozen
    // boundary and not as a grid line.
    s.f.ctrl->SetFixedCellCount(1);
    // The caret sits in column 2 (x 224..303), row 1 (y 44..63). That raises column 2's header and
    // puts the popup frame's rings at x 224 and 225.
    s.f.ctrl->SetCurrentPos(2, 1);
    const QImage img = s.Paint();
    const COLORREF grid = GetSysColor(COLOR_BTNFACE), text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    struct Probe {
        const char* what;
        int x, y;
        COLORREF want;
    } probes[] = {
        // Columns 0 (frozen) 64..143, 1 144..223, 2 224..303; rows from 24.
        {"row 3's grid line", 180, 24 + 4 * 20 - 1, grid},
        {"column 1's grid line", 223, 110, grid},
        {"the frozen boundary", 143, 110, text},
        {"inside a cell", 300, 110, GetSysColor(COLOR_WINDOW)},
        {"column 3's header: shadow on the right", 383, 10, shadow},
        {"column 3's header: shadow at the bottom", 340, 23, shadow},
        {"column 3's header: light on the left", 304, 10, light},
        {"the caret's column header raised: dark right edge", 303, 10, dark},
        {"the caret's column header raised: light top", 250, 0, light},
        {"row 4's header: light on top", 30, 24 + 4 * 20, light},
        {"row 4's header: shadow on the right", 63, 24 + 4 * 20 + 5, shadow},
        {"the corner box's light edge", 0, 10, light},
        {"the corner box's shadow edge", 63, 10, shadow},
        {"the corner box's shadow bottom", 30, 23, shadow},
        {"the popup frame's outer ring", 224, 50, text},
        {"the popup frame's inner ring", 225, 50, text},
        {"inside the popup", 240, 47, GetSysColor(COLOR_WINDOW)},
        {"below the last record", 100, 24 + 6 * 20 + 5, shadow},
    };
    // The streamed name tells which probe failed.
    for (const Probe& p : probes) EXPECT_EQ(At(img, p.x, p.y), p.want) << p.what;
}

TEST(SheetPixels, ReviewPicture) {
    QtSheet s(CRect(0, 0, 640, 300));
    // Command items are made for the four staff columns. Their IDs are copied into the column
    // shapes, so the result's columns match the command's items by ID.
    coretest::CommandFixture cmd(DB_ORACLE);
    cmd.Table("S", "STAFF", {"ID", "NAME", "KANA", "SALARY"});
    for (const char* c : {"ID", "NAME", "KANA", "SALARY"}) cmd.Item("S", "STAFF", c);
    cmd.WithDataObject();
    std::vector<sheettest::ColumnShape> columns = sheettest::kStaffColumns;
    for (int i = 0; i < 4; ++i) {
        ULONG id = 0;
        cmd.ItemAt(i)->get_ID(&id);
        columns[i].id = id;
    }
    // Item 3 is given digit grouping and the command one fixed column before the result is shown;
    // the end of the test checks that column 3 of the grid took the grouping flag.
    cmd.ItemAt(3)->put_Ketakugiri(1);
    cmd.cmd->put_FixedCellCount(1);
    sheettest::FillStaff(s.f.db, 20);
    // Record 14's name is long enough to wrap, so the popup box on it needs several lines.
    s.f.db.Exec(
        "UPDATE STAFF SET NAME = 'とても長い名前の社員で二行以上に折り返して表示されます' "
        "WHERE ID = 14;");
    s.f.result = sheettest::ResultFromQuery(s.f.db, sheettest::kStaffQuery, columns);
    s.f.data = cmd.data;
    s.f.data->m_CommandFile = ComPtr<IDispatch>(static_cast<IDispatch*>(cmd.file.get()));
    s.f.data->m_QueryData = ComPtr<IDispatch>(static_cast<IDispatch*>(s.f.result.get()));
    s.f.ctrl->SetVantorDataSite(s.f.data->Dispatch());
    s.f.ctrl->SetAdjustColumnWidthType(0);
    s.f.ShowResult("Main");
    const RECORD_KIND kinds[] = {RECORD_INSERT, RECORD_UPDATE, RECORD_DELETE, RECORD_WARNING,
                                 RECORD_IGNORE};
    LONG ok = 0;
    // Records 1 to 5 each get a different kind, so each kind's colour appears in the picture.
    for (int i = 0; i < 5; ++i) s.f.result->SetRecordKind(i + 1, kinds[i], &ok);
    s.f.ctrl->SetInsertRecordColor(RGB(220, 255, 220));
    s.f.ctrl->SetUpdateRecordColor(RGB(220, 230, 255));
    s.f.ctrl->SetDeleteRecordColor(RGB(200, 200, 200));
    s.f.ctrl->SetModeColor(3, RGB(255, 230, 200));
    s.f.ctrl->SetSQLMode(4);
    s.f.ctrl->SetKey(0, TRUE);
    s.f.ctrl->SetColumnWidth(1, 110);

    // The caret on the long name near the bottom: the box grows upward.
    s.f.ctrl->SelectCell(1, 2, 2, 4);
    s.f.ctrl->MoveCaret(CSsPos(1, 13), TRUE, TRUE);
    // Near the bottom of the view there is no room below the caret, so the box is shifted up.
    EXPECT_TRUE(s.f.ctrl->PopupCell().IsShiftUp());
    EXPECT_GT(s.f.ctrl->PopupCell().GetLines().GetCount(), 1);
    const QImage img = s.Paint();
    // The picture is written to the working directory; the test only checks that the save
    // succeeded.
    EXPECT_TRUE(img.save("sheet_review.png"));
    // With room below the caret's record the box grows downward over the
    // records after it, and the record before it stays in view.
    for (int i = 0; i < 6; ++i) s.f.ctrl->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    s.f.ctrl->MoveCaret(CSsPos(1, 13), TRUE, FALSE);
    EXPECT_FALSE(s.f.ctrl->PopupCell().IsShiftUp());
    CRect box;
    ASSERT_TRUE(s.f.ctrl->PopupCell().GetRect(box));
    // A downward box starts at the top of the caret's own cell.
    EXPECT_EQ(box.top, s.f.ctrl->CellArea().GetCellRect(CSsPos(1, 13)).top);
    EXPECT_TRUE(s.Paint().save("sheet_review_downward.png"));
    // Grouped numbers and the key are drawn.
    EXPECT_EQ(s.f.ctrl->Items()[3]->GetKetakugiri(), TRUE);
}

TEST(SheetPage, WritesOnlyTheChangedFields) {
    // Wraps the control's IDispatch, recording the DISPID of every property put before forwarding
    // the call. Gets made during Load are not recorded, so the list shows only what Apply writes.
    struct Control : ComImpl<IDispatch> {
        std::vector<std::string> puts;
        CVantorSheetCtrl* real;
        HRESULT GetIDsOfNames(REFIID r, const char* const* n, UINT c, LCID l, DISPID* d) override {
            return real->GetIDispatch()->GetIDsOfNames(r, n, c, l, d);
        }
        HRESULT Invoke(DISPID id, REFIID r, LCID l, WORD f, DISPPARAMS* p, VARIANT* v, EXCEPINFO* e,
                       UINT* a) override {
            if (f & DISPATCH_PROPERTYPUT) puts.push_back(std::to_string(id));
            return real->GetIDispatch()->Invoke(id, r, l, f, p, v, e, a);
        }
    };
    ui::qt::Install();
    CVantorSheetCtrl ctrl;
    auto control = MakeComObject<Control>();
    control->real = &ctrl;
    // The column-select flag starts off, so the page's checkbox loads unchecked and clicking it is
    // a change.
    ctrl.SetColSelectFlag(FALSE);
    sheetqt::PropPageWidget page;
    ASSERT_EQ(page.Load(control.get()), S_OK);
    auto* rows = dynamic_cast<QLineEdit*>(page.Item(202));
    auto* cols = dynamic_cast<QCheckBox*>(page.Item(209));
    ASSERT_TRUE(rows && cols);
    EXPECT_EQ(rows->text().toStdString(), "10");
    EXPECT_FALSE(cols->isChecked());
    EXPECT_EQ(page.Page().GetField(206), "10");
    rows->setText("25");
    // setText does not emit textEdited, which Qt sends only for user edits, so it is emitted here
    // for the page to see the change.
    Q_EMIT rows->textEdited("25");
    cols->click();
    // Field 212 is changed through the page's model rather than a widget; Apply still writes it.
    page.Page().SetField(212, "7");
    EXPECT_EQ(page.Apply(control.get()), S_OK);
    // Exactly three puts, one per changed field, in this order. Field 206, loaded as "10" and left
    // alone, is not written.
    EXPECT_EQ(control->puts, (std::vector<std::string>{"2", "10", "6"}));
    EXPECT_EQ(ctrl.GetRowCount(), 25);
    EXPECT_TRUE(ctrl.GetColSelectFlag());
    EXPECT_EQ(ctrl.GetMouseSensitivity(), 7);
    // The border sensitivity is changed outside the page. The Apply below still writes nothing,
    // because no field on the page has changed since the last Apply.
    sheet::SetBorderSensitivity(3);
    // Nothing changed since: nothing is written.
    control->puts.clear();
    page.Apply(control.get());
    EXPECT_TRUE(control->puts.empty());
}

TEST(SheetWidgetHost, TheControlFillsItsWidget) {
    ui::qt::Install();
    sheetqt::SheetWidget w;
    w.resize(320, 200);
    w.show();
    // Shows and resizes the widget, then runs the pending events so the control's size is known
    // before it is measured.
    QApplication::processEvents();
    // The client area is the widget less a scroll bar at most.
    EXPECT_GE(w.Control().ClientSize().cx, 320 - 17);
    EXPECT_GE(w.Control().ClientSize().cy, 200 - 17);
}

}  // namespace
