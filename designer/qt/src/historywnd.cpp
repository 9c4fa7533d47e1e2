/*
 * Builds the history window's widgets and keeps them in step with the history model the control
 * owns. The toolbar's actions and the list's activation call into the model, and each toolbar
 * action then calls Refresh. Refresh copies the model's items, selection and position text back
 * into the list and label. The embedded grid reports caret moves through the sheet event sink,
 * which the constructor registers and the destructor clears. InstallHistoryWindow registers a
 * factory so control windows build this window, but only for a control window with a Qt client
 * widget to parent it.
 */
#include "designerqt/historywnd.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolBar>
#include <QVBoxLayout>

#include "designer/strings.h"
#include "sheetqt/sheetwidget.h"
#include "ui/qt/qt.h"

namespace designerqt {

namespace {

using ui::qt::ToQ;

// Side of each toolbar picture in pixels; the toolbar's icon size uses the same value, so pictures
// are drawn at the size shown.
constexpr int kButton = 20;

// The toolbar's pictures, drawn here: bars rising or falling beside an
// arrow for the two sorts, a red cross for deleting an entry.
QIcon ToolPicture(UINT command) {
    QPixmap pixmap(kButton, kButton);
    // A transparent start leaves only the drawn bars, arrow and cross visible on the toolbar.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The cross joins opposite corners of the square from 5 to 15.
    if (command == designer::kIdHistoryDelete) {
        p.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(5, 5, 15, 15);
        p.drawLine(15, 5, 5, 15);
        return QIcon(pixmap);
    }
    const bool up = command == designer::kIdHistorySortAscending;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    for (int i = 0; i < 3; ++i) {
        // Ascending gives bars 3, 6 and 9 long from top to bottom, descending 9, 6 and 3; each bar
        // is 3 high, at y 4, 9 and 14.
        const int length = up ? 3 + 3 * i : 9 - 3 * i;
        p.drawRect(2, 4 + 5 * i, length, 3);
    }
    QPainterPath arrow;
    // Ascending puts the arrow's tip at the top (y 3) with the stem under the head; descending
    // puts it at the bottom (y 17) with the stem above.
    const int tip = up ? 3 : 17, base = up ? 10 : 10;
    arrow.moveTo(15, tip);
    arrow.lineTo(11, base);
    arrow.lineTo(19, base);
    arrow.closeSubpath();
    p.setBrush(QColor(0, 128, 0));
    p.drawPath(arrow);
    p.fillRect(14, up ? 10 : 3, 2, 7, QColor(0, 128, 0));
    return QIcon(pixmap);
}

// The status text of a toolbar command: its string before the line break.
QString StatusText(UINT command) {
    const std::string text = designer::ControlString(command);
    // A text with no line break is kept whole, since find then returns npos and substr runs to the
    // end.
    return ToQ(text.substr(0, text.find('\n')));
}

}  // namespace

HistoryWnd::HistoryWnd(designer::CVantorCtrl& ctrl, CWnd& controlWindow)
    : QDialog(ui::qt::ClientWidget(&controlWindow), Qt::Window | Qt::WindowTitleHint |
                                                        Qt::WindowSystemMenuHint |
                                                        Qt::WindowCloseButtonHint),
      ctrl_(&ctrl),
      controlWindow_(&controlWindow) {
    using designer::CHistoryDlg;
    // Each child is named by its number from the history model, so it can be found by that name
    // with findChild.
    setObjectName(QString::number(CHistoryDlg::kTemplate));
    setWindowTitle(ToQ(CHistoryDlg::kCaption));
    setModal(false);
    setSizeGripEnabled(true);

    list_ = new QComboBox(this);
    list_->setObjectName(QString::number(CHistoryDlg::kList));
    list_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list_->setMinimumContentsLength(16);
    position_ = new QLabel(this);
    position_->setObjectName(QString::number(CHistoryDlg::kPositionLabel));
    position_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Without auto-fill the label would not paint the white Window colour set below.
    position_->setAutoFillBackground(true);
    QPalette white = position_->palette();
    white.setColor(QPalette::Window, Qt::white);
    position_->setPalette(white);
    position_->setMinimumWidth(90);
    position_->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    tools_ = new QToolBar(this);
    tools_->setObjectName(QString::number(CHistoryDlg::kToolbar));
    tools_->setIconSize(QSize(kButton, kButton));
    auto add = [this](UINT command) {
        QAction* action = tools_->addAction(ToolPicture(command), QString());
        action->setObjectName(QString::number(command));
        action->setToolTip(ToQ(CHistoryDlg::ToolTipText(command)));
        action->setStatusTip(StatusText(command));
        // An action reaches the model only while the control has one, and Refresh then brings the
        // list and label in line with the result.
        connect(action, &QAction::triggered, this, [this, command] {
            designer::CHistoryDlg* model = Model();
            if (!model) return;
            if (command == designer::kIdHistoryDelete) {
                model->OnDeleteEntry();
            } else {
                model->OnSort(command);
            }
            Refresh();
        });
    };
    add(designer::kIdHistorySortAscending);
    add(designer::kIdHistorySortDescending);
    tools_->addSeparator();
    add(designer::kIdHistoryDelete);

    grid_ = new sheetqt::SheetWidget(this);
    grid_->setObjectName(QString::number(CHistoryDlg::kGridChild));
    // The grid's caret moves reach CaretChangeEvent through this sink; the destructor takes it
    // away again.
    grid_->Control().SetEventSink(this);
    gridWindow_.Reset(&grid_->Control());

    // activated fires on the user's choice only, not on the setCurrentIndex in Refresh, so
    // refreshing does not echo a selection back to the model.
    connect(list_, &QComboBox::activated, this, [this](int index) {
        if (designer::CHistoryDlg* model = Model()) model->OnSelChange(index);
    });

    auto* top = new QHBoxLayout;
    top->addWidget(list_, 1);
    top->addWidget(position_);
    top->addSpacing(16);
    top->addWidget(tools_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 16);
    column->addLayout(top);
    column->addWidget(grid_, 1);
    resize(470, 430);
}

HistoryWnd::~HistoryWnd() {
    // This runs before QDialog's destructor deletes the grid child, so the sink is cleared while
    // the grid still exists.
    grid_->Control().SetEventSink(nullptr);
}

designer::SheetControl HistoryWnd::Grid() {
    // Pairs the grid's dispatch with gridWindow_, which the constructor pointed at the same grid
    // control.
    return designer::SheetControl(ComPtr<IDispatch>(grid_->Control().GetIDispatch()), &gridWindow_);
}

CVantorSheetCtrl& HistoryWnd::GridControl() {
    return grid_->Control();
}

void HistoryWnd::Refresh() {
    designer::CHistoryDlg* model = Model();
    // refreshing_ makes a Refresh reached while another is running return at once.
    if (!model || refreshing_) return;
    refreshing_ = true;
    const std::vector<std::string>& items = model->listItems();
    // The list is rebuilt only when the count or any text differs. With items a and b already
    // shown, only the selection and the label are set.
    bool same = list_->count() == static_cast<int>(items.size());
    for (int i = 0; same && i < list_->count(); ++i) {
        same = list_->itemText(i) == ToQ(items[static_cast<std::size_t>(i)]);
    }
    if (!same) {
        list_->clear();
        for (const std::string& item : items) list_->addItem(ToQ(item));
    }
    list_->setCurrentIndex(model->selection());
    position_->setText(ToQ(model->positionText()));
    refreshing_ = false;
}

void HistoryWnd::CaretChangeEvent(LONG, LONG) {
    if (designer::CHistoryDlg* model = Model()) model->OnCaretChange();
}

void HistoryWnd::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        // The control window answers help; the record names this window.
        HELPINFO info;
        info.cbSize = 28;
        info.dwContextId = designer::CHistoryDlg::kHelpContext;
        controlWindow_->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        return;
    }
    QDialog::keyPressEvent(e);
}

void InstallHistoryWindow() {
    designer::window::SetHistoryViewFactory(
        [](designer::CVantorCtrl& ctrl,
           CWnd& controlWindow) -> std::unique_ptr<designer::window::HistoryView> {
            // A control window without a Qt client widget gets no history window, since this
            // dialog needs that widget as its parent.
            if (!ui::qt::ClientWidget(&controlWindow)) return nullptr;
            return std::make_unique<HistoryWnd>(ctrl, controlWindow);
        });
}

}  // namespace designerqt
