// The about box's view: the icon, the texts, and the notice or the module
// list in its place.
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/frame/aboutdlg.h"
#include "app/frame/qt/framewindow.h"
#include "dialogs/qtviews.h"
#include "ui/qt/qt.h"

namespace app::qt {

namespace {

// The program's icon: our own picture.
QPixmap ProgramIcon() {
    // Draws a 40-pixel square on a transparent background: a rounded tile inset by one pixel with
    // 7-pixel corners, filled with a single blue, and two white 3-pixel strokes that meet at the
    // bottom centre.
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(1, 1, 38, 38), 7, 7);
    p.fillPath(tile, QColor(32, 96, 160));
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(QPointF(10, 11), QPointF(20, 30));
    p.drawLine(QPointF(20, 30), QPointF(30, 11));
    return pixmap;
}

// A label that shows the program icon and passes each left click to the dialog, telling it whether
// Control was held; clicks with other buttons do nothing.
class IconLabel final : public QLabel {
  public:
    IconLabel(CAboutDlg& dialog, QWidget* parent) : QLabel(parent), dialog_(dialog) {
        setPixmap(ProgramIcon());
    }

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            dialog_.OnIconClicked((e->modifiers() & Qt::ControlModifier) != 0);
    }

  private:
    CAboutDlg& dialog_;
};

// Fills the list the first time it shows, once the dialog has its rows.
class ListFiller final : public QObject {
  public:
    // The filter is parented to the list, so Qt deletes it together with the list.
    ListFiller(CAboutDlg& dialog, QTreeWidget* list)
        : QObject(list), dialog_(dialog), list_(list) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // The list is filled only while it has no items, so showing it again keeps the rows
        // instead of adding them twice; when the dialog gives no rows, the list stays empty and
        // the next show tries again.
        if (e->type() == QEvent::Show && list_->topLevelItemCount() == 0) {
            QStringList headers;
            for (const auto& c : dialog_.Columns()) headers << ui::qt::ToQ(c);
            list_->setHeaderLabels(headers);
            for (const auto& row : dialog_.Rows()) {
                QStringList cells;
                for (const auto& cell : row) cells << ui::qt::ToQ(cell);
                list_->addTopLevelItem(new QTreeWidgetItem(cells));
            }
            for (int c = 0; c < list_->columnCount(); ++c) list_->resizeColumnToContents(c);
        }
        // Returning false lets the show event go on to the list as usual.
        return false;
    }

  private:
    CAboutDlg& dialog_;
    QTreeWidget* list_;
};

// Builds the body as a column: the icon beside a column of three empty text labels, a sunken line,
// the word-wrapped notice and the module list. Each widget is named with its control id in
// decimal.
void AboutView(CQorModal& model, QWidget& body) {
    auto& dialog = static_cast<CAboutDlg&>(model);
    auto* layout = new QVBoxLayout(&body);
    auto* top = new QHBoxLayout;
    auto* icon = new IconLabel(dialog, &body);
    icon->setObjectName(QString::number(IDC_ABOUT_ICON));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    for (UINT id : {IDC_ABOUT_VERSION, IDC_ABOUT_MAKER, IDC_ABOUT_USE}) {
        auto* label = new QLabel(&body);
        label->setObjectName(QString::number(id));
        texts->addWidget(label);
    }
    top->addLayout(texts, 1);
    layout->addLayout(top);
    auto* line = new QFrame(&body);
    line->setObjectName(QString::number(IDC_ABOUT_SEPARATOR));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto* notice = new QLabel(&body);
    notice->setObjectName(QString::number(IDC_ABOUT_NOTICE));
    notice->setWordWrap(true);
    notice->setMinimumWidth(420);
    layout->addWidget(notice);
    auto* list = new QTreeWidget(&body);
    list->setObjectName(QString::number(IDC_ABOUT_LIST));
    list->setRootIsDecorated(false);
    list->setColumnCount(4);
    list->setMinimumSize(520, 220);
    list->header()->setSectionsClickable(false);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->installEventFilter(new ListFiller(dialog, list));
    // The menu is built and run afresh on each right click; exec blocks until it closes, and only
    // choosing the copy item calls OnCopy. The lambda holds the dialog by reference, so the dialog
    // must outlive the list.
    QObject::connect(list, &QWidget::customContextMenuRequested, list, [&dialog, list](QPoint at) {
        QMenu menu;
        QAction* copy = menu.addAction(QStringLiteral("コピー(&C)"));
        if (menu.exec(list->viewport()->mapToGlobal(at)) == copy) dialog.OnCopy();
    });
    layout->addWidget(list);
}

}  // namespace

void InstallFrameViews() {
    // A function-local static is initialized once, and the language guarantees one initialization
    // even when threads call at the same time, so the about view is registered only on the first
    // call.
    static const bool installed = [] {
        RegisterDialogView(IDD_ABOUTBOX, AboutView);
        return true;
    }();
    (void)installed;
}

}  // namespace app::qt
