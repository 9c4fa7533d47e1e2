/*
 * Gives the wizard and item-style models Qt dialogs: the models keep all state, and the Qt
 * controls mirror it and forward each edit straight back. MakePage picks a page builder by the
 * page's dynamic type. Each builder returns a PageView whose show callback copies the model's
 * state into controls or previews. RunFormWizardView stacks these pages, routes Back, Next and
 * Finish through the sheet, and calls show again after each move the sheet accepts. Preview, color
 * and font controls come from HostedControls, and their notifications arrive through each host's
 * onCommand. InstallItemStyleView registers the item-style dialog for its template id.
 */
#include "formqt/wizardviews.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <functional>

#include "form/element.h"
#include "form/formdialogs.h"
#include "form/itemimages.h"
#include "form/previews.h"
#include "formqt/hosted.h"
#include "formqt/pickers.h"
#include "shared/colorpicker.h"
#include "shared/fontpicker.h"
#include "shared/pickerresources.h"
#include "shared/qordialog.h"
#include "ui/qt/qt.h"

namespace formqt {

namespace {

using ui::qt::FromQ;
using ui::qt::ToQ;

// Widgets are named with their decimal control id, for example 1187 becomes "1187". The enable and
// refused lambdas later find controls through these names, with objectName().toUInt() or
// findChild.
QString Name(UINT id) {
    return QString::number(id);
}

// show may be empty, as MakePage returns for unknown page types, and RunFormWizardView then skips
// it.
struct PageView {
    QWidget* widget = nullptr;
    std::function<void()> show;  // the page's state into the controls
};

// The value is set before the signal is connected, so the starting value never reaches changed.
// With parent as the connection context, the callback stops once parent is destroyed.
QSpinBox* Spacing(QWidget* parent, UINT id, int value, std::function<void(int)> changed) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(Name(id));
    spin->setRange(0, form::kMaxSpacing);
    spin->setValue(value);
    QObject::connect(spin, &QSpinBox::valueChanged, parent, std::move(changed));
    return spin;
}

// The edit and radio buttons start empty and are filled only by the returned show. p is captured
// by reference, so the page must outlive w.
PageView LayoutPage(CWizardFormLayoutPage& p, QWidget* w) {
    auto* column = new QVBoxLayout(w);
    auto* prompt = new QLabel(ToQ(p.GetPrompt()), w);
    prompt->setObjectName(Name(1264));
    auto* name = new QLineEdit(w);
    name->setObjectName(Name(CWizardFormLayoutPage::kIdName));
    auto* standard = new QRadioButton(ToQ("標準的なレイアウト(&S)"), w);
    standard->setObjectName(Name(CWizardFormLayoutPage::kIdStandard));
    auto* side = new QRadioButton(ToQ("横に並べるレイアウト(&U)"), w);
    side->setObjectName(Name(CWizardFormLayoutPage::kIdSideBySide));
    auto* group = new QButtonGroup(w);
    group->addButton(standard, 0);
    group->addButton(side, 1);
    column->addWidget(prompt);
    column->addWidget(name);
    column->addWidget(standard);
    column->addWidget(side);
    column->addStretch(1);
    // The edit keeps what fits the byte limit, as typing stops there.
    QObject::connect(name, &QLineEdit::textEdited, w, [&p, name](const QString& t) {
        // textEdited fires only on user edits and not on setText. The rewrite below therefore
        // cannot loop, and it only happens when the model stored text other than what was typed.
        p.OnNameChanged(FromQ(t));
        if (ToQ(p.GetFormName()) != t) name->setText(ToQ(p.GetFormName()));
    });
    // The ids are those given to addButton: 0 for standard and 1 for side by side.
    QObject::connect(group, &QButtonGroup::idClicked, w, [&p](int id) { p.OnLayoutClicked(id); });
    return {w, [&p, name, group] {
                name->setText(ToQ(p.GetFormName()));
                group->button(p.IsStandardLayout() ? 0 : 1)->setChecked(true);
            }};
}

// The preview windows are owner-drawn buttons.
constexpr DWORD kPreviewStyle = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
// Uses the same style bits as the previews; HostedColorButton creates its button with it.
constexpr DWORD kColorStyle = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;

// Every control writes directly into a field of p and then calls update. update pushes all five
// values with FALSE and redraws once with a single Invalidate.
PageView StylePage(CWizardFormStylePage& p, QWidget* w, HostedControls& hosted) {
    auto& preview = hosted.Add<CFormStylePreviewWnd>(
        w, form::kIdPreview, QSize(260, 150), [](CFormStylePreviewWnd& c, CWnd* host) {
            c.Create("", kPreviewStyle, CRect(0, 0, 260, 150), host, form::kIdPreview);
        });
    auto update = [&p, &preview] {
        preview.SetGrid(p.grid, FALSE);
        preview.SetMarginX(p.marginLeft, FALSE);
        preview.SetMarginY(p.marginTop, FALSE);
        preview.SetSpaceX(p.spaceX, FALSE);
        preview.SetSpaceY(p.spaceY, FALSE);
        preview.Invalidate();
    };
    auto* grid =
        new MilliField(CWizardFormStylePage::kIdGrid, CWizardFormStylePage::kIdGridSpin, w);
    // Whatever value grid reports through changed is stored in p.grid as it is, and show hands it
    // back through SetMilli.
    grid->Spin().SetRange(form::kMinGrid, form::kMaxGrid);
    grid->Spin().SetStep(1);
    grid->changed = [&p, update](int tenths) {
        p.grid = tenths;
        update();
    };
    // Binds a spin box to one int field of p, for example spacing(1181, &p.marginLeft) writes
    // marginLeft on every change. The pointer stays valid because it addresses a member of p.
    auto spacing = [w, update](UINT id, int* value) {
        return Spacing(w, id, *value, [value, update](int v) {
            *value = v;
            update();
        });
    };
    // The layout has no parent here; row takes it over through addLayout.
    auto* form = new QFormLayout;
    form->addRow(ToQ("グリッド"), grid);
    form->addRow(ToQ("左右(&X)"), spacing(1181, &p.marginLeft));
    form->addRow(ToQ("上下(&Y)"), spacing(1183, &p.marginTop));
    form->addRow(ToQ("見出しの後(&T)"), spacing(1239, &p.spaceX));
    form->addRow(ToQ("行間(&P)"), spacing(1187, &p.spaceY));
    auto* row = new QHBoxLayout(w);
    row->addLayout(form);
    row->addWidget(hosted.FrameOf(preview), 0, Qt::AlignTop);
    return {w, [&p, grid, update] {
                grid->SetMilli(p.grid);
                update();
            }};
}

// Creates a 64x24 hosted color button with an initial color. It then replaces the host's
// onCommand, so only COLORBUTTON_CHANGED notifications call chosen with the button's current
// color.
CQorColorButton& HostedColorButton(QWidget* w, HostedControls& hosted, UINT id, COLORREF color,
                                   std::function<void(COLORREF)> chosen) {
    auto& button =
        hosted.Add<CQorColorButton>(w, id, QSize(64, 24), [id](CQorColorButton& c, CWnd* host) {
            c.Create("", kColorStyle, CRect(0, 0, 64, 24), host, id);
        });
    button.SetColor(color, FALSE);
    // A pointer is captured because the lambda runs long after this function returns.
    CQorColorButton* self = &button;
    HostedControls::HostOf(button)->onCommand = [self, chosen](UINT, UINT code) {
        if (code == COLORBUTTON_CHANGED) chosen(self->GetColor());
    };
    return button;
}

// Three checkboxes, a color/image choice, a path with a browse button and a tile box all write
// into p and refresh the preview. Background 0 means color and 1 means image, and the preview uses
// the bitmap only when it is 1.
PageView InfoPage(CWizardFormInfoPage& p, QWidget* w, HostedControls& hosted) {
    auto& preview = hosted.Add<CFormInfoPreviewWnd>(
        w, form::kIdPreview, QSize(440, 300), [](CFormInfoPreviewWnd& c, CWnd* host) {
            c.Create("", kPreviewStyle, CRect(0, 0, 440, 300), host, form::kIdPreview);
        });
    // The sample items are loaded once, before any update applies settings to them.
    preview.LoadSampleItems();
    auto update = [&p, &preview] {
        preview.SetItemNo(p.itemNo, FALSE);
        preview.SetColumnLength(p.columnLength, FALSE);
        preview.SetMultiLine(p.multiLine, FALSE);
        preview.SetBackColor(p.EffectiveColor(), FALSE);
        preview.SetBitmapFileName(p.PreviewPath(), FALSE);
        preview.SetTileBitmap(p.tile, FALSE);
        preview.SetUseBitmap(p.background == 1, FALSE);
        preview.Invalidate();
    };
    auto* grid = new QGridLayout;
    // Each entry pairs a control id and label with the BOOL in p that the checkbox reads and
    // writes.
    const struct {
        UINT id;
        const char* text;
        BOOL* flag;
    } boxes[] = {{1189, "列番号を表示する(&U)", &p.itemNo},
                 {1190, "列長を表示する(&L)", &p.columnLength},
                 {1090, "複数行に表示する(&M)", &p.multiLine}};
    int row = 0;
    for (const auto& b : boxes) {
        auto* box = new QCheckBox(ToQ(b.text), w);
        box->setObjectName(Name(b.id));
        box->setChecked(*b.flag);
        BOOL* flag = b.flag;
        QObject::connect(box, &QCheckBox::clicked, w, [flag, update](bool on) {
            *flag = on;
            update();
        });
        // Each checkbox spans three columns. The loop leaves row at 3, so the color row is 3, the
        // picture, path and browse row is 4, tile is 5, and row 6 stretches.
        grid->addWidget(box, row++, 0, 1, 3);
    }
    auto* colorKind = new QRadioButton(ToQ("色(&C)"), w);
    colorKind->setObjectName(Name(1022));
    auto* pictureKind = new QRadioButton(ToQ("イメージ(&I)"), w);
    pictureKind->setObjectName(Name(1023));
    auto* kinds = new QButtonGroup(w);
    kinds->addButton(colorKind, 0);
    kinds->addButton(pictureKind, 1);
    CQorColorButton& color = HostedColorButton(w, hosted, CWizardFormInfoPage::kIdColor, p.color,
                                               [&p, update](COLORREF c) {
                                                   p.color = c;
                                                   update();
                                               });
    QWidget* colorFrame = hosted.FrameOf(color);
    auto* path = new QLineEdit(w);
    path->setObjectName(Name(CWizardFormInfoPage::kIdPath));
    path->setMaxLength(261);
    auto* browse = new QPushButton(ToQ("&..."), w);
    browse->setObjectName(Name(CWizardFormInfoPage::kIdBrowse));
    auto* tile = new QCheckBox(ToQ("並べて表示(&V)"), w);
    tile->setObjectName(Name(CWizardFormInfoPage::kIdTile));
    grid->addWidget(colorKind, row, 0);
    grid->addWidget(colorFrame, row++, 1);
    grid->addWidget(pictureKind, row, 0);
    grid->addWidget(path, row, 1);
    grid->addWidget(browse, row++, 2);
    grid->addWidget(tile, row++, 1);
    grid->setRowStretch(row, 1);
    // path, browse and tile are named with kIdPath, kIdBrowse and kIdTile, so their object names
    // give the ids that IsControlEnabled expects. The color frame gets kIdColor explicitly because
    // no name is set on it here.
    auto enable = [&p, colorFrame, path, browse, tile] {
        colorFrame->setEnabled(p.IsControlEnabled(CWizardFormInfoPage::kIdColor) != FALSE);
        for (QWidget* c : {static_cast<QWidget*>(path), static_cast<QWidget*>(browse),
                           static_cast<QWidget*>(tile)})
            c->setEnabled(p.IsControlEnabled(c->objectName().toUInt()) != FALSE);
    };
    // background is set before enable so IsControlEnabled sees the new choice.
    QObject::connect(kinds, &QButtonGroup::idClicked, w, [&p, enable, update](int id) {
        p.background = id;
        enable();
        update();
    });
    QObject::connect(path, &QLineEdit::textEdited, w, [&p, update](const QString& t) {
        p.path = FromQ(t);
        update();
    });
    QObject::connect(tile, &QCheckBox::clicked, w, [&p, update](bool on) {
        p.tile = on;
        update();
    });
    // The dialog starts from the current path. An empty result means nothing was picked, and the
    // model and edit stay as they were.
    QObject::connect(browse, &QPushButton::clicked, w, [&p, w, path, update] {
        const QString chosen = ToQ(ChoosePicture(p.path));
        if (chosen.isEmpty()) return;
        p.path = FromQ(chosen);
        path->setText(chosen);
        update();
    });
    auto* columns = new QHBoxLayout(w);
    columns->addLayout(grid);
    columns->addWidget(hosted.FrameOf(preview), 0, Qt::AlignTop);
    // p.background must be 0 or 1, the ids given to addButton; no other value has a button.
    return {w, [&p, kinds, path, tile, enable, update] {
                kinds->button(p.background)->setChecked(true);
                path->setText(ToQ(p.path));
                tile->setChecked(p.tile);
                enable();
                update();
            }};
}

// Builds two rows, for headings and for controls, each with face, style, size and color pickers
// bound through pointers to p's fields. update asks p.PreviewFonts for both LOGFONTs and hands
// them to the preview with their colors.
PageView FontPage(CWizardFontPage& p, QWidget* w, HostedControls& hosted) {
    auto& preview = hosted.Add<CFontSetPreview>(
        w, form::kIdPreview, QSize(420, 60), [](CFontSetPreview& c, CWnd* host) {
            c.Create("", kPreviewStyle, CRect(0, 0, 420, 60), host, form::kIdPreview);
        });
    CFontSetPreview* sample = &preview;
    auto update = [&p, sample] {
        LOGFONT title{}, item{};
        p.PreviewFonts(title, item);
        sample->SetFonts(&title, p.titleColor, &item, p.itemColor, TRUE);
    };
    auto* grid = new QGridLayout;
    // The style combo's index is a position in this four-entry list, so a stored styleIndex is
    // expected to be 0 to 3.
    const char* styles[] = {"標準", "斜体", "太字", "太字 斜体"};
    struct Row {
        const char* label;
        UINT face, style, size, color;
        std::string* faceName;
        int* styleIndex;
        int* sizeTenths;
        COLORREF* colorRef;
    } rows[] = {{"見出し", 1259, 1255, 1261, 1258, &p.titleFace, &p.titleStyle, &p.titleSize,
                 &p.titleColor},
                {"コントロール", 1260, 1253, 1262, 1096, &p.itemFace, &p.itemStyle, &p.itemSize,
                 &p.itemColor}};
    int r = 0;
    for (const Row& row : rows) {
        auto& face = hosted.Add<CFontFaceCombo>(
            w, row.face, QSize(180, 24),
            [id = row.face](CFontFaceCombo& c, CWnd* host) {
                c.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL,
                         CRect(0, 0, 180, 24), host, id);
            },
            pickers::kFontTypeBitmap, 16, RGB(255, 0, 255));
        face.FillFaces();
        face.SelectText(*row.faceName);
        auto& size = hosted.Add<CFontSizeCombo>(
            w, row.size, QSize(70, 24), [id = row.size](CFontSizeCombo& c, CWnd* host) {
                c.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, CRect(0, 0, 70, 24),
                         host, id);
            });
        {
            // The size list is filled for the stored face, so its sizes match that face before the
            // stored size is selected.
            LOGFONT lf = face.GetFaceLogFont(face.FindFace(*row.faceName));
            size.FillSizes(&lf);
        }
        size.SetSize(*row.sizeTenths);
        // The lambdas outlive the loop, and row refers into a local array, so each pointer is
        // copied out first.
        CFontFaceCombo* faces = &face;
        CFontSizeCombo* sizes = &size;
        std::string* faceName = row.faceName;
        int* sizeTenths = row.sizeTenths;
        // A face list without a selection keeps the stored face.
        HostedControls::HostOf(face)->onCommand = [faces, sizes, faceName, sizeTenths, update](
                                                      UINT, UINT code) {
            if (code != CBN_SELCHANGE) return;
            const int index = faces->GetCurSel();
            if (index < 0) return;
            *faceName = faces->GetFaceName(index);
            // The sizes are refilled for the new face and the stored size is set again, so the
            // size survives the refill.
            LOGFONT lf = faces->GetFaceLogFont(index);
            sizes->FillSizes(&lf);
            sizes->SetSize(*sizeTenths);
            update();
        };
        HostedControls::HostOf(size)->onCommand = [sizes, sizeTenths, update](UINT, UINT code) {
            // Both picking from the list and typing count. A negative size is stored as 0, and the
            // preview is redrawn only for sizes above 0, so a -1 reading leaves 0 stored and no
            // redraw.
            if (code != CBN_SELCHANGE && code != CBN_EDITCHANGE) return;
            const int tenths = sizes->GetSize();
            *sizeTenths = tenths < 0 ? 0 : tenths;
            if (*sizeTenths > 0) update();
        };
        auto* style = new QComboBox(w);
        style->setObjectName(Name(row.style));
        for (const char* s : styles) style->addItem(ToQ(s));
        // The index is set before the signal is connected, so the initial selection does not write
        // back.
        style->setCurrentIndex(*row.styleIndex);
        int* styleIndex = row.styleIndex;
        QObject::connect(style, &QComboBox::currentIndexChanged, w, [styleIndex, update](int i) {
            *styleIndex = i;
            update();
        });
        COLORREF* colorRef = row.colorRef;
        CQorColorButton& color =
            HostedColorButton(w, hosted, row.color, *row.colorRef, [colorRef, update](COLORREF c) {
                // CLR_INVALID leaves the stored color as it is, but the preview is still redrawn.
                if (c != CLR_INVALID) *colorRef = c;
                update();
            });
        grid->addWidget(new QLabel(ToQ(row.label), w), r, 0);
        grid->addWidget(hosted.FrameOf(face), r, 1);
        grid->addWidget(style, r, 2);
        grid->addWidget(hosted.FrameOf(size), r, 3);
        grid->addWidget(hosted.FrameOf(color), r, 4);
        ++r;
    }
    // After the two rows r is 2, so the preview spans all five columns on row 2 and row 3
    // stretches.
    grid->addWidget(hosted.FrameOf(preview), r++, 0, 1, 5);
    grid->setRowStretch(r, 1);
    auto* column = new QVBoxLayout(w);
    column->addLayout(grid);
    // show here is update itself, so re-entering the page only redraws the preview from p and
    // leaves the pickers as they are.
    return {w, update};
}

// Lists p's rows with their images and allows several rows to be selected. Change passes every
// selected index to p.OnChange. The description and preview always follow the first selected row.
PageView ItemsPage(CWizardItemStylePage& p, QWidget* w, HostedControls& hosted) {
    auto& preview = hosted.Add<CItemStylePreviewWnd>(
        w, form::kIdPreview, QSize(260, 40), [](CItemStylePreviewWnd& c, CWnd* host) {
            c.Create("", kPreviewStyle, CRect(0, 0, 260, 40), host, form::kIdPreview);
        });
    CItemStylePreviewWnd* sample = &preview;
    auto* list = new QListWidget(w);
    list->setObjectName(Name(1048));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setIconSize(QSize(form::kItemImageSize, form::kItemImageSize));
    const std::vector<std::string> rows = p.Rows();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        list->addItem(new QListWidgetItem(ui::qt::IconOf(p.GetImageList(), p.RowImage(i)),
                                          ToQ(rows[static_cast<std::size_t>(i)])));
    auto* description = new QLabel(w);
    description->setObjectName(Name(1234));
    auto* change = new QPushButton(ToQ("変更(&M)..."), w);
    change->setObjectName(Name(1177));
    // Indices are collected in list order, so front() is the lowest selected row.
    auto selected = [list] {
        std::vector<int> rows;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) rows.push_back(i);
        return rows;
    };
    auto describe = [&p, description, selected, sample] {
        const std::vector<int> rows = selected();
        // With nothing selected, the description and preview keep showing the last row shown.
        if (rows.empty()) return;
        description->setText(ToQ(p.Description(rows.front())));
        // When StyleOf returns null the preview is left unchanged, though the description is still
        // updated.
        if (const CItemStyle* style = p.StyleOf(rows.front())) {
            sample->SetText(style->GetItemName(), FALSE);
            sample->SetKind(style->GetControlKind(), FALSE);
            sample->Invalidate();
        }
    };
    QObject::connect(list, &QListWidget::itemSelectionChanged, w, describe);
    QObject::connect(change, &QPushButton::clicked, w, [&p, selected, describe] {
        p.OnChange(selected());
        describe();
    });
    // The list spans rows 1 to 3 of column 0, and the preview, description and change button stack
    // beside it, with row 2 stretching.
    auto* grid = new QGridLayout(w);
    grid->addWidget(new QLabel(ToQ("データソースリスト(&L)"), w), 0, 0);
    grid->addWidget(list, 1, 0, 3, 1);
    grid->addWidget(hosted.FrameOf(preview), 1, 1);
    grid->addWidget(description, 2, 1);
    grid->addWidget(change, 3, 1, Qt::AlignBottom);
    grid->setRowStretch(2, 1);
    return {w, describe};
}

// The widget is named with the page's template id before the type checks. A page matching none of
// the five types gets an empty widget and no show.
PageView MakePage(CPropertyPage& page, QWidget* parent, HostedControls& hosted) {
    auto* w = new QWidget(parent);
    w->setObjectName(Name(page.GetTemplateId()));
    if (auto* p = dynamic_cast<CWizardFormLayoutPage*>(&page)) return LayoutPage(*p, w);
    if (auto* p = dynamic_cast<CWizardFormStylePage*>(&page)) return StylePage(*p, w, hosted);
    if (auto* p = dynamic_cast<CWizardFormInfoPage*>(&page)) return InfoPage(*p, w, hosted);
    if (auto* p = dynamic_cast<CWizardFontPage*>(&page)) return FontPage(*p, w, hosted);
    if (auto* p = dynamic_cast<CWizardItemStylePage*>(&page)) return ItemsPage(*p, w, hosted);
    return {w, {}};
}

}  // namespace

// The sheet decides every move, and the dialog only shows the active page and its buttons. The
// result is ID_WIZFINISH only after a finish the sheet accepts; Cancel, Escape or closing the
// window give IDCANCEL.
INT_PTR RunFormWizardView(CPropertySheet& sheet, QWidget* owner) {
    QDialog dialog(owner);
    dialog.setObjectName(Name(CPropertySheet::kTemplateId));
    HostedControls hosted;
    auto* stack = new QStackedWidget(&dialog);
    std::vector<PageView> views;
    // Pages are built once, in sheet order, so a stack index equals the sheet's page index, which
    // show relies on.
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        views.push_back(MakePage(*sheet.GetPage(i), stack, hosted));
        stack->addWidget(views.back().widget);
    }
    auto button = [&](const char* text, UINT id) {
        auto* b = new QPushButton(ToQ(text), &dialog);
        b->setObjectName(Name(id));
        // With auto-default off, no wizard button becomes the default when focused, so Enter in a
        // field does not move the wizard.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* back = button("< 戻る(&B)", ID_WIZBACK);
    QPushButton* next = button("次へ(&N) >", ID_WIZNEXT);
    QPushButton* finish = button("完了", ID_WIZFINISH);
    QPushButton* cancel = button("キャンセル", IDCANCEL);
    // Next and Finish share one place. With flags BACK|FINISH, Back is enabled, Next is hidden and
    // Finish is shown. Without FINISH, Next is shown and enabled only if NEXT is set.
    auto show = [&] {
        const int active = sheet.GetActiveIndex();
        stack->setCurrentIndex(active);
        dialog.setWindowTitle(ToQ(sheet.GetActivePage()->GetCaption()));
        if (views[static_cast<std::size_t>(active)].show)
            views[static_cast<std::size_t>(active)].show();
        const DWORD shown = sheet.GetWizardButtons();
        back->setEnabled((shown & PSWIZB_BACK) != 0);
        next->setVisible((shown & PSWIZB_FINISH) == 0);
        next->setEnabled((shown & PSWIZB_NEXT) != 0);
        finish->setVisible((shown & PSWIZB_FINISH) != 0);
    };
    // When the sheet refuses a move, focus goes to the control in the current page whose name is
    // the page's focus id. Pages that are not CQorWizardPage, or have focus id 0, change nothing.
    auto refused = [&] {
        auto* page = dynamic_cast<CQorWizardPage*>(sheet.GetActivePage());
        if (!page || !page->GetFocusId()) return;
        if (auto* target = stack->currentWidget()->findChild<QWidget*>(Name(page->GetFocusId())))
            target->setFocus();
    };
    // Press* return whether the sheet moved; only then do the controls resync.
    QObject::connect(back, &QPushButton::clicked, &dialog, [&] {
        if (sheet.PressBack())
            show();
        else
            refused();
    });
    QObject::connect(next, &QPushButton::clicked, &dialog, [&] {
        if (sheet.PressNext())
            show();
        else
            refused();
    });
    QObject::connect(finish, &QPushButton::clicked, &dialog, [&] {
        if (sheet.PressFinish())
            dialog.done(ID_WIZFINISH);
        else
            refused();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&] { dialog.done(IDCANCEL); });
    // F1 forwards a help request to the active page's OnHelpInfo, if there is a page.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
    QObject::connect(help, &QShortcut::activated, &dialog, [&] {
        HELPINFO info;
        if (CPropertyPage* page = sheet.GetActivePage()) page->OnHelpInfo(&info);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {back, next, finish, cancel}) buttons->addWidget(b);
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(stack, 1);
    column->addLayout(buttons);
    dialog.resize(820, 440);
    // show runs before exec so the first page opens with its state and buttons in place.
    show();
    return dialog.exec() == ID_WIZFINISH ? ID_WIZFINISH : IDCANCEL;
}

// Each radio button's group id is its kind value, so idClicked hands OnKindClicked the kind
// directly. Edits, IME choice and choices go to dlg as they happen. The result is IDOK on accept
// and IDCANCEL otherwise.
INT_PTR RunItemStyleDlg(CItemStyleDlg& dlg, QWidget* owner) {
    QDialog dialog(owner);
    dialog.setObjectName(Name(form::kItemStyleDlgTemplate));
    dialog.setWindowTitle(ToQ("項目のスタイル"));
    auto* kinds = new QButtonGroup(&dialog);
    kinds->setExclusive(true);
    auto* kindRow = new QHBoxLayout;
    const struct {
        UINT id;
        const char* text;
        int kind;
    } radios[] = {{form::kIdStyleEdit, "エディット(&E)", form::kKindEdit},
                  {form::kIdStyleList, "リストボックス(&L)", form::kKindList},
                  {form::kIdStyleCombo, "コンボボックス(&C)", form::kKindCombo},
                  {form::kIdStyleCheck, "チェックボックス(&K)", form::kKindCheck}};
    for (const auto& r : radios) {
        auto* b = new QRadioButton(ToQ(r.text), &dialog);
        b->setObjectName(Name(r.id));
        kinds->addButton(b, r.kind);
        b->setChecked(dlg.GetKind() == r.kind);
        kindRow->addWidget(b);
    }
    auto* heading = new QLineEdit(ToQ(dlg.GetHeading()), &dialog);
    heading->setObjectName(Name(form::kIdStyleHeading));
    auto* imeLabel = new QLabel(ToQ("日本語入力(&J)"), &dialog);
    imeLabel->setObjectName(Name(form::kIdStyleIMELabel));
    auto* ime = new QComboBox(&dialog);
    ime->setObjectName(Name(form::kIdStyleIME));
    for (const std::string& n : form::InputModeNames()) ime->addItem(ToQ(n));
    // The index is set before currentIndexChanged is connected, so the starting value is not
    // reported to dlg.
    ime->setCurrentIndex(dlg.GetIMEIndex());
    imeLabel->setBuddy(ime);
    auto* choices = new QPushButton(ToQ("選択肢の設定(V)..."), &dialog);
    choices->setObjectName(Name(form::kIdStyleChoices));
    // Each control's object name holds its form id, which IsControlEnabled receives.
    auto enable = [&] {
        for (QWidget* w : {static_cast<QWidget*>(imeLabel), static_cast<QWidget*>(ime),
                           static_cast<QWidget*>(heading), static_cast<QWidget*>(choices)})
            w->setEnabled(dlg.IsControlEnabled(w->objectName().toUInt()) != FALSE);
    };
    // Runs once so the enabled states match the starting kind before any click.
    enable();
    QObject::connect(kinds, &QButtonGroup::idClicked, &dialog, [&](int kind) {
        dlg.OnKindClicked(kind);
        enable();
    });
    QObject::connect(heading, &QLineEdit::textEdited, &dialog,
                     [&](const QString& t) { dlg.OnHeadingChanged(FromQ(t)); });
    QObject::connect(ime, &QComboBox::currentIndexChanged, &dialog,
                     [&](int i) { dlg.OnIMEChanged(i); });
    QObject::connect(choices, &QPushButton::clicked, &dialog, [&] { dlg.OnChoices(); });
    auto* ok = new QPushButton("OK", &dialog);
    ok->setObjectName(Name(IDOK));
    ok->setDefault(true);
    auto* cancel = new QPushButton(ToQ("キャンセル"), &dialog);
    cancel->setObjectName(Name(IDCANCEL));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(ToQ("見出し(&H)"), heading);
    form->addRow(imeLabel, ime);
    // Adds a note row with an empty label under the fields.
    form->addRow(QString(),
                 new QLabel(ToQ("※コンボボックスの場合ドロップダウンのみ有効"), &dialog));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(choices);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* column = new QVBoxLayout(&dialog);
    column->addLayout(kindRow);
    column->addLayout(form);
    column->addLayout(buttons);
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// A QPointer guards the owner: if it is destroyed before a request arrives, the dialog opens
// without a parent. Requests whose model is not a CItemStyleDlg get a default-constructed answer.
void InstallItemStyleView(QWidget* owner) {
    QPointer<QWidget> parent(owner);
    ui::DialogRegistry::Of(form::FormModule().Name())
        .Register(form::kItemStyleDlgTemplate, [parent](const ui::DialogRequest& r) {
            ui::DialogAnswer answer;
            if (auto* dlg = dynamic_cast<CItemStyleDlg*>(r.model))
                answer.result = RunItemStyleDlg(*dlg, parent);
            return answer;
        });
}

}  // namespace formqt
