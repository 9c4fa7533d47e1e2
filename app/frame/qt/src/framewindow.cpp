/*
 * Puts the main frame on a QMainWindow: QtFrameHost forwards each FrameHost call to a FrameWindow
 * it owns, and Create must run first because bars, refreshes and handlers reach the frame through
 * the pointer that Build sets. Build makes one QToolBar per bar in the default docking order, each
 * holding a BarBody that lays out the model's buttons by the bar's own rules, then builds the
 * status panes and the accelerator shortcuts and starts a 250 ms idle timer. Buttons, menus,
 * shortcuts and dropdown arrows all send commands to the frame. Button states are read back by
 * running the frame's update handler against a one-item scratch menu. RefreshBar rebuilds a bar
 * only when its button signature changes; otherwise it syncs the bar's boxes, slider and number
 * displays in place.
 */
#include "app/frame/qt/framewindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QShortcut>
#include <QSizeGrip>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <optional>
#include <set>

#include "app/frame/qt/noticewindow.h"
#include "app/frame/resources.h"
#include "ui/dc.h"
#include "ui/menu.h"
#include "ui/menumark.h"
#include "ui/module.h"
#include "ui/qt/qt.h"

namespace app::qt {

namespace {

// The pane the view fills.
constexpr UINT kPaneId = 0xE900;
// How often the buttons follow the commands' states while the program idles.
constexpr int kIdleUpdateMs = 250;
// A button whose command's selection is mixed: half filled across its
// diagonal, neither pressed nor plain.
const QString kMixedLook = QStringLiteral(
    "QToolButton { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 palette(mid), "
    "stop:0.5 palette(mid), stop:0.51 transparent, stop:1 transparent); }");

// Qt's saveState and restoreState identify toolbars by object name, so changing this name stops
// earlier saved dock states from finding their bars.
QString BarName(UINT barId) {
    return QStringLiteral("bar%1").arg(barId);
}

// The command whose picture a button shows: the output button and the join
// button show the picture of their current choice.
UINT PictureCommand(const ToolButton& b) {
    static constexpr UINT outputs[] = {30024, 30025, 30027, 30026};
    // Only the output button with image 6 through 9 swaps its picture: image 6 takes the first
    // entry and image 9 the last. Any other button, or any other image, shows the picture of its
    // own id.
    if (b.id == ID_OUTPUT_DETAIL && b.image >= 6 && b.image <= 9) return outputs[b.image - 6];
    return b.id;
}

// The number display of the record and search bars: painted by its model.
class NumberWidget final : public QWidget {
  public:
    // Holds the model by reference, so the model must outlive the widget. The fixed size gives the
    // bar layout exactly the width and height passed in.
    NumberWidget(const CNumButton& number, int width, int height) : number_(number) {
        setFixedSize(width, height);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The painter is wrapped in the frame's device context so the model draws with its own
        // code. The background is erased before the item is drawn, so each paint starts clean.
        CDC dc(std::make_unique<ui::qt::PainterSurface>(&painter, rect()));
        const CRect client(0, 0, width(), height());
        number_.EraseBackground(dc, client);
        number_.DrawItem(dc, client);
    }

  private:
    const CNumButton& number_;
};

// The length a docked bar keeps when the window is shorter than the bar.
constexpr int kShortestDocked = 24;

// What a bar shows, laid out by the bar's own rules rather than Qt's: one
// row along the top or bottom, one column on a side, and rows that wrap to
// the width of a floating bar, which its grip resizes. Rows break at plain
// separators, else before a button, never at an embedded control.
class BarBody final : public QWidget {
  public:
    // The body is a child of the bar. It lays out again when the bar's orientation or floating
    // state changes, because Place() follows both. widgets_ holds one slot per model button, and
    // the slot stays null for separators the body draws itself.
    BarBody(QToolBar* bar, const CQorToolBar& model) : QWidget(bar), bar_(bar), model_(model) {
        setObjectName(QStringLiteral("body%1").arg(model.BarId()));
        widgets_.resize(model.Buttons().size());
        grip_ = new QSizeGrip(this);
        grip_->setObjectName(QStringLiteral("grip%1").arg(model.BarId()));
        grip_->hide();
        QObject::connect(bar, &QToolBar::orientationChanged, this, [this] { Relayout(); });
        QObject::connect(bar, &QToolBar::topLevelChanged, this, [this] { Relayout(); });
    }

    // The widget of the button at a position of the bar's model.
    void SetWidget(std::size_t index, QWidget* widget) {
        // Indexes past the model's buttons are ignored. Reparenting hands the widget's lifetime to
        // the body.
        if (index >= widgets_.size()) return;
        widget->setParent(this);
        widgets_[index] = widget;
    }
    // The width a floating bar wraps to (the bar's own record of it).
    int FloatingWidth() const { return floatingWidth_; }
    void SetFloatingWidth(int width) {
        floatingWidth_ = width;
        Relayout();
    }
    BarPlace Place() const {
        // A place forced through SetPlace takes precedence over where the bar actually lies.
        if (place_) return *place_;
        if (bar_->isFloating()) return BarPlace::Floating;
        return bar_->orientation() == Qt::Vertical ? BarPlace::Vertical : BarPlace::Horizontal;
    }
    // Lays the bar out as if it lay there (for pictures and tests); none
    // goes back to where the bar is.
    void SetPlace(std::optional<BarPlace> place) {
        place_ = place;
        Relayout();
    }
    // The items with the sizes their widgets ask for.
    std::vector<LayoutItem> Items() const {
        // Each visible widget's size hint replaces the model's size. An embedded control, which is
        // a separator with a nonzero id, keeps at least the model's width: a hint 80 wide against
        // a model width of 120 gives 120. The tallest hint is tracked for the separators below.
        std::vector<LayoutItem> items = model_.LayoutItems();
        int height = 0;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (widgets_[i] && !items[i].hidden) {
                const QSize hint = widgets_[i]->sizeHint();
                const int width = items[i].separator && items[i].id != 0
                                      ? std::max(hint.width(), static_cast<int>(items[i].size.cx))
                                      : hint.width();
                items[i].size = CSize{width, hint.height()};
                height = std::max(height, hint.height());
            }
        // A separator is as high as the buttons beside it.
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!widgets_[i] && items[i].separator) items[i].size.cy = height;
        return items;
    }

    QSize sizeHint() const override {
        std::vector<LayoutItem> items = Items();
        // A floating bar wraps at the width its grip last gave. A docked bar passes
        // kFirstFloatingWidth instead, which matches the value Arrange uses, so the hint and the
        // arrangement agree.
        const CSize size =
            LayOutBar(items, Place(), model_.FixedSize(),
                      Place() == BarPlace::Floating ? floatingWidth_ : kFirstFloatingWidth);
        // Clamped to at least 1 by 1 so that even a bar with no items reports a non-empty size to
        // Qt.
        return {std::max<int>(size.cx, 1), std::max<int>(size.cy, 1)};
    }
    // A docked bar may be cut short along its dock, as a window narrower
    // than its bars cuts them; a floating one is always whole.
    QSize minimumSizeHint() const override {
        // For example, a horizontal bar 300 by 26 may shrink to 24 by 26 along its dock. A bar
        // already narrower than 24 keeps its own width, because std::min picks the smaller value.
        const QSize whole = sizeHint();
        switch (Place()) {
            case BarPlace::Horizontal:
                return {std::min(whole.width(), kShortestDocked), whole.height()};
            case BarPlace::Vertical:
                return {whole.width(), std::min(whole.height(), kShortestDocked)};
            case BarPlace::Floating:
                break;
        }
        return whole;
    }

  protected:
    // Only a floating, resizable bar with no forced place takes a new wrap width here. Comparing
    // against sizeHint skips the resizes the layout itself caused. adjustSize is queued until
    // after this event, and the QPointer drops the call if the bar has been deleted in the
    // meantime; the check also drops it if the bar has docked.
    void resizeEvent(QResizeEvent*) override {
        // A floating bar resized by its grip wraps to its new width.
        if (Place() == BarPlace::Floating && !model_.FixedSize() && !place_ &&
            width() != sizeHint().width()) {
            floatingWidth_ = width();
            QTimer::singleShot(0, bar_, [bar = QPointer<QToolBar>(bar_)] {
                if (bar && bar->isFloating()) bar->adjustSize();
            });
        }
        // Every resize re-places the widgets, including resizes that do not change the wrap width.
        Arrange();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor dark = palette().color(QPalette::Mid);
        const QColor light = palette().color(QPalette::Light);
        // A rectangle wider than it is high is a row break and gets a horizontal rule; any other
        // is an upright separator. Both are drawn as a dark line with a light line one pixel
        // beside it, inset from the ends by 2 or 3 pixels.
        for (const QRect& r : separators_) {
            if (r.width() >= r.height()) {  // a wrap: a line across
                const int y = r.center().y();
                p.setPen(dark);
                p.drawLine(r.left() + 2, y, r.right() - 2, y);
                p.setPen(light);
                p.drawLine(r.left() + 2, y + 1, r.right() - 2, y + 1);
            } else {
                const int x = r.center().x();
                p.setPen(dark);
                p.drawLine(x, r.top() + 3, x, r.bottom() - 3);
                p.setPen(light);
                p.drawLine(x + 1, r.top() + 3, x + 1, r.bottom() - 3);
            }
        }
    }

  private:
    void Relayout() {
        // updateGeometry tells the toolbar's layout that the hint has changed. A floating bar also
        // resizes its own window to fit.
        updateGeometry();
        Arrange();
        if (bar_->isFloating()) bar_->adjustSize();
    }

    // Runs the same layout as sizeHint, then places each widget in its rectangle and shows or
    // hides it to match the item. It keeps the visible separators that have no widget for
    // paintEvent, and shows the grip at the bottom-right only for a floating, resizable bar with
    // no forced place.
    void Arrange() {
        std::vector<LayoutItem> items = Items();
        const bool floating = Place() == BarPlace::Floating;
        LayOutBar(items, Place(), model_.FixedSize(),
                  floating ? floatingWidth_ : kFirstFloatingWidth);
        const std::vector<CRect> rects = ArrangementRects(items);
        separators_.clear();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const CRect& r = rects[i];
            const QRect at(r.left, r.top, r.right - r.left, r.bottom - r.top);
            if (QWidget* w = widgets_[i]) {
                w->setVisible(!items[i].hidden);
                // Embedded controls keep their own height, centred in the row.
                const int h = std::min(w->sizeHint().height(), at.height());
                w->setGeometry(at.left(), at.top() + (at.height() - h) / 2, at.width(), h);
            } else if (items[i].separator && !items[i].hidden) {
                separators_.push_back(at);
            }
        }
        const bool grip = floating && !model_.FixedSize() && !place_;
        grip_->setVisible(grip);
        if (grip) grip_->move(width() - grip_->width(), height() - grip_->height());
        update();
    }

    QToolBar* bar_;
    const CQorToolBar& model_;
    // QPointer slots turn null when their widget is deleted, so Items and Arrange skip widgets
    // that are gone.
    std::vector<QPointer<QWidget>> widgets_;
    std::vector<QRect> separators_;
    QSizeGrip* grip_ = nullptr;
    int floatingWidth_ = kFirstFloatingWidth;
    std::optional<BarPlace> place_;
};

}  // namespace

QIcon CommandIcon(UINT id, int size) {
    const CommandImage* image = FindCommandImage(id);
    return image ? TileIcon(image->color, image->glyph, size) : QIcon();
}

QIcon TileIcon(COLORREF color, const std::string& glyph, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    // The half-pixel inset keeps the antialiased edge inside the pixmap; corners have a 4-pixel
    // radius.
    tile.addRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 4, 4);
    p.fillPath(tile, ui::qt::ToQColor(color));
    p.setPen(Qt::white);
    QFont font = p.font();
    const QString text = ui::qt::ToQ(glyph);
    // A single character fills 13/20 of the tile and a longer glyph 9/20: at size 20 that is 13
    // versus 9 pixels.
    font.setPixelSize(text.size() > 1 ? size * 9 / 20 : size * 13 / 20);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

namespace {

// A popup made from a menu resource carries opaque pictures: the command's
// tile is laid on the menu's own background so its round corners blend in.
std::shared_ptr<const ui::BitmapResource> CommandPicture(UINT id, const QColor& background) {
    // Returns null for a command with no picture; TrackBelowButton then leaves that item's image
    // alone.
    if (!FindCommandImage(id)) return nullptr;
    constexpr int size = 16;
    // RGB32 has no alpha, so drawing the icon onto the filled background flattens its transparent
    // corners into the menu colour.
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(background);
    QPainter p(&image);
    p.drawPixmap(0, 0, CommandIcon(id, size).pixmap(size, size));
    p.end();
    auto bitmap = std::make_shared<ui::BitmapResource>();
    bitmap->width = size;
    bitmap->height = size;
    bitmap->pixels.reserve(size * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) bitmap->pixels.push_back(image.pixel(x, y) & 0xFFFFFFu);
    return bitmap;
}

}  // namespace

// Swaps the arrow characters for Qt key names before parsing, so "Ctrl+←" becomes Ctrl+Left. Text
// Qt cannot parse gives an empty sequence, which BuildShortcuts skips.
QKeySequence AcceleratorKeys(const std::string& accelerator) {
    QString text = ui::qt::ToQ(accelerator);
    text.replace(QStringLiteral("←"), QStringLiteral("Left"));
    text.replace(QStringLiteral("→"), QStringLiteral("Right"));
    text.replace(QStringLiteral("↑"), QStringLiteral("Up"));
    text.replace(QStringLiteral("↓"), QStringLiteral("Down"));
    return QKeySequence::fromString(text, QKeySequence::PortableText);
}

// ---- the window

class FrameWindow final : public QMainWindow {
  public:
    // The central pane is filled with the palette's Dark colour until SetPane puts a view there.
    // The idle timer is created stopped and Build starts it. Each tick runs the view's idle work
    // before the button states and the status panes, so both see what the view just updated.
    explicit FrameWindow(QtFrameHost& host) : host_(host) {
        setAcceptDrops(true);
        pane_ = new QWidget(this);
        pane_->setObjectName(QStringLiteral("pane%1").arg(kPaneId));
        pane_->setAutoFillBackground(true);
        QPalette palette = pane_->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Dark));
        pane_->setPalette(palette);
        setCentralWidget(pane_);
        idle_ = new QTimer(this);
        QObject::connect(idle_, &QTimer::timeout, this, [this] {
            if (idleWork_) idleWork_();
            UpdateButtons();
            if (frame_) frame_->UpdateStatusPanes();
        });
    }

    // Bars are made in default docking order, and a step naming a bar the frame lacks is skipped.
    // A Left step docks left and any other docks at the top. A RightOf step takes the area of the
    // bar it names when that bar exists and never breaks the row. A bar placed in an area already
    // used starts a new row through addToolBarBreak.
    void Build(CMainFrame& frame) {
        frame_ = &frame;
        for (const DockStep& step : DefaultDocking()) {
            CQorToolBar* model = frame.Bar(step.barId);
            if (!model) continue;
            auto* bar = new QToolBar(ui::qt::ToQ(model->Caption()), this);
            bar->setObjectName(BarName(step.barId));
            bar->setIconSize(QSize(kButtonImageSize.cx, kButtonImageSize.cy));
            const ToolBarDef* def = model->Def();
            if (def && def->sides == DockSides::TopBottom)
                bar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
            bar->setContextMenuPolicy(Qt::PreventContextMenu);
            Qt::ToolBarArea area =
                step.place == DockPlace::Left ? Qt::LeftToolBarArea : Qt::TopToolBarArea;
            if (step.place == DockPlace::RightOf) {
                if (QToolBar* other = bars_[step.other]) area = toolBarArea(other);
            } else if (used_.count(area)) {
                addToolBarBreak(area);
            }
            used_.insert(area);
            addToolBar(area, bar);
            bars_[step.barId] = bar;
            // The stored signature is what RefreshBar compares against to decide whether to
            // rebuild.
            signatures_[step.barId] = Signature(*model);
            FillBar(step.barId);
        }
        BuildStatusBar();
        BuildShortcuts();
        idle_->start(kIdleUpdateMs);
    }

    // ---- bars

    void FillBar(UINT barId) {
        QToolBar* bar = bars_[barId];
        CQorToolBar* model = frame_->Bar(barId);
        if (!bar || !model) return;
        // The plate must go back to the window before the old body, which holds it, is replaced,
        // or it would be destroyed with that body.
        if (barId == BAR_COMMAND) TakeBackPlate();
        // Carries the user's floating width through the rebuild; a bar built for the first time
        // starts at kFirstFloatingWidth.
        const int floatingWidth =
            bodies_[barId] ? bodies_[barId]->FloatingWidth() : kFirstFloatingWidth;
        // The old body goes once the handler that may be running in it has
        // returned.
        const QList<QAction*> old = bar->actions();
        bar->clear();
        for (QAction* action : old) action->deleteLater();
        auto& actions = actions_[barId];
        actions.clear();
        buttons_[barId].clear();
        auto* body = new BarBody(bar, *model);
        bodies_[barId] = body;
        const Qt::ToolButtonStyle style =
            model->TextMode() ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly;
        const auto& buttons = model->Buttons();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const ToolButton& b = buttons[i];
            // A plain separator with id 0 has no widget; BarBody paints it.
            if (b.IsSeparator() && b.id == 0) continue;  // drawn by the body
            QWidget* widget = nullptr;
            // A separator with a nonzero id is a slot for an embedded control, and the id chooses
            // which control.
            if (b.id == ID_COMMAND_LIST && b.IsSeparator()) {
                widget = MakeCommandList(model->GetButtonSize().cy);
            } else if ((b.id == ID_FONT_FACE || b.id == ID_FONT_SIZE) && b.IsSeparator()) {
                widget = MakeFontBox(b.id, b.width);
            } else if (b.id == ID_RECORD_SLIDER && b.IsSeparator()) {
                widget = MakeSlider(b.width);
            } else if ((b.id == ID_RECORD_NUMBER || b.id == ID_RECORD_COUNT) && b.IsSeparator()) {
                const CNumButton& number = b.id == ID_RECORD_NUMBER ? frame_->RecordBar().Number()
                                                                    : frame_->SearchBar().Number();
                auto* display = new NumberWidget(number, b.width, CRecordBar::kNumberHeight);
                display->setObjectName(QStringLiteral("number%1").arg(b.id));
                // Remembered so RefreshBar can repaint the numbers without rebuilding the bar.
                numbers_[b.id] = display;
                widget = display;
            } else {
                widget = MakeButton(barId, b, style, actions);
            }
            body->SetWidget(i, widget);
            // Keyed by command id; when a bar has two buttons with the same id, the later widget
            // wins.
            buttons_[barId][b.id] = widget;
        }
        // SetFloatingWidth also lays out the body now that all its widgets are present.
        body->SetFloatingWidth(floatingWidth);
        bar->addWidget(body);
        // The new buttons take the frame's current states at once instead of waiting for the next
        // idle tick.
        UpdateButtons();
    }

    // The command id goes into the action's data, where UpdateButtons reads it back. Triggering
    // runs the command and then refreshes every button's state.
    QWidget* MakeButton(UINT barId, const ToolButton& b, Qt::ToolButtonStyle style,
                        std::vector<QAction*>& actions) {
        const CommandText* text = FindCommandText(b.id);
        auto* action = new QAction(CommandIcon(PictureCommand(b)), ui::qt::ToQ(b.label), this);
        action->setToolTip(text ? ui::qt::ToQ(TipOf(text->prompt)) : QString());
        action->setStatusTip(text ? ui::qt::ToQ(StatusOf(text->prompt)) : QString());
        action->setData(b.id);
        const UINT id = b.id;
        QObject::connect(action, &QAction::triggered, this, [this, id] {
            frame_->OnCommand(id);
            UpdateButtons();
        });
        actions.push_back(action);
        // Only the initial state; UpdateButtons resets checkability on every tick from the
        // command's update state.
        if (b.style & TBSTYLE_CHECK) action->setCheckable(true);
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("button%1").arg(id));
        button->setDefaultAction(action);
        button->setToolButtonStyle(style);
        button->setIconSize(QSize(kButtonImageSize.cx, kButtonImageSize.cy));
        button->setAutoRaise(true);
        // The button and its action go with the bar's body.
        action->setParent(button);
        // Only a style exactly equal to TBSTYLE_DROPDOWN gets the pair. It is the button plus a
        // 12-pixel arrow, and the arrow asks the frame to drop the button's menu down.
        if (b.style != TBSTYLE_DROPDOWN) return button;
        auto* pair = new QWidget;
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(button);
        auto* arrow = new QToolButton;
        arrow->setArrowType(Qt::DownArrow);
        arrow->setAutoRaise(true);
        arrow->setFixedWidth(12);
        arrow->setObjectName(QStringLiteral("dropdown%1").arg(id));
        QObject::connect(arrow, &QToolButton::clicked, this,
                         [this, barId, id] { frame_->OnDropDown(barId, id); });
        row->addWidget(arrow);
        return pair;
    }

    // The command list is the bar's own combo box on its plate window; the
    // plate is lent to the bar's widget and taken back before the bar is
    // built again, since the window layer owns its widget.
    QWidget* MakeCommandList(int height) {
        CCommandBar& model = frame_->CommandBar();
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("plate%1").arg(CCommandBar::kPlateId));
        QWidget* client = ui::qt::ClientWidget(&model.Plate());
        plate_ = client ? client->parentWidget() : nullptr;
        // For example, a bar 26 high with an item height of 18 gives a 22-pixel field centred 2
        // pixels down. A taller item height is capped at the bar height.
        const int field = std::min(height, model.Combo().GetItemHeight(-1) + 4);
        holder->setFixedSize(model.ComboWidth(), height);
        // Without a plate widget the holder is left as an empty space of the combo's width.
        if (!plate_) return holder;
        // The window-layer rectangles are set without a repaint; the Qt geometry below then
        // centres the plate vertically in the holder.
        model.Plate().MoveWindow(0, 0, model.ComboWidth(), field, FALSE);
        model.Combo().MoveWindow(0, 0, model.ComboWidth(), field, FALSE);
        plate_->setParent(holder);
        plate_->setGeometry(0, (height - field) / 2, model.ComboWidth(), field);
        if (QComboBox* box = model.Combo().View()) {
            box->setObjectName(QStringLiteral("combo%1").arg(ID_COMMAND_LIST));
            box->setToolTip(ui::qt::ToQ(TipOf(FindCommandText(ID_COMMAND_LIST)->prompt)));
        }
        plate_->show();
        return holder;
    }

    // Hides the plate and parents it back to the main window so deleting its holder does not
    // destroy it. Clearing plate_ makes a second call do nothing.
    void TakeBackPlate() {
        if (!plate_) return;
        plate_->hide();
        plate_->setParent(this);
        plate_ = nullptr;
    }

    // Both boxes are editable. The face box reports the chosen index. The size box reports the
    // activated text, so a size typed by hand reaches the model as well as one picked from the
    // fixed list.
    QWidget* MakeFontBox(UINT id, int width) {
        CFormBar& model = frame_->FormBar();
        auto* box = new QComboBox;
        box->setObjectName(QStringLiteral("combo%1").arg(id));
        box->setEditable(true);
        box->setFixedWidth(width);
        if (id == ID_FONT_FACE) {
            faceBox_ = box;
            QObject::connect(box, QOverload<int>::of(&QComboBox::activated), this,
                             [this](int index) { frame_->FormBar().OnFaceChosen(index); });
        } else {
            sizeBox_ = box;
            for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
                box->addItem(QString::number(size));
            QObject::connect(box, &QComboBox::textActivated, this, [this](const QString& text) {
                frame_->FormBar().OnSizeText(text.toStdString());
            });
        }
        (void)model;
        SyncFontBoxes();
        return box;
    }

    // Signal blockers keep these programmatic changes from being reported back to the model as
    // user choices. The face list is reloaded only when its count differs from the model's.
    void SyncFontBoxes() {
        CFormBar& model = frame_->FormBar();
        if (faceBox_) {
            QSignalBlocker block(faceBox_);
            if (faceBox_->count() != static_cast<int>(model.Faces().size())) {
                faceBox_->clear();
                for (const auto& face : model.Faces()) faceBox_->addItem(ui::qt::ToQ(face));
            }
            faceBox_->setEditText(ui::qt::ToQ(model.FaceText()));
            faceBox_->setEnabled(model.Enabled());
        }
        if (sizeBox_) {
            QSignalBlocker block(sizeBox_);
            sizeBox_->setEditText(ui::qt::ToQ(model.SizeText()));
            sizeBox_->setEnabled(model.Enabled());
        }
    }

    QWidget* MakeSlider(int width) {
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(QStringLiteral("slider%1").arg(ID_RECORD_SLIDER));
        slider->setFixedSize(width, CRecordBar::kSliderHeight);
        slider->setToolTip(ui::qt::ToQ(TipOf(
            FindCommandText(ID_RECORD_SLIDER) ? FindCommandText(ID_RECORD_SLIDER)->prompt : "")));
        // Remembered so SyncSlider and the scroll handler can reach the slider; RefreshBar clears
        // it before rebuilding the record bar.
        slider_ = slider;
        SyncSlider();
        // The slider's actions in the track bar's scroll codes.
        QObject::connect(slider, &QSlider::actionTriggered, this, [this](int action) {
            // Slider actions without a code in this map are ignored. The position sent is
            // sliderPosition, which during a drag is where the thumb is.
            static const std::map<int, UINT> codes = {
                {QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN},
                {QAbstractSlider::SliderSingleStepSub, SB_LINEUP},
                {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},
                {QAbstractSlider::SliderPageStepSub, SB_PAGEUP},
                {QAbstractSlider::SliderToMinimum, SB_TOP},
                {QAbstractSlider::SliderToMaximum, SB_BOTTOM},
                {QAbstractSlider::SliderMove, SB_THUMBTRACK}};
            auto code = codes.find(action);
            if (code == codes.end() || !slider_) return;
            frame_->RecordBar().OnHScroll(code->second, slider_->sliderPosition());
        });
        return slider;
    }

    void SyncSlider() {
        if (!slider_) return;
        const RecordSlider& s = frame_->RecordBar().Slider();
        // Signals are blocked while the slider takes the model's range and position, so syncing
        // does not emit them.
        QSignalBlocker quiet(slider_);
        slider_->setRange(s.min, s.max);
        slider_->setValue(s.pos);
    }

    // What the bar's buttons look like; the bar is built again only when it
    // changes, else its boxes and displays follow their models.
    static std::string Signature(const CQorToolBar& model) {
        // The text-mode flag followed by one entry per button: in text mode, button 5 with style
        // 0, image 2 and state 4 gives "T5:0:2:4;".
        std::string s = model.TextMode() ? "T" : "P";
        for (const ToolButton& b : model.Buttons())
            s += std::to_string(b.id) + ":" + std::to_string(b.style) + ":" +
                 std::to_string(b.image) + ":" + std::to_string(b.state) + ";";
        return s;
    }

    void RefreshBar(UINT barId) {
        CQorToolBar* model = frame_->Bar(barId);
        if (!bars_.count(barId) || !model) return;
        const std::string signature = Signature(*model);
        // On a structural change, the pointers to embedded controls are cleared because FillBar
        // makes new ones. After the rebuild, the bar's visibility is set from the model.
        if (signature != signatures_[barId]) {
            signatures_[barId] = signature;
            if (barId == BAR_RECORD) slider_ = nullptr;
            if (barId == BAR_FORMAT) faceBox_ = sizeBox_ = nullptr;
            const bool visible = model->visible;
            FillBar(barId);
            bars_[barId]->setVisible(visible);
            return;
        }
        if (barId == BAR_FORMAT) SyncFontBoxes();
        if (barId == BAR_RECORD) SyncSlider();
        // Every refresh of any bar repaints all number displays; displays already deleted are
        // skipped.
        for (auto& [id, number] : numbers_)
            if (number) number->update();
    }

    // Bars that are missing or hidden are skipped. For each action, a one-item scratch menu stands
    // in for the command UI: the frame's update handler sets its flags, and GetMenuState reads
    // them back. For example, MF_CHECKED together with MF_MIXED makes the action checkable but
    // unchecked, with the mixed look.
    void UpdateButtons() {
        if (!frame_) return;
        for (auto& [barId, actions] : actions_) {
            if (!bars_[barId] || !bars_[barId]->isVisible()) continue;
            for (QAction* action : actions) {
                CMenu scratch;
                CCmdUI cmd;
                cmd.m_nID = action->data().toUInt();
                cmd.m_pMenu = &scratch;
                scratch.AppendMenu(MF_STRING, cmd.m_nID, "");
                frame_->OnUpdateCommand(cmd);
                const UINT state = scratch.GetMenuState(cmd.m_nID, MF_BYCOMMAND);
                action->setEnabled(!(state & MF_GRAYED));
                action->setCheckable((state & MF_CHECKED) != 0);
                // A mixed selection: not pressed, half filled (our own look).
                const bool mixed = (state & MF_MIXED) != 0;
                action->setChecked((state & MF_CHECKED) != 0 && !mixed);
                if (QWidget* button = bars_[barId]->widgetForAction(action)) {
                    // The "mixed" property remembers the current look, so the style sheet is set
                    // only when the look changes and not on every tick.
                    if (button->property("mixed").toBool() != mixed) {
                        button->setProperty("mixed", mixed);
                        button->setStyleSheet(mixed ? kMixedLook : QString());
                    }
                }
            }
        }
    }

    // ---- status bar

    void BuildStatusBar() {
        // Pane 0 is the stretching message area on the left. The others are permanent, sunken and
        // centred, at least as wide as their sizing text plus 8 pixels, and pane 1 also stretches.
        const CQorStatusBar& model = frame_->StatusBar();
        panes_.clear();
        for (int i = 0; i < model.PaneCount(); ++i) {
            auto* label = new QLabel(this);
            label->setObjectName(QStringLiteral("pane%1").arg(i));
            const auto& pane = model.GetPane(i);
            if (i == 0) {
                statusBar()->addWidget(label, 1);
            } else {
                label->setFrameShape(QFrame::Panel);
                label->setFrameShadow(QFrame::Sunken);
                label->setAlignment(Qt::AlignCenter);
                label->setMinimumWidth(
                    label->fontMetrics().horizontalAdvance(ui::qt::ToQ(pane.sizing)) + 8);
                statusBar()->addPermanentWidget(label, i == 1 ? 1 : 0);
            }
            panes_.push_back(label);
        }
        RefreshStatusBar();
    }

    void RefreshStatusBar() {
        const CQorStatusBar& model = frame_->StatusBar();
        for (int i = 0; i < model.PaneCount() && i < static_cast<int>(panes_.size()); ++i) {
            const auto& pane = model.GetPane(i);
            QLabel* label = panes_[i];
            label->setToolTip(ui::qt::ToQ(pane.tip));
            // When the mode indicator is on, pane 1 shows a drawn picture in place of plain text.
            if (i == 1 && model.ModeIndicator()) {
                label->setPixmap(ModePicture(label, ui::qt::ToQ(pane.text)));
            } else {
                label->setText(ui::qt::ToQ(pane.text));
            }
        }
        // The status bar's visibility follows the model on every refresh.
        statusBar()->setVisible(model.visible);
    }

    // The lock mark at the pane's top-left corner over the centred text.
    QPixmap ModePicture(QLabel* label, const QString& text) {
        // At least 40 pixels wide, and as high as the font's line height plus 4.
        const QSize size(std::max(label->minimumWidth(), 40), label->fontMetrics().height() + 4);
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, text);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(160, 96, 0), 1.6));
        // The shackle is a half arc spanning 180 degrees (Qt counts in sixteenths) with two short
        // legs, and the filled body is drawn last below it.
        p.drawArc(QRectF(4, 1, 8, 9), 0, 180 * 16);
        p.drawLine(QPointF(4, 5.5), QPointF(4, 7));
        p.drawLine(QPointF(12, 5.5), QPointF(12, 7));
        p.fillRect(QRectF(2.5, 7, 11, 8), QColor(200, 140, 0));
        return pixmap;
    }

    // ---- the menu bar

    bool SetMenuBar(BCMenu* menu) {
        // A null menu leaves the bar empty. Popups are attached now but filled only when shown;
        // plain top-level commands become direct actions, and separators are dropped. The result
        // is always true.
        menuBar()->clear();
        menu_ = menu;
        if (!menu) return true;
        const auto& items = menu->Items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const BCMenuData& d = items[i];
            if (d.popup) {
                QMenu* popup = menuBar()->addMenu(ui::qt::ToQ(d.text));
                AttachPopup(popup, d.popup);
            } else if (!(d.flags & MF_SEPARATOR)) {
                QAction* action = menuBar()->addAction(ui::qt::ToQ(d.text));
                const UINT id = d.id;
                QObject::connect(action, &QAction::triggered, this,
                                 [this, id] { frame_->OnCommand(id); });
            }
        }
        return true;
    }

    // This window filters the popup's keys for F1 and mnemonics, and popups_ links the Qt menu to
    // its model. Each time the popup opens, the frame prepares the model and the popup is rebuilt
    // from it, so it shows the current states.
    void AttachPopup(QMenu* popup, BCMenu* model) {
        popup->installEventFilter(this);
        popups_[popup] = model;
        QObject::connect(popup, &QMenu::aboutToShow, this, [this, popup, model] {
            frame_->OnInitMenuPopup(*model);
            FillPopup(popup, *model);
        });
        // The highlighted command is the one F1 tells about.
        QObject::connect(popup, &QMenu::hovered, this, [this](QAction* action) {
            // Entries that open a submenu report command 0.
            frame_->SetPromptCommand(action->menu() ? 0 : action->data().toUInt());
        });
        QObject::connect(popup, &QMenu::aboutToHide, this, [this] { frame_->SetPromptCommand(0); });
        // A menu bar shows its popups only when they hold an action.
        popup->addAction(QString());
    }

    // Before clearing, the old submenus are removed from popups_, so the map keeps no entries for
    // submenus being replaced; each rebuild attaches new ones.
    void FillPopup(QMenu* popup, BCMenu& model) {
        for (QAction* a : popup->actions())
            if (QMenu* sub = a->menu()) popups_.erase(sub);
        popup->clear();
        for (const BCMenuData& d : model.Items()) {
            if (d.flags & MF_SEPARATOR) {
                popup->addSeparator();
                continue;
            }
            if (d.popup) {
                QMenu* sub = popup->addMenu(ui::qt::ToQ(d.text));
                AttachPopup(sub, d.popup);
                continue;
            }
            QAction* action = popup->addAction(ui::qt::ToQ(d.text));
            action->setData(d.id);
            // Only items with a bitmap id of 0 or more get an icon.
            if (d.bitmapId >= 0) action->setIcon(CommandIcon(d.id));
            action->setEnabled(!(d.flags & MF_GRAYED));
            if (d.flags & MF_CHECKED) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            const CommandText* text = FindCommandText(d.id);
            if (text) action->setStatusTip(ui::qt::ToQ(StatusOf(text->prompt)));
            const UINT id = d.id;
            QObject::connect(action, &QAction::triggered, this, [this, id] {
                frame_->OnCommand(id);
                UpdateButtons();
            });
        }
    }

    // Accelerators: one shortcut per key; it runs the first command of the
    // current menu that has the key and is enabled.
    void BuildShortcuts() {
        // Commands are grouped by key text, so a key shared by several commands runs through them
        // in CommandTexts order. On each press, ids missing from the current menu (GetMenuState
        // returns -1) or grayed after the update are skipped, and the first remaining command
        // runs. With no current menu nothing runs.
        std::map<QString, std::vector<UINT>> keys;
        for (const CommandText& t : CommandTexts()) {
            const std::string accelerator = AcceleratorOf(t.menu);
            if (accelerator.empty()) continue;
            const QKeySequence sequence = AcceleratorKeys(accelerator);
            if (!sequence.isEmpty()) keys[sequence.toString()].push_back(t.id);
        }
        for (auto& [text, ids] : keys) {
            auto* shortcut = new QShortcut(QKeySequence(text), this);
            QObject::connect(shortcut, &QShortcut::activated, this, [this, ids] {
                BCMenu* menu = frame_->CurrentMenu();
                for (UINT id : ids) {
                    if (!menu ||
                        menu->Menu().GetMenuState(id, MF_BYCOMMAND) == static_cast<UINT>(-1))
                        continue;
                    CMenu scratch;
                    scratch.AppendMenu(MF_STRING, id, "");
                    CCmdUI cmd;
                    cmd.m_nID = id;
                    cmd.m_pMenu = &scratch;
                    frame_->OnUpdateCommand(cmd);
                    if (scratch.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) continue;
                    frame_->OnCommand(id);
                    return;
                }
            });
        }
    }

    // ---- events

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Typing a mnemonic in an open popup chooses the item in either case.
        if (event->type() == QEvent::KeyPress) {
            auto* popup = qobject_cast<QMenu*>(watched);
            const auto it = popups_.find(popup);
            auto* key = static_cast<QKeyEvent*>(event);
            // F1 tells about the highlighted item; the menus close first, as
            // the help opens in another window.
            if (popup && it != popups_.end() && key->key() == Qt::Key_F1) {
                // The context is read before the popups close, because closing fires aboutToHide,
                // which sets the prompt command to 0. A context of 0 gives command 0.
                const DWORD context = frame_->PromptContext();
                // Closes the popup and each menu above it in the parent chain, up to the first
                // widget that is not a menu.
                for (QWidget* w = popup; qobject_cast<QMenu*>(w); w = w->parentWidget()) w->close();
                menuBar()->setActiveAction(nullptr);
                frame_->SetPromptCommand(context ? context - kCommandHelpBase : 0);
                frame_->OnContextHelp();
                return true;
            }
            if (popup && it != popups_.end() && key->modifiers() == Qt::NoModifier &&
                key->text().size() == 1 && key->text()[0].isLetterOrNumber()) {
                // FindMnemonic's position indexes the popup's actions directly, because FillPopup
                // adds exactly one action per model item, separators included. A submenu entry is
                // highlighted; a command closes the popup before it triggers. Unmatched keys go on
                // to Qt's default handling.
                const int pos = it->second->FindMnemonic(key->text().toUcs4().value(0));
                const auto actions = popup->actions();
                if (pos >= 0 && pos < actions.size() && actions[pos]->isEnabled()) {
                    QAction* action = actions[pos];
                    if (action->menu()) {
                        popup->setActiveAction(action);
                    } else {
                        popup->close();
                        action->trigger();
                    }
                    return true;
                }
            }
        }
        return QMainWindow::eventFilter(watched, event);
    }

    // The frame may refuse to close. An accepted close stops the idle timer so no more ticks reach
    // the frame.
    void closeEvent(QCloseEvent* event) override {
        if (frame_ && !frame_->OnClose()) {
            event->ignore();
            return;
        }
        idle_->stop();
        event->accept();
    }

    // Only drags that carry URLs are accepted; the drop passes local file paths only, so the list
    // can be empty.
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    }

    void dropEvent(QDropEvent* event) override {
        std::vector<std::string> paths;
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
        activateWindow();
        frame_->OnDropFiles(paths);
        event->acceptProposedAction();
    }

    // Walks up from the widget under the cursor. A toolbar or the status bar opens the frame's bar
    // menu at the global position; anywhere else nothing happens.
    void contextMenuEvent(QContextMenuEvent* event) override {
        // Only over a visible bar of the frame.
        QWidget* at = childAt(event->pos());
        for (QWidget* w = at; w; w = w->parentWidget()) {
            if (qobject_cast<QToolBar*>(w) || w == statusBar()) {
                frame_->OnBarContextMenu(CPoint(event->globalPos().x(), event->globalPos().y()));
                return;
            }
        }
    }

    QtFrameHost& host_;
    CMainFrame* frame_ = nullptr;
    QWidget* pane_ = nullptr;
    QTimer* idle_ = nullptr;
    std::function<void()> idleWork_;
    // Keyed by bar id; null entries are skipped by UpdateButtons and ToolBar's callers.
    std::map<UINT, QToolBar*> bars_;
    std::map<UINT, std::vector<QAction*>> actions_;
    std::map<UINT, QPointer<BarBody>> bodies_;
    std::map<UINT, std::map<UINT, QPointer<QWidget>>> buttons_;
    std::map<UINT, std::string> signatures_;
    // Dock areas that already hold a bar, so Build knows when to start a new row.
    std::set<Qt::ToolBarArea> used_;
    QPointer<QWidget> plate_;
    QSlider* slider_ = nullptr;
    std::map<UINT, QPointer<QWidget>> numbers_;
    QComboBox* faceBox_ = nullptr;
    QComboBox* sizeBox_ = nullptr;
    std::vector<QLabel*> panes_;
    BCMenu* menu_ = nullptr;
    std::map<QMenu*, BCMenu*> popups_;
    // The show command stored by SetPlacement.
    int pendingShow_ = 1;
    bool destroyed_ = false;

    friend class QtFrameHost;
};

// ---- the host

QtFrameHost::QtFrameHost() : window_(std::make_unique<FrameWindow>(*this)) {}

// Notices stop using the main window before the window itself is destroyed.
QtFrameHost::~QtFrameHost() {
    InstallNoticeWindows(nullptr);
}

QMainWindow* QtFrameHost::Window() const {
    return window_.get();
}

// Sets a starting size of 1024 by 720 before building, then ties notices to this window and
// registers the frame's dialog views. Always returns true.
bool QtFrameHost::Create(CMainFrame& frame) {
    window_->resize(1024, 720);
    window_->Build(frame);
    InstallNoticeWindows(window_.get());
    InstallFrameViews();
    return true;
}

bool QtFrameHost::SetMenuBar(BCMenu* menu) {
    return window_->SetMenuBar(menu);
}

// The status bar id is handled apart from the toolbars, and ids with no toolbar are ignored.
// Showing a bar updates the buttons at once, because UpdateButtons skips hidden bars.
void QtFrameHost::ShowBar(UINT barId, bool show) {
    if (barId == BAR_STATUS) {
        window_->statusBar()->setVisible(show);
        return;
    }
    if (QToolBar* bar = ToolBar(barId)) {
        bar->setVisible(show);
        if (show) window_->UpdateButtons();
    }
}

void QtFrameHost::RefreshBar(UINT barId) {
    window_->RefreshBar(barId);
}

// When now is set, the status bar is repainted immediately instead of at Qt's next scheduled
// paint.
void QtFrameHost::RefreshStatusBar(bool now) {
    window_->RefreshStatusBar();
    if (now) window_->statusBar()->repaint();
}

void QtFrameHost::SetTitle(const std::string& title) {
    window_->setWindowTitle(ui::qt::ToQ(title));
}

// The bytes are copied exactly, using the size, so zero bytes inside the state survive.
std::string QtFrameHost::SaveDockState() {
    const QByteArray state = window_->saveState();
    return std::string(state.constData(), static_cast<std::size_t>(state.size()));
}

bool QtFrameHost::RestoreDockState(const std::string& state) {
    return window_->restoreState(QByteArray(state.data(), static_cast<qsizetype>(state.size())));
}

// normalGeometry gives the restore rectangle of a maximized window; when it is invalid the current
// geometry is used. Qt's right and bottom are inclusive, so adding 1 gives the exclusive edge: x
// 10 with width 100 has right 109, stored as 110.
std::optional<WindowPlacement> QtFrameHost::GetPlacement() {
    WindowPlacement p;
    const QRect normal =
        window_->normalGeometry().isValid() ? window_->normalGeometry() : window_->geometry();
    p.normal = CRect(normal.left(), normal.top(), normal.right() + 1, normal.bottom() + 1);
    const bool maximized = window_->isMaximized();
    p.flags = maximized ? WPF_RESTORETOMAXIMIZED : 0;
    p.showCmd = window_->isMinimized() ? SW_SHOWMINIMIZED : maximized ? SW_SHOWMAXIMIZED : 1;
    return p;
}

// Only a rectangle with positive width and height is applied. The show command is only stored
// here.
void QtFrameHost::SetPlacement(const WindowPlacement& p) {
    const CRect& r = p.normal;
    if (r.right > r.left && r.bottom > r.top)
        window_->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    window_->pendingShow_ = static_cast<int>(p.showCmd);
}

// Any command not listed shows the window normally.
void QtFrameHost::Show(int showCommand) {
    switch (showCommand) {
        case SW_HIDE:
            window_->hide();
            break;
        case SW_SHOWMAXIMIZED:
            window_->showMaximized();
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case 7:  // minimized without activation
            window_->showMinimized();
            break;
        default:
            window_->showNormal();
            break;
    }
}

bool QtFrameHost::IsMinimized() {
    return window_->isMinimized();
}

// The frame counts as enabled exactly when no modal widget is active.
bool QtFrameHost::IsEnabled() {
    return QApplication::activeModalWidget() == nullptr;
}

// The popup opens at the window's top-left corner by default, or below the bar's left end when the
// bar exists, or below the button when its widget is found. Items without an image get the
// command's tile on the menu background, then each item's state is updated through the frame. The
// chosen id, 0 when nothing is chosen, runs as a command.
void QtFrameHost::TrackBelowButton(CMenu& popup, UINT barId, UINT buttonId) {
    QToolBar* bar = ToolBar(barId);
    QPoint at = window_->mapToGlobal(QPoint(0, 0));
    if (bar) {
        at = bar->mapToGlobal(QPoint(0, bar->height()));
        if (QWidget* button = ButtonWidget(barId, buttonId))
            at = button->mapToGlobal(QPoint(0, button->height()));
    }
    // The commands' pictures and states show in the popup as in the menu bar.
    std::vector<UINT> pictured;
    for (const auto& item : popup.Items())
        if (!item.separator && !item.popup && !item.image) pictured.push_back(item.id);
    const QColor background = QApplication::palette("QMenu").color(QPalette::Window);
    for (UINT id : pictured)
        if (auto picture = CommandPicture(id, background))
            popup.SetMenuItemImage(id, MF_BYCOMMAND, std::move(picture));
    for (const auto& item : popup.Items()) {
        if (item.separator || item.popup) continue;
        // Read before the update; an item checked beforehand is checked again afterward, so the
        // update can only add checks.
        const UINT checked = item.state & MF_CHECKED;
        CCmdUI cmd;
        cmd.m_nID = item.id;
        cmd.m_pMenu = &popup;
        window_->frame_->OnUpdateCommand(cmd);
        if (checked) popup.CheckMenuItem(item.id, MF_BYCOMMAND | MF_CHECKED);
    }
    const UINT chosen =
        ui::Menus().Track(popup, CPoint(at.x(), at.y()), TPM_LEFTALIGN | TPM_RETURNCMD, nullptr);
    if (chosen) window_->frame_->OnCommand(chosen);
}

// Destroying goes through close, so the frame's OnClose can still refuse.
void QtFrameHost::Destroy() {
    window_->close();
}

int QtFrameHost::SystemAverageCharWidth() {
    return QFontMetrics(QApplication::font()).averageCharWidth();
}

// A null widget is ignored and leaves the current pane in place.
void QtFrameHost::SetPane(QWidget* widget) {
    if (!widget) return;
    window_->setCentralWidget(widget);
    window_->pane_ = widget;
}

QToolBar* QtFrameHost::ToolBar(UINT barId) const {
    const auto it = window_->bars_.find(barId);
    return it == window_->bars_.end() ? nullptr : it->second;
}

QWidget* QtFrameHost::ButtonWidget(UINT barId, UINT buttonId) const {
    const auto bar = window_->buttons_.find(barId);
    if (bar == window_->buttons_.end()) return nullptr;
    const auto button = bar->second.find(buttonId);
    return button == bar->second.end() ? nullptr : button->second.data();
}

QWidget* QtFrameHost::BarBodyWidget(UINT barId) const {
    const auto it = window_->bodies_.find(barId);
    return it == window_->bodies_.end() ? nullptr : it->second.data();
}

// Unknown or deleted bodies are ignored. A positive width becomes the wrap width before the place
// is set, and the body is then resized to its new hint.
void QtFrameHost::LayOutBarAs(UINT barId, std::optional<BarPlace> place, int floatingWidth) {
    const auto it = window_->bodies_.find(barId);
    if (it == window_->bodies_.end() || !it->second) return;
    BarBody* body = it->second;
    if (floatingWidth > 0) body->SetFloatingWidth(floatingWidth);
    body->SetPlace(place);
    body->resize(body->sizeHint());
}

// Indexes outside the built panes give null.
QLabel* QtFrameHost::Pane(int index) const {
    return index >= 0 && index < static_cast<int>(window_->panes_.size()) ? window_->panes_[index]
                                                                          : nullptr;
}

void QtFrameHost::UpdateButtons() {
    window_->UpdateButtons();
}

// Replaces any earlier work; the idle tick skips an empty function.
void QtFrameHost::SetIdleWork(std::function<void()> work) {
    window_->idleWork_ = std::move(work);
}

}  // namespace app::qt
