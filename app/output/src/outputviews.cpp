// The views of the output dialogs on Qt: widgets named by control ids, each
// user action handed to the model, then the whole window shown again.
#include "app/output/outputviews.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include "app/output/appdlgs.h"
#include "app/output/exportdlgs.h"
#include "app/output/htmlformat.h"
#include "app/output/outputdlgs.h"
#include "dialogs/qtviews.h"
#include "shared/dropedit.h"

namespace app {

namespace {

// Takes the explicit length, so views that are not null-terminated convert correctly.
QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Widgets are named by their decimal control id; RenameOk finds the OK button by this name.
QString Id(int id) {
    return QString::number(id);
}

template <class W>
W* Named(W* w, int id) {
    w->setObjectName(Id(id));
    return w;
}

QPushButton* Button(CQorModal& d, int id, const char* text, QWidget* parent) {
    auto* button = Named(new QPushButton(QString::fromUtf8(text), parent), id);
    // Each click goes to the model and then re-syncs the whole window. d is captured by reference,
    // so the model must outlive the button.
    QObject::connect(button, &QPushButton::clicked, button, [&d, id, button] {
        d.OnItemClicked(id);
        SyncDialogWindow(button);
    });
    return button;
}

QListWidget* List(CQorModal& d, int id, QWidget* parent) {
    auto* list = Named(new QListWidget(parent), id);
    QObject::connect(list, &QListWidget::currentRowChanged, list, [&d, id, list](int row) {
        // A row equal to the model's selection is not reported, so a row set from the model itself
        // does not come back as a user change.
        if (row == d.Item(id).sel) return;
        d.OnItemSelChange(id, row);
        SyncDialogWindow(list);
    });
    return list;
}

QLineEdit* Edit(CQorModal& d, int id, QWidget* parent, bool dropFiles = false) {
    QLineEdit* edit = MakeDialogEdit(d, id, parent, false);
    if (dropFiles) {
        // The drop edits' one rule decides what a drop gives.
        AcceptFileDrops(edit, [&d, id, edit](const std::vector<std::string>& paths) {
            std::string path = DroppedFilePath(paths);
            // Drops that yield no path are ignored; otherwise a drop is reported through
            // OnItemText like typed text.
            if (path.empty()) return;
            d.OnItemText(id, path);
            SyncDialogWindow(edit);
        });
    }
    return edit;
}

QLabel* Label(const char* text, QWidget* parent, QWidget* buddy = nullptr) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    // With a buddy, the label's & mnemonic moves the focus to that widget.
    if (buddy) label->setBuddy(buddy);
    return label;
}

// all is the text of the all-records radio, which differs between the export dialogs.
void RangeGroup(CQorModal& d, QBoxLayout* layout, QWidget* parent, const char* all) {
    auto* range = new QGroupBox(QStringLiteral("出力範囲"), parent);
    auto* rangeLayout = new QHBoxLayout(range);
    rangeLayout->addWidget(MakeDialogRadio(d, IDC_OUT_ALL_RECORDS, all, range));
    rangeLayout->addWidget(MakeDialogRadio(d, IDC_OUT_SELECTION, "選択範囲(&G)", range));
    layout->addWidget(range);
}

// The format group of the file and clipboard settings.
void FormatGroup(CQorModal& d, QBoxLayout* layout, QWidget* parent) {
    // Each format's radio sits in column 0, and the option that belongs to it sits on the same row
    // in column 1.
    auto* group = new QGroupBox(QStringLiteral("ファイルの種類"), parent);
    auto* grid = new QGridLayout(group);
    grid->addWidget(MakeDialogRadio(d, IDC_OUT_CSV, "CSV形式(&S)", group), 0, 0);
    grid->addWidget(MakeDialogCombo(d, IDC_OUT_CSV_KIND, group), 0, 1);
    grid->addWidget(MakeDialogRadio(d, IDC_OUT_HTML, "HTML形式(&H)", group), 1, 0);
    grid->addWidget(Button(d, IDC_OUT_FORMAT_BUTTON, "書式(&M)...", group), 1, 1);
    grid->addWidget(MakeDialogRadio(d, IDC_OUT_TEXT, "テキスト(&X)", group), 2, 0);
    grid->addWidget(MakeDialogCheck(d, IDC_OUT_ZERO_SUPPRESS, "ゼロサプレスする(&Z)", group), 2, 1);
    grid->addWidget(MakeDialogRadio(d, IDC_OUT_XML, "XML(&M)", group), 3, 0);
    grid->addWidget(
        MakeDialogCheck(d, IDC_OUT_ATTRIBUTES, "アトリビュートとして設定する(&A)", group), 3, 1);
    layout->addWidget(group);
}

// The file name edit with its browse button; losing the focus gives the
// name its extension.
template <class Dialog>
void FileNameRow(Dialog& d, QBoxLayout* layout, QWidget* parent) {
    auto* row = new QHBoxLayout;
    QLineEdit* edit = Edit(d, IDC_OUT_FILE_NAME, parent, true);
    row->addWidget(Label("ファイル名(&N)", parent, edit));
    row->addWidget(edit, 1);
    row->addWidget(Button(d, IDC_OUT_BROWSE, "...", parent));
    // editingFinished fires on Return or on loss of focus, and both reach OnFileNameKillFocus. Any
    // Dialog used here therefore needs that method.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [&d, edit] {
        d.OnFileNameKillFocus();
        SyncDialogWindow(edit);
    });
    layout->addLayout(row);
}

// ---- application pages

void ExcelView(CQorModal& d, QWidget& body) {
    auto* layout = new QVBoxLayout(&body);
    layout->addWidget(MakeDialogCheck(d, IDC_EXCEL_STRING, "文字形式で出力する(&S)", &body));
    layout->addWidget(MakeDialogCheck(d, IDC_EXCEL_USE_FORM, "フォームを使用する(&M)", &body));
    layout->addWidget(List(d, IDC_EXCEL_FORMS, &body));
}

void LotusView(CQorModal& d, QWidget& body) {
    auto* layout = new QVBoxLayout(&body);
    // The note text is read from the model when the view is built.
    layout->addWidget(Named(new QLabel(Q(d.Item(IDC_APP_NOTE).text), &body), IDC_APP_NOTE));
    layout->addStretch(1);
}

void WebView(CQorModal& d, QWidget& body) {
    auto* layout = new QVBoxLayout(&body);
    auto* row = new QHBoxLayout;
    row->addWidget(MakeDialogCombo(d, IDC_WEB_BROWSER, &body), 1);
    row->addWidget(Button(d, IDC_WEB_FORMAT, "書式(&M)...", &body));
    layout->addLayout(row);
    layout->addWidget(
        new QLabel(QStringLiteral("選択したWebブラウザにHTML形式で出力します。"), &body));
    layout->addStretch(1);
}

void UserView(CQorModal& d, QWidget& body) {
    auto* layout = new QHBoxLayout(&body);
    auto* left = new QVBoxLayout;
    QListWidget* list = List(d, IDC_USER_LIST, &body);
    left->addWidget(Label("ユーザー定義アプリケーション(&U)", &body, list));
    left->addWidget(list, 1);
    auto* note = Named(new QLabel(Q(d.Item(IDC_APP_NOTE).text), &body), IDC_APP_NOTE);
    note->setWordWrap(true);
    left->addWidget(note);
    layout->addLayout(left, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Button(d, IDC_USER_ADD, "出力先の登録(&E)...", &body));
    buttons->addWidget(Button(d, IDC_USER_PROPERTIES, "プロパティ(&P)...", &body));
    buttons->addWidget(Button(d, IDC_USER_DELETE, "削除(&D)", &body));
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

void PlotviaView(CQorModal& d, QWidget& body) {
    auto* layout = new QVBoxLayout(&body);
    auto* row = new QHBoxLayout;
    QLineEdit* edit = Edit(d, IDC_PLOTVIA_FOLDER, &body);
    row->addWidget(Label("出力先フォルダ(&F)", &body, edit));
    row->addWidget(edit, 1);
    row->addWidget(Button(d, IDC_PLOTVIA_BROWSE, "...", &body));
    layout->addLayout(row);
    layout->addWidget(MakeDialogCheck(d, IDC_PLOTVIA_EXEC, "出力後にPLOTVIAを起動する(&G)", &body));
    layout->addWidget(Button(d, IDC_PLOTVIA_DETAIL, "詳細設定(&D)", &body));
    layout->addStretch(1);
}

void SorelView(CQorModal& d, QWidget& body) {
    // One builder serves both templates: the lookup page gets its own browse id and no
    // IDC_SOREL_AFTER combo.
    const bool lookup = d.GetTemplateId() == IDD_APP_SOREL_LOOKUP;
    auto* layout = new QVBoxLayout(&body);
    auto* row = new QHBoxLayout;
    QLineEdit* edit = Edit(d, IDC_SOREL_FORM, &body, true);
    row->addWidget(Label("使用するフォーム(&F)", &body, edit));
    row->addWidget(edit, 1);
    row->addWidget(Button(d, lookup ? IDC_SOREL_LOOKUP_BROWSE : IDC_SOREL_BROWSE, "...", &body));
    layout->addLayout(row);
    if (!lookup) {
        auto* after = new QHBoxLayout;
        QComboBox* combo = MakeDialogCombo(d, IDC_SOREL_AFTER, &body);
        after->addWidget(Label("表示印刷処理(&A)", &body, combo));
        after->addWidget(combo, 1);
        layout->addLayout(after);
    }
    layout->addStretch(1);
}

void UserAppInfoView(CQorModal& d, QWidget& body) {
    auto* form = new QFormLayout(&body);
    QLineEdit* name = Edit(d, IDC_USER_APP_NAME, &body);
    form->addRow(Label("名前(&N)", &body, name), name);
    auto* row = new QHBoxLayout;
    QLineEdit* path = Edit(d, IDC_USER_APP_PATH, &body, true);
    row->addWidget(path, 1);
    row->addWidget(Button(d, IDC_USER_APP_BROWSE, "&...", &body));
    form->addRow(Label("ファイル名(&P)", &body, path), row);
    QComboBox* type = MakeDialogCombo(d, IDC_USER_APP_TYPE, &body);
    form->addRow(Label("形式(&F)", &body, type), type);
}

// ---- output panels and the detail dialog

void DisplayView(CQorModal& d, QWidget& body) {
    auto* layout = new QVBoxLayout(&body);
    layout->addWidget(MakeDialogRadio(d, IDC_DISP_SHEET, "シート表示(&S)", &body));
    layout->addWidget(MakeDialogRadio(d, IDC_DISP_FORM, "フォーム表示(&M)", &body));
    QListWidget* list = List(d, IDC_DISP_FORMS, &body);
    // The label carries IDC_DISP_FORM_LABEL so that options mode can hide and disable it together
    // with the list.
    layout->addWidget(Named(Label("初期表示されるフォーム(&E)", &body, list), IDC_DISP_FORM_LABEL));
    layout->addWidget(list, 1);
}

// The application list and the column-name box over the pages of a host.
QVBoxLayout* ApplicationRows(CQorModal& d, QWidget& body) {
    auto* layout = new QVBoxLayout(&body);
    auto* row = new QHBoxLayout;
    QComboBox* combo = MakeDialogCombo(d, IDC_OUT_APPLICATION, &body);
    row->addWidget(Label("出力先アプリケーション(&L)", &body, combo));
    row->addWidget(combo, 1);
    layout->addLayout(row);
    layout->addWidget(MakeDialogCheck(d, IDC_OUT_COLUMN_NAME, "先頭に列名を出力する(&O)", &body));
    // The layout is returned so that callers add the pages and groups below these rows.
    return layout;
}

void AddPages(QGridLayout* grid, const std::vector<std::unique_ptr<CAppBaseDlg>>& pages,
              QWidget* parent) {
    std::vector<CQorModal*> panels;
    // The raw pointers are only borrowed; the pages stay owned by the dialog.
    for (auto& page : pages) panels.push_back(page.get());
    AddPanels(grid, panels, parent);
}

void OutputAppView(CQorModal& model, QWidget& body) {
    // IDD_OUTPUT_APP is registered only for this builder, which relies on the model being a
    // COutputAppDlg.
    auto& d = static_cast<COutputAppDlg&>(model);
    QVBoxLayout* layout = ApplicationRows(d, body);
    auto* grid = new QGridLayout;
    AddPages(grid, d.Pages(), &body);
    layout->addLayout(grid, 1);
}

void OutputFileView(CQorModal& model, QWidget& body) {
    auto& d = static_cast<COutputFileDlg&>(model);
    auto* layout = new QVBoxLayout(&body);
    FileNameRow(d, layout, &body);
    layout->addWidget(MakeDialogCheck(d, IDC_OUT_COLUMN_NAME, "先頭に列名を出力する(&O)", &body));
    layout->addWidget(MakeDialogCheck(d, IDC_OUT_APPEND, "ファイルの最後に追加する(&E)", &body));
    FormatGroup(d, layout, &body);
}

void OutputClipView(CQorModal& d, QWidget& body) {
    auto* layout = new QVBoxLayout(&body);
    layout->addWidget(MakeDialogCheck(d, IDC_OUT_COLUMN_NAME, "先頭に列名を出力する(&O)", &body));
    FormatGroup(d, layout, &body);
}

void DetailView(CQorModal& model, QWidget& body) {
    auto& d = static_cast<COutputDetailDlg&>(model);
    auto* layout = new QHBoxLayout(&body);
    auto* radios = new QGroupBox(QStringLiteral("出力先"), &body);
    auto* radioLayout = new QVBoxLayout(radios);
    radioLayout->addWidget(MakeDialogRadio(d, IDC_DEST_SCREEN, "画面(&V)", radios));
    radioLayout->addWidget(MakeDialogRadio(d, IDC_DEST_APP, "アプリケーション(&A)", radios));
    radioLayout->addWidget(MakeDialogRadio(d, IDC_DEST_FILE, "ファイル(&F)", radios));
    radioLayout->addWidget(MakeDialogRadio(d, IDC_DEST_CLIP, "クリップボード(&C)", radios));
    radioLayout->addStretch(1);
    layout->addWidget(radios);
    auto* grid = new QGridLayout;
    // All four panels share one grid cell; ShowPanel's visibility decides which one appears.
    AddPanels(grid, {d.Panel(0), d.Panel(1), d.Panel(2), d.Panel(3)}, &body);
    layout->addLayout(grid, 1);
}

// ---- export dialogs

// The runner's OK button carries the dialog's own text ("実行") once the
// body sits in the dialog.
void RenameOk(CQorModal& d, QWidget& body) {
    // Deferred with a zero timer, so the search runs after the body has been placed in its window.
    // The text comes from the model's IDOK item.
    QTimer::singleShot(0, &body, [&d, &body] {
        for (auto* button : body.window()->findChildren<QPushButton*>(Id(IDOK)))
            button->setText(Q(d.Item(IDOK).text));
    });
}

void ExportAppView(CQorModal& model, QWidget& body) {
    auto& d = static_cast<CExportAppDlg&>(model);
    RenameOk(d, body);
    QVBoxLayout* layout = ApplicationRows(d, body);
    RangeGroup(d, layout, &body, "全レコード(&A)");
    auto* detail = new QGroupBox(QStringLiteral("詳細"), &body);
    auto* grid = new QGridLayout(detail);
    AddPages(grid, d.Pages(), detail);
    layout->addWidget(detail, 1);
}

void ExportFileView(CQorModal& model, QWidget& body) {
    auto& d = static_cast<CExportFileDlg&>(model);
    RenameOk(d, body);
    auto* layout = new QVBoxLayout(&body);
    FileNameRow(d, layout, &body);
    layout->addWidget(MakeDialogCheck(d, IDC_OUT_COLUMN_NAME, "先頭に列名を出力する(&O)", &body));
    layout->addWidget(MakeDialogCheck(d, IDC_OUT_APPEND, "ファイルの最後に追加する(&E)", &body));
    RangeGroup(d, layout, &body, "全レコード(&L)");
    FormatGroup(d, layout, &body);
}

// ---- the HTML pages

// Draws an entry of a colour combo: its swatch, then its text.
class ColorDelegate : public QStyledItemDelegate {
  public:
    ColorDelegate(CColorComboBox& combo, QObject* parent)
        : QStyledItemDelegate(parent), combo_(combo) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The background follows the selection state; the swatch frame and the text use the
        // matching palette colour.
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->save();
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        QRect r = option.rect.adjusted(2, 2, -2, -2);
        const int h = r.height();
        // The swatch is twice as wide as it is tall, and the text starts at 2.5 heights: with h =
        // 16 the swatch is 32 wide and the text starts at 40.
        QRect swatch(r.left(), r.top(), 2 * h, h);
        painter->setPen(selected ? palette.highlightedText().color()
                                 : palette.buttonText().color());
        painter->drawRect(swatch.adjusted(0, 0, -1, -1));
        const auto& entries = combo_.Entries();
        // A row without an entry gets only the empty frame.
        if (index.row() >= 0 && index.row() < static_cast<int>(entries.size())) {
            const COLORREF c = entries[static_cast<std::size_t>(index.row())].color;
            QRect inner = swatch.adjusted(1, 1, -2, -2);
            painter->setPen(Qt::black);
            // A COLORREF is split into its red, green and blue bytes for QColor.
            painter->setBrush(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
            painter->drawRect(inner);
        }
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        QRect text = r;
        text.setLeft(r.left() + h * 5 / 2);
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                          index.data().toString());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Every row is as tall as CColorComboBox::SelectionHeight gives for the font's height.
        size.setHeight(CColorComboBox::SelectionHeight(option.fontMetrics.height()));
        return size;
    }

  private:
    CColorComboBox& combo_;
};

// The closed combo shows the chosen entry the way its list draws it.
class ColorCombo : public QComboBox {
  public:
    ColorCombo(CColorComboBox& combo, QWidget* parent) : QComboBox(parent), combo_(combo) {
        setItemDelegate(new ColorDelegate(combo, this));
        setMinimumWidth(160);
    }

  protected:
    void paintEvent(QPaintEvent* e) override {
        // The style paints the frame first; the current entry is then painted over it, unselected,
        // through the same delegate.
        QComboBox::paintEvent(e);
        if (currentIndex() < 0) return;
        QPainter painter(this);
        QStyleOptionViewItem option;
        option.initFrom(this);
        // The right 22 pixels are left as the style painted them.
        option.rect = rect().adjusted(3, 3, -22, -3);
        option.state &= ~QStyle::State_Selected;
        painter.fillRect(option.rect, palette().base());
        static_cast<ColorDelegate*>(itemDelegate())
            ->paint(&painter, option, model()->index(currentIndex(), 0));
    }

  private:
    CColorComboBox& combo_;
};

QComboBox* ColorBox(CHTMLPageBase& d, int id, QWidget* parent) {
    CColorComboBox* model = d.Combo(id);
    // A page without a colour model for this id gets a plain combo.
    if (!model) return MakeDialogCombo(d, id, parent);
    auto* combo = Named(new ColorCombo(*model, parent), id);
    for (const std::string& entry : d.Item(id).list) combo->addItem(Q(entry));
    // activated fires only on the user's picks, so setting the index from the model is not
    // reported back.
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo,
                     [&d, id, combo](int index) {
                         d.OnItemSelChange(id, index);
                         SyncDialogWindow(combo);
                     });
    return combo;
}

void ImageRow(CHTMLPageBase& d, QVBoxLayout* layout, QWidget* parent) {
    layout->addWidget(MakeDialogCheck(d, IDC_HTML_USE_IMAGE, "背景の画像を使用する(&U)", parent));
    auto* row = new QHBoxLayout;
    row->addWidget(Edit(d, IDC_HTML_IMAGE, parent, true), 1);
    row->addWidget(Button(d, IDC_HTML_IMAGE_BROWSE, "...", parent));
    layout->addLayout(row);
}

void HtmlGeneralView(CQorModal& model, QWidget& body) {
    auto& d = static_cast<CHTMLPageBase&>(model);
    auto* layout = new QVBoxLayout(&body);
    auto* form = new QFormLayout;
    QLineEdit* title = Edit(d, IDC_HTML_PAGE_TITLE, &body);
    form->addRow(Label("タイトル(&T)", &body, title), title);
    QComboBox* back = ColorBox(d, IDC_HTML_BACK, &body);
    form->addRow(Label("背景(&G)", &body, back), back);
    QComboBox* text = ColorBox(d, IDC_HTML_TEXT, &body);
    form->addRow(Label("文字(&E)", &body, text), text);
    layout->addLayout(form);
    ImageRow(d, layout, &body);
    layout->addStretch(1);
}

void HtmlTableView(CQorModal& model, QWidget& body) {
    auto& d = static_cast<CHTMLPageBase&>(model);
    auto* layout = new QVBoxLayout(&body);
    auto* form = new QFormLayout;
    QLineEdit* title = Edit(d, IDC_HTML_TABLE_TITLE, &body);
    form->addRow(Label("タイトル(&T)", &body, title), title);
    QComboBox* align = MakeDialogCombo(d, IDC_HTML_ALIGN, &body);
    form->addRow(Label("配置(&A)", &body, align), align);
    // The border, padding and spacing edits are narrowed to 80 pixels.
    for (auto [id, text] : {std::pair{IDC_HTML_BORDER, "外枠のサイズ(&B)"},
                            std::pair{IDC_HTML_PADDING, "セル内のスペース(&P)"},
                            std::pair{IDC_HTML_SPACING, "セル間のスペース(&S)"}}) {
        QLineEdit* number = Edit(d, id, &body);
        number->setMaximumWidth(80);
        form->addRow(Label(text, &body, number), number);
    }
    layout->addLayout(form);
    auto* group = new QGroupBox(QStringLiteral("背景"), &body);
    auto* groupLayout = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    QComboBox* back = ColorBox(d, IDC_HTML_BACK, group);
    row->addWidget(Label("背景(&G)", group, back));
    row->addWidget(back, 1);
    groupLayout->addLayout(row);
    ImageRow(d, groupLayout, group);
    layout->addWidget(group);
    layout->addStretch(1);
}

}  // namespace

void AddPanels(QGridLayout* grid, const std::vector<CQorModal*>& panels, QWidget* parent) {
    for (CQorModal* panel : panels) {
        // Every panel goes into cell (0,0) of the grid, stacked on the others. The minimum size
        // keeps the host from shrinking to fit whichever panel is visible.
        QWidget* body = BuildPanelView(*panel, parent);
        body->setMinimumSize(380, 210);
        grid->addWidget(body, 0, 0);
    }
}

// Maps each dialog template to its view builder; both document-form templates share SorelView,
// which tells them apart by template id. Must run before any of these dialogs is shown.
void InstallOutputViews() {
    AddOutputStrings();
    RegisterDialogView(IDD_APP_EXCEL, ExcelView);
    RegisterDialogView(IDD_APP_LOTUS, LotusView);
    RegisterDialogView(IDD_APP_WEB, WebView);
    RegisterDialogView(IDD_APP_USER, UserView);
    RegisterDialogView(IDD_APP_PLOTVIA, PlotviaView);
    RegisterDialogView(IDD_APP_SOREL, SorelView);
    RegisterDialogView(IDD_APP_SOREL_LOOKUP, SorelView);
    RegisterDialogView(IDD_USER_APP_INFO, UserAppInfoView);
    RegisterDialogView(IDD_OUTPUT_DISPLAY, DisplayView);
    RegisterDialogView(IDD_OUTPUT_APP, OutputAppView);
    RegisterDialogView(IDD_OUTPUT_FILE, OutputFileView);
    RegisterDialogView(IDD_OUTPUT_CLIP, OutputClipView);
    RegisterDialogView(IDD_OUTPUT_DETAIL, DetailView);
    RegisterDialogView(IDD_EXPORT_APP, ExportAppView);
    RegisterDialogView(IDD_EXPORT_FILE, ExportFileView);
    RegisterDialogView(IDD_HTML_GENERAL, HtmlGeneralView);
    RegisterDialogView(IDD_HTML_TABLE, HtmlTableView);
}

}  // namespace app
