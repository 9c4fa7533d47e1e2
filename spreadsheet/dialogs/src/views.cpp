/*
 * Builds Qt dialogs for the formatting models and registers one handler per dialog template id.
 * MakeFormatDialog picks a view by the model's dynamic type together with the id. The view fills a
 * FormatDialog with widgets whose signals call the model's setters or write record fields as the
 * user edits. Shared controls based on CWnd, the colour button and the font combos, live in Host
 * windows that the dialog keeps. Their Qt widgets are lent into its layouts and unparented before
 * the dialog is destroyed. OK first runs the dialog's check callback, and the registered handler
 * runs the dialog modally and answers IDOK or IDCANCEL.
 */
#include "spreadsheet/dialogs/views.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shared/colorpicker.h"
#include "shared/fontpicker.h"
#include "shared/pickerresources.h"
#include "spreadsheet/dialogs/styledlgs.h"
#include "ui/qt/qt.h"
#include "ui/stdctrl.h"
#include "ui/system.h"

namespace ssdlg {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The parent of the shared controls: their notifications go to a callback.
class Host : public CWnd {
  public:
    // Receives each notification from the host's child controls: its id, its notification code and
    // its window. The views set it to tell their controls apart by id.
    std::function<void(UINT id, UINT code, CWnd* control)> onCommand;
    BOOL OnControlCommand(UINT id, UINT code, CWnd* control) override {
        if (onCommand) onCommand(id, code, control);
        // TRUE is returned whether or not a callback is set.
        return TRUE;
    }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        // Fills the client area with the system button-face colour, so the host matches the dialog
        // around its controls.
        dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    }
};

class ColorHost final : public Host {
  public:
    CQorColorButton button;
};

class FontHost final : public Host {
  public:
    CFontFaceCombo faces{pickers::kFontTypeBitmap, 16, RGB(255, 0, 255)};
    CFontSizeCombo sizes;
};

// Child control ids passed to Create; the onCommand callbacks compare against them to tell which
// control sent a notification.
constexpr UINT kFaceId = 1263;
constexpr UINT kSizeId = 1066;
constexpr UINT kColorId = 1000;

// A dialog with OK and Cancel; the shared controls' windows are lent into
// its layouts and given back before it goes.
class FormatDialog final : public QDialog {
  public:
    FormatDialog(QWidget* parent, const QString& title) : QDialog(parent) {
        setWindowTitle(title);
        auto* outer = new QVBoxLayout(this);
        body = new QVBoxLayout;
        outer->addLayout(body);
        error = new QLabel(this);
        error->setObjectName("error");
        error->setStyleSheet("color: #b00000");
        error->setWordWrap(true);
        error->hide();
        outer->addWidget(error);
        auto* buttons = new QDialogButtonBox(this);
        QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        ok->setObjectName("ok");
        ok->setDefault(true);
        buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole)
            ->setObjectName("cancel");
        outer->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &FormatDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &FormatDialog::reject);
    }
    // Lent widgets were added to the dialog's layouts and so became its children. Hiding and
    // unparenting them keeps QDialog's child deletion away from windows the hosts still own. Host
    // windows are then destroyed, and the hosts themselves are freed afterwards with hosts_.
    ~FormatDialog() override {
        for (QWidget* w : lent_) {
            w->hide();
            w->setParent(nullptr);
        }
        for (auto& host : hosts_) {
            if (host->m_hWnd) host->DestroyWindow();
        }
    }

    void accept() override {
        std::string message;
        // When the check fails, its message is shown in red and the dialog stays open. Edits
        // already written to the model are kept either way.
        if (check && !check(message)) {
            error->setText(Q(message));
            error->show();
            return;
        }
        QDialog::accept();
    }

    // Keeps a host window and puts its widget into a layout.
    template <class T>
    T& Keep(std::unique_ptr<T> host) {
        // The reference stays valid after push_back, because the vector moves the unique_ptr and
        // not the object it points to.
        T& ref = *host;
        hosts_.push_back(std::move(host));
        return ref;
    }
    QWidget* Lend(CWnd& host, QSize size, QBoxLayout* layout) {
        // Climbs from the host's client widget to its topmost parent, so the whole host window
        // goes into the layout. Returns nullptr when the host has no Qt widget, and callers then
        // skip naming it.
        QWidget* outer = ui::qt::ClientWidget(&host);
        if (!outer) return nullptr;
        while (outer->parentWidget()) outer = outer->parentWidget();
        outer->setFixedSize(size);
        layout->addWidget(outer);
        outer->show();
        lent_.push_back(outer);
        return outer;
    }

    QVBoxLayout* body;
    QLabel* error;
    std::function<bool(std::string&)> check;

  private:
    std::vector<std::unique_ptr<CWnd>> hosts_;
    std::vector<QWidget*> lent_;
};

// A list of codes; a value outside it (or none) shows as a first item that
// goes once the user chooses another.
QComboBox* CodeCombo(QWidget* parent, const char* name, const std::vector<Choice>& choices,
                     std::optional<LONG> current, std::function<void(int)> set) {
    // The item data is the code, so activation passes the code to set rather than the row index.
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    int selected = -1;
    for (const Choice& c : choices) {
        if (current && *current == c.code) selected = combo->count();
        combo->addItem(Q(c.label), c.code);
    }
    // A current value with no matching choice, for example 99, appears as "(99)" at index 0. No
    // value at all appears as "(指定なし)". The inserted item has no data.
    if (selected < 0) {
        combo->insertItem(0,
                          current ? QString("(%1)").arg(*current) : QStringLiteral("(指定なし)"));
        selected = 0;
    }
    combo->setCurrentIndex(selected);
    QObject::connect(combo, &QComboBox::activated, combo, [combo, set](int index) {
        const QVariant code = combo->itemData(index);
        // Activating the placeholder has no data, so the model is left unchanged.
        if (!code.isValid()) return;
        set(code.toInt());
        // After a real choice the placeholder at index 0 is removed. It is the only item without
        // data, so a list without one keeps all its items.
        if (!combo->itemData(0).isValid()) combo->removeItem(0);
    });
    return combo;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* text, std::optional<bool> current,
                 std::function<void(bool)> set) {
    // A missing value shows unchecked.
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(name);
    box->setChecked(current.value_or(false));
    // Only clicked, which user action emits, reaches set. Calls to setChecked from code do not
    // write to the model.
    QObject::connect(box, &QCheckBox::clicked, box, [set](bool on) { set(on); });
    return box;
}

// The shared colour button (its palette and the colour dialog behind it)
// and an "自動" button beside it.
void ColorRow(FormatDialog& dialog, QBoxLayout* row, const char* name, const VARIANT& color,
              const VARIANT& index, std::function<void(COLORREF)> chosen,
              std::function<void()> automatic) {
    auto& host = dialog.Keep(std::make_unique<ColorHost>());
    host.Create(WS_VISIBLE, CRect(0, 0, 60, 24), nullptr, 0);
    host.button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(2, 2, 58, 22), &host,
                       kColorId);
    // Starting colour: a non-negative BGR value from the record first, then the palette colour for
    // the record's index, and automatic otherwise. An empty colour with index 3 shows
    // PaletteColor(3).
    if (auto bgr = LongOf(color); bgr && *bgr >= 0) {
        host.button.SetColor(static_cast<COLORREF>(*bgr), FALSE);
    } else if (auto c = PaletteColor(LongOf(index).value_or(0))) {
        host.button.SetColor(*c, FALSE);
    } else {
        host.button.SetAutomatic();
    }
    ColorHost* self = &host;
    host.onCommand = [self, chosen](UINT, UINT code, CWnd*) {
        // Only COLORBUTTON_CHANGED reaches chosen, carrying the colour the button now holds.
        if (code == COLORBUTTON_CHANGED) chosen(self->button.GetColor());
    };
    if (QWidget* w = dialog.Lend(host, QSize(60, 24), row)) {
        w->setObjectName(name);
        if (QWidget* b = ui::qt::ClientWidget(&host.button)) {
            b->setObjectName(QString(name) + "Button");
        }
    }
    // A callback left empty, as the pattern view passes with {}, means no 自動 button.
    if (automatic) {
        auto* autoButton = new QPushButton(QStringLiteral("自動"), &dialog);
        autoButton->setObjectName(QString(name) + "Auto");
        // The button is reset and repainted before the model, so both show automatic.
        QObject::connect(autoButton, &QPushButton::clicked, &dialog, [self, automatic] {
            self->button.SetAutomatic();
            self->button.Invalidate();
            automatic();
        });
        row->addWidget(autoButton);
    }
    row->addStretch(1);
}

// ------------------------------------------------------------------ font

void FontView(FormatDialog& d, CFontDlgModel& m) {
    const CCellFont& f = m.Font();
    auto* names = new QHBoxLayout;
    auto* faceLabel = new QLabel(QStringLiteral("フォント名(&F)"), &d);
    faceLabel->setFixedWidth(230);
    names->addWidget(faceLabel);
    auto* sizeLabel = new QLabel(QStringLiteral("サイズ(&S)"), &d);
    names->addWidget(sizeLabel);
    names->addStretch(1);
    d.body->addLayout(names);

    auto* sample = new QLabel(QStringLiteral("Aaあぁアァ亜字"), &d);
    sample->setObjectName("sample");
    sample->setAlignment(Qt::AlignCenter);
    sample->setMinimumSize(300, 60);
    // Rebuilds the sample font from the model each time, not from the widgets, so it always shows
    // what the record now holds. Fields with no usable value fall back to plain text at the
    // label's own face and size.
    auto showSample = [&m, sample] {
        const CCellFont& font = m.Font();
        QFont q = sample->font();
        if (auto face = TextOf(font.Name)) q.setFamily(Q(*face));
        if (auto size = DoubleOf(font.Size); size && *size > 0) q.setPointSizeF(*size);
        q.setBold(FlagOf(font.Bold).value_or(false));
        q.setItalic(FlagOf(font.Italic).value_or(false));
        q.setStrikeOut(FlagOf(font.Strikethrough).value_or(false));
        // Any underline code other than xlNone underlines the sample. A missing code counts as
        // xlNone.
        q.setUnderline(LongOf(font.Underline).value_or(xlNone) != xlNone);
        sample->setFont(q);
    };

    auto& host = d.Keep(std::make_unique<FontHost>());
    host.Create(WS_VISIBLE, CRect(0, 0, 310, 26), nullptr, 0);
    host.faces.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, CRect(0, 0, 220, 26),
                      &host, kFaceId);
    host.sizes.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, CRect(230, 0, 310, 26),
                      &host, kSizeId);
    host.faces.FillFaces();
    const std::string face = TextOf(f.Name).value_or(std::string());
    // A face that is not installed still shows as the record has it.
    host.faces.SelectText(face);
    // The size list is filled from the record's face, so the offered sizes come from that face.
    LOGFONT lf = host.faces.GetFaceLogFont(host.faces.FindFace(face));
    host.sizes.FillSizes(&lf);
    const auto size = DoubleOf(f.Size);
    // Sizes are passed in tenths: 10.5 points becomes 105. A missing size passes -1.
    host.sizes.SetSize(size ? static_cast<int>(std::lround(*size * 10)) : -1);
    FontHost* self = &host;
    host.onCommand = [self, &m, showSample](UINT id, UINT code, CWnd*) {
        // A pick from the list uses the face at the selection. Typed text uses the edit text, and
        // empty text is ignored so clearing the box keeps the last face.
        if (id == kFaceId && code == CBN_SELCHANGE) {
            const int index = self->faces.GetCurSel();
            if (index >= 0) m.SetName(self->faces.GetFaceName(index));
        } else if (id == kFaceId && code == CBN_EDITCHANGE) {
            std::string typed;
            self->faces.GetCurText(typed);
            if (!typed.empty()) m.SetName(typed);
        } else if (id == kSizeId && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
            const int tenths = self->sizes.GetSize();
            // A size that is not positive, such as unreadable typed text, is ignored.
            if (tenths > 0) m.SetSize(tenths);
        } else {
            // Other notifications return before showSample, so they neither change the model nor
            // redraw the sample.
            return;
        }
        showSample();
    };
    auto* pickers = new QHBoxLayout;
    if (QWidget* w = d.Lend(host, QSize(310, 26), pickers)) {
        if (QWidget* faces = ui::qt::ClientWidget(&host.faces)) {
            faces->setObjectName("face");
            faceLabel->setBuddy(faces);
        }
        if (QWidget* sizes = ui::qt::ClientWidget(&host.sizes)) {
            sizes->setObjectName("size");
            sizeLabel->setBuddy(sizes);
        }
        (void)w;
    }
    pickers->addStretch(1);
    d.body->addLayout(pickers);

    auto* styles = new QGroupBox(QStringLiteral("スタイルと文字飾り"), &d);
    auto* grid = new QGridLayout(styles);
    QCheckBox* super = nullptr;
    QCheckBox* sub = nullptr;
    grid->addWidget(Check(styles, "bold", "太字(&B)", FlagOf(f.Bold),
                          [&m, showSample](bool on) {
                              m.SetBold(on);
                              showSample();
                          }),
                    0, 0);
    grid->addWidget(Check(styles, "italic", "斜体(&I)", FlagOf(f.Italic),
                          [&m, showSample](bool on) {
                              m.SetItalic(on);
                              showSample();
                          }),
                    0, 1);
    grid->addWidget(Check(styles, "strikethrough", "取り消し線(&K)", FlagOf(f.Strikethrough),
                          [&m, showSample](bool on) {
                              m.SetStrikethrough(on);
                              showSample();
                          }),
                    1, 0);
    // These two get a set that does nothing, and the connections below do the work. Each unchecks
    // its partner with setChecked, which emits no clicked signal, so the partner's model field is
    // left to SetSuperscript or SetSubscript to clear.
    super = Check(styles, "superscript", "上付き(&E)", FlagOf(f.Superscript), [](bool) {});
    sub = Check(styles, "subscript", "下付き(&D)", FlagOf(f.Subscript), [](bool) {});
    QObject::connect(super, &QCheckBox::clicked, super, [&m, sub](bool on) {
        m.SetSuperscript(on);
        if (on) sub->setChecked(false);
    });
    QObject::connect(sub, &QCheckBox::clicked, sub, [&m, super](bool on) {
        m.SetSubscript(on);
        if (on) super->setChecked(false);
    });
    grid->addWidget(super, 1, 1);
    grid->addWidget(sub, 1, 2);
    auto* underlineLabel = new QLabel(QStringLiteral("下線(&U)"), styles);
    QComboBox* underline = CodeCombo(styles, "underline", Choices(wb::StyleKind::kUnderline),
                                     LongOf(f.Underline), [&m, showSample](int code) {
                                         m.SetUnderline(code);
                                         showSample();
                                     });
    underlineLabel->setBuddy(underline);
    grid->addWidget(underlineLabel, 2, 0);
    grid->addWidget(underline, 2, 1, 1, 2);
    d.body->addWidget(styles);

    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(QStringLiteral("色"), &d));
    // Font colour gets both callbacks, so it has an 自動 button.
    ColorRow(
        d, colorRow, "color", f.Color, f.ColorIndex, [&m](COLORREF c) { m.SetColor(c); },
        [&m] { m.SetAutomaticColor(); });
    d.body->addLayout(colorRow);

    auto* group = new QGroupBox(QStringLiteral("サンプル"), &d);
    auto* groupLayout = new QVBoxLayout(group);
    // The sample was created earlier so that showSample could capture it. It moves into the sample
    // group here, and the first showSample applies the record's font.
    sample->setParent(group);
    groupLayout->addWidget(sample);
    d.body->addWidget(group);
    showSample();
}

// ------------------------------------------------------------- alignment

void AlignmentView(FormatDialog& d, CAlignmentDlgModel& m) {
    const CAlignment& a = m.Alignment();
    auto* form = new QFormLayout;
    form->addRow(
        QStringLiteral("横位置(&H)"),
        CodeCombo(&d, "horizontal", Choices(wb::StyleKind::kHorizontal),
                  LongOf(a.HorizontalAlignment), [&m](int code) { m.SetHorizontal(code); }));
    form->addRow(QStringLiteral("縦位置(&V)"),
                 CodeCombo(&d, "vertical", Choices(wb::StyleKind::kVertical),
                           LongOf(a.VerticalAlignment), [&m](int code) { m.SetVertical(code); }));
    auto* indent = new QSpinBox(&d);
    indent->setObjectName("indent");
    indent->setRange(0, 15);
    indent->setValue(LongOf(a.IndentLevel).value_or(0));
    QObject::connect(indent, &QSpinBox::valueChanged, indent, [&m](int v) { m.SetIndentLevel(v); });
    form->addRow(QStringLiteral("インデント(&I)"), indent);

    // Orientation: a code, or degrees.
    const auto orientation = LongOf(a.Orientation);
    // An orientation from -90 to 90 is taken as an angle, and any other value as a code, such as
    // -4128 from the table. An angle leaves the combo showing "(指定なし)".
    const bool degrees = orientation && *orientation >= -90 && *orientation <= 90;
    auto* orient = new QHBoxLayout;
    orient->addWidget(CodeCombo(&d, "orientation", Choices(wb::StyleKind::kOrientation),
                                degrees ? std::nullopt : orientation,
                                [&m](int code) { m.SetOrientation(code); }));
    auto* angle = new QSpinBox(&d);
    angle->setObjectName("degrees");
    angle->setRange(-90, 90);
    angle->setSuffix(QStringLiteral(" 度"));
    angle->setValue(degrees ? *orientation : 0);
    // The angle box writes degrees and the combo writes codes, both into the same field. The last
    // one the user changes wins.
    QObject::connect(angle, &QSpinBox::valueChanged, angle, [&m](int v) { m.SetOrientation(v); });
    orient->addWidget(angle);
    form->addRow(QStringLiteral("方向"), orient);
    d.body->addLayout(form);

    auto* control = new QGroupBox(QStringLiteral("文字の制御"), &d);
    auto* controlLayout = new QVBoxLayout(control);
    controlLayout->addWidget(Check(control, "wrap", "折り返して全体を表示する(&W)",
                                   FlagOf(a.WrapText), [&m](bool on) { m.SetWrapText(on); }));
    controlLayout->addWidget(Check(control, "shrink", "縮小して全体を表示する(&K)",
                                   FlagOf(a.ShrinkToFit), [&m](bool on) { m.SetShrinkToFit(on); }));
    d.body->addWidget(control);
}

// ---------------------------------------------------------- number format

void NumberFormatView(FormatDialog& d, CNumberFormatDlgModel& m) {
    auto* list = new QListWidget(&d);
    list->setObjectName("codes");
    // The preset codes come first. Clicking one copies it into the edit box and the model.
    for (const std::string& code : CNumberFormatDlgModel::CommonCodes()) list->addItem(Q(code));
    list->setMinimumHeight(160);
    auto* code = new QLineEdit(Q(m.Code()), &d);
    code->setObjectName("code");
    auto* number = new QLabel(&d);
    number->setObjectName("previewNumber");
    auto* date = new QLabel(&d);
    date->setObjectName("previewDate");
    auto preview = [&m, number, date] {
        const QString none = QStringLiteral("(プレビューできません)");
        const auto n = m.PreviewNumber();
        const auto t = m.PreviewDate();
        number->setText(n ? Q(*n) : none);
        date->setText(t ? Q(*t) : none);
    };
    // textEdited fires only when the user types, so the setText from a list click does not set the
    // code twice.
    QObject::connect(code, &QLineEdit::textEdited, code, [&m, preview](const QString& text) {
        m.SetCode(text.toStdString());
        preview();
    });
    QObject::connect(list, &QListWidget::itemClicked, list,
                     [&m, code, preview](QListWidgetItem* item) {
                         code->setText(item->text());
                         m.SetCode(item->text().toStdString());
                         preview();
                     });
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("種類(&T)"), list);
    form->addRow(QStringLiteral("書式(&C)"), code);
    form->addRow(QStringLiteral("サンプル (数値)"), number);
    form->addRow(QStringLiteral("サンプル (日付)"), date);
    d.body->addLayout(form);
    // Fills both previews from the code the record holds when the dialog opens.
    preview();
}

// --------------------------------------------------------------- borders

void BorderView(FormatDialog& d, CBorderDlgModel& m) {
    // When the model names a range, the title names it too.
    if (!m.rangeName.empty()) d.setWindowTitle(QStringLiteral("罫線 (%1)").arg(Q(m.rangeName)));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("罫線"), &d), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("線"), &d), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("色"), &d), 0, 2);
    std::vector<Choice> lines;
    const auto& choices = CBorderDlgModel::Lines();
    // The combo codes are indexes into CBorderDlgModel::Lines(). The setter maps the index back to
    // that row before calling SetLine.
    for (std::size_t i = 0; i < choices.size(); ++i) {
        lines.push_back({static_cast<int>(i), choices[i].label});
    }
    int row = 1;
    for (int entry : m.Entries()) {
        const std::string name = "entry" + std::to_string(entry);
        grid->addWidget(new QLabel(Q(CBorderDlgModel::EntryLabel(entry)), &d), row, 0);
        const int line = m.LineOf(entry);
        grid->addWidget(
            CodeCombo(&d, name.c_str(), lines, line >= 0 ? std::optional<LONG>(line) : std::nullopt,
                      [&m, entry](int i) { m.SetLine(entry, CBorderDlgModel::Lines()[i]); }),
            row, 1);
        auto* colors = new QHBoxLayout;
        const CBorders& b = m.Borders()[entry];
        ColorRow(
            d, colors, (name + "Color").c_str(), b.Color, b.ColorIndex,
            [&m, entry](COLORREF c) { m.SetColor(entry, c); },
            [&m, entry] { m.SetAutomaticColor(entry); });
        grid->addLayout(colors, row, 2);
        ++row;
    }
    d.body->addLayout(grid);
}

// --------------------------------------------------------------- pattern

void PatternView(FormatDialog& d, CPatternDlgModel& m) {
    const CPattern& p = m.Pattern();
    auto* form = new QFormLayout;
    auto* fill = new QHBoxLayout;
    auto* none = new QPushButton(QStringLiteral("塗りつぶしなし(&N)"), &d);
    none->setObjectName("noFill");
    // The fill colour has no 自動 button. The no-fill button goes at index 1, between the colour
    // host and the stretch that ColorRow added.
    ColorRow(d, fill, "fillColor", p.Color, p.ColorIndex, [&m](COLORREF c) { m.SetColor(c); }, {});
    fill->insertWidget(1, none);
    QObject::connect(none, &QPushButton::clicked, none, [&m] { m.SetNoFill(); });
    form->addRow(QStringLiteral("背景色"), fill);
    form->addRow(QStringLiteral("パターン(&P)"),
                 CodeCombo(&d, "pattern", Choices(wb::StyleKind::kPattern), LongOf(p.Pattern),
                           [&m](int code) { m.SetPattern(code); }));
    auto* patternColor = new QHBoxLayout;
    ColorRow(d, patternColor, "patternColor", p.PatternColor, p.PatternColorIndex,
             [&m](COLORREF c) { m.SetPatternColor(c); }, {});
    form->addRow(QStringLiteral("パターンの色"), patternColor);
    d.body->addLayout(form);
}

// ------------------------------------------------------------ page setup

QDoubleSpinBox* MarginBox(QWidget* parent, const char* name, CPageSetupDlgModel& m, Margin which) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    // Margins are edited from 0 to 50 cm, to two decimals.
    box->setRange(0, 50);
    box->setDecimals(2);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral(" cm"));
    box->setValue(m.MarginCm(which));
    // Connected after the value is shown: a margin the user leaves alone
    // keeps its points exactly.
    QObject::connect(box, &QDoubleSpinBox::valueChanged, box,
                     [&m, which](double cm) { m.SetMarginCm(which, cm); });
    return box;
}

// Binds the edit to a string inside the record: each user edit overwrites it.
QLineEdit* TextBox(QWidget* parent, const char* name, std::string& value) {
    auto* edit = new QLineEdit(Q(value), parent);
    edit->setObjectName(name);
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [&value](const QString& text) { value = text.toStdString(); });
    return edit;
}

// Any non-zero BOOL shows checked, and a click stores 1 or 0.
QCheckBox* FlagBox(QWidget* parent, const char* name, const char* text, BOOL& value) {
    return Check(parent, name, text, value != FALSE, [&value](bool on) { value = on; });
}

void PageSetupView(FormatDialog& d, CPageSetupDlgModel& m) {
    // Edits the record itself through a reference, so the lambdas below write its fields without a
    // setter.
    CSheetFmt& f = m.Edit();
    auto* tabs = new QTabWidget(&d);
    d.body->addWidget(tabs);

    // Page.
    auto* page = new QWidget(tabs);
    auto* pageForm = new QFormLayout(page);
    pageForm->addRow(QStringLiteral("用紙サイズ(&Z)"),
                     CodeCombo(page, "paper", CPageSetupDlgModel::PaperSizes(), f.PaperSize,
                               [&f](int code) { f.PaperSize = code; }));
    pageForm->addRow(QStringLiteral("印刷の向き(&O)"),
                     CodeCombo(page, "orientation", {{1, "縦"}, {2, "横"}}, f.Orientation,
                               [&f](int code) { f.Orientation = code; }));
    auto* zoomMode = new QRadioButton(QStringLiteral("拡大/縮小(&A)"), page);
    zoomMode->setObjectName("zoomMode");
    auto* zoom = new QSpinBox(page);
    zoom->setObjectName("zoom");
    zoom->setRange(10, 400);
    zoom->setSuffix(QStringLiteral(" %"));
    // In fit mode the zoom is a FALSE flag, which LongOf rejects, so the spin shows 100.
    zoom->setValue(LongOf(f.Zoom).value_or(100));
    auto* fitMode = new QRadioButton(QStringLiteral("次のページ数に合わせて印刷(&F)"), page);
    fitMode->setObjectName("fitMode");
    auto* wide = new QSpinBox(page);
    wide->setObjectName("fitWide");
    wide->setRange(1, 32767);
    wide->setValue(LongOf(f.FitToPagesWide).value_or(1));
    auto* tall = new QSpinBox(page);
    tall->setObjectName("fitTall");
    tall->setRange(1, 32767);
    // The spins get their values before the connections are made, so loading them does not switch
    // the mode.
    tall->setValue(LongOf(f.FitToPagesTall).value_or(1));
    (m.IsFitToPages() ? fitMode : zoomMode)->setChecked(true);
    // Changing the zoom spin also selects zoom mode. Changing either page count selects fit mode.
    // Each stores the whole mode through the model.
    auto toZoom = [&m, zoom, zoomMode] {
        zoomMode->setChecked(true);
        m.SetZoom(zoom->value());
    };
    auto toFit = [&m, wide, tall, fitMode] {
        fitMode->setChecked(true);
        m.SetFitToPages(wide->value(), tall->value());
    };
    QObject::connect(zoomMode, &QRadioButton::clicked, zoomMode, toZoom);
    QObject::connect(zoom, &QSpinBox::valueChanged, zoom, toZoom);
    QObject::connect(fitMode, &QRadioButton::clicked, fitMode, toFit);
    QObject::connect(wide, &QSpinBox::valueChanged, wide, toFit);
    QObject::connect(tall, &QSpinBox::valueChanged, tall, toFit);
    auto* zoomRow = new QHBoxLayout;
    zoomRow->addWidget(zoomMode);
    zoomRow->addWidget(zoom);
    zoomRow->addStretch(1);
    pageForm->addRow(zoomRow);
    auto* fitRow = new QHBoxLayout;
    fitRow->addWidget(fitMode);
    fitRow->addWidget(new QLabel(QStringLiteral("横"), page));
    fitRow->addWidget(wide);
    fitRow->addWidget(new QLabel(QStringLiteral("縦"), page));
    fitRow->addWidget(tall);
    pageForm->addRow(fitRow);
    auto* firstRow = new QHBoxLayout;
    auto* first = new QSpinBox(page);
    first->setObjectName("firstPage");
    first->setRange(1, 32767);
    // Automatic numbering shows page 1 in a disabled spin. Turning 自動 off stores the spin's
    // current value.
    const bool automatic = f.FirstPageNumber == xlAutomatic;
    first->setValue(automatic ? 1 : f.FirstPageNumber);
    first->setEnabled(!automatic);
    auto* autoFirst = new QCheckBox(QStringLiteral("自動"), page);
    autoFirst->setObjectName("firstPageAuto");
    autoFirst->setChecked(automatic);
    QObject::connect(autoFirst, &QCheckBox::clicked, autoFirst, [&m, first](bool on) {
        first->setEnabled(!on);
        m.SetFirstPageNumber(on ? std::nullopt : std::optional<int>(first->value()));
    });
    QObject::connect(first, &QSpinBox::valueChanged, first,
                     [&m](int v) { m.SetFirstPageNumber(v); });
    firstRow->addWidget(first);
    firstRow->addWidget(autoFirst);
    firstRow->addStretch(1);
    pageForm->addRow(QStringLiteral("先頭ページ番号"), firstRow);
    tabs->addTab(page, QStringLiteral("ページ"));

    // Margins, in centimetres.
    auto* margins = new QWidget(tabs);
    auto* marginGrid = new QFormLayout(margins);
    marginGrid->addRow(QStringLiteral("上(&T)"), MarginBox(margins, "top", m, Margin::kTop));
    marginGrid->addRow(QStringLiteral("下(&B)"), MarginBox(margins, "bottom", m, Margin::kBottom));
    marginGrid->addRow(QStringLiteral("左(&L)"), MarginBox(margins, "left", m, Margin::kLeft));
    marginGrid->addRow(QStringLiteral("右(&R)"), MarginBox(margins, "right", m, Margin::kRight));
    marginGrid->addRow(QStringLiteral("ヘッダー(&A)"),
                       MarginBox(margins, "header", m, Margin::kHeader));
    marginGrid->addRow(QStringLiteral("フッター(&F)"),
                       MarginBox(margins, "footer", m, Margin::kFooter));
    marginGrid->addRow(FlagBox(margins, "centerH", "水平方向に中央(&Z)", f.CenterHorizontally));
    marginGrid->addRow(FlagBox(margins, "centerV", "垂直方向に中央(&V)", f.CenterVertically));
    tabs->addTab(margins, QStringLiteral("余白"));

    // Header and footer, with their codes.
    auto* texts = new QWidget(tabs);
    auto* textForm = new QFormLayout(texts);
    textForm->addRow(QStringLiteral("ヘッダー左"), TextBox(texts, "leftHeader", f.LeftHeader));
    textForm->addRow(QStringLiteral("ヘッダー中央"),
                     TextBox(texts, "centerHeader", f.CenterHeader));
    textForm->addRow(QStringLiteral("ヘッダー右"), TextBox(texts, "rightHeader", f.RightHeader));
    textForm->addRow(QStringLiteral("フッター左"), TextBox(texts, "leftFooter", f.LeftFooter));
    textForm->addRow(QStringLiteral("フッター中央"),
                     TextBox(texts, "centerFooter", f.CenterFooter));
    textForm->addRow(QStringLiteral("フッター右"), TextBox(texts, "rightFooter", f.RightFooter));
    // The codes a header or footer text may hold, shown as typed.
    auto* codes = new QLabel(texts);
    // Plain text keeps each '&' visible instead of taking it as a mnemonic.
    codes->setTextFormat(Qt::PlainText);
    codes->setText(QStringLiteral(
        "&P ページ番号  &N 総ページ数  &D 日付  &T 時刻  &F ファイル名  &A シート名"));
    textForm->addRow(codes);
    tabs->addTab(texts, QStringLiteral("ヘッダー/フッター"));

    // Sheet.
    auto* sheet = new QWidget(tabs);
    auto* sheetForm = new QFormLayout(sheet);
    sheetForm->addRow(QStringLiteral("印刷範囲(&A)"), TextBox(sheet, "printArea", f.PrintArea));
    sheetForm->addRow(QStringLiteral("行のタイトル(&R)"),
                      TextBox(sheet, "titleRows", f.PrintTitleRows));
    sheetForm->addRow(QStringLiteral("列のタイトル(&C)"),
                      TextBox(sheet, "titleColumns", f.PrintTitleColumns));
    sheetForm->addRow(FlagBox(sheet, "gridlines", "枠線(&G)", f.PrintGridlines));
    sheetForm->addRow(FlagBox(sheet, "headings", "行列番号(&L)", f.PrintHeadings));
    sheetForm->addRow(FlagBox(sheet, "blackAndWhite", "白黒印刷(&B)", f.BlackAndWhite));
    sheetForm->addRow(FlagBox(sheet, "draft", "簡易印刷(&Q)", f.Draft));
    sheetForm->addRow(FlagBox(sheet, "notes", "メモ(&M)", f.PrintNotes));
    sheetForm->addRow(QStringLiteral("コメント(&O)"),
                      CodeCombo(sheet, "comments", CPageSetupDlgModel::CommentChoices(),
                                f.PrintComments, [&f](int code) { f.PrintComments = code; }));
    sheetForm->addRow(QStringLiteral("ページの方向(&D)"),
                      CodeCombo(sheet, "order", {{1, "左から右"}, {2, "上から下"}}, f.Order,
                                [&f](int code) { f.Order = code; }));
    tabs->addTab(sheet, QStringLiteral("シート"));

    // OK now checks the print area and title ranges, and keeps the dialog open with the message
    // while one is not a valid A1 range.
    d.check = [&m](std::string& message) { return m.Validate(message); };
}

// ------------------------------------------------------------ chart type

void ChartTypeView(FormatDialog& d, CChartTypeDlgModel& m) {
    auto* list = new QListWidget(&d);
    list->setObjectName("types");
    bool known = false;
    for (const Choice& c : Choices(wb::StyleKind::kChartType)) {
        auto* item = new QListWidgetItem(Q(c.label), list);
        item->setData(Qt::UserRole, c.code);
        // The item whose code equals the record's type becomes the current one.
        if (c.code == m.Type()) {
            list->setCurrentItem(item);
            known = true;
        }
    }
    if (!known) {
        // An unknown type gets an item "(code)" at the top, carrying its own code, so clicking it
        // sets the same type again.
        auto* item = new QListWidgetItem(QString("(%1)").arg(m.Type()));
        item->setData(Qt::UserRole, m.Type());
        list->insertItem(0, item);
        list->setCurrentItem(item);
    }
    QObject::connect(list, &QListWidget::itemClicked, list,
                     [&m](QListWidgetItem* item) { m.SetType(item->data(Qt::UserRole).toInt()); });
    d.body->addWidget(list);
}

}  // namespace

std::unique_ptr<QDialog> MakeFormatDialog(UINT templateId, ui::DialogModel& model,
                                          QWidget* parent) {
    auto make = [parent](const char* title) {
        return std::make_unique<FormatDialog>(parent, QString::fromUtf8(title));
    };
    std::unique_ptr<FormatDialog> d;
    // The model's dynamic type and the template id must agree. Any other pair leaves d null, and
    // the caller gets no dialog.
    if (auto* m = dynamic_cast<CFontDlgModel*>(&model); m && templateId == kIddFont) {
        d = make("フォント");
        FontView(*d, *m);
    } else if (auto* m = dynamic_cast<CAlignmentDlgModel*>(&model);
               m && templateId == kIddAlignment) {
        d = make("配置");
        AlignmentView(*d, *m);
    } else if (auto* m = dynamic_cast<CNumberFormatDlgModel*>(&model);
               m && templateId == kIddNumberFormat) {
        d = make("表示形式");
        NumberFormatView(*d, *m);
    } else if (auto* m = dynamic_cast<CBorderDlgModel*>(&model); m && templateId == kIddBorder) {
        d = make("罫線");
        BorderView(*d, *m);
    } else if (auto* m = dynamic_cast<CPatternDlgModel*>(&model); m && templateId == kIddPattern) {
        d = make("パターン");
        PatternView(*d, *m);
    } else if (auto* m = dynamic_cast<CPageSetupDlgModel*>(&model);
               m && templateId == kIddPageSetup) {
        d = make("ページ設定");
        PageSetupView(*d, *m);
    } else if (auto* m = dynamic_cast<CChartTypeDlgModel*>(&model);
               m && templateId == kIddChartType) {
        d = make("グラフの種類");
        ChartTypeView(*d, *m);
    }
    // The template id becomes the object name, so the dialog can be found by id.
    if (d) d->setObjectName(QString::number(templateId));
    return d;
}

void RegisterFormatDialogViews(ui::DialogRegistry& registry) {
    for (UINT id : {kIddPageSetup, kIddFont, kIddBorder, kIddAlignment, kIddNumberFormat,
                    kIddPattern, kIddChartType}) {
        registry.Register(id, [id](const ui::DialogRequest& request) {
            ui::DialogAnswer answer;
            // With no model, or no matching view, the answer is returned as default-built without
            // running a dialog.
            if (!request.model) return answer;
            std::unique_ptr<QDialog> dialog =
                MakeFormatDialog(id, *request.model, QApplication::activeWindow());
            // Runs modally over the active window. Accepted maps to IDOK, and every other result
            // maps to IDCANCEL.
            if (dialog) answer.result = dialog->exec() == QDialog::Accepted ? IDOK : IDCANCEL;
            return answer;
        });
    }
}

}  // namespace ssdlg
