// The Qt view of a list control: a QTreeWidget without a tree for the report
// view and a QListWidget of large icons for the icon view, one of them shown
// by the view style. Both only show the model (their own selection off, the
// selected flags painted from the model); the mouse over them is the list's,
// as its messages.
#include <QHeaderView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <map>

#include "qtwindow.h"
#include "ui/listctrl.h"
#include "ui/qt/qt.h"

namespace ui::qt {

namespace {

// Passes the size explicitly, so the view need not be null-terminated.
QString ListQ(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

class ListDelegate final : public QStyledItemDelegate {
  public:
    ListDelegate(CListCtrl& list, QObject* parent) : QStyledItemDelegate(parent), list_(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        // Qt's own selection is off, so the selected look comes only from the row's LVIS_SELECTED
        // flag in the model.
        o.state &= ~QStyle::State_Selected;
        if (list_.GetItemState(index.row(), LVIS_SELECTED)) o.state |= QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, o, index);
    }

  private:
    CListCtrl& list_;
};

class QtListView final : public QObject, public ListView {
  public:
    // Both widgets are children of the list's client widget and fill it; only one of them is
    // visible at a time.
    QtListView(CListCtrl& list, QWidget* client) : list_(list), client_(client) {
        view_ = new QTreeWidget(client);
        icons_ = new QListWidget(client);
        // QPointer guards: if the client deletes the widgets along with itself, the QPointers
        // become null and this object neither uses nor deletes them again.
        alive_ = view_;
        iconsAlive_ = icons_;
        viewport_ = view_->viewport();
        view_->setRootIsDecorated(false);
        for (QAbstractItemView* v :
             {static_cast<QAbstractItemView*>(view_), static_cast<QAbstractItemView*>(icons_)}) {
            v->setSelectionMode(QAbstractItemView::NoSelection);
            v->setFocusPolicy(Qt::NoFocus);
            v->setEditTriggers(QAbstractItemView::NoEditTriggers);
            v->setItemDelegate(new ListDelegate(list, v));
            // Mouse events on both viewports come to eventFilter, which passes them on to the list
            // as window messages.
            v->viewport()->installEventFilter(this);
            v->setGeometry(client->rect());
        }
        icons_->setViewMode(QListView::IconMode);
        icons_->setMovement(QListView::Static);
        icons_->setResizeMode(QListView::Adjust);
        icons_->setWordWrap(true);
        view_->show();
        icons_->hide();
        // Makes the first Rebuild run at once instead of being queued.
        dirty_ = true;
        Rebuild();
    }
    ~QtListView() override {
        if (alive_) delete view_;
        if (iconsAlive_) delete icons_;
    }
    // Rebuilds first, so callers see rows that match the model even while a queued rebuild is
    // still pending.
    QTreeWidget* Widget() {
        Rebuild();
        return view_;
    }
    QListWidget* Icons() {
        Rebuild();
        return icons_;
    }

    // Changes come one by one while a list fills: the rows are made again
    // once, when the event loop next runs (or when asked for).
    void Refresh() override {
        // At most one rebuild is queued at a time: a hundred SetItemText calls while filling a
        // list schedule a single rebuild.
        if (dirty_) return;
        dirty_ = true;
        // This object is the call's context, so Qt drops the queued call if the view is deleted
        // first.
        QMetaObject::invokeMethod(
            this, [this] { Rebuild(); }, Qt::QueuedConnection);
    }
    void Rebuild() {
        if (!alive_ || !iconsAlive_ || !dirty_) return;
        dirty_ = false;
        const bool report = (list_.GetStyle() & LVS_TYPEMASK) == LVS_REPORT;
        view_->setVisible(report);
        icons_->setVisible(!report);
        // The event filter accepts only events from this viewport, that of the visible widget.
        viewport_ = report ? view_->viewport() : icons_->viewport();
        if (!report) {
            RebuildIcons();
            return;
        }
        // At least one column, so a report list without columns still shows the items' own text.
        const int columns = report ? std::max(1, list_.GetColumnCount()) : 1;
        view_->setHeaderHidden(!report);
        view_->setColumnCount(columns);
        QStringList headings;
        for (int c = 0; c < columns; ++c) {
            const CListCtrl::Column* col = list_.GetColumn(c);
            headings << (col ? ListQ(col->heading) : QString());
            if (col) view_->setColumnWidth(c, col->width);
        }
        view_->setHeaderLabels(headings);
        // Report rows prefer the small images and fall back to the normal list.
        const CImageList* images = list_.GetImageList(report ? LVSIL_SMALL : LVSIL_NORMAL);
        if (!images) images = list_.GetImageList(report ? LVSIL_NORMAL : LVSIL_SMALL);
        view_->clear();
        // Rows share a few images: each drawn once a rebuild.
        std::map<int, QIcon> icons;
        // Each image index is turned into an icon once per rebuild and then reused from the map.
        auto icon = [&](int image) {
            auto it = icons.find(image);
            if (it == icons.end()) it = icons.emplace(image, IconOf(images, image)).first;
            return it->second;
        };
        for (int i = 0; i < list_.GetItemCount(); ++i) {
            auto* row = new QTreeWidgetItem(view_);
            for (int c = 0; c < columns; ++c) {
                row->setText(c, ListQ(list_.GetItemText(i, c)));
                const int image = list_.GetItemImage(i, c);
                if (image >= 0) row->setIcon(c, icon(image));
                const CListCtrl::Column* col = list_.GetColumn(c);
                // Only right alignment is applied; other formats keep Qt's default alignment.
                if (col && col->format == LVCFMT_RIGHT) {
                    row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
                }
            }
        }
    }
    // The large icons: the first column's text under its image.
    void RebuildIcons() {
        const CImageList* images = list_.GetImageList(LVSIL_NORMAL);
        if (images) {
            const CSize size = images->GetImageSize();
            icons_->setIconSize(QSize(size.cx, size.cy));
            // Each grid cell is three images wide and two images tall plus 8: 32×32 images give
            // 96×72 cells, leaving room for wrapped text under the icon.
            icons_->setGridSize(QSize(size.cx * 3, size.cy * 2 + 8));
        }
        icons_->clear();
        for (int i = 0; i < list_.GetItemCount(); ++i) {
            auto* item = new QListWidgetItem(ListQ(list_.GetItemText(i, 0)), icons_);
            const int image = list_.GetItemImage(i, 0);
            if (image >= 0) item->setIcon(IconOf(images, image));
            item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        }
    }
    void Resize(int cx, int cy) override {
        if (alive_) view_->setGeometry(0, 0, cx, cy);
        if (iconsAlive_) icons_->setGeometry(0, 0, cx, cy);
    }
    int ItemAt(CPoint point) override {
        if (!alive_ || !iconsAlive_) return -1;
        Rebuild();
        if ((list_.GetStyle() & LVS_TYPEMASK) != LVS_REPORT) {
            const QPoint at = icons_->viewport()->mapFrom(client_, QPoint(point.x, point.y));
            QListWidgetItem* item = icons_->itemAt(at);
            return item ? icons_->row(item) : -1;
        }
        // x is fixed at 1, so a point anywhere along a row, even right of the last column, hits
        // it; only y decides the row.
        const QPoint at = view_->viewport()->mapFrom(client_, QPoint(1, point.y));
        // A negative y lies above the viewport, in the header, which is no item.
        if (at.y() < 0) return -1;
        QTreeWidgetItem* item = view_->itemAt(QPoint(1, at.y()));
        return item ? view_->indexOfTopLevelItem(item) : -1;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != viewport_ || !alive_ || !iconsAlive_) return false;
        UINT message = 0;
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
                break;
            default:
                return false;
        }
        // Only mouse events from here on.
        auto* m = static_cast<QMouseEvent*>(e);
        switch (e->type()) {
            case QEvent::MouseButtonPress:
                message = m->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
                break;
            case QEvent::MouseButtonDblClick:
                message = WM_LBUTTONDBLCLK;
                break;
            case QEvent::MouseButtonRelease:
                message = m->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP;
                break;
            default:
                message = WM_MOUSEMOVE;
                break;
        }
        // Maps the position into the client widget's coordinates, which are the list's window
        // coordinates, then packs it into lParam as the list's message handler reads it.
        const QPoint at = viewport_->mapTo(client_, m->position().toPoint());
        UINT flags = 0;
        if (m->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
        if (m->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
        if (m->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
        if (m->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
        list_.SendMessage(message, flags, MAKELPARAM(at.x(), at.y()));
        // Consumed, so the Qt widget never acts on the click itself.
        return true;
    }

  private:
    CListCtrl& list_;
    QWidget* client_;
    QTreeWidget* view_ = nullptr;
    QListWidget* icons_ = nullptr;
    QPointer<QObject> alive_;
    QPointer<QObject> iconsAlive_;
    QWidget* viewport_ = nullptr;
    bool dirty_ = false;
};

}  // namespace

QTreeWidget* ListWidgetOf(const CListCtrl& list) {
    // dynamic_cast gives null for a list without a view or with a view of another type.
    auto* v = dynamic_cast<QtListView*>(list.View());
    return v ? v->Widget() : nullptr;
}

QListWidget* IconWidgetOf(const CListCtrl& list) {
    auto* v = dynamic_cast<QtListView*>(list.View());
    return v ? v->Icons() : nullptr;
}

void InstallListViews() {
    SetListViewFactory([](CListCtrl& list) -> std::unique_ptr<ListView> {
        QWidget* client = ClientWidget(&list);
        // Without a client widget there is no view, and the list works without one.
        if (!client) return nullptr;
        return std::make_unique<QtListView>(list, client);
    });
}

}  // namespace ui::qt
