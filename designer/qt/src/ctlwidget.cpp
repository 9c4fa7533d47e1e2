#include "designerqt/ctlwidget.h"

#include <QApplication>
#include <QKeyEvent>

#include "designer/output/outside.h"
#include "designer/panes/qt/paneviews.h"
#include "designer/sql/qt/editsql.h"
#include "designer/window/panes.h"
#include "designerqt/historywnd.h"
#include "sheetqt/editor.h"
#include "sheetqt/itemdialogs.h"
#include "sheetqt/progress.h"
#include "ui/qt/qt.h"

namespace designerqt {

namespace {

// The SQL edit in the control's slot for it.
class SqlEditorSlot final : public designer::sql::CEditSQL, public designer::window::SqlEditorPane {
  public:
    using CEditSQL::CEditSQL;
    void SetStatement(const std::string& quote, const std::string& sql) override {
        SetSQL(sql, quote);
    }
    std::string Statement() const override { return GetWindowText(); }
    bool IsStatementModified() const override { return IsModified(); }
    void InsertColumnBlock(const designer::ColumnDragBlock& block) override {
        InsertColumns(CPoint(-1, -1), block);
    }
    BOOL HasSelectedText() const override { return CanCopy(); }
};

}  // namespace

VantorCtlWidget::VantorCtlWidget(QWidget* parent)
    : VantorCtlWidget(MakeComObject<designer::CVantorCtrl>(), parent) {
    ctrl_->ResetState();
}

VantorCtlWidget::VantorCtlWidget(ComPtr<designer::CVantorCtrl> control, QWidget* parent)
    : QWidget(parent),
      ctrl_(std::move(control)),
      launcher_(std::make_unique<designer::SystemLauncher>()) {
    given_.launcher = launcher_.get();
}

VantorCtlWidget::~VantorCtlWidget() {
    qApp->removeEventFilter(this);
    // The window goes first: it disconnects and takes the panes with it.
    wnd_.reset();
}

bool VantorCtlWidget::CreateControl() {
    if (wnd_) return true;
    sheet::InstallEditor();
    sheet::InstallItemDialogs();
    sheet::InstallProgressDialog();
    designer::panes::qt::InstallPaneViews();
    InstallHistoryWindow();
    designer::window::SetSqlEditorFactory(
        [](designer::CVantorCtrl* ctrl) { return std::make_unique<SqlEditorSlot>(ctrl); });
    auto wnd = std::make_unique<designer::window::CVantorCtrlWnd>(*ctrl_);
    wnd->SetNeighbours(given_);
    // The window takes its panes' proportions from the size it is created
    // with, or from its first size when created empty. A widget nobody has
    // sized yet has only Qt's default size, so the window starts empty then.
    const bool sized = testAttribute(Qt::WA_Resized);
    const CRect rect(0, 0, sized ? std::max(width(), 1) : 1, sized ? std::max(height(), 1) : 1);
    if (!wnd->Create(WS_VISIBLE, rect, nullptr, 0)) return false;
    // The control's window becomes a child of this widget.
    if (QWidget* client = ui::qt::ClientWidget(wnd.get())) {
        QWidget* frame = client->parentWidget();
        frame->setParent(this);
        frame->show();
    }
    wnd_ = std::move(wnd);
    qApp->installEventFilter(this);
    return true;
}

void VantorCtlWidget::resizeEvent(QResizeEvent*) {
    if (wnd_) wnd_->MoveWindow(0, 0, width(), height(), TRUE);
}

bool VantorCtlWidget::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::ShortcutOverride || !wnd_) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !isAncestorOf(widget)) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    designer::window::MSG msg;
    msg.message = WM_KEYDOWN;
    msg.wParam = ui::qt::ToVirtualKey(key->key(), key->modifiers());
    if (!designer::window::CVantorCtrlWnd::IsPaneKey(msg)) return false;
    // Taken by the focused widget: Qt hands it the key instead of a shortcut.
    e->accept();
    return true;
}

}  // namespace designerqt
