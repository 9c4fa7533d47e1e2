/*
 * Builds and drives the Qt ribbon window for a frame that owns the ribbon model, the status bar
 * and the command handlers. RibbonWindow makes one tab and one panel page per ribbon category,
 * turning each element into a widget and recording element-to-widget pairs in widgets_. User
 * actions go back to the frame through Run and the element models, while a 300 ms timer pulls
 * enabled and checked states from the frame's update handler. QtRibbonHost owns the window and
 * forwards the frame's refresh, placement and lifetime calls to it, keeping the pane and idle work
 * given before Create until the window exists.
 */
#include "app/ribbon/qt/ribbonwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>
#include <map>

#include "app/frame/qt/framewindow.h"
#include "app/ribbon/strips.h"
#include "ui/constants.h"
#include "ui/menu.h"
#include "ui/qt/qt.h"

namespace app::qt {

using namespace ribbon;

namespace {

// Period of the idle timer, so control states and status panes lag a change by at most about this
// long.
constexpr int kIdleUpdateMs = 300;

// The length is passed explicitly, so the whole std::string is converted, including any embedded
// NUL bytes.
QString Q(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// Turns a strip entry (a command id or a kHead pseudo id) into a square icon of the given pixel
// size, drawn from its glyph and tile colour.
QIcon PictureIcon(UINT entry, int size) {
    const StripPicture picture = PictureOf(entry);
    return TileIcon(picture.color, picture.glyph, size);
}

// The picture of an element from its category's lists; none outside them.
QIcon ElementIcon(const CRibbonCategory* category, const CRibbonElement& e, bool large) {
    // Elements outside any category, such as the style button's menu items, get no picture.
    if (!category) return {};
    const int index = large ? e.GetLargeImageIndex() : e.GetSmallImageIndex();
    const std::vector<UINT>& list = category->Images(large);
    // An index outside the category's list gives an empty icon; with a small list of three
    // entries, index 2 picks the third entry and index 3 gives none.
    if (index < 0 || index >= static_cast<int>(list.size())) return {};
    return PictureIcon(list[static_cast<std::size_t>(index)], large ? 32 : 16);
}

// The look's palettes: our own colours per index.
QPalette LookPalette(int look) {
    // One base colour per look index from 0 to 8; every other role keeps the application palette's
    // colour.
    static const QColor kBase[] = {
        QColor(212, 208, 200), QColor(236, 233, 216), QColor(236, 233, 216),
        QColor(196, 218, 250), QColor(238, 238, 242), QColor(214, 228, 245),
        QColor(83, 83, 83),    QColor(221, 224, 229), QColor(208, 232, 236)};
    // A look outside 0..8 falls back to entry 5.
    const QColor base = kBase[look >= 0 && look <= 8 ? look : 5];
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, base);
    // Buttons are drawn 8% lighter than the window background.
    palette.setColor(QPalette::Button, base.lighter(108));
    // Dark bases get white text: entry 6 (83, 83, 83) has lightness 83, below 128, so it gets
    // white; the others get black.
    const QColor text = base.lightness() < 128 ? Qt::white : Qt::black;
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    return palette;
}

}  // namespace

// The ribbon's main window; QtRibbonHost reads and writes its public fields directly, so these
// pointers must be set before the host uses them.
class RibbonWindow : public QMainWindow {
  public:
    // The frame reference is kept for the window's lifetime, so the frame must outlive this
    // window.
    explicit RibbonWindow(CMainFrame4Ribbon& frame) : frame_(frame) {
        setWindowTitle("Vantor");
        auto* central = new QWidget;
        auto* column = new QVBoxLayout(central);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* top = new QWidget;
        top->setObjectName("ribbonTop");
        // The pane takes the height; the bar keeps its own.
        top->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The top row holds, left to right, the application button, the quick-access bar, the
        // tabs, a stretch and the style button.
        topRow_ = new QHBoxLayout(top);
        topRow_->setContentsMargins(2, 2, 2, 0);
        appButton_ = new QToolButton;
        appButton_->setObjectName("applicationButton");
        appButton_->setText("全メニュー");
        appButton_->setIcon(PictureIcon(kHeadFile, 32));
        appButton_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        appButton_->setPopupMode(QToolButton::InstantPopup);
        appButton_->setFixedSize(64, 52);
        appMenu_ = new QMenu(appButton_);
        appButton_->setMenu(appMenu_);
        topRow_->addWidget(appButton_);
        quick_ = new QWidget;
        quick_->setObjectName("quickAccess");
        // The layout is owned by quick_ and reached later through quick_->layout() when the
        // quick-access buttons are rebuilt.
        new QHBoxLayout(quick_);
        quick_->layout()->setContentsMargins(0, 0, 0, 0);
        topRow_->addWidget(quick_);
        tabs_ = new QTabBar;
        tabs_->setObjectName("ribbonTabs");
        tabs_->setExpanding(false);
        topRow_->addWidget(tabs_, 0, Qt::AlignBottom);
        topRow_->addStretch(1);
        style_ = new QToolButton;
        style_->setObjectName("styleButton");
        style_->setPopupMode(QToolButton::InstantPopup);
        topRow_->addWidget(style_, 0, Qt::AlignBottom);
        column->addWidget(top);
        stack_ = new QStackedWidget;
        stack_->setObjectName("ribbonPanels");
        stack_->setFixedHeight(100);
        // A wide tab is cut at the window's edge rather than widening the
        // window to the widest tab.
        stack_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        column->addWidget(stack_);
        // The pane the view fills goes here, either at Create or later through SetPane; the
        // stretch factor 1 gives it all remaining height.
        paneHolder_ = new QVBoxLayout;
        paneHolder_->setContentsMargins(0, 0, 0, 0);
        column->addLayout(paneHolder_, 1);
        setCentralWidget(central);
        // Adding and removing tabs also emits currentChanged, so building_ keeps a rebuild from
        // writing a transient index into the model; -1 arrives when the last tab is removed.
        QObject::connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
            if (index >= 0 && !building_) {
                frame_.Ribbon().SetActiveCategory(index);
                stack_->setCurrentIndex(index);
            }
        });
        // One label per status bar pane: pane 0 takes the spare width, and every later pane is at
        // least as wide as its sizing sample text plus 8 pixels.
        for (int i = 0; i < frame.StatusBar().PaneCount(); ++i) {
            auto* label = new QLabel;
            const auto& pane = frame.StatusBar().GetPane(i);
            if (i == 0) {
                statusBar()->addWidget(label, 1);
            } else {
                label->setMinimumWidth(label->fontMetrics().horizontalAdvance(Q(pane.sizing)) + 8);
                label->setToolTip(Q(pane.tip));
                statusBar()->addPermanentWidget(label);
            }
            panes_.push_back(label);
        }
        idle_ = new QTimer(this);
        // At each tick the host's idle work runs first, then the frame updates its status panes,
        // then the controls' states follow the frame.
        QObject::connect(idle_, &QTimer::timeout, this, [this] {
            if (idleWork_) idleWork_();
            frame_.UpdateStatusPanes();
            UpdateStates();
        });
        idle_->start(kIdleUpdateMs);
        // The timer and status labels exist before Rebuild, so the first UpdateStates and
        // RefreshStatus have everything they touch.
        Rebuild();
        RefreshStatus();
    }

    // Recreates every tab, page and menu from the ribbon model; call it after the model's
    // categories or elements change.
    void Rebuild() {
        building_ = true;
        // The map is emptied first because it holds pointers to elements and widgets that the
        // rebuild replaces.
        widgets_.clear();
        while (tabs_->count() > 0) tabs_->removeTab(0);
        while (stack_->count() > 0) {
            QWidget* page = stack_->widget(0);
            stack_->removeWidget(page);
            // deleteLater defers destruction until control returns to the event loop, so a page
            // can be rebuilt from a signal raised inside it.
            page->deleteLater();
        }
        CRibbonBarEx& bar = frame_.Ribbon();
        for (const auto& category : bar.Categories()) {
            tabs_->addTab(Q(category->GetName()));
            stack_->addWidget(MakePage(*category));
        }
        const int active = bar.GetActiveCategory();
        // The active category is restored only when it names an existing tab; otherwise the tab
        // bar keeps whatever index adding tabs left.
        if (active >= 0 && active < tabs_->count()) {
            tabs_->setCurrentIndex(active);
            stack_->setCurrentIndex(active);
        }
        BuildApplicationMenu();
        BuildQuickAccess();
        BuildStyleButton();
        building_ = false;
        UpdateStates();
    }

    // Brings one element's widget in line with its model; elements without a recorded widget, or
    // whose widget is gone, are ignored.
    void Refresh(CRibbonElement& e) {
        const auto it = widgets_.find(&e);
        if (it == widgets_.end() || !it->second) return;
        QWidget* w = it->second;
        // building_ stops the value changes below from being taken as user input and sent back to
        // the model and command handler.
        building_ = true;
        if (auto* box = dynamic_cast<CRibbonComboBox*>(&e)) {
            auto* combo = qobject_cast<QComboBox*>(w);
            if (combo) FillCombo(*combo, *box);
        } else if (auto* text = dynamic_cast<CRibbonTextBox*>(&e)) {
            // The text box's widget is its caption holder, so the line edit is looked up among its
            // children.
            if (auto* line = w->findChild<QLineEdit*>()) line->setText(Q(text->GetEditText()));
            w->setEnabled(!text->IsDisabled());
        } else if (auto* slider = dynamic_cast<CRibbonSlider*>(&e)) {
            auto* s = qobject_cast<QSlider*>(w);
            s->setRange(slider->GetRangeMin(),
                        std::max(slider->GetRangeMin(), slider->GetRangeMax()));
            s->setValue(slider->GetPos());
        } else if (auto* button = qobject_cast<QToolButton*>(w)) {
            button->setText(Q(e.GetText()));
            button->setIcon(ElementIcon(CategoryOf(e), e, e.IsAlwaysLarge()));
        }
        building_ = false;
    }

    // Copies each pane's text into its label, stopping at whichever of the model's pane count or
    // the label count is smaller.
    void RefreshStatus() {
        const CQorStatusBar& bar = frame_.StatusBar();
        for (int i = 0; i < bar.PaneCount() && i < static_cast<int>(panes_.size()); ++i) {
            panes_[static_cast<std::size_t>(i)]->setText(Q(bar.GetPane(i).text));
        }
        if (panes_.size() > 1) {
            // QLabel::setPixmap replaces the label's content, so pane 1 shows the lock picture
            // when the mode indicator is set and is emptied otherwise.
            panes_[1]->setPixmap(bar.ModeIndicator() ? PictureIcon(IDB_LOCK, 16).pixmap(16, 16)
                                                     : QPixmap());
        }
    }

    // Asks the frame's command update handler for each element's state, as it would for a menu
    // item, and applies the answer to the widget.
    void UpdateStates() {
        for (auto& [element, widget] : widgets_) {
            if (!widget) continue;
            const int id = element->GetNotifyID();
            // Elements without a positive notify id, and every text box, keep their current state.
            if (id <= 0 || element->Type() == ElementType::TextBox) continue;
            CMenu scratch;
            // A one-item scratch menu carries the command id, so the handler's enable and check
            // calls land in a menu whose item state can be read back.
            scratch.AppendMenu(MF_STRING, static_cast<UINT>(id), "");
            CCmdUI cmd;
            cmd.m_nID = static_cast<UINT>(id);
            cmd.m_pMenu = &scratch;
            frame_.OnUpdateCommand(cmd);
            const UINT state = scratch.GetMenuState(static_cast<UINT>(id), MF_BYCOMMAND);
            // A button with a menu stays usable for its menu.
            const bool enabled = !(state & (MF_GRAYED | MF_DISABLED)) ||
                                 (!element->SubItems().empty() && element->IsButton());
            widget->setEnabled(enabled);
            // Only checkable tool buttons take the checked state; other widgets are enabled or
            // disabled only.
            if (auto* b = qobject_cast<QToolButton*>(widget); b && b->isCheckable())
                b->setChecked((state & MF_CHECKED) != 0);
        }
    }

    // Returns the first widget whose element has the id; the map is ordered by element address, so
    // among duplicate ids the element at the lowest address wins.
    QWidget* Find(int id) const {
        for (const auto& [element, widget] : widgets_) {
            if (element->GetID() == id && widget) return widget;
        }
        return nullptr;
    }

    // Destroy and the host's destructor set destroying_, so a close they cause is accepted without
    // asking the frame; any other close goes ahead only when OnClose agrees.
    void closeEvent(QCloseEvent* event) override {
        if (destroying_ || frame_.OnClose()) {
            // The timer is stopped so no idle update runs against a window that is closing.
            idle_->stop();
            event->accept();
        } else {
            event->ignore();
        }
    }

    CMainFrame4Ribbon& frame_;
    QHBoxLayout* topRow_ = nullptr;
    QToolButton* appButton_ = nullptr;
    QMenu* appMenu_ = nullptr;
    QWidget* quick_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QToolButton* style_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QVBoxLayout* paneHolder_ = nullptr;
    // One label per status bar pane, in pane order; index 1 also shows the lock picture.
    std::vector<QLabel*> panes_;
    QTimer* idle_ = nullptr;
    // Moved here from the host at Create, or set directly afterwards through SetIdleWork.
    std::function<void()> idleWork_;
    bool destroying_ = false;

  private:
    // Chooses the category from the active tab alone; the element argument is not consulted, and
    // null comes back when no tab is active.
    const CRibbonCategory* CategoryOf(const CRibbonElement&) const {
        const CRibbonBarEx& bar = frame_.Ribbon();
        const int active = bar.GetActiveCategory();
        return active >= 0 && active < static_cast<int>(bar.Categories().size())
                   ? bar.Categories()[static_cast<std::size_t>(active)].get()
                   : nullptr;
    }

    // Ids of zero or below are dropped, so a button with notify id -1 sends no command when
    // clicked.
    void Run(int id) {
        if (id > 0) frame_.OnCommand(static_cast<UINT>(id));
    }

    // Fills the menu from the parent's sub-items, recursing into items that have sub-items of
    // their own; pack is the button pack whose items these are, or null.
    void FillMenu(QMenu& menu, const CRibbonElement& parent, CRibbonButtonPack* pack,
                  const CRibbonCategory* category) {
        for (const auto& item : parent.SubItems()) {
            if (item->Type() == ElementType::Separator) {
                menu.addSeparator();
                continue;
            }
            const QIcon icon = ElementIcon(category, *item, false);
            if (!item->SubItems().empty()) {
                QMenu* sub = menu.addMenu(icon, Q(item->GetText()));
                // A nested submenu passes down its own item as the pack, or null when that item is
                // not a button pack.
                FillMenu(*sub, *item, dynamic_cast<CRibbonButtonPack*>(item.get()), category);
                continue;
            }
            const int id = item->GetID();
            QAction* action = menu.addAction(icon, Q(item->GetText()));
            action->setData(id);
            // A chosen item first runs its command and then, inside a pack, tells the frame which
            // of the pack's items was picked.
            QObject::connect(action, &QAction::triggered, this, [this, id, pack] {
                Run(id);
                if (pack) frame_.OnSubCommand(*pack, id);
            });
        }
    }

    // Creates the widget for one element and records it in widgets_; ButtonsGroup and ButtonsList
    // recurse so their buttons are recorded too.
    QWidget* MakeElement(CRibbonElement& e, const CRibbonCategory& category) {
        QWidget* w = nullptr;
        switch (e.Type()) {
            case ElementType::Separator: {
                auto* line = new QFrame;
                line->setFrameShape(QFrame::VLine);
                line->setFrameShadow(QFrame::Sunken);
                w = line;
                break;
            }
            case ElementType::Label:
                w = new QLabel(Q(e.GetText()));
                break;
            case ElementType::CheckBox: {
                auto* box = new QCheckBox(Q(e.GetText()));
                const int id = e.GetID();
                QObject::connect(box, &QCheckBox::clicked, this, [this, id] { Run(id); });
                w = box;
                break;
            }
            case ElementType::ComboBox:
            case ElementType::DecoComboBox:
            case ElementType::FontComboBox: {
                // The lambdas below keep a reference to the model, so the element must outlive
                // this widget; Rebuild drops both together.
                auto& model = static_cast<CRibbonComboBox&>(e);
                QComboBox* combo =
                    e.Type() == ElementType::FontComboBox ? new QFontComboBox : new QComboBox;
                combo->setEditable(model.HasEditBox());
                if (model.GetWidth() > 0) combo->setMinimumWidth(model.GetWidth());
                // A font combo lists the system fonts itself, so the model's entries are loaded
                // only into plain and decorated combos.
                if (e.Type() != ElementType::FontComboBox) FillCombo(*combo, model);
                const int id = e.GetID();
                // activated fires only for a user's choice; the model is told the index before the
                // command runs, so the handler reads the new selection.
                QObject::connect(combo, &QComboBox::activated, this, [this, &model, id](int index) {
                    if (building_) return;
                    model.SelectItem(index);
                    Run(id);
                });
                if (model.HasEditBox() && combo->lineEdit()) {
                    // An edited text is stored in the model only when editing finishes, then the
                    // command runs.
                    QObject::connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
                                     [this, &model, combo, id] {
                                         if (building_) return;
                                         model.SetEditText(combo->currentText().toStdString());
                                         Run(id);
                                     });
                }
                w = Captioned(e.GetText(), combo);
                // The map records the combo rather than its caption holder, so Refresh,
                // UpdateStates and Find reach the control itself.
                widgets_[&e] = combo;
                // This case returns early, so it names the combo here instead of in the common
                // tail below.
                combo->setObjectName(QString("element%1").arg(id));
                return w;
            }
            case ElementType::Slider: {
                auto& model = static_cast<CRibbonSlider&>(e);
                auto* slider = new QSlider(Qt::Horizontal);
                slider->setFixedWidth(model.GetWidth());
                slider->setRange(model.GetRangeMin(),
                                 std::max(model.GetRangeMin(), model.GetRangeMax()));
                const int id = e.GetID();
                // valueChanged also fires for programmatic changes, so Refresh relies on building_
                // to keep setValue from reaching the model.
                QObject::connect(slider, &QSlider::valueChanged, this, [this, &model, id](int v) {
                    if (building_) return;
                    model.SetPos(v);
                    Run(id);
                });
                w = slider;
                break;
            }
            case ElementType::TextBox: {
                auto& model = static_cast<CRibbonTextBox&>(e);
                auto* line = new QLineEdit(Q(model.GetEditText()));
                line->setFixedWidth(model.GetWidth());
                line->setAlignment(model.Align == ALIGN_RIGHT    ? Qt::AlignRight
                                   : model.Align == ALIGN_CENTER ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft);
                line->setReadOnly(model.ReadOnly);
                if (model.Password) line->setEchoMode(QLineEdit::Password);
                // Numeric boxes accept digits only, including an empty text.
                if (model.Numeric)
                    line->setValidator(
                        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), line));
                w = Captioned(e.GetText(), line);
                // Text boxes are skipped by UpdateStates, so their enabled state comes from the
                // model here and in Refresh only.
                w->setEnabled(!model.IsDisabled());
                break;
            }
            case ElementType::ButtonsGroup:
            case ElementType::ButtonsList: {
                auto* group = new QWidget;
                auto* row = new QHBoxLayout(group);
                row->setContentsMargins(0, 0, 0, 0);
                row->setSpacing(0);
                for (const auto& b : e.SubItems()) row->addWidget(MakeElement(*b, category));
                w = group;
                break;
            }
            case ElementType::Button:
            case ElementType::Pack: {
                auto* button = new QToolButton;
                button->setAutoRaise(true);
                button->setText(Q(e.GetText()));
                const bool large = e.IsAlwaysLarge();
                button->setIcon(ElementIcon(&category, e, large));
                button->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
                // With button texts switched off every button shows its icon only; otherwise large
                // buttons put the text under the icon and small ones beside it.
                button->setToolButtonStyle(!frame_.ShowButtonTexts() ? Qt::ToolButtonIconOnly
                                           : large                   ? Qt::ToolButtonTextUnderIcon
                                                   : Qt::ToolButtonTextBesideIcon);
                auto* pack = dynamic_cast<CRibbonButtonPack*>(&e);
                if (!e.SubItems().empty()) {
                    auto* menu = new QMenu(button);
                    FillMenu(*menu, e, pack, &category);
                    button->setMenu(menu);
                    // A notify id of -1 makes the whole button open its menu; otherwise the button
                    // runs its command and an arrow opens the menu.
                    button->setPopupMode(e.GetNotifyID() == -1 ? QToolButton::InstantPopup
                                                               : QToolButton::MenuButtonPopup);
                }
                // The element is captured by reference, so the notify id is read at click time.
                QObject::connect(button, &QToolButton::clicked, this,
                                 [this, &e] { Run(e.GetNotifyID()); });
                w = button;
                break;
            }
        }
        // Hidden elements still get widgets, so a later change can show them without a rebuild.
        w->setVisible(e.IsVisible());
        widgets_[&e] = w;
        // Found by its id, as the classic frame's buttons are.
        if (e.GetID() > 0) w->setObjectName(QString("element%1").arg(e.GetID()));
        return w;
    }

    // Puts an optional caption label before the control in a plain row; an empty caption adds no
    // label.
    QWidget* Captioned(const std::string& caption, QWidget* control) {
        auto* holder = new QWidget;
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(2, 0, 2, 0);
        if (!caption.empty()) row->addWidget(new QLabel(Q(caption)));
        row->addWidget(control);
        return holder;
    }

    // Replaces the combo's items with the model's entries, then applies the model's selection and
    // edit text.
    void FillCombo(QComboBox& combo, const CRibbonComboBox& model) {
        combo.clear();
        for (const auto& entry : model.Entries()) {
            // In a decorated combo an entry with nonzero data shows its decoration character and a
            // space before its text: if DecorationOf gives 'x' for entry "Bold", the item reads "x
            // Bold"; entries with zero data show their text alone.
            const char deco = CRibbonDecoComboBox::DecorationOf(entry.data);
            const bool decorated = model.Type() == ElementType::DecoComboBox && entry.data;
            combo.addItem(decorated ? QString(QChar(deco)) + " " + Q(entry.text) : Q(entry.text));
        }
        combo.setCurrentIndex(model.GetCurSel());
        if (combo.isEditable()) combo.setEditText(Q(model.GetEditText()));
    }

    // Builds one tab's page: one framed box per panel, its controls in a row over the panel's
    // name, with a stretch at the end so panels gather at the left.
    QWidget* MakePage(CRibbonCategory& category) {
        auto* page = new QWidget;
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(4, 2, 4, 2);
        for (const auto& panel : category.Panels()) {
            auto* box = new QFrame;
            box->setFrameShape(QFrame::StyledPanel);
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(3, 3, 3, 1);
            auto* controls = new QHBoxLayout;
            for (const auto& e : panel->Elements()) {
                controls->addWidget(MakeElement(*e, category), 0,
                                    panel->IsCenterColumnVert() ? Qt::AlignVCenter : Qt::AlignTop);
            }
            column->addLayout(controls, 1);
            auto* caption = new QLabel(Q(panel->GetName()));
            caption->setAlignment(Qt::AlignHCenter);
            column->addWidget(caption);
            row->addWidget(box);
        }
        row->addStretch(1);
        return page;
    }

    // Rebuilds the application button's menu from the main panel: its elements, then the
    // right-hand list, then the bottom buttons, each block after a separator.
    void BuildApplicationMenu() {
        appMenu_->clear();
        CRibbonBarEx& bar = frame_.Ribbon();
        CRibbonPanel* panel = bar.GetMainPanel();
        // Without a main panel the menu stays empty after clearing.
        if (!panel) return;
        const CRibbonCategory* main = bar.GetMainCategory();
        for (const auto& e : panel->Elements()) {
            if (e->Type() == ElementType::Separator) {
                appMenu_->addSeparator();
                continue;
            }
            const QIcon icon = ElementIcon(main, *e, false);
            if (!e->SubItems().empty()) {
                QMenu* sub = appMenu_->addMenu(icon, Q(e->GetText()));
                // Submenus here pass no pack, so their items only run their commands.
                FillMenu(*sub, *e, nullptr, main);
                continue;
            }
            const int id = e->GetID();
            QAction* action = appMenu_->addAction(icon, Q(e->GetText()));
            action->setData(id);
            QObject::connect(action, &QAction::triggered, this, [this, id] { Run(id); });
        }
        if (CRibbonElement* right = panel->GetRight()) {
            appMenu_->addSeparator();
            for (const auto& b : right->SubItems()) {
                // Labels in the right-hand list become section headers; every other item becomes a
                // plain action running its id.
                if (b->Type() == ElementType::Label) {
                    appMenu_->addSection(Q(b->GetText()));
                    continue;
                }
                const int id = b->GetID();
                QObject::connect(appMenu_->addAction(Q(b->GetText())), &QAction::triggered, this,
                                 [this, id] { Run(id); });
            }
        }
        appMenu_->addSeparator();
        for (const auto& b : panel->Bottom()) {
            const int id = b->GetID();
            QObject::connect(appMenu_->addAction(Q(b->GetText())), &QAction::triggered, this,
                             [this, id] { Run(id); });
        }
    }

    // Replaces the quick-access buttons with one icon-only button per id in the ribbon's list,
    // each id also naming its strip picture.
    void BuildQuickAccess() {
        QLayout* row = quick_->layout();
        // takeAt(0) returns null once the layout is empty, ending the loop; both each widget and
        // its layout item are deleted.
        while (QLayoutItem* item = row->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (int id : frame_.Ribbon().quickAccess) {
            auto* button = new QToolButton;
            button->setAutoRaise(true);
            button->setIcon(PictureIcon(static_cast<UINT>(id), 16));
            button->setObjectName(QString("quick%1").arg(id));
            QObject::connect(button, &QToolButton::clicked, this, [this, id] { Run(id); });
            row->addWidget(button);
        }
    }

    // Shows the style button only when the ribbon has a tab element, and gives it a fresh menu
    // built from that element's sub-items.
    void BuildStyleButton() {
        CRibbonElement* style = frame_.Ribbon().tabElement.get();
        style_->setVisible(style != nullptr);
        if (!style) return;
        style_->setText(Q(style->GetText()));
        style_->setToolTip(Q(style->GetToolTip()));
        style_->setStatusTip(Q(style->GetDescription()));
        auto* menu = new QMenu(style_);
        FillMenu(*menu, *style, nullptr, nullptr);
        for (QAction* a : menu->actions()) a->setCheckable(true);
        QObject::connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            const QList<QAction*> actions = menu->actions();
            // The checks are recomputed each time the menu opens, so item i is checked when Look
            // equals 5 plus i: with Look 6, only the second item is checked.
            for (int i = 0; i < actions.size(); ++i) actions[i]->setChecked(frame_.Look() == 5 + i);
        });
        // The new menu is fully built before the old one is deleted and replaced.
        delete style_->menu();
        style_->setMenu(menu);
    }

    // QPointer turns to null when its widget is destroyed, which is why every user of this map
    // tests the widget first.
    std::map<CRibbonElement*, QPointer<QWidget>> widgets_;
    // Set while widgets are being built or refreshed so their signals are not taken as user
    // actions.
    bool building_ = false;
};

QtRibbonHost::QtRibbonHost() = default;
// Marks the window so the close that may come during teardown skips the frame's OnClose question.
QtRibbonHost::~QtRibbonHost() {
    if (window_) window_->destroying_ = true;
}

// Builds the window for the frame, then attaches any pane and idle work given earlier and applies
// the frame's look; it always reports success.
bool QtRibbonHost::Create(CMainFrame4Ribbon& frame) {
    window_ = std::make_unique<RibbonWindow>(frame);
    if (pane_) window_->paneHolder_->addWidget(pane_);
    window_->idleWork_ = std::move(idleWork_);
    ApplyLook(frame.Look());
    return true;
}

void QtRibbonHost::RefreshRibbon() {
    if (window_) window_->Rebuild();
}

void QtRibbonHost::RefreshElement(CRibbonElement& element) {
    if (window_) window_->Refresh(element);
}

void QtRibbonHost::RefreshStatusBar(bool) {
    if (window_) window_->RefreshStatus();
}

// The work runs on a later turn of the event loop; if the window is destroyed before then, Qt
// drops the call because the window is its context object.
void QtRibbonHost::Post(std::function<void()> work) {
    QTimer::singleShot(0, window_.get(), std::move(work));
}

// The wait cursor covers the palette change and is restored straight after; update schedules a
// repaint.
void QtRibbonHost::ApplyLook(int look) {
    if (!window_) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    window_->setPalette(LookPalette(look));
    window_->update();
    QApplication::restoreOverrideCursor();
}

void QtRibbonHost::Warn(const std::string& text) {
    std::fprintf(stderr, "vantor: %s\n", text.c_str());
}

void QtRibbonHost::SetTitle(const std::string& title) {
    if (window_) window_->setWindowTitle(Q(title));
}

std::optional<WindowPlacement> QtRibbonHost::GetPlacement() {
    if (!window_) return std::nullopt;
    WindowPlacement p;
    // normalGeometry is the restored rectangle, so a maximized window still reports where it
    // returns to.
    const QRect r = window_->normalGeometry();
    p.showCmd = window_->isMaximized()   ? SW_SHOWMAXIMIZED
                : window_->isMinimized() ? SW_SHOWMINIMIZED
                                         : SW_SHOWNORMAL;
    // Width and height become right and bottom edges: left 100 and width 800 give right 900.
    p.normal = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    return p;
}

// Only the restored rectangle is applied; the show command is left to Show.
void QtRibbonHost::SetPlacement(const WindowPlacement& p) {
    if (!window_) return;
    window_->setGeometry(p.normal.left, p.normal.top, p.normal.Width(), p.normal.Height());
}

// SW_HIDE leaves the window as it is; every command other than maximize or minimize shows it
// normally.
void QtRibbonHost::Show(int showCommand) {
    if (!window_) return;
    if (showCommand == SW_SHOWMAXIMIZED) {
        window_->showMaximized();
    } else if (showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE) {
        window_->showMinimized();
    } else if (showCommand != SW_HIDE) {
        window_->show();
    }
}

bool QtRibbonHost::IsMinimized() {
    return window_ && window_->isMinimized();
}

// Reports disabled while any modal widget is active, as well as when there is no window.
bool QtRibbonHost::IsEnabled() {
    return window_ && window_->isEnabled() && !QApplication::activeModalWidget();
}

// destroying_ makes closeEvent accept without asking the frame, and the idle timer stops there.
void QtRibbonHost::Destroy() {
    if (!window_) return;
    window_->destroying_ = true;
    window_->close();
}

QMainWindow* QtRibbonHost::Window() const {
    return window_.get();
}

// A widget given before Create is kept and attached when the window is made.
void QtRibbonHost::SetPane(QWidget* widget) {
    pane_ = widget;
    if (window_ && widget) window_->paneHolder_->addWidget(widget);
}

QTabBar* QtRibbonHost::Tabs() const {
    return window_ ? window_->tabs_ : nullptr;
}

QToolButton* QtRibbonHost::ApplicationButton() const {
    return window_ ? window_->appButton_ : nullptr;
}

QToolButton* QtRibbonHost::StyleButton() const {
    return window_ ? window_->style_ : nullptr;
}

QWidget* QtRibbonHost::ElementWidget(int id) const {
    return window_ ? window_->Find(id) : nullptr;
}

// Work given before the window exists is held and moved into the window at Create.
void QtRibbonHost::SetIdleWork(std::function<void()> work) {
    if (window_) {
        window_->idleWork_ = std::move(work);
    } else {
        idleWork_ = std::move(work);
    }
}

void QtRibbonHost::UpdateStates() {
    if (window_) window_->UpdateStates();
}

}  // namespace app::qt
