// The element property sheet on Qt, offscreen, opened by the canvas over
// its real elements: typing, leaving and the arrows of a millimetre field,
// the preview button enabled by a change and undone by Cancel, F1's help
// context, and pictures of every page (one kind and a mixed selection) and
// of both owner-drawn lists open, written into the build folder as
// form_propsheet_*.png.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "form/controls.h"
#include "form/passive.h"
#include "form/proppages.h"
#include "formhost.h"
#include "formqt/canvaswidget.h"
#include "formqt/pickers.h"
#include "formqt/propviews.h"
#include "formtest.h"
#include "shared/graphic.h"
#include "shared/qordialog.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"
#include "ui/recording.h"

namespace {

// Takes the help requests sent to the module's main window.
class HelpOwner : public CWnd {
  public:
    std::vector<UINT_PTR> contexts;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_HELP) {
            contexts.push_back(reinterpret_cast<HELPINFO*>(lParam)->dwContextId);
            return TRUE;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class PropertySheetView : public formtest::FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        widget = std::make_unique<formqt::CanvasWidget>(&host);
        widget->resize(600, 400);
        widget->show();
        host.canvas = &widget->Canvas();
        canvas().SetFormName("F");
        canvas().ResetUndo();
        formqt::InstallPropertySheetView(widget.get());
    }
    void TearDown() override {
        ui::DialogRegistry::Of(form::FormModule().Name()).Register(CPropertySheet::kTemplateId, {});
        widget.reset();
    }
    CFormWnd& canvas() { return widget->Canvas(); }
    template <class T>
    T* Add(const std::string& name, CRect r) {
        auto e = std::make_unique<T>();
        e->SetName(name);
        e->SetRect(r);
        T* p = e.get();
        EXPECT_TRUE(canvas().GetObjectList().AddObject(std::move(e), &canvas(), FALSE));
        return p;
    }
    void Select(std::initializer_list<CFeBaseObject*> elements) {
        CFeObjectList& list = canvas().GetObjectList();
        list.ClearSelection(&canvas());
        for (CFeBaseObject* e : elements) list.SelectObject(e, &canvas(), TRUE, FALSE);
    }
    // Opens the sheet; act runs on the shown dialog and must close it.
    void Open(std::function<void(QDialog*, QTabWidget*)> act) {
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(dialog, dialog->findChild<QTabWidget*>());
        });
        canvas().SetupObjectProperty(&host.items, &host.variables,
                                     &ui::DialogRegistry::Of(form::FormModule().Name()));
    }

    formtest::FakeFormHost host;
    std::unique_ptr<formqt::CanvasWidget> widget;
};

QPushButton* Button(QDialog* d, UINT id) {
    return d->findChild<QPushButton*>(QString::number(id));
}

TEST_F(PropertySheetView, AMillimetreFieldTypedLeftAndSteppedEnablesThePreview) {
    auto* rect = Add<CFeRectangle>("Rect1", CRect(100, 100, 300, 200));
    Select({rect});
    HelpOwner owner;
    ASSERT_TRUE(owner.CWnd::Create(WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    form::FormModule().SetMainWnd(&owner);
    Open([&](QDialog* d, QTabWidget* tabs) {
        // Focus moves and F1 need the dialog to be the active window.
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        QPushButton* preview = d->findChild<QPushButton*>(QString::number(0x3021));
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->text(), "プレビュー(&P)");
        EXPECT_FALSE(preview->isEnabled());
        auto* x = tabs->currentWidget()->findChild<QLineEdit*>(QString::number(CPropPosPage::kIdX));
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->text(), "10.0 mm");
        x->setFocus();
        x->selectAll();
        QTest::keyClicks(x, "a12.34x");
        EXPECT_EQ(x->text(), "12.34");
        EXPECT_TRUE(preview->isEnabled());
        // Leaving the field shows it formatted.
        auto* y = tabs->currentWidget()->findChild<QLineEdit*>(QString::number(CPropPosPage::kIdY));
        y->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(x->text(), "12.3 mm");
        // Y's arrows step by half a millimetre from 10.0.
        auto* arrows =
            tabs->currentWidget()->findChild<QWidget*>(QString::number(CPropPosPage::kIdYSpin));
        QList<QToolButton*> buttons = arrows->findChildren<QToolButton*>();
        ASSERT_EQ(buttons.size(), 2);
        QTest::mouseClick(buttons[0], Qt::LeftButton);
        EXPECT_EQ(y->text(), "10.5 mm");
        QTest::mouseClick(preview, Qt::LeftButton);
        EXPECT_EQ(canvas().GetObjectList().FindByName("Rect1")->GetTopLeft(), CPoint(123, 105));
        EXPECT_FALSE(preview->isEnabled());
        QTest::keyClick(d, Qt::Key_F1);
        Button(d, IDCANCEL)->click();
    });
    EXPECT_EQ(canvas().GetObjectList().FindByName("Rect1")->GetTopLeft(), CPoint(100, 100));
    EXPECT_EQ(owner.contexts, std::vector<UINT_PTR>{66560});
    form::FormModule().SetMainWnd(nullptr);
    owner.DestroyWindow();
}

TEST_F(PropertySheetView, ARefusedSizeKeepsThePageAndItsField) {
    auto* heading = Add<CFeStatic>("Static1", CRect(100, 100, 300, 200));
    Select({heading});
    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetMessageBoxBackend(boxes);
    Open([&](QDialog* d, QTabWidget* tabs) {
        const int font = tabs->count() - 1;
        tabs->setCurrentIndex(font);
        auto* size =
            tabs->widget(font)->findChild<QComboBox*>(QString::number(CPropFontPage::kIdSize));
        size->setEditText("0");
        tabs->setCurrentIndex(0);
        EXPECT_EQ(tabs->currentIndex(), font);
        size->setEditText("12");
        Button(d, IDOK)->click();
    });
    ui::SetMessageBoxBackend(nullptr);
    ASSERT_EQ(boxes->Shown().size(), 1u);
    EXPECT_EQ(boxes->Shown()[0].text, "0.1～100ポイントの範囲で指定して下さい。");
    EXPECT_EQ(heading->GetLogFont()->lfHeight, 120);
}

// Every page of a heading, of a mixed selection and of the binding pages,
// and the two owner-drawn lists open.
TEST_F(PropertySheetView, PicturesOfEveryPage) {
    auto* heading = Add<CFeStatic>("Static1", CRect(10, 10, 200, 60));
    heading->SetText("氏名");
    auto* edit = Add<CFeEdit>("Edit1", CRect(210, 10, 400, 60));
    edit->SetLinkObjectName("Static1");
    edit->SetID(1);
    auto* list = Add<CFeListBox>("List1", CRect(10, 100, 200, 150));
    auto* combo = Add<CFeComboBox>("Combo1", CRect(210, 100, 400, 150));
    auto* image = Add<CFeImage>("Image1", CRect(10, 200, 200, 250));
    auto* button = Add<CFeButton>("Button1", CRect(210, 200, 400, 250));
    auto* rect = Add<CFeRectangle>("Rect1", CRect(410, 200, 500, 250));
    rect->SetPattern(3);
    rect->SetBorderStyle(2);
    host.AddItem(1, 2, "氏名")->SetColumnName("NAME");
    host.AddItem(2, 3, "年齢")->SetColumnName("AGE");
    struct Shot {
        const char* name;
        std::vector<CFeBaseObject*> selection;
    } shots[] = {
        {"single", {heading}},
        {"mixed", {heading, edit, list, combo, image, button, rect}},
    };
    int written = 0;
    for (const Shot& s : shots) {
        CFeObjectList& objects = canvas().GetObjectList();
        objects.ClearSelection(&canvas());
        for (CFeBaseObject* e : s.selection) objects.SelectObject(e, &canvas(), TRUE, FALSE);
        Open([&](QDialog* d, QTabWidget* tabs) {
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QApplication::processEvents();
                // A "(&X)" label is a mnemonic of the field beside it.
                for (QLabel* label : tabs->currentWidget()->findChildren<QLabel*>())
                    if (label->text().contains('&'))
                        EXPECT_TRUE(label->buddy() && !qobject_cast<QLabel*>(label->buddy()))
                            << label->text().toStdString();
                const QString file = QString("form_propsheet_%1_%2.png")
                                         .arg(tabs->currentWidget()->objectName(), s.name);
                if (d->grab().save(file)) ++written;
            }
            Button(d, IDCANCEL)->click();
        });
    }
    EXPECT_EQ(written, 5 + 11);

    // The line and pattern lists open, drawn by their owner.
    Select({rect});
    Open([&](QDialog* d, QTabWidget* tabs) {
        tabs->setCurrentIndex(2);
        QApplication::processEvents();
        for (UINT id : {CPropLineAndColorPage::kIdStyle, CPropLineAndColorPage::kIdPattern}) {
            QWidget* frame = tabs->currentWidget()->findChild<QWidget*>(QString::number(id));
            ASSERT_NE(frame, nullptr) << id;
            auto* box = frame->findChild<QComboBox*>();
            ASSERT_NE(box, nullptr) << id;
            box->showPopup();
            QApplication::processEvents();
            QWidget* popup = box->view()->window();
            EXPECT_TRUE(popup->grab().save(QString("form_propsheet_list_%1.png").arg(id)));
            box->hidePopup();
        }
        Button(d, IDCANCEL)->click();
    });
}

// Owner drawing on the recording context: no sample for "線なし" and
// "透過", a line and a framed fill for the others.
TEST(OwnerDrawnPickers, NoSampleForTheEmptyStyleAndPattern) {
    CLineComboBox lines;
    lines.InitStyles();
    CPatternComboBox patterns;
    patterns.InitPatterns();
    EXPECT_EQ(lines.GetCount(), 10);
    EXPECT_EQ(patterns.GetCount(), 11);
    EXPECT_EQ(lines.GetLBText(9), "３Ｄ縁取り");
    EXPECT_EQ(patterns.GetLBText(10), "小点密");
    // The calls an item's content makes other than its text.
    auto shapes = [](CBaseComboBox& box, int index) {
        auto surface = std::make_unique<ui::RecordingSurface>(CRect(0, 0, 200, 20));
        ui::RecordingSurface* rec = surface.get();
        CDC dc(std::move(surface));
        {
            CGraphic g(&dc);
            box.DrawItemContent(&g, index, CRect(0, 0, 200, 20), FALSE, box.GetItemData(index));
        }
        std::string ops;
        for (const ui::DrawOp& op : rec->Ops())
            if (op.name.find("Text") == std::string::npos) ops += op.ToString() + ";";
        return ops;
    };
    EXPECT_EQ(shapes(lines, 0), "");
    EXPECT_EQ(shapes(patterns, 0), "");
    EXPECT_NE(shapes(lines, 1), "");
    EXPECT_NE(shapes(patterns, 1), "");
}

// The up and down keys in a field step it as its arrows do: by the
// millimetre spin's step onto its multiples, the percent by one within its
// range; each step reports the new value.
TEST(PickerFields, TheUpAndDownKeysStepLikeTheArrows) {
    QWidget page;
    formqt::MilliField milli(1056, 1163, &page);
    milli.Spin().SetRange(10, 10000);
    milli.Spin().SetStep(50);
    milli.SetMilli(123);
    formqt::PercentField percent(1070, 1171, 1, 100, &page);
    percent.SetPercent(100);
    std::vector<int> reported;
    milli.changed = [&](int v) { reported.push_back(v); };
    percent.changed = [&](int v) { reported.push_back(v); };
    struct Case {
        QLineEdit* edit;
        Qt::Key key;
        const char* shown;
    };
    const Case cases[] = {
        {milli.Edit(), Qt::Key_Up, "15.0 mm"},  {milli.Edit(), Qt::Key_Down, "10.0 mm"},
        {milli.Edit(), Qt::Key_Down, "5.0 mm"}, {milli.Edit(), Qt::Key_Down, "0.0 mm"},
        {percent.Edit(), Qt::Key_Up, "100 %"},  {percent.Edit(), Qt::Key_Down, "99 %"},
    };
    for (const Case& c : cases) {
        QTest::keyClick(c.edit, c.key);
        EXPECT_EQ(c.edit->text().toStdString(), c.shown);
    }
    // Below Lower the value is Lower rounded down to the step.
    EXPECT_EQ(reported, (std::vector<int>{150, 100, 50, 0, 100, 99}));
    // Other keys still reach the field.
    QTest::keyClick(percent.Edit(), Qt::Key_Backspace);
    EXPECT_EQ(percent.Edit()->text().toStdString(), "99 ");
}

}  // namespace
