/*
 * Builds the Qt view of the start dialog and registers it under the dialog's IDD, so the dialog
 * runner builds it when the model runs. The view stacks a tab bar, a grid where two pictured
 * radios and the recent-file list share the same cells, and a row with the show-at-start check and
 * the details button. Each user action goes to the model through OnItemSelChange or OnItemClicked
 * and is followed by SyncDialogWindow so the window shows the model's state again. The tab bar
 * reads the model's selected tab back on a dynamic-property change.
 */
#include "app/recent/qt/startdlgview.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/recent/startdlg.h"
#include "dialogs/qtviews.h"

namespace app {

namespace {

// Side of each square picture; every painting coordinate below stays within 0 to 32.
constexpr int kPictureSize = 32;

// The tab bar follows the model's selected tab whenever the window shows
// the model's state again.
class ModelTabBar final : public QTabBar {
  public:
    ModelTabBar(CQorModal& model, QWidget* parent) : QTabBar(parent), model_(model) {}

  protected:
    // A negative selection leaves the bar alone. The signal blocker stops setCurrentIndex from
    // emitting currentChanged, which would feed the model's own value back through OnItemSelChange
    // and sync again.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::DynamicPropertyChange) {
            const int sel = model_.Item(CQorStartDlg::IDC_TABS).sel;
            if (sel >= 0 && sel != currentIndex()) {
                QSignalBlocker quiet(this);
                setCurrentIndex(sel);
            }
        }
        return QTabBar::event(e);
    }

  private:
    // Held by reference, so the model must outlive the bar.
    CQorModal& model_;
};

// A picture that only shows or hides with the model.
class Picture final : public QWidget {
  public:
    Picture(QPixmap pixmap, QWidget* parent) : QWidget(parent), pixmap_(std::move(pixmap)) {
        // A fixed size from the pixmap keeps the layout from stretching or shrinking the picture.
        setFixedSize(pixmap_.size());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, pixmap_);
    }

  private:
    QPixmap pixmap_;
};

void StartDialogView(CQorModal& model, QWidget& body) {
    // Unchecked cast: the view is registered only under CQorStartDlg::IDD, so the model is that
    // dialog.
    auto& dlg = static_cast<CQorStartDlg&>(model);
    auto* layout = new QVBoxLayout(&body);
    auto* tabs = new ModelTabBar(model, &body);
    tabs->setObjectName(QString::number(CQorStartDlg::IDC_TABS));
    for (const char* label : CQorStartDlg::kTabs) tabs->addTab(QString::fromUtf8(label));
    // The model's selection may be -1 before any tab is chosen; clamping to 0 shows the first tab.
    tabs->setCurrentIndex(std::max(model.Item(CQorStartDlg::IDC_TABS).sel, 0));
    // The lambda captures the model by reference. Using tabs as context drops the connection when
    // the bar is destroyed.
    QObject::connect(tabs, &QTabBar::currentChanged, tabs, [&model, tabs](int index) {
        model.OnItemSelChange(CQorStartDlg::IDC_TABS, index);
        SyncDialogWindow(tabs);
    });
    layout->addWidget(tabs);

    auto* page = new QWidget(&body);
    auto* grid = new QGridLayout(page);
    auto* newIcon = new Picture(StartDialogPicture(CQorStartDlg::IDI_NEW), page);
    newIcon->setObjectName(QString::number(CQorStartDlg::IDC_NEW_ICON));
    auto* rememberedIcon = new Picture(StartDialogPicture(CQorStartDlg::IDI_REMEMBERED), page);
    rememberedIcon->setObjectName(QString::number(CQorStartDlg::IDC_REMEMBERED_ICON));
    grid->addWidget(newIcon, 0, 0);
    grid->addWidget(MakeDialogRadio(model, CQorStartDlg::IDC_NEW, "新規作成(&N)", page), 0, 1);
    grid->addWidget(rememberedIcon, 1, 0);
    grid->addWidget(
        MakeDialogRadio(model, CQorStartDlg::IDC_REMEMBERED, "記憶した設定で接続(&R)", page), 1, 1);
    // The returned widget is used as a QListWidget.
    auto* files = static_cast<QListWidget*>(MakeFileListBoxView({}, page));
    files->setObjectName(QString::number(CQorStartDlg::IDC_FILES));
    files->setMinimumSize(360, 160);
    // When the selection is cleared, row is -1 and is passed on unchanged.
    QObject::connect(files, &QListWidget::currentRowChanged, files, [&model, files](int row) {
        model.OnItemSelChange(CQorStartDlg::IDC_FILES, row);
        SyncDialogWindow(files);
    });
    // The list spans rows 0 to 2 and both columns, the same cells as the pictures and radios, so
    // the two sets overlap in place.
    grid->addWidget(files, 0, 0, 3, 2);
    // Row 2 takes the extra height below the radios, and column 1 takes the extra width.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(page, 1);

    auto* row = new QHBoxLayout;
    row->addWidget(MakeDialogCheck(model, CQorStartDlg::IDC_SHOW_AT_START,
                                   "次回起動時にこのダイアログを表示する(&X)", &body));
    row->addStretch(1);
    auto* details = new QPushButton(QStringLiteral("詳細情報(&D)..."), &body);
    details->setObjectName(QString::number(CQorStartDlg::IDC_DETAILS));
    QObject::connect(details, &QPushButton::clicked, details, [&dlg, details] {
        // The live Ctrl state is read at click time and stored before OnItemClicked, so the model
        // has it while handling the details click.
        dlg.SetControlDown((QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0);
        dlg.OnItemClicked(CQorStartDlg::IDC_DETAILS);
        SyncDialogWindow(details);
    });
    row->addWidget(details);
    layout->addLayout(row);
}

}  // namespace

// IDI_NEW gives the sheet, and every other id gives the drum. The transparent fill leaves only the
// drawn shapes visible.
QPixmap StartDialogPicture(unsigned id) {
    QPixmap pixmap(kPictureSize, kPictureSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (id == CQorStartDlg::IDI_NEW) {
        // A blank sheet with a folded corner and a star of newness.
        QPainterPath sheet;
        sheet.moveTo(7, 3);
        sheet.lineTo(20, 3);
        sheet.lineTo(26, 9);
        sheet.lineTo(26, 29);
        sheet.lineTo(7, 29);
        sheet.closeSubpath();
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(Qt::white);
        p.drawPath(sheet);
        p.drawPolyline(QPolygonF({QPointF(20, 3), QPointF(20, 9), QPointF(26, 9)}));
        p.setPen(QPen(QColor(70, 110, 190), 1.2));
        // Three ruled lines at y 14, 19 and 24.
        for (int y = 14; y <= 24; y += 5) p.drawLine(QPointF(10, y), QPointF(23, y));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 180, 30));
        // Drawn as a filled circle of radius 5 centred at (24, 25), over the sheet's bottom right.
        p.drawEllipse(QPointF(24, 25), 5, 5);
    } else {
        // A database drum with a plug: the remembered connection.
        p.setPen(QPen(QColor(40, 70, 120), 1.2));
        p.setBrush(QColor(120, 160, 220));
        // The body runs from y 8 to 26 and the bottom ellipse from 22 to 30. The top ellipse is
        // drawn last so it lies over the body.
        p.drawRect(QRectF(4, 8, 18, 18));
        p.drawEllipse(QRectF(4, 22, 18, 8));
        p.setBrush(QColor(170, 200, 240));
        p.drawEllipse(QRectF(4, 4, 18, 8));
        p.setPen(QPen(QColor(50, 50, 50), 2));
        // The cable runs at y 18 from the drum's edge at x 22 to the plug, which spans x 26 to 30.
        p.drawLine(QPointF(22, 18), QPointF(27, 18));
        p.setBrush(QColor(90, 170, 90));
        p.drawRect(QRectF(26, 13, 4, 10));
    }
    return pixmap;
}

void InstallStartDialogView() {
    // Must run before the start dialog is shown, or the runner has no view for its IDD.
    RegisterDialogView(CQorStartDlg::IDD, StartDialogView);
}

}  // namespace app
