/*
 * Builds the Qt view of the run-time macro menu and registers it together with the editor's views.
 * MacroSelectView runs the model's OnInitDialog twice. The first pass learns the titles and the
 * style; the second uses metrics measured in the body's font, so the model's layout is in pixels
 * Qt can place. The view then lays out push or radio buttons at the layout's rectangles, or a
 * two-column list, or a combo box, and fixes the body's size. A filter on the window renames the
 * runner's cancel button each time the menu is shown.
 */
#include "app/macro/macroviews.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>

#include "app/macro/macroselect.h"
#include "dialogs/qtviews.h"

namespace app {

namespace {

QString Q(const std::string& text) {
    // fromStdString reads the bytes as UTF-8, the encoding of the model's titles.
    return QString::fromStdString(text);
}

// The measures of the menu in the dialog's font; the window frame and
// caption are Qt's own, outside the body.
MacroMenuMetrics QtMetrics(const CMacroSelectDlg& menu, const QWidget& body) {
    // The gap is twice the average character width; an average of 7 pixels gives 14. Each title is
    // sized by its advance and the font height. The frame and caption fields keep their zero
    // defaults.
    const QFontMetrics fm(body.font());
    MacroMenuMetrics m;
    m.gap = fm.averageCharWidth() * 2;
    for (const std::string& title : menu.Titles()) {
        m.titles.emplace_back(fm.horizontalAdvance(Q(title)), fm.height());
    }
    m.emptyTitle = CSize(0, fm.height());
    m.radioExtra = body.style()->pixelMetric(QStyle::PM_IndicatorWidth) + fm.maxWidth();
    return m;
}

// Names the runner's cancel button "閉じる(&C)" when the menu shows: the
// runner adds its buttons after the body is built.
class CloseButtonText : public QObject {
  public:
    // Owned by the window, the filter is deleted with it.
    explicit CloseButtonText(QWidget* window) : QObject(window) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // The runner's buttons are named by their ids, so "2" is the button of IDCANCEL, whose
            // value is 2.
            if (auto* close = static_cast<QWidget*>(watched)->findChild<QPushButton*>("2"))
                close->setText(QStringLiteral("閉じる(&C)"));
        }
        return QObject::eventFilter(watched, event);
    }
};

void MacroSelectView(CQorModal& dialog, QWidget& body) {
    auto& menu = dynamic_cast<CMacroSelectDlg&>(dialog);
    // The titles and the style decide which widgets there are.
    menu.OnInitDialog();
    // The metrics are set before the second OnInitDialog, so the layout uses Qt's measures instead
    // of the model's defaults.
    menu.SetMetrics(QtMetrics(menu, body));
    menu.OnInitDialog();
    // The runner took the caption before the file gave it.
    body.window()->setWindowTitle(Q(menu.caption));
    const int count = static_cast<int>(menu.Titles().size());
    const MacroMenuLayout& layout = menu.Layout();
    switch (menu.Style()) {
        case kMenuPushButtons:
        case kMenuRadioButtons: {
            const bool radio = menu.Style() == kMenuRadioButtons;
            // The i-th title gets id kFirstMacroButton+i or kFirstMacroRadio+i; the third radio
            // button, for example, is 2002.
            for (int i = 0; i < count; ++i) {
                const std::string& title = menu.Titles()[static_cast<std::size_t>(i)];
                QAbstractButton* button =
                    radio ? static_cast<QAbstractButton*>(
                                MakeDialogRadio(dialog, kFirstMacroRadio + i, title.c_str(), &body))
                          : MakeDialogButton(dialog, kFirstMacroButton + i, title.c_str(), &body);
                const CRect& r = layout.buttons[static_cast<std::size_t>(i)];
                button->setGeometry(r.left, r.top, r.Width(), r.Height());
            }
            // The layout's margin is read from the first button's left edge; with no buttons it is
            // 8.
            const int gap = menu.Layout().buttons.empty() ? 8 : menu.Layout().buttons[0].left;
            // Width starts at 120, so with no macros the push-button body is 128 by 8: 120 plus
            // the gap of 8, and 0 plus 8.
            int bottom = 0, right = 120;
            for (const CRect& r : layout.buttons) {
                bottom = std::max<int>(bottom, r.bottom);
                right = std::max<int>(right, r.right);
            }
            if (radio) {
                auto* run = MakeDialogButton(dialog, IDC_MACRO_EXECUTE, "実行(&E)", &body);
                run->adjustSize();
                // The execute button is right-aligned to the grid, one gap below its last row, and
                // never placed left of 0.
                run->move(std::max(0, right - run->width()), bottom + gap);
                bottom = run->geometry().bottom();
            }
            body.setFixedSize(right + gap, bottom + gap);
            break;
        }
        case kMenuList: {
            auto* list = new QTreeWidget(&body);
            list->setColumnCount(2);
            list->setHeaderLabels({QStringLiteral("マクロ名"), QStringLiteral("出力先")});
            list->setRootIsDecorated(false);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setAllColumnsShowFocus(true);
            for (int i = 0; i < count; ++i) {
                auto* row =
                    new QTreeWidgetItem(list, {Q(menu.Titles()[static_cast<std::size_t>(i)]),
                                               Q(menu.Outputs()[static_cast<std::size_t>(i)])});
                // The model's list selection is shown as the initial selected row.
                if (i == menu.Item(IDC_MACRO_LIST).sel) row->setSelected(true);
            }
            list->header()->setSectionResizeMode(QHeaderView::Stretch);
            list->setGeometry(0, 0, 360, 200);
            QObject::connect(list, &QTreeWidget::itemSelectionChanged, list, [&menu, list] {
                const auto rows = list->selectedItems();
                // An empty selection is reported as -1.
                menu.OnItemSelChange(IDC_MACRO_LIST,
                                     rows.isEmpty() ? -1 : list->indexOfTopLevelItem(rows[0]));
            });
            QObject::connect(list, &QTreeWidget::itemDoubleClicked, list,
                             [&menu, list](QTreeWidgetItem* item) {
                                 menu.OnListDoubleClick(list->indexOfTopLevelItem(item));
                                 SyncDialogWindow(list);
                             });
            auto* run = MakeDialogButton(dialog, IDC_MACRO_EXECUTE, "実行(&E)", &body);
            run->adjustSize();
            // The button sits 8 pixels below the 200-pixel list, right-aligned to its 360-pixel
            // width.
            run->move(360 - run->width(), 208);
            body.setFixedSize(360, 208 + run->height());
            break;
        }
        default: {
            auto* combo = MakeDialogCombo(dialog, IDC_MACRO_COMBO, &body);
            combo->setGeometry(0, 0, 300, combo->sizeHint().height());
            auto* run = MakeDialogButton(dialog, IDC_MACRO_EXECUTE, "実行(&E)", &body);
            run->adjustSize();
            // The execute button sits 8 pixels below the combo, right-aligned to its 300-pixel
            // width.
            run->move(300 - run->width(), combo->height() + 8);
            body.setFixedSize(300, combo->height() + 8 + run->height());
            break;
        }
    }
    // The runner's cancel button closes the menu.
    if (QWidget* window = body.window(); window && window != &body) new CloseButtonText(window);
}

}  // namespace

void InstallMacroViews() {
    // Registering the menu also installs all the editor's views, so this one call sets up every
    // macro dialog.
    RegisterDialogView(IDD_MACRO_SELECT, MacroSelectView);
    InstallMacroEditViews();
}

}  // namespace app
