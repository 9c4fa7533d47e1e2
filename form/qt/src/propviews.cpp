/*
 * Qt view of the form library's property sheet. RunPropertySheet builds a tabbed QDialog with one
 * widget per CQorPropertyPage, and MakeView chooses it by the page's concrete type. Each view
 * connects its widgets to the page's On… handlers and returns a refresh function that rewrites the
 * widgets from the page. refresh runs whenever a tab is shown. Most handlers end with the changed
 * callback, which updates the Apply button. Tab switches, OK and Apply ask the sheet first; on
 * refusal the old tab stays and focus goes to the page's focus control. Owner-drawn pickers are
 * native windows owned by PickerWindows and placed into the page layouts.
 */
#include "formqt/propviews.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <type_traits>

#include "form/proppages.h"
#include "form/undo.h"
#include "formqt/formdialogviews.h"
#include "formqt/pickers.h"
#include "formqt/selectviews.h"
#include "formqt/wizardviews.h"
#include "shared/dlghelpers.h"
#include "shared/qordialog.h"
#include "ui/dialogs.h"
#include "ui/gdi.h"
#include "ui/imagelist.h"
#include "ui/qt/qt.h"

namespace formqt {

namespace {

using ui::qt::FromQ;
using ui::qt::ToQ;

// Control ids become object names as decimal text; every lookup by id in this file uses this form.
QString Id(UINT id) {
    return QString::number(id);
}

// The picker windows of one run; destroyed before the dialog, whose page
// widgets hold their frames.
class PickerWindows {
  public:
    // Destroys each picker window whose handle still exists; the CWnd objects themselves are freed
    // with windows_.
    ~PickerWindows() {
        for (auto& w : windows_)
            if (w->m_hWnd) w->DestroyWindow();
    }
    // Makes the picker and puts its window into the layout.
    template <class T>
    T* Add(QWidget* page, UINT id, DWORD style, int width) {
        // The window is created without a parent at width × 24. Its frame, meaning the client's
        // parent or the client itself, is then moved into page, named by the id and fixed to that
        // size.
        auto owned = std::make_unique<T>();
        T* combo = owned.get();
        combo->Create(style | WS_VISIBLE, CRect(0, 0, width, 24), nullptr, id);
        windows_.push_back(std::move(owned));
        if (QWidget* client = ui::qt::ClientWidget(combo)) {
            QWidget* frame = client->parentWidget() ? client->parentWidget() : client;
            frame->setParent(page);
            frame->setObjectName(Id(id));
            frame->setFixedSize(width, 24);
        }
        return combo;
    }
    // Uses the same frame rule as Add; this is the widget that goes into layouts and into Enabler.
    static QWidget* FrameOf(CWnd* w) {
        QWidget* client = ui::qt::ClientWidget(w);
        return client && client->parentWidget() ? client->parentWidget() : client;
    }

  private:
    std::vector<std::unique_ptr<CWnd>> windows_;
};

// A page's root widget and the function that reloads it from the page. refresh may be empty, and
// then showing the tab only updates the buttons.
struct View {
    QWidget* widget = nullptr;
    std::function<void()> refresh;
};

// The page's ids with their enabling, read after every change.
struct Enabler {
    // Enablers are copied by value into the lambdas that apply them, so every Add must come before
    // those copies; later additions would not be seen.
    std::vector<std::pair<UINT, QWidget*>> controls;
    void Add(UINT id, QWidget* w) { controls.push_back({id, w}); }
    void Apply(const form::CQorPropertyPage& page) const {
        for (auto& [id, w] : controls) w->setEnabled(page.IsControlEnabled(id) != FALSE);
    }
};

// An id of 0 leaves the label without an object name, so nothing can find it or enable it by id.
QLabel* Label(const char* text, QWidget* parent, UINT id = 0) {
    auto* l = new QLabel(ToQ(text), parent);
    if (id) l->setObjectName(Id(id));
    return l;
}

// The widget of a layout item, or the first one inside it.
QWidget* FocusWidget(QLayoutItem* item) {
    // Depth-first: the item's own widget, else the first widget found in its nested layout.
    if (!item) return nullptr;
    if (QWidget* w = item->widget()) return w;
    if (QLayout* l = item->layout())
        for (int i = 0; i < l->count(); ++i)
            if (QWidget* w = FocusWidget(l->itemAt(i))) return w;
    return nullptr;
}

// The field a label stands before: the next cell of its grid row (or the
// one below when the row goes on with labels), its form row's field, or the
// next item of its box.
QWidget* FieldBeside(QLayout* layout, QWidget* label) {
    // When the label is not directly in this layout, each nested layout is searched in turn and
    // the first field found wins.
    const int at = layout->indexOf(label);
    if (at >= 0) {
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            // A label over a column of fields names the one below it.
            for (QLayoutItem* next : {grid->itemAtPosition(row, column + columns),
                                      grid->itemAtPosition(row + rows, column)}) {
                QWidget* field = FocusWidget(next);
                if (field && !qobject_cast<QLabel*>(field)) return field;
            }
            return nullptr;
        }
        if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            int row = -1;
            QFormLayout::ItemRole role{};
            form->getWidgetPosition(label, &row, &role);
            // Only a label in a form row's label role gets that row's field.
            return role == QFormLayout::LabelRole
                       ? FocusWidget(form->itemAt(row, QFormLayout::FieldRole))
                       : nullptr;
        }
        // In box layouts the field is the next item; the last item has none.
        return at + 1 < layout->count() ? FocusWidget(layout->itemAt(at + 1)) : nullptr;
    }
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = layout->itemAt(i)->layout())
            if (QWidget* field = FieldBeside(inner, label)) return field;
    return nullptr;
}

// Each label with a mnemonic "(&X)" gets the field beside it as its buddy,
// so that Qt underlines the letter and Alt with it moves the focus there
// (without a buddy Qt shows the ampersand itself).
void LinkLabels(QWidget* page) {
    for (QLabel* label : page->findChildren<QLabel*>()) {
        // Labels that already have a buddy, or have no ampersand, are skipped.
        if (label->buddy() || !label->text().contains(QLatin1Char('&'))) continue;
        QWidget* parent = label->parentWidget();
        if (!parent || !parent->layout()) continue;
        if (QWidget* field = FieldBeside(parent->layout(), label)) label->setBuddy(field);
    }
}

QComboBox* List(QWidget* parent, UINT id, std::initializer_list<const char*> items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(Id(id));
    for (const char* t : items) c->addItem(ToQ(t));
    return c;
}

QCheckBox* Box(QWidget* parent, UINT id, const char* text) {
    auto* b = new QCheckBox(ToQ(text), parent);
    b->setObjectName(Id(id));
    return b;
}

void SetState(QCheckBox* b, int state, bool three) {
    // States are 0 unchecked, 1 checked and 2 mixed. The tristate flag is set when three is set or
    // the value is already mixed, so a two-state box can still show a mixed value.
    b->setTristate(three || state == 2);
    b->setCheckState(state == 2 ? Qt::PartiallyChecked
                                : (state == 1 ? Qt::Checked : Qt::Unchecked));
}

// The reverse of SetState's mapping, from a Qt check state back to 0, 1 or 2.
int StateOf(int qtState) {
    return qtState == Qt::PartiallyChecked ? 2 : (qtState == Qt::Checked ? 1 : 0);
}

// A colour button: the colour as a swatch, or "自動" for none.
class ColorButton : public QPushButton {
  public:
    ColorButton(UINT id, QWidget* parent) : QPushButton(parent) {
        setObjectName(Id(id));
        // Opens QColorDialog at the current colour, or at black when there is none. A cancelled
        // dialog returns an invalid colour and changes nothing.
        QObject::connect(this, &QPushButton::clicked, this, [this] {
            const QColor chosen = QColorDialog::getColor(
                color_ == CLR_INVALID ? QColor(Qt::black) : ui::qt::ToQColor(color_), this);
            if (!chosen.isValid()) return;
            // A chosen colour is stored as a COLORREF built from its red, green and blue parts
            // before changed is told.
            SetColor(RGB(chosen.red(), chosen.green(), chosen.blue()));
            if (changed) changed(color_);
        });
    }
    void SetColor(COLORREF c) {
        color_ = c;
        // CLR_INVALID shows "自動" with the default style; any other colour becomes the button's
        // background and the text is cleared.
        if (c == CLR_INVALID) {
            setText("自動");
            setStyleSheet(QString());
            return;
        }
        setText(QString());
        setStyleSheet(QStringLiteral("background-color: %1;").arg(ui::qt::ToQColor(c).name()));
    }
    std::function<void(COLORREF)> changed;

  private:
    COLORREF color_ = CLR_INVALID;
};

// Toggling goes straight to SetDefaultBox without calling changed. The box's enabling is added to
// the page's Enabler.
QCheckBox* DefaultBox(QWidget* parent, form::CQorPropertyPage& page, Enabler& en) {
    auto* b = Box(parent, form::kIdDefaultBox, "オブジェクトの規定値に設定する(&F)");
    QObject::connect(b, &QCheckBox::toggled, b, [&page](bool on) { page.SetDefaultBox(on); });
    en.Add(form::kIdDefaultBox, b);
    return b;
}

// -- the pages -----------------------------------------------------------------------

View PosView(CPropPosPage& p, QWidget* w, std::function<void()> changed) {
    // X and Y fields use step 5 and range 0..10000 in the units of form::ParseMilli and
    // FormatMilli.
    auto* form = new QFormLayout(w);
    auto* x = new MilliField(CPropPosPage::kIdX, CPropPosPage::kIdXSpin, w);
    auto* y = new MilliField(CPropPosPage::kIdY, CPropPosPage::kIdYSpin, w);
    for (MilliField* f : {x, y}) {
        f->Spin().SetStep(5);
        f->Spin().SetRange(0, 10000);
    }
    form->addRow(Label("X(&X):", w), x);
    form->addRow(Label("Y(&Y):", w), y);
    x->changed = [&p, changed](int v) {
        p.OnXChanged(v);
        changed();
    };
    y->changed = [&p, changed](int v) {
        p.OnYChanged(v);
        changed();
    };
    // SetMilli sets the text with setText, which does not emit textEdited, so refresh does not
    // call back into the page.
    return {w, [&p, x, y] {
                x->SetMilli(p.GetX());
                y->SetMilli(p.GetY());
            }};
}

// Width and height fields with percent fields beside them, limited to 0..500. The page links these
// values, so each handler rewrites the others from the page after its own change.
View SizeView(CPropSizePage& p, QWidget* w, std::function<void()> changed) {
    auto* grid = new QGridLayout(w);
    auto* width = new MilliField(CPropSizePage::kIdWidth, CPropSizePage::kIdWidthSpin, w);
    auto* height = new MilliField(CPropSizePage::kIdHeight, CPropSizePage::kIdHeightSpin, w);
    for (MilliField* f : {width, height}) {
        f->Spin().SetStep(5);
        // Sizes start at 1, where positions start at 0.
        f->Spin().SetRange(1, 10000);
    }
    auto* wp = new PercentField(CPropSizePage::kIdWidthPercent, CPropSizePage::kIdWidthPercentSpin,
                                0, 500, w);
    auto* hp = new PercentField(CPropSizePage::kIdHeightPercent,
                                CPropSizePage::kIdHeightPercentSpin, 0, 500, w);
    auto* ratio = Box(w, CPropSizePage::kIdRatio, "縦横比を固定する(&R)");
    Enabler en;
    auto* def = DefaultBox(w, p, en);
    grid->addWidget(Label("幅(&W):", w), 0, 0);
    grid->addWidget(width, 0, 1);
    grid->addWidget(wp, 0, 2);
    grid->addWidget(Label("高さ(&H):", w), 1, 0);
    grid->addWidget(height, 1, 1);
    grid->addWidget(hp, 1, 2);
    grid->addWidget(ratio, 2, 0, 1, 3);
    grid->addWidget(def, 3, 0, 1, 3);
    grid->setRowStretch(4, 1);
    auto refresh = [&p, width, height, wp, hp, ratio] {
        width->SetMilli(p.GetWidth());
        height->SetMilli(p.GetHeight());
        wp->SetPercent(p.GetWidthPercent());
        hp->SetPercent(p.GetHeightPercent());
        // The blocker stops setChecked from emitting toggled, which would call OnRatioClicked
        // again from inside refresh.
        QSignalBlocker block(ratio);
        ratio->setChecked(p.GetKeepRatio() != FALSE);
    };
    // A change shows what it changed in the other fields.
    auto after = [refresh, changed] {
        refresh();
        changed();
    };
    // The field being edited is not rewritten, so the user's typing is left as it is while the
    // other three follow the page.
    width->changed = [&p, wp, hp, height, changed](int v) {
        p.OnWidthChanged(v);
        wp->SetPercent(p.GetWidthPercent());
        hp->SetPercent(p.GetHeightPercent());
        height->SetMilli(p.GetHeight());
        changed();
    };
    height->changed = [&p, wp, hp, width, changed](int v) {
        p.OnHeightChanged(v);
        wp->SetPercent(p.GetWidthPercent());
        hp->SetPercent(p.GetHeightPercent());
        width->SetMilli(p.GetWidth());
        changed();
    };
    wp->changed = [&p, width, height, hp, changed](int v) {
        p.OnWidthPercentChanged(v);
        width->SetMilli(p.GetWidth());
        height->SetMilli(p.GetHeight());
        hp->SetPercent(p.GetHeightPercent());
        changed();
    };
    hp->changed = [&p, width, height, wp, changed](int v) {
        p.OnHeightPercentChanged(v);
        width->SetMilli(p.GetWidth());
        height->SetMilli(p.GetHeight());
        wp->SetPercent(p.GetWidthPercent());
        changed();
    };
    QObject::connect(ratio, &QCheckBox::toggled, w, [&p, after](bool on) {
        p.OnRatioClicked(on);
        after();
    });
    return {w, refresh};
}

// The fill pattern and line style pickers are native owner-drawn combo boxes owned by windows.
// Their samples are drawn in the current fill and line colours.
View LineView(CPropLineAndColorPage& p, QWidget* w, PickerWindows& windows,
              std::function<void()> changed) {
    using P = CPropLineAndColorPage;
    auto* grid = new QGridLayout(w);
    auto* fillBox = new QGroupBox(ToQ("塗りつぶし"), w);
    auto* fillGrid = new QGridLayout(fillBox);
    auto* fillLabel = Label("色(&R):", fillBox, P::kIdFillLabel);
    auto* fill = new ColorButton(P::kIdFillColor, fillBox);
    auto* patternLabel = Label("パターン(&P):", fillBox, P::kIdPatternLabel);
    auto* pattern = windows.Add<CPatternComboBox>(
        fillBox, P::kIdPattern, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 180);
    // The lists are filled before SetItemHeights, so every item gets the measured height.
    pattern->InitPatterns();
    pattern->SetItemHeights();
    fillGrid->addWidget(fillLabel, 0, 0);
    fillGrid->addWidget(fill, 0, 1);
    fillGrid->addWidget(patternLabel, 1, 0);
    fillGrid->addWidget(PickerWindows::FrameOf(pattern), 1, 1);
    auto* lineBox = new QGroupBox(ToQ("線"), w);
    auto* lineGrid = new QGridLayout(lineBox);
    auto* style = windows.Add<CLineComboBox>(
        lineBox, P::kIdStyle, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 180);
    style->InitStyles();
    style->SetItemHeights();
    auto* thick = new MilliField(P::kIdThick, P::kIdThickSpin, lineBox);
    thick->Spin().SetStep(5);
    thick->Spin().SetRange(0, 10000);
    auto* line = new ColorButton(P::kIdLineColor, lineBox);
    lineGrid->addWidget(Label("線種(&L):", lineBox), 0, 0);
    lineGrid->addWidget(PickerWindows::FrameOf(style), 0, 1);
    lineGrid->addWidget(Label("太さ(&T):", lineBox), 1, 0);
    lineGrid->addWidget(thick, 1, 1);
    lineGrid->addWidget(Label("色(&C):", lineBox), 2, 0);
    lineGrid->addWidget(line, 2, 1);
    Enabler en;
    auto* def = DefaultBox(w, p, en);
    grid->addWidget(fillBox, 0, 0);
    grid->addWidget(lineBox, 1, 0);
    grid->addWidget(def, 2, 0);
    grid->setRowStretch(3, 1);
    en.Add(P::kIdFillLabel, fillLabel);
    en.Add(P::kIdFillColor, fill);
    en.Add(P::kIdPatternLabel, patternLabel);
    en.Add(P::kIdPattern, PickerWindows::FrameOf(pattern));
    en.Add(P::kIdThick, thick);
    en.Add(P::kIdLineColor, line);
    // en holds the default box and all six controls by now, and enable takes its own copy.
    auto enable = [&p, en] { en.Apply(p); };
    fill->changed = [&p, pattern, changed](COLORREF c) {
        p.OnFillColorChanged(c);
        // An automatic colour leaves the sample colour as it was.
        if (c != CLR_INVALID) pattern->SetFillColor(c);
        changed();
    };
    line->changed = [&p, style, changed](COLORREF c) {
        p.OnLineColorChanged(c);
        if (c != CLR_INVALID) style->SetLineColor(c);
        changed();
    };
    thick->changed = [&p, changed](int v) {
        p.OnThickChanged(v);
        changed();
    };
    // The pickers' Qt combo boxes emit activated when the user picks an item. A new pattern or
    // style can change which controls are enabled, so enable() runs before changed().
    QObject::connect(pattern->View(), QOverload<int>::of(&QComboBox::activated), w,
                     [&p, pattern, enable, changed](int) {
                         p.OnPatternChanged(pattern->GetCurPattern());
                         enable();
                         changed();
                     });
    QObject::connect(style->View(), QOverload<int>::of(&QComboBox::activated), w,
                     [&p, style, enable, changed](int) {
                         p.OnStyleChanged(style->GetCurStyle());
                         enable();
                         changed();
                     });
    return {w, [&p, fill, line, pattern, style, thick, enable] {
                fill->SetColor(p.GetFillColor());
                line->SetColor(p.GetLineColor());
                // As in the handlers, an automatic colour does not change the sample colour.
                if (p.GetFillColor() != CLR_INVALID) pattern->SetFillColor(p.GetFillColor());
                if (p.GetLineColor() != CLR_INVALID) style->SetLineColor(p.GetLineColor());
                pattern->SetCurSel(p.GetPattern());
                style->SetCurSel(p.GetStyle());
                thick->SetMilli(p.GetThick());
                enable();
            }};
}

View StaticView(CPropStaticPage& p, QWidget* w, std::function<void()> changed) {
    using P = CPropStaticPage;
    auto* grid = new QGridLayout(w);
    auto* text = new QLineEdit(w);
    text->setObjectName(Id(P::kIdText));
    // The row index is what OnHAlignChanged receives and GetHAlignIndex returns, so the order of
    // these items must match the page's values.
    auto* h = List(w, P::kIdHAlign, {"左", "右", "中央", "均等割付1", "均等割付2"});
    auto* v = List(w, P::kIdVAlign, {"上", "下", "中央"});
    auto* wrap = Box(w, P::kIdWrap, "テキストを折り返す(&U)");
    Enabler en;
    auto* def = DefaultBox(w, p, en);
    // Only the vertical alignment and the default box take their enabling from the page.
    en.Add(P::kIdVAlign, v);
    grid->addWidget(Label("テキスト(&T):", w), 0, 0);
    grid->addWidget(text, 0, 1);
    grid->addWidget(Label("水平(&H):", w), 1, 0);
    grid->addWidget(h, 1, 1);
    grid->addWidget(Label("垂直(&V):", w), 2, 0);
    grid->addWidget(v, 2, 1);
    grid->addWidget(wrap, 3, 0, 1, 2);
    grid->addWidget(def, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    QObject::connect(text, &QLineEdit::textEdited, w, [&p, changed](const QString& t) {
        p.OnTextChanged(FromQ(t));
        changed();
    });
    QObject::connect(h, QOverload<int>::of(&QComboBox::activated), w, [&p, changed](int i) {
        p.OnHAlignChanged(i);
        changed();
    });
    QObject::connect(v, QOverload<int>::of(&QComboBox::activated), w, [&p, changed](int i) {
        p.OnVAlignChanged(i);
        changed();
    });
    // Uses clicked rather than toggled, so the SetState calls in refresh do not call back into the
    // page; the click can change the vertical alignment's enabling.
    QObject::connect(wrap, &QCheckBox::clicked, w, [&p, wrap, en, changed] {
        p.OnWrapClicked(StateOf(wrap->checkState()));
        en.Apply(p);
        changed();
    });
    return {w, [&p, text, h, v, wrap, en] {
                text->setText(ToQ(p.GetText()));
                h->setCurrentIndex(p.GetHAlignIndex());
                v->setCurrentIndex(p.GetVAlignIndex());
                // The wrap box allows a mixed state only when the page reports one.
                SetState(wrap, p.GetWrap(), false);
                en.Apply(p);
            }};
}

// The input-mode list shared by the edit and list pages; its row index is passed to OnIMEChanged
// and read back from GetIME.
const std::initializer_list<const char*> kImeModes = {
    "制御しない", "オフにする", "初期入力モードに従う", "ひらがな", "半角カタカナ", "全角カタカナ",
    "半角英数",   "全角英数"};

// Four flag boxes, each keyed by its id for OnFlagClicked, GetFlag and IsThreeState. Each click
// reapplies the enabling, because one flag can enable or disable the others.
View EditView(CPropEditPage& p, QWidget* w, std::function<void()> changed) {
    using P = CPropEditPage;
    auto* grid = new QGridLayout(w);
    Enabler en;
    std::vector<std::pair<UINT, QCheckBox*>> boxes = {
        {P::kIdMultiLine, Box(w, P::kIdMultiLine, "複数行(&M)")},
        {P::kIdEnterOK, Box(w, P::kIdEnterOK, "改行許可(&E)")},
        {P::kIdHScroll, Box(w, P::kIdHScroll, "水平スクロールバー(&H)")},
        {P::kIdVScroll, Box(w, P::kIdVScroll, "垂直スクロールバー(&V)")},
    };
    int row = 0;
    for (auto& [id, b] : boxes) {
        grid->addWidget(b, row++, 0, 1, 2);
        en.Add(id, b);
    }
    auto* h = List(w, P::kIdHAlign, {"左", "右", "中央"});
    auto* ime = List(w, P::kIdIME, kImeModes);
    grid->addWidget(Label("水平(&H):", w), row, 0);
    grid->addWidget(h, row++, 1);
    grid->addWidget(Label("日本語入力(&J):", w), row, 0);
    grid->addWidget(ime, row++, 1);
    grid->addWidget(DefaultBox(w, p, en), row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    for (auto& [id, b] : boxes) {
        // id and b are copied under their own names because structured bindings cannot be captured
        // by lambdas before C++20.
        QObject::connect(b, &QCheckBox::clicked, w, [&p, id = id, b = b, en, changed] {
            p.OnFlagClicked(id, StateOf(b->checkState()));
            en.Apply(p);
            changed();
        });
    }
    QObject::connect(h, QOverload<int>::of(&QComboBox::activated), w, [&p, changed](int i) {
        p.OnHAlignChanged(i);
        changed();
    });
    QObject::connect(ime, QOverload<int>::of(&QComboBox::activated), w, [&p, changed](int i) {
        p.OnIMEChanged(i);
        changed();
    });
    return {w, [&p, boxes, h, ime, en] {
                // A box is tristate when IsThreeState says so for its id, or when its value is
                // mixed.
                for (auto& [id, b] : boxes) SetState(b, p.GetFlag(id), p.IsThreeState(id));
                h->setCurrentIndex(p.GetHAlignIndex());
                ime->setCurrentIndex(p.GetIME());
                en.Apply(p);
            }};
}

// List page: vertical scroll and free height boxes, plus combo style and input mode lists whose
// labels and lists are enabled by the page.
View ListView(CPropListPage& p, QWidget* w, std::function<void()> changed) {
    using P = CPropListPage;
    auto* grid = new QGridLayout(w);
    Enabler en;
    auto* vs = Box(w, P::kIdVScroll, "垂直スクロールバー(&V)");
    auto* free = Box(w, P::kIdFreeHeight, "高さ自由(&H)");
    auto* styleLabel = Label("コンボボックスのスタイル(&S):", w, P::kIdComboStyleLabel);
    auto* style = List(w, P::kIdComboStyle, {"ドロップダウン", "ドロップダウンリスト"});
    auto* imeLabel = Label("日本語入力(&J):", w, P::kIdIMELabel);
    auto* ime = List(w, P::kIdIME, kImeModes);
    en.Add(P::kIdComboStyleLabel, styleLabel);
    en.Add(P::kIdComboStyle, style);
    en.Add(P::kIdIMELabel, imeLabel);
    en.Add(P::kIdIME, ime);
    grid->addWidget(vs, 0, 0, 1, 2);
    grid->addWidget(free, 1, 0, 1, 2);
    grid->addWidget(styleLabel, 2, 0);
    grid->addWidget(style, 2, 1);
    grid->addWidget(imeLabel, 3, 0);
    grid->addWidget(ime, 3, 1);
    grid->addWidget(DefaultBox(w, p, en), 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    // Scroll and free-height clicks send the resulting state to the page without reapplying the
    // enabling.
    QObject::connect(vs, &QCheckBox::clicked, w, [&p, vs, changed] {
        p.OnVScrollClicked(StateOf(vs->checkState()));
        changed();
    });
    QObject::connect(free, &QCheckBox::clicked, w, [&p, free, changed] {
        p.OnFreeHeightClicked(StateOf(free->checkState()));
        changed();
    });
    QObject::connect(style, QOverload<int>::of(&QComboBox::activated), w, [&p, changed](int i) {
        p.OnComboStyleChanged(i);
        changed();
    });
    QObject::connect(ime, QOverload<int>::of(&QComboBox::activated), w, [&p, changed](int i) {
        p.OnIMEChanged(i);
        changed();
    });
    return {w, [&p, vs, free, style, ime, en] {
                SetState(vs, p.GetVScroll(), false);
                SetState(free, p.GetFreeHeight(), false);
                // Once left, the mixed state is not offered again.
                vs->setTristate(false);
                free->setTristate(false);
                // Style and input mode indexes come straight from the page, as the handlers pass
                // them back.
                style->setCurrentIndex(p.GetComboStyleIndex());
                ime->setCurrentIndex(p.GetIME());
                en.Apply(p);
            }};
}

// One list, whose row index is the page's action value.
View ButtonView(CPropButtonPage& p, QWidget* w, std::function<void()> changed) {
    auto* form = new QFormLayout(w);
    auto* action = List(w, CPropButtonPage::kIdAction, {"検索", "キャンセル"});
    form->addRow(Label("ボタンを押されたときの動作(&A):", w), action);
    QObject::connect(action, QOverload<int>::of(&QComboBox::activated), w, [&p, changed](int i) {
        p.OnActionChanged(i);
        changed();
    });
    return {w, [&p, action] { action->setCurrentIndex(p.GetAction()); }};
}

// Three display choices in a button group, with ids 0..2 as the page's choice value. Only the keep
// box's enabling comes from the page, and it is reapplied after each choice.
View ImageView(CPropImagePage& p, QWidget* w, std::function<void()> changed) {
    using P = CPropImagePage;
    auto* grid = new QGridLayout(w);
    auto* file = new QLineEdit(w);
    file->setObjectName(Id(P::kIdFile));
    auto* browse = new QPushButton(ToQ("&..."), w);
    browse->setObjectName(Id(P::kIdBrowse));
    auto* own = new QRadioButton(ToQ("イメージのオリジナルサイズで表示(&O)"), w);
    auto* fit = new QRadioButton(ToQ("オブジェクトのサイズに合わせて伸縮表示(&S)"), w);
    auto* tile = new QRadioButton(ToQ("並べて表示(&T)"), w);
    own->setObjectName(Id(P::kIdOwnSize));
    fit->setObjectName(Id(P::kIdFit));
    tile->setObjectName(Id(P::kIdTile));
    auto* group = new QButtonGroup(w);
    group->addButton(own, 0);
    group->addButton(fit, 1);
    group->addButton(tile, 2);
    auto* keep = Box(w, P::kIdKeep, "イメージの比率をキープ(&K)");
    Enabler en;
    en.Add(P::kIdKeep, keep);
    grid->addWidget(Label("ファイル名(&I):", w), 0, 0);
    grid->addWidget(file, 0, 1);
    grid->addWidget(browse, 0, 2);
    grid->addWidget(own, 1, 0, 1, 3);
    grid->addWidget(fit, 2, 0, 1, 3);
    grid->addWidget(keep, 3, 0, 1, 3);
    grid->addWidget(tile, 4, 0, 1, 3);
    grid->addWidget(DefaultBox(w, p, en), 5, 0, 1, 3);
    grid->setRowStretch(6, 1);
    QObject::connect(file, &QLineEdit::textEdited, w, [&p, changed](const QString& t) {
        p.OnFileChanged(FromQ(t));
        changed();
    });
    QObject::connect(group, &QButtonGroup::idClicked, w, [&p, en, changed](int choice) {
        p.OnChoiceClicked(choice);
        en.Apply(p);
        changed();
    });
    QObject::connect(keep, &QCheckBox::clicked, w, [&p, keep, changed] {
        p.OnKeepClicked(StateOf(keep->checkState()));
        changed();
    });
    // Browsing starts at the current file or at the pictures folder. The chosen path goes to
    // OnBrowsed and into the edit through setText, which does not emit textEdited, so
    // OnFileChanged is not called as well.
    QObject::connect(browse, &QPushButton::clicked, w, [&p, w, file, changed] {
        const QString path =
            ToQ(ChoosePicture(p.GetFileName().empty() ? GetMyPicturesFolder() : p.GetFileName()));
        if (path.isEmpty()) return;
        p.OnBrowsed(FromQ(path));
        file->setText(path);
        changed();
    });
    return {w, [&p, file, group, keep, en] {
                file->setText(ToQ(p.GetFileName()));
                // A choice outside 0..2 unchecks all three. The group is made non-exclusive
                // meanwhile, because an exclusive group keeps its checked button checked.
                if (QAbstractButton* b = group->button(p.GetChoice())) {
                    b->setChecked(true);
                } else {
                    group->setExclusive(false);
                    for (QAbstractButton* other : group->buttons()) other->setChecked(false);
                    group->setExclusive(true);
                }
                SetState(keep, p.GetKeep(), false);
                en.Apply(p);
            }};
}

// The page receives Qt's font families before its faces are listed. Face and size are editable
// combos whose text goes to the page on every change, and each change redraws the sample label.
View FontView(CPropFontPage& p, QWidget* w, std::function<void()> changed) {
    using P = CPropFontPage;
    auto* grid = new QGridLayout(w);
    auto* face = new QComboBox(w);
    face->setObjectName(Id(P::kIdFace));
    face->setEditable(true);
    face->setInsertPolicy(QComboBox::NoInsert);
    // SetFaces has to come before GetFaces fills the face list.
    p.SetFaces(QtFaces());
    for (const form::FaceInfo& f : p.GetFaces()) face->addItem(ToQ(f.name));
    auto* style = List(w, P::kIdStyle, {"標準", "斜体", "太字", "太字 斜体"});
    auto* size = new QComboBox(w);
    size->setObjectName(Id(P::kIdSize));
    size->setEditable(true);
    size->setInsertPolicy(QComboBox::NoInsert);
    for (int pt : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        size->addItem(QString::number(pt));
    auto* color = new ColorButton(P::kIdColor, w);
    auto* sample = new QLabel(w);
    sample->setObjectName(Id(P::kIdSample));
    sample->setFrameShape(QFrame::StyledPanel);
    sample->setAlignment(Qt::AlignCenter);
    sample->setMinimumHeight(60);
    Enabler en;
    grid->addWidget(Label("フォント名(&F):", w), 0, 0);
    grid->addWidget(Label("スタイル(&Y):", w), 0, 1);
    grid->addWidget(Label("サイズ(&S):", w), 0, 2);
    grid->addWidget(face, 1, 0);
    grid->addWidget(style, 1, 1);
    grid->addWidget(size, 1, 2);
    grid->addWidget(Label("色(&C):", w), 2, 0);
    grid->addWidget(color, 2, 1);
    grid->addWidget(sample, 3, 0, 1, 3);
    grid->addWidget(DefaultBox(w, p, en), 4, 0, 1, 3);
    grid->setRowStretch(5, 1);
    // Shows the page's sample font and text. The text colour goes into the style sheet, and an
    // automatic colour clears it.
    auto showSample = [&p, sample, color] {
        QFont f = ui::qt::ToQFont(p.GetSampleFont());
        sample->setFont(f);
        sample->setText(ToQ(p.GetSampleText()));
        const COLORREF c = p.GetTextColor();
        sample->setStyleSheet(c == CLR_INVALID
                                  ? QString()
                                  : QStringLiteral("color: %1;").arg(ui::qt::ToQColor(c).name()));
        (void)color;
    };
    // Sizes are typed in points with one decimal.
    auto sizeOf = [](const QString& text) {
        // Empty text becomes -1, meaning no size; any other text is parsed by ParseMilli into the
        // same tenths that refresh divides by 10.
        const std::string t = FromQ(text);
        if (t.empty()) return -1;
        return form::ParseMilli(t);
    };
    // currentTextChanged fires for typing, for picking from the list and for setEditText, which is
    // why refresh blocks these signals.
    QObject::connect(face, &QComboBox::currentTextChanged, w,
                     [&p, showSample, changed](const QString& t) {
                         p.OnFaceChanged(FromQ(t));
                         showSample();
                         changed();
                     });
    QObject::connect(size, &QComboBox::currentTextChanged, w,
                     [&p, showSample, sizeOf, changed](const QString& t) {
                         p.OnSizeChanged(sizeOf(t));
                         showSample();
                         changed();
                     });
    QObject::connect(style, QOverload<int>::of(&QComboBox::activated), w,
                     [&p, showSample, changed](int i) {
                         p.OnStyleChanged(i);
                         showSample();
                         changed();
                     });
    color->changed = [&p, showSample, changed](COLORREF c) {
        p.OnColorChanged(c);
        showSample();
        changed();
    };
    return {w, [&p, face, size, style, color, showSample] {
                // Blocks the face and size signals so that showing the page's values does not feed
                // them back to the page as changes.
                QSignalBlocker b1(face), b2(size);
                face->setEditText(ToQ(p.GetFaceName()));
                const int s = p.GetSize();
                char text[16] = "";
                // The size is kept in tenths of a point: 105 shows as "10.5" and 120 as "12"; -1
                // leaves the box empty.
                if (s != -1) std::snprintf(text, sizeof text, "%g", s / 10.0);
                size->setEditText(text);
                style->setCurrentIndex(p.GetStyle());
                color->SetColor(p.GetTextColor());
                showSample();
            }};
}

// The images of the binding lists: the data type classes of bitmap 312.
const CImageList& BindingImages() {
    // Built once, on first use. If the bitmap cannot be loaded or the list cannot be created, the
    // list stays empty.
    static CImageList images;
    static const bool made = [] {
        CBitmap strip;
        // 16×16 colour images with a mask; the colour passed to Add marks the strip's transparent
        // pixels.
        if (strip.LoadBitmap(form::FormModule(), CPropInfoBasePage::kImagesBitmap) &&
            images.Create(16, 16, ILC_MASK | ILC_COLOR24, 0, 1))
            images.Add(&strip, RGB(255, 0, 255));
        return true;
    }();
    (void)made;
    return images;
}

// Each entry shows its image from BindingImages with its text. The choice's id is kept as item
// data, which the activated handler reads back.
void FillBindingList(QComboBox* box, const std::vector<BindingChoice>& choices) {
    box->clear();
    for (const BindingChoice& c : choices)
        box->addItem(ui::qt::IconOf(&BindingImages(), c.image), ToQ(c.text), c.id);
}

// Each heading's name is stored as its payload, and heights are set after filling so every item
// gets them.
void FillHeadings(CHeadingComboBox* box, const std::vector<BindingChoice>& choices) {
    box->ResetContent();
    for (const BindingChoice& c : choices) {
        const int i = box->AddHeading(c.text);
        box->SetItemName(i, c.name);
    }
    box->SetItemHeights();
}

// Shared by the data source and variable pages: if constexpr picks each page's own calls, and only
// the data source page gets the key and read-only boxes.
template <class Page>
View BindingView(Page& p, QWidget* w, PickerWindows& windows, UINT listId, UINT labelId,
                 const char* label, std::function<void()> changed) {
    auto* grid = new QGridLayout(w);
    Enabler en;
    auto* listLabel = Label(label, w, labelId);
    auto* list = new QComboBox(w);
    list->setObjectName(Id(listId));
    auto* headingLabel = Label("見出し(&I):", w, CPropInfoBasePage::kIdHeadingLabel);
    auto* heading = windows.template Add<CHeadingComboBox>(
        w, CPropInfoBasePage::kIdHeading, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
        220);
    en.Add(labelId, listLabel);
    en.Add(listId, list);
    en.Add(CPropInfoBasePage::kIdHeadingLabel, headingLabel);
    en.Add(CPropInfoBasePage::kIdHeading, PickerWindows::FrameOf(heading));
    grid->addWidget(listLabel, 0, 0);
    grid->addWidget(list, 0, 1);
    grid->addWidget(headingLabel, 1, 0);
    grid->addWidget(PickerWindows::FrameOf(heading), 1, 1);
    QObject::connect(list, QOverload<int>::of(&QComboBox::activated), w,
                     [&p, list, changed](int i) {
                         // The item data, not the row, names the choice.
                         const int id = list->itemData(i).toInt();
                         if constexpr (std::is_same_v<Page, CPropDataSourcePage>)
                             p.OnItemChosen(id);
                         else
                             p.OnVariableChosen(id);
                         changed();
                     });
    QObject::connect(heading->View(), QOverload<int>::of(&QComboBox::activated), w,
                     [&p, heading, changed](int i) {
                         // Passes the heading's stored name, which is empty for entries without
                         // one.
                         p.OnHeadingChosen(heading->GetItemName(i));
                         changed();
                     });
    std::function<void()> extra;
    int row = 2;
    // The key and read-only rows are added only for the data source page; row counts the rows used
    // so the stretch goes below the last one.
    if constexpr (std::is_same_v<Page, CPropDataSourcePage>) {
        auto* key = Box(w, CPropDataSourcePage::kIdKey, "キー項目に指定(&K)");
        auto* ro = Box(w, CPropDataSourcePage::kIdReadOnly, "読み取り専用(&R)");
        grid->addWidget(key, row++, 0, 1, 2);
        grid->addWidget(ro, row++, 0, 1, 2);
        QObject::connect(key, &QCheckBox::clicked, w, [&p, key, changed] {
            p.OnKeyClicked(StateOf(key->checkState()));
            changed();
        });
        QObject::connect(ro, &QCheckBox::clicked, w, [&p, ro, changed] {
            p.OnReadOnlyClicked(StateOf(ro->checkState()));
            changed();
        });
        extra = [&p, key, ro] {
            SetState(key, p.GetKey(), p.IsKeyThreeState() != FALSE);
            SetState(ro, p.GetReadOnly(), p.IsReadOnlyThreeState() != FALSE);
        };
    }
    grid->setRowStretch(row, 1);
    // Both lists are rebuilt on every refresh. The page's item id and link name then choose the
    // selection through SelectID and SelectHeading.
    return {w, [&p, list, heading, en, extra] {
                std::vector<BindingChoice> choices;
                if constexpr (std::is_same_v<Page, CPropDataSourcePage>)
                    p.FillItemCombo(choices);
                else
                    p.FillVariableCombo(choices);
                FillBindingList(list, choices);
                list->setCurrentIndex(CPropInfoBasePage::SelectID(choices, p.GetItemID()));
                std::vector<BindingChoice> headings;
                p.FillHeadingCombo(headings);
                FillHeadings(heading, headings);
                heading->SetCurSel(CPropInfoBasePage::SelectHeading(headings, p.GetLinkName()));
                // The Qt combo that shows the heading picker is given the same index as the native
                // selection.
                if (heading->View()) heading->View()->setCurrentIndex(heading->GetCurSel());
                if (extra) extra();
                en.Apply(p);
            }};
}

// Tries the page types in this order. A page of none of these types gets an empty widget with no
// refresh.
View MakeView(form::CQorPropertyPage& page, QWidget* parent, PickerWindows& windows,
              std::function<void()> changed) {
    auto* w = new QWidget(parent);
    w->setObjectName(Id(page.GetTemplateId()));
    if (auto* p = dynamic_cast<CPropPosPage*>(&page)) return PosView(*p, w, changed);
    if (auto* p = dynamic_cast<CPropSizePage*>(&page)) return SizeView(*p, w, changed);
    if (auto* p = dynamic_cast<CPropLineAndColorPage*>(&page))
        return LineView(*p, w, windows, changed);
    if (auto* p = dynamic_cast<CPropStaticPage*>(&page)) return StaticView(*p, w, changed);
    if (auto* p = dynamic_cast<CPropEditPage*>(&page)) return EditView(*p, w, changed);
    if (auto* p = dynamic_cast<CPropListPage*>(&page)) return ListView(*p, w, changed);
    if (auto* p = dynamic_cast<CPropButtonPage*>(&page)) return ButtonView(*p, w, changed);
    if (auto* p = dynamic_cast<CPropImagePage*>(&page)) return ImageView(*p, w, changed);
    if (auto* p = dynamic_cast<CPropFontPage*>(&page)) return FontView(*p, w, changed);
    if (auto* p = dynamic_cast<CPropSelectValuePage*>(&page)) {
        View v{w, {}};
        // The select-value page builds its own widgets and stores its refresh through the pointer
        // given.
        MakeSelectValuePage(*p, w, changed, &v.refresh);
        return v;
    }
    if (auto* p = dynamic_cast<CPropDataSourcePage*>(&page))
        return BindingView(*p, w, windows, CPropDataSourcePage::kIdItem,
                           CPropDataSourcePage::kIdItemLabel, "データソース(&D):", changed);
    if (auto* p = dynamic_cast<CPropVariablePage*>(&page))
        return BindingView(*p, w, windows, CPropVariablePage::kIdVariable,
                           CPropVariablePage::kIdVariableLabel, "検索条件(&V):", changed);
    return {w, {}};
}

void FocusControl(QWidget* page, UINT id) {
    if (!page || id == 0) return;
    // The control with this id gets the focus; a line edit also has its text selected for
    // retyping.
    if (auto* target = page->findChild<QWidget*>(Id(id))) {
        target->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(target)) edit->selectAll();
    } else if (auto* field = page->findChild<QLineEdit*>(Id(id))) {
        field->setFocus();
    }
}

}  // namespace

// Lists every installed family and marks it with kShiftJisCharSet when Qt lists Japanese among its
// writing systems.
std::vector<form::FaceInfo> QtFaces() {
    std::vector<form::FaceInfo> faces;
    for (const QString& family : QFontDatabase::families()) {
        const bool japanese =
            QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese);
        faces.push_back({FromQ(family), japanese ? form::kShiftJisCharSet : BYTE(1)});
    }
    return faces;
}

INT_PTR RunPropertySheet(form::CQorPropertySheet& sheet, QWidget* owner) {
    QDialog dialog(owner);
    // Declared after the dialog: the pickers' windows go first.
    PickerWindows windows;
    dialog.setObjectName(QString::number(CPropertySheet::kTemplateId));
    dialog.setWindowTitle(ToQ(sheet.GetCaption()));
    auto* tabs = new QTabWidget(&dialog);
    auto* ok = new QPushButton("OK", &dialog);
    auto* cancel = new QPushButton(ToQ("キャンセル"), &dialog);
    auto* apply = new QPushButton(ToQ(sheet.GetApplyText()), &dialog);
    ok->setObjectName(Id(IDOK));
    cancel->setObjectName(Id(IDCANCEL));
    apply->setObjectName(Id(0x3021));  // the sheet's Apply button
    ok->setDefault(true);
    apply->setVisible(sheet.HasApply());
    // Apply's enabling follows the sheet. This lambda is passed to every view as its changed
    // callback.
    auto updateButtons = [&sheet, apply] { apply->setEnabled(sheet.IsApplyEnabled()); };
    std::vector<View> views;
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        auto* page = dynamic_cast<form::CQorPropertyPage*>(sheet.GetPage(i));
        // Pages of other types get no tab.
        if (!page) continue;
        views.push_back(MakeView(*page, tabs, windows, updateButtons));
        LinkLabels(views.back().widget);
        tabs->addTab(views.back().widget, ToQ(page->GetCaption()));
    }
    // With no page to show, no dialog appears and the result is IDCANCEL.
    if (views.empty()) return IDCANCEL;
    auto show = [&](int index) {
        if (views[static_cast<std::size_t>(index)].refresh)
            views[static_cast<std::size_t>(index)].refresh();
        updateButtons();
    };
    // After a refusal, the focus goes to the control that the active page names.
    auto refused = [&] {
        auto* page = dynamic_cast<form::CQorPropertyPage*>(sheet.GetActivePage());
        if (page) FocusControl(tabs->widget(sheet.GetActiveIndex()), page->GetFocusId());
    };
    // A negative active index opens on the first tab.
    int shown = std::max(0, sheet.GetActiveIndex());
    tabs->setCurrentIndex(shown);
    show(shown);
    QObject::connect(tabs, &QTabWidget::currentChanged, &dialog, [&, tabs](int index) {
        if (index == shown) return;
        // The sheet may refuse to leave the current page. The old tab then comes back with signals
        // blocked, so the change is not asked for a second time.
        if (!sheet.SetActivePage(index)) {
            QSignalBlocker block(tabs);
            tabs->setCurrentIndex(shown);
            refused();
            return;
        }
        shown = index;
        show(index);
    });
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        // OK closes the dialog only when PressOk agrees.
        if (sheet.PressOk())
            dialog.accept();
        else
            refused();
    });
    QObject::connect(apply, &QPushButton::clicked, &dialog, [&] {
        if (!sheet.PressApply()) refused();
        // Apply's enabling is updated whether or not Apply succeeded.
        updateButtons();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
    QObject::connect(help, &QShortcut::activated, &dialog, [&] {
        HELPINFO info;
        // F1 sends a help request to the active page, if there is one.
        if (CPropertyPage* page = sheet.GetActivePage()) page->OnHelpInfo(&info);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {ok, cancel, apply}) buttons->addWidget(b);
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(tabs, 1);
    column->addLayout(buttons);
    dialog.resize(460, 360);
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Installs the select-value, form dialog and item style views, then registers the sheet template.
// A request with that template id opens the tabbed sheet for a CQorPropertySheet or the wizard
// view for a CPropertySheet in wizard mode; any other model gets the default answer.
void InstallPropertySheetView(QWidget* owner) {
    InstallSelectValueView(owner);
    InstallFormDialogViews(owner);
    InstallItemStyleView(owner);
    QPointer<QWidget> parent(owner);
    ui::DialogRegistry::Of(form::FormModule().Name())
        .Register(CPropertySheet::kTemplateId, [parent](const ui::DialogRequest& r) {
            ui::DialogAnswer answer;
            if (auto* sheet = dynamic_cast<form::CQorPropertySheet*>(r.model)) {
                answer.result = RunPropertySheet(*sheet, parent);
            } else if (auto* wizard = dynamic_cast<CPropertySheet*>(r.model);
                       wizard && wizard->IsWizard()) {
                answer.result = RunFormWizardView(*wizard, parent);
            }
            return answer;
        });
}

}  // namespace formqt
