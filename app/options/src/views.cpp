// The Qt views of the options pages: widgets named by control ids, each
// user action handed to the page, then the window shown again. The colour
// page's samples draw through their models and hand clicks to them.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/options/colorpage.h"
#include "app/options/options.h"
#include "app/output/outputviews.h"
#include "dialogs/qtviews.h"
#include "shared/dropedit.h"
#include "ui/dc.h"
#include "ui/qt/qt.h"

namespace app {

namespace {

QLabel* Label(const char* text, QWidget* parent, QWidget* buddy = nullptr) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    if (buddy) label->setBuddy(buddy);
    return label;
}

// A row of "初期値(&I)" at the page's foot.
void DefaultsRow(CQorModal& d, QVBoxLayout* layout, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(MakeDialogButton(d, IDC_OPT_DEFAULTS, "初期値(&I)", parent));
    layout->addStretch(1);
    layout->addLayout(row);
}

void GeneralView(CQorModal& d, QWidget& body) {
    // The static_cast holds only if this builder is given a COptionGeneralPage. The spin's handler
    // below calls that page's OnFetchSpin by reference, so the page must outlive the spin.
    auto& page = static_cast<COptionGeneralPage&>(d);
    auto* layout = new QVBoxLayout(&body);
    // Each entry pairs a control id with its check text, and the loop adds the checks top to
    // bottom in this order.
    const std::pair<int, const char*> checks[] = {
        {IDC_OPT_START_DLG, "起動時にスタートアップダイアログを表示する(&C)"},
        {IDC_OPT_FIX_CONNECT, "接続先を固定する(&F)"},
        {IDC_OPT_COLUMN_NO, "列番号を表示する(&N)"},
        {IDC_OPT_VARIABLE_ITEM, "可変項目を有効にする(&V)"},
        {IDC_OPT_VARIABLE_DEFAULT, "可変項目に空白が設定された場合、デフォルト値を設定する(&E)"},
        {IDC_OPT_AUTO_JOIN, "自動結合を有効にする(&J)"},
        {IDC_OPT_CLASSIC, "クラシックモードで起動する(&L)"},
        {IDC_OPT_RIBBON, "リボンバーを使用する。（次回起動時に有功）"},
    };
    for (auto [id, text] : checks) layout->addWidget(MakeDialogCheck(d, id, text, &body));

    auto* files = new QGroupBox(QStringLiteral("ファイル"), &body);
    auto* grid = new QGridLayout(files);
    QLineEdit* mru = MakeDialogEdit(d, IDC_OPT_MRU_COUNT, files, false);
    mru->setMaximumWidth(60);
    grid->addWidget(Label("最近使ったファイルの表示数(&M)", files, mru), 0, 0);
    grid->addWidget(mru, 0, 1);
    // The check spans columns 0 to 2 of row 1, lining up under the label, edit and browse button
    // in the rows around it.
    grid->addWidget(MakeDialogCheck(d, IDC_OPT_READ_ONLY,
                                    "常に読み取り専用で開く(コマンドファイルのみ)(&A)", files),
                    1, 0, 1, 3);
    QLineEdit* folder = MakeDialogEdit(d, IDC_OPT_FOLDER, files, false);
    grid->addWidget(Label("標準のフォルダ(&D)", files, folder), 2, 0);
    grid->addWidget(folder, 2, 1);
    grid->addWidget(MakeDialogButton(d, IDC_OPT_FOLDER_BROWSE, "...", files), 2, 2);
    layout->addWidget(files);

    auto* fetch = new QHBoxLayout;
    QLineEdit* unit = MakeDialogEdit(d, IDC_OPT_FETCH_UNIT, &body, false);
    unit->setMaximumWidth(90);
    // The spin steps the edit's number through the page, which keeps it in
    // range; the spin itself holds no value.
    auto* spin = new QSpinBox(&body);
    // As with the other widgets here, the object name is the control id written as decimal text.
    spin->setObjectName(QString::number(IDC_OPT_FETCH_SPIN));
    // The range is -1 to 1 and the value is always reset to 0. An up press moves it to 1 and a
    // down press moves it to -1, so the value itself is the step direction.
    spin->setRange(-1, 1);
    spin->setValue(0);
    spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    spin->setFixedWidth(20);
    // For example, an up press emits 1. Signals are blocked while the value is set back to 0, so
    // that reset does not emit again. The page then gets OnFetchSpin(1), and the spin is already
    // at 0 for the next press. A value of 0 from anywhere else is ignored.
    QObject::connect(spin, &QSpinBox::valueChanged, spin, [&page, spin](int value) {
        if (value == 0) return;
        QSignalBlocker quiet(spin);
        spin->setValue(0);
        page.OnFetchSpin(value);
    });
    fetch->addWidget(Label("処理単位(&U)", &body, unit));
    fetch->addWidget(unit);
    fetch->addWidget(spin);
    fetch->addWidget(Label("件", &body));
    fetch->addStretch(1);
    layout->addLayout(fetch);
    DefaultsRow(d, layout, &body);
}

void ResultView(CQorModal& d, QWidget& body) {
    auto* layout = new QVBoxLayout(&body);
    auto* sheet = new QGroupBox(QStringLiteral("シート"), &body);
    auto* sheetLayout = new QGridLayout(sheet);
    // Column 0 holds labels and column 1 holds controls. The second radio and the thousands check
    // sit in column 1 with nothing in column 0, so they line up under the first radio.
    sheetLayout->addWidget(Label("列幅", sheet), 0, 0);
    sheetLayout->addWidget(
        MakeDialogRadio(d, IDC_OPT_WIDTH_DEFINED, "定義でのデータ長に合わせる(&D)", sheet), 0, 1);
    sheetLayout->addWidget(
        MakeDialogRadio(d, IDC_OPT_WIDTH_ACTUAL, "実際のデータ長に合わせる(&R)", sheet), 1, 1);
    QComboBox* rule = MakeDialogCombo(d, IDC_OPT_CURSOR_RULE, sheet);
    sheetLayout->addWidget(Label("Enterキーでのカーソル移動(&M)", sheet, rule), 2, 0);
    sheetLayout->addWidget(rule, 2, 1);
    sheetLayout->addWidget(
        MakeDialogCheck(d, IDC_OPT_THOUSANDS, "桁区切り（ , ）を使用する(&U)", sheet), 3, 1);
    layout->addWidget(sheet);
    auto* form = new QGroupBox(QStringLiteral("標準フォーム"), &body);
    auto* formLayout = new QVBoxLayout(form);
    formLayout->addWidget(MakeDialogCheck(d, IDC_OPT_FORM_COLUMN_NO, "列番号を表示する(&N)", form));
    formLayout->addWidget(MakeDialogCheck(d, IDC_OPT_FORM_LENGTH, "列の長さを表示する(&L)", form));
    formLayout->addWidget(MakeDialogCheck(d, IDC_OPT_FORM_MULTILINE, "複数行で表示する(&T)", form));
    layout->addWidget(form);
    layout->addWidget(MakeDialogCheck(d, IDC_OPT_AUTO_IME, "入力時にIMEをオンにする(&I)", &body));
    layout->addWidget(
        MakeDialogCheck(d, IDC_OPT_COPY_PREV, "挿入時に直前のレコードをコピーする(&C)", &body));
    layout->addWidget(MakeDialogCheck(d, IDC_OPT_CHECK_NULL, "空白値をチェックする(&K)", &body));
    DefaultsRow(d, layout, &body);
}

void ConnectView(CQorModal& d, QWidget& body) {
    auto* layout = new QVBoxLayout(&body);
    auto* kinds = new QGroupBox(QStringLiteral("接続先データベース"), &body);
    auto* kindsLayout = new QVBoxLayout(kinds);
    // Radio i gets id IDC_OPT_DB_FIRST + i, so the order of these texts must match the order of
    // those ids.
    const char* const radios[kOptionDbRadios] = {
        "Oracle(&O)",     "NEC RDBサーバ対応DB(&R)",  "富士通 Symfoware(&F)",        "IBM DB2(&D)",
        "ODBC対応DB(&C)", "Java Webサービス接続(&J)", "SQL Server(ADO.NET接続)(&S)",
    };
    for (int i = 0; i < kOptionDbRadios; ++i)
        kindsLayout->addWidget(MakeDialogRadio(d, IDC_OPT_DB_FIRST + i, radios[i], kinds));
    auto* note = new QLabel(QStringLiteral("接続先データベースは非接続時に変更できます。"), kinds);
    kindsLayout->addWidget(note);
    layout->addWidget(kinds);

    auto* web = new QGroupBox(QStringLiteral("Webサービス"), &body);
    auto* webLayout = new QGridLayout(web);
    webLayout->addWidget(MakeDialogCheck(d, IDC_OPT_WEB_SERVICE, "Webサービスを使用する(&W)", web),
                         0, 0, 1, 3);
    // The URI combo is built here directly because it is editable. Picking an item calls
    // OnItemSelChange and then syncs the window. Typing calls OnItemText on every edit and does
    // not sync. NoInsert stops Enter from adding the typed text to the list by itself.
    auto* uri = new QComboBox(web);
    uri->setObjectName(QString::number(IDC_OPT_URI));
    uri->setEditable(true);
    uri->setInsertPolicy(QComboBox::NoInsert);
    // activated is emitted only when the user picks an item, not when the index is set in code. A
    // sync that sets the index therefore does not call back into the page.
    QObject::connect(uri, QOverload<int>::of(&QComboBox::activated), uri, [&d, uri](int index) {
        d.OnItemSelChange(IDC_OPT_URI, index);
        SyncDialogWindow(uri);
    });
    // textEdited is emitted only for the user's typing, not for setText, so showing the model's
    // text never feeds back into OnItemText.
    QObject::connect(uri->lineEdit(), &QLineEdit::textEdited, uri,
                     [&d](const QString& text) { d.OnItemText(IDC_OPT_URI, text.toStdString()); });
    auto* uriLabel = Label("URI(&U)", web, uri);
    // Unlike most labels here, this label gets its own control id.
    uriLabel->setObjectName(QString::number(IDC_OPT_WEB_LABEL));
    webLayout->addWidget(uriLabel, 1, 0);
    webLayout->addWidget(uri, 1, 1, 1, 2);
    webLayout->addWidget(MakeDialogButton(d, IDC_OPT_URI_ADD, "追加(&A)", web), 2, 1);
    webLayout->addWidget(MakeDialogButton(d, IDC_OPT_URI_DELETE, "削除(&E)", web), 2, 2);
    layout->addWidget(web);
    layout->addWidget(
        MakeDialogCheck(d, IDC_OPT_SQL92, "外部結合にLEFT/RIGHTを使用する(&G)", &body));
    DefaultsRow(d, layout, &body);
}

void OutputView(CQorModal& model, QWidget& body) {
    auto& page = static_cast<COptionOutputPage&>(model);
    auto* layout = new QVBoxLayout(&body);
    auto* row = new QHBoxLayout;
    QComboBox* destination = MakeDialogCombo(page, IDC_OPT_DESTINATION, &body);
    row->addWidget(Label("出力先(&O)", &body, destination));
    row->addWidget(destination);
    row->addStretch(1);
    layout->addLayout(row);
    auto* grid = new QGridLayout;
    // The page's four panels go into one grid. The grid gets stretch factor 1 so the panels take
    // the page's extra height below the destination row.
    AddPanels(grid, {page.Panel(0), page.Panel(1), page.Panel(2), page.Panel(3)}, &body);
    layout->addLayout(grid, 1);
}

void DetailView(CQorModal& model, QWidget& body) {
    auto& page = static_cast<COptionDetailAllPage&>(model);
    auto* layout = new QVBoxLayout(&body);
    auto* row = new QHBoxLayout;
    QComboBox* kind = MakeDialogCombo(page, IDC_OPT_DETAIL_KIND, &body);
    row->addWidget(Label("データベース(&B)", &body, kind));
    row->addWidget(kind);
    row->addStretch(1);
    layout->addLayout(row);
    auto* grid = new QGridLayout;
    // This works the same as the output page, with three panels from Dialog(0) to Dialog(2) below
    // the database selector.
    AddPanels(grid, {page.Dialog(0), page.Dialog(1), page.Dialog(2)}, &body);
    layout->addLayout(grid, 1);
}

void NecView(CQorModal& d, QWidget& body) {
    auto* layout = new QVBoxLayout(&body);
    layout->addWidget(MakeDialogCheck(d, IDC_OPT_NEC_OPTIMIZE, "番号を最適化する(&O)", &body));
    layout->addWidget(MakeDialogCheck(d, IDC_OPT_NEC_EXPLAIN, "表(列)説明を表示する(&E)", &body));
    layout->addWidget(MakeDialogCheck(d, IDC_OPT_NEC_SORT, "DBツリーをソートする(&S)", &body));
    DefaultsRow(d, layout, &body);
}

void OdbcView(CQorModal& d, QWidget& body) {
    auto* layout = new QVBoxLayout(&body);
    auto* grid = new QGridLayout;
    const struct {
        int edit;
        int label;
        const char* text;
    } rows[] = {{IDC_OPT_ODBC_CONNECT, 0, "接続タイムアウト(&C)"},
                {IDC_OPT_ODBC_QUERY, 0, "検索タイムアウト(&Q)"},
                {IDC_OPT_ODBC_UPDATE, IDC_OPT_ODBC_UPDATE_LABEL, "更新タイムアウト(&U)"}};
    // The row index r places each entry's label, edit and unit in columns 0, 1 and 2.
    int r = 0;
    for (const auto& row : rows) {
        QLineEdit* edit = MakeDialogEdit(d, row.edit, &body, false);
        edit->setMaximumWidth(80);
        QLabel* label = Label(row.text, &body, edit);
        // A label id of 0 means no id. Only the update row has one, so only its label and its unit
        // get ids, IDC_OPT_ODBC_UPDATE_LABEL and IDC_OPT_ODBC_UPDATE_UNIT. The other two rows'
        // labels and units stay unnamed.
        if (row.label) label->setObjectName(QString::number(row.label));
        QLabel* unit = Label("秒", &body);
        if (row.label) unit->setObjectName(QString::number(IDC_OPT_ODBC_UPDATE_UNIT));
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        grid->addWidget(unit, r, 2);
        ++r;
    }
    // Column 3 is empty and takes all the extra width, which keeps the labels, edits and units
    // packed to the left.
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    DefaultsRow(d, layout, &body);
}

void OracleView(CQorModal& d, QWidget& body) {
    auto* layout = new QVBoxLayout(&body);
    auto* current = new QHBoxLayout;
    current->addWidget(Label("現在の規定値", &body));
    auto* shown = new QLabel(&body);
    shown->setObjectName(QString::number(IDC_OPT_ORA_CURRENT));
    current->addWidget(shown, 1);
    layout->addLayout(current);
    auto* list = new QListWidget(&body);
    list->setObjectName(QString::number(IDC_OPT_ORA_FORMATS));
    // currentRowChanged is also emitted when the row is set in code, as during a sync. Comparing
    // the row with the model's sel drops those echoes, so OnItemSelChange and the sync run only
    // when the row truly differs. A row of -1 is passed on like any other.
    QObject::connect(list, &QListWidget::currentRowChanged, list, [&d, list](int row) {
        if (row == d.Item(IDC_OPT_ORA_FORMATS).sel) return;
        d.OnItemSelChange(IDC_OPT_ORA_FORMATS, row);
        SyncDialogWindow(list);
    });
    auto* listLabel = Label("日付書式(&L)", &body, list);
    listLabel->setObjectName(QString::number(IDC_OPT_ORA_FORMATS_LABEL));
    layout->addWidget(listLabel);
    auto* row = new QHBoxLayout;
    row->addWidget(list, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(MakeDialogButton(d, IDC_OPT_ORA_SET_DEFAULT, "規定値に設定", &body));
    buttons->addWidget(MakeDialogButton(d, IDC_OPT_ORA_ADD, "登録(&R)...", &body));
    buttons->addWidget(MakeDialogButton(d, IDC_OPT_ORA_CHANGE, "変更(&M)...", &body));
    buttons->addWidget(MakeDialogButton(d, IDC_OPT_ORA_DELETE, "削除(&D)", &body));
    buttons->addStretch(1);
    row->addLayout(buttons);
    layout->addLayout(row, 1);
    layout->addWidget(
        MakeDialogCheck(d, IDC_OPT_ORA_PLUS, "外部結合時は検索条件にも(+)を付加する(&O)", &body));
    layout->addWidget(
        MakeDialogCheck(d, IDC_OPT_ORA_COMMENT, "コメントを論理名として使用する", &body));
    DefaultsRow(d, layout, &body);
}

// ---- デザイン

// A sample drawn by its model; drawn again whenever the window shows its
// models' state.
class SampleView : public QWidget {
  public:
    using Paint = std::function<void(CDC&, CSize)>;
    using Click = std::function<void(CDC&, CPoint, CSize)>;
    // The paint callback draws the whole sample at the widget's current size. The click callback
    // gets a device context, the widget-local point and the same size.
    SampleView(int id, Paint paint, Click click, QWidget* parent)
        : QWidget(parent), paint_(std::move(paint)), click_(std::move(click)) {
        setObjectName(QString::number(id));
    }

  protected:
    bool event(QEvent* e) override {
        // Any dynamic property change on this widget schedules a repaint, and the event still goes
        // on to QWidget.
        if (e->type() == QEvent::DynamicPropertyChange) update();
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The CDC wraps this paint pass's painter over the full widget rectangle and lives only
        // for the call.
        CDC dc(std::make_unique<ui::qt::PainterSurface>(&painter, rect()));
        paint_(dc, CSize(width(), height()));
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Only left presses reach the model. Other buttons fall through with no sync.
        if (e->button() != Qt::LeftButton) return;
        QPainter painter;
        // Clicks also get a CDC so the model can measure text. A 1x1 pixmap gives the painter a
        // device without drawing on screen. The painter is begun before the CDC is made and ended
        // after the click callback. SyncDialogWindow then runs so the window shows what the click
        // changed.
        QPixmap scratch(1, 1);
        painter.begin(&scratch);
        CDC dc(std::make_unique<ui::qt::PainterSurface>(&painter, QRect(0, 0, 1, 1)));
        const QPoint at = e->position().toPoint();
        click_(dc, CPoint(at.x(), at.y()), CSize(width(), height()));
        painter.end();
        SyncDialogWindow(this);
    }

  private:
    Paint paint_;
    Click click_;
};

void TableSampleView(CQorModal& model, QWidget& body) {
    auto& d = static_cast<COptColorTableDlg&>(model);
    auto* layout = new QVBoxLayout(&body);
    // With zero margins the sample fills the whole body. The click handler passes both the point
    // and the size, so the model can map the point onto what it drew at that size.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SampleView(
        IDC_TABLE_SAMPLE, [&d](CDC& dc, CSize size) { d.Table().Draw(dc, size); },
        [&d](CDC&, CPoint at, CSize size) { d.OnSampleClick(at, size); }, &body));
}

void ResultSampleView(CQorModal& model, QWidget& body) {
    auto& d = static_cast<COptColorResultDlg&>(model);
    auto* layout = new QHBoxLayout(&body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SampleView(
                          IDC_SHEET_SAMPLE,
                          [&d](CDC& dc, CSize size) {
                              // The layout is recomputed from the current height before every
                              // draw, so after a resize the next paint lays the sheet out for the
                              // new height.
                              d.RecalcLayout(size.cy);
                              d.Sheet().Draw(dc, size);
                          },
                          [&d](CDC&, CPoint, CSize) { d.OnSheetClick(); }, &body),
                      1);
    // Both samples have stretch 1, so the sheet and the form split the width evenly.
    layout->addWidget(
        new SampleView(
            IDC_FORM_SAMPLE,
            [&d](CDC& dc, CSize size) { d.Form().DrawItem(dc, CRect(CPoint(0, 0), size)); },
            [&d](CDC& dc, CPoint at, CSize) {
                // The width of the first row label's text, measured through the scratch CDC, is
                // passed to OnFormClick along with the click point.
                d.OnFormClick(at, dc.GetTextExtent(CFormColor::kRowLabels[0]).cx);
            },
            &body),
        1);
}

// Shows the page's colour on the button as a swatch after every sync.
class SwatchFilter : public QObject {
  public:
    // Parenting the filter to the button means the button owns it and deletes it. Show is called
    // at once so the swatch appears before the first sync.
    SwatchFilter(COptionColorPage& page, QPushButton* button)
        : QObject(button), page_(page), button_(button) {
        button->installEventFilter(this);
        Show();
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Returning false lets every event, including the property change, go on to the button.
        if (e->type() == QEvent::DynamicPropertyChange) Show();
        return false;
    }

  private:
    void Show() {
        // The pixmap is 40x14 and is filled with the page's colour after the COLORREF is split
        // into red, green and blue. A one-pixel pen draws a rectangle one pixel past its right and
        // bottom edges. Shrinking the rectangle by one keeps the black border at x 0 to 39 and y 0
        // to 13, inside the pixmap.
        QPixmap swatch(40, 14);
        const COLORREF c = page_.GetButtonColor();
        swatch.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        QPainter p(&swatch);
        p.setPen(Qt::black);
        p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
        p.end();
        button_->setIcon(QIcon(swatch));
        // Setting the icon size to the pixmap's size keeps Qt from scaling the swatch to the
        // button's default icon size.
        button_->setIconSize(swatch.size());
    }
    COptionColorPage& page_;
    QPushButton* button_;
};

void ColorPageView(CQorModal& model, QWidget& body) {
    auto& page = static_cast<COptionColorPage&>(model);
    auto* layout = new QVBoxLayout(&body);
    auto* top = new QHBoxLayout;
    QComboBox* screen = MakeDialogCombo(page, IDC_COLOR_SCREEN, &body);
    top->addWidget(Label("画面(&S)", &body, screen));
    top->addWidget(screen);
    top->addStretch(1);
    layout->addLayout(top);

    // The samples over the frame static's place, one shown at a time.
    auto* samples = new QGridLayout;
    AddPanels(samples, {&page.TableDlg(), &page.ResultDlg()}, &body);
    layout->addLayout(samples, 1);

    auto* parts = new QGroupBox(QStringLiteral("配色の設定"), &body);
    auto* grid = new QGridLayout(parts);
    QComboBox* part = MakeDialogCombo(page, IDC_COLOR_PART, parts);
    grid->addWidget(Label("項目(&T)", parts, part), 0, 0);
    grid->addWidget(part, 0, 1, 1, 2);
    QPushButton* color = MakeDialogButton(page, IDC_COLOR_BUTTON, "", parts);
    // No pointer is kept, since the button owns the filter.
    new SwatchFilter(page, color);
    grid->addWidget(Label("色(&C)", parts, color), 0, 3);
    grid->addWidget(color, 0, 4);
    grid->addWidget(MakeDialogCheck(page, IDC_COLOR_IMAGE, "イメージ(&I)", parts), 1, 0);
    QLineEdit* path = MakeDialogEdit(page, IDC_COLOR_IMAGE_PATH, parts, false);
    // If DroppedFilePath gives an empty string, the drop changes nothing. Otherwise the path goes
    // to the page, and the sync then shows it in the edit.
    AcceptFileDrops(path, [&page, path](const std::vector<std::string>& paths) {
        const std::string dropped = DroppedFilePath(paths);
        if (dropped.empty()) return;
        page.OnItemText(IDC_COLOR_IMAGE_PATH, dropped);
        SyncDialogWindow(path);
    });
    grid->addWidget(path, 1, 1, 1, 3);
    grid->addWidget(MakeDialogButton(page, IDC_COLOR_IMAGE_BROWSE, "&...", parts), 1, 4);
    grid->addWidget(MakeDialogCheck(page, IDC_COLOR_TILE, "並べて表示(&A)", parts), 2, 1);
    grid->addWidget(MakeDialogButton(page, IDC_COLOR_FONT, "フォント(&F)...", parts), 2, 4);
    // Column 2 holds no widget of its own, but the part combo spans columns 1 and 2 and the path
    // spans 1 to 3. Those two widen while the labels in column 0 and the buttons in column 4 keep
    // their size.
    grid->setColumnStretch(2, 1);
    layout->addWidget(parts);

    auto* schemes = new QHBoxLayout;
    QComboBox* scheme = MakeDialogCombo(page, IDC_COLOR_SCHEME, &body);
    scheme->setMinimumWidth(180);
    schemes->addWidget(Label("配色(&O)", &body, scheme));
    schemes->addWidget(scheme, 1);
    schemes->addWidget(MakeDialogButton(page, IDC_COLOR_SAVE, "名前を付けて保存(&V)...", &body));
    schemes->addWidget(MakeDialogButton(page, IDC_COLOR_DELETE, "削除(&D)", &body));
    layout->addLayout(schemes);
}

void SaveView(CQorModal& d, QWidget& body) {
    auto* layout = new QVBoxLayout(&body);
    QLineEdit* name = MakeDialogEdit(d, IDC_COLOR_SAVE_NAME, &body, false);
    // The minimum width keeps the small save dialog wide enough for a typical scheme name.
    name->setMinimumWidth(260);
    layout->addWidget(Label("作成した配色の登録名(&N)", &body, name));
    layout->addWidget(name);
}

}  // namespace

// Pairs each dialog id with the function that fills its body. This includes the colour page's two
// sample panels, which ColorPageView places with AddPanels rather than building itself.
void InstallOptionsViews() {
    RegisterDialogView(IDD_OPTION_GENERAL, GeneralView);
    RegisterDialogView(IDD_OPTION_RESULT, ResultView);
    RegisterDialogView(IDD_OPTION_CONNECT, ConnectView);
    RegisterDialogView(IDD_OPTION_OUTPUT, OutputView);
    RegisterDialogView(IDD_OPTION_DETAIL, DetailView);
    RegisterDialogView(IDD_OPTION_NEC, NecView);
    RegisterDialogView(IDD_OPTION_ODBC, OdbcView);
    RegisterDialogView(IDD_OPTION_ORACLE, OracleView);
    RegisterDialogView(IDD_OPTION_COLOR, ColorPageView);
    RegisterDialogView(IDD_OPT_COLOR_TABLE, TableSampleView);
    RegisterDialogView(IDD_OPT_COLOR_RESULT, ResultSampleView);
    RegisterDialogView(IDD_OPT_COLOR_SAVE, SaveView);
}

}  // namespace app
