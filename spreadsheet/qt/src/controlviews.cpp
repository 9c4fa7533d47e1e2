/*
 * Qt views over the spreadsheet control's dialog models: form name, form import, about and the
 * property sheet with its pages, plus their registration in a ui::DialogRegistry together with a
 * book file chooser. Edits reach the models as they happen, and where a model may change other
 * fields, the view calls Sync to redraw its widgets from the model. PropertySheetView wraps each
 * CQorExcelSheetPageBase page in a PageView, built from the page's field list and labelled from
 * the Labels table. OK goes through the model's OnOK or PressOk, and the dialog closes only when
 * that returns true.
 */
#include "spreadsheet/qt/controlviews.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <vector>

#include "dialogparts.h"
#include "exsht/exshtctrl.h"
#include "shared/filedialog.h"
#include "spreadsheet/qt/macroviews.h"

namespace ssqt {

namespace {

using parts::IdName;
using parts::Utf8;

// Labels of the pages' controls by page and control id.
const std::map<std::pair<UINT, UINT>, const char*>& Labels() {
    // Built on the first call; a pair missing from the table gives PageView an empty label.
    static const std::map<std::pair<UINT, UINT>, const char*> labels = {
        {{200, 222}, "Book名(&B)"},
        {{200, 214}, "項目名を表示(&I)"},
        {{200, 241}, "強制改ページ毎に表示(&H)"},
        {{200, 205}, "Sheet名(&S)"},
        {{200, 211}, "出力開始セル(&C) 桁"},
        {{200, 209}, "行"},
        {{200, 242}, "ページ設定を行う(&P)"},
        {{200, 251}, "既存のデータを全てクリアする(&E)"},
        {{200, 253}, "書式もクリア(&F)"},
        {{200, 266}, "既存セルに割り付け（書式を変更しない）(&M)"},
        {{200, 268}, "全頁に適用(&A)"},
        {{200, 206}, "出力Sheet名(&O)"},
        {{200, 270}, "可変値条件を出力(&V)"},
        {{200, 279}, "横方向繰り返し数(&R)"},
        {{200, 286}, "1ページの行数(&L)"},
        {{200, 287}, "改ページの際、先頭ページをコピーする"},
        {{207, 237}, "ｎ件単位に改ページを挿入(&B)"},
        {{207, 239}, "件"},
        {{207, 210}, "総合計のタイトル(&G)"},
        {{207, 209}, "小計のタイトル(&T)"},
        {{207, 252}, "Excelを終了する(&X)"},
        {{207, 253}, "テーブルを作成する(&I)"},
        {{207, 302}, "保存するファイル"},
    };
    return labels;
}

// The radio group's buttons in order. Sync checks the button whose index here equals the field's
// value, so the value "2" checks the third button, the one with id 240.
constexpr std::pair<UINT, const char*> kRadios[] = {{223, "Excelをアクティブにする(&E)"},
                                                    {224, "プレビュー表示を行う(&P)"},
                                                    {240, "印刷を行う(&O)"},
                                                    {241, "Bookを保存する(&S)"}};

// One page's widgets over its model.
class PageView final : public QWidget {
  public:
    // One form row per field, in the page's order. Widgets are named by control id so that Sync
    // can find them again with findChild.
    PageView(CQorExcelSheetPageBase& page, QWidget* parent) : QWidget(parent), page_(page) {
        auto* form = new QFormLayout(this);
        const UINT tmpl = page.GetTemplateId();
        for (const exsht::PageField& f : page.Fields()) {
            // Looked up by the page's template id and the field's control id.
            const auto label = Labels().find({tmpl, f.controlId});
            const QString text = label == Labels().end() ? QString() : Utf8(label->second);
            switch (f.kind) {
                case exsht::PageFieldKind::Check: {
                    auto* box = new QCheckBox(text, this);
                    box->setObjectName(IdName(f.controlId));
                    // f is captured by value because the lambda outlives this loop iteration.
                    connect(box, &QCheckBox::clicked, this, [this, f] {
                        page_.Click(f.controlId);
                        // Sync follows each change because the model may enable, disable or
                        // rewrite other fields.
                        Sync();
                    });
                    form->addRow(box);
                    break;
                }
                case exsht::PageFieldKind::Text:
                case exsht::PageFieldKind::Integer: {
                    auto* edit = new QLineEdit(this);
                    edit->setObjectName(IdName(f.controlId));
                    // Integer fields are plain line edits aligned right; the model receives the
                    // raw text unchecked.
                    if (f.kind == exsht::PageFieldKind::Integer) edit->setAlignment(Qt::AlignRight);
                    // textEdited fires only on user edits, not on setText, so the text Sync writes
                    // does not loop back into SetField.
                    connect(edit, &QLineEdit::textEdited, this, [this, f](const QString& t) {
                        page_.SetField(f.controlId, t.toStdString());
                        Sync();
                    });
                    // A browse button goes beside the book name field on the general page only,
                    // and beside the save-file field on any page; 0 means no button.
                    const UINT browse = f.controlId == CQorExcelSheetPropPage::kBookname &&
                                                tmpl == exsht::kGeneralPage
                                            ? CQorExcelSheetPropPage::kBrowse
                                        : f.controlId == COutputPropPage::kSaveBookFile
                                            ? COutputPropPage::kBrowse
                                            : 0;
                    if (browse) {
                        auto* row = new QHBoxLayout;
                        row->addWidget(edit, 1);
                        auto* button = new QPushButton(Utf8("..."), this);
                        button->setObjectName(IdName(browse));
                        connect(button, &QPushButton::clicked, this, [this, f] {
                            // Browse receives the host's dialog registry; afterwards, Sync shows
                            // whatever the model now holds.
                            page_.Browse(f.controlId, exsht::GetHostServices().dialogs);
                            Sync();
                        });
                        row->addWidget(button);
                        form->addRow(text, row);
                    } else {
                        form->addRow(text, edit);
                    }
                    break;
                }
                case exsht::PageFieldKind::Radio: {
                    // The buttons are named by their kRadios ids, not by the field's control id,
                    // so Sync treats Radio fields on their own.
                    auto* group = new QGroupBox(Utf8("出力後の処理"), this);
                    auto* column = new QVBoxLayout(group);
                    for (const auto& [id, radioText] : kRadios) {
                        auto* radio = new QRadioButton(Utf8(radioText), group);
                        radio->setObjectName(IdName(id));
                        // A structured binding cannot be captured in C++17, so id is copied
                        // through an init-capture.
                        connect(radio, &QRadioButton::clicked, this, [this, id = id] {
                            page_.Click(id);
                            Sync();
                        });
                        column->addWidget(radio);
                    }
                    form->addRow(group);
                    break;
                }
                case exsht::PageFieldKind::ListIndex: {
                    auto* list = new QListWidget(this);
                    list->setObjectName(IdName(f.controlId));
                    // The row index is the field's value, so row 3 becomes "3" in SetField.
                    for (const char* entry : exsht::kBorderEntries) list->addItem(Utf8(entry));
                    connect(list, &QListWidget::currentRowChanged, this, [this, f](int row) {
                        // Sync's setCurrentRow also emits currentRowChanged; syncing_ keeps that
                        // from writing back into the model.
                        if (syncing_) return;
                        page_.SetField(f.controlId, std::to_string(row));
                        Sync();
                    });
                    // The preview label is made together with the list and filled only by Sync.
                    preview_ = new QLabel(this);
                    preview_->setObjectName(IdName(CBorderPropPage::kPreview));
                    preview_->setMinimumSize(120, 60);
                    preview_->setFrameShape(QFrame::Box);
                    form->addRow(list);
                    form->addRow(preview_);
                    break;
                }
            }
        }
    }

    // The widgets as the model has them.
    void Sync() {
        // syncing_ stays true for the whole pass, and Sync resets it at the end.
        syncing_ = true;
        for (const exsht::PageField& f : page_.Fields()) {
            if (f.kind == exsht::PageFieldKind::Radio) {
                const std::string value = page_.GetField(f.controlId);
                // A value such as "1" checks the second button and unchecks the others; any value
                // outside 0 to 3 leaves all of them unchecked. The radio buttons are enabled
                // whatever IsEnabled says.
                for (std::size_t i = 0; i < std::size(kRadios); ++i) {
                    auto* radio = findChild<QRadioButton*>(IdName(kRadios[i].first));
                    radio->setChecked(value == std::to_string(i));
                    radio->setEnabled(true);
                }
                continue;
            }
            QWidget* w = findChild<QWidget*>(IdName(f.controlId));
            // A field with no widget of that name is skipped.
            if (!w) continue;
            w->setEnabled(page_.IsEnabled(f.controlId));
            const std::string value = page_.GetField(f.controlId);
            // Only "1" checks a box; any other value, the empty one included, unchecks it.
            if (auto* box = qobject_cast<QCheckBox*>(w)) box->setChecked(value == "1");
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                // The text is set only when it differs, since setText would otherwise move the
                // cursor while the user types.
                if (edit->text().toStdString() != value)
                    edit->setText(QString::fromStdString(value));
            }
            if (auto* list = qobject_cast<QListWidget*>(w)) {
                // An empty value clears the selection with -1; text that is not a number makes
                // atoi return 0, which selects the first row.
                list->setCurrentRow(value.empty() ? -1 : std::atoi(value.c_str()));
            }
        }
        if (preview_) {
            // Only CBorderPropPage pages have a preview bitmap; other pages give 0 and an empty
            // label.
            auto* border = dynamic_cast<CBorderPropPage*>(&page_);
            const UINT bitmap = border ? border->PreviewBitmap() : 0;
            // A nonzero bitmap id indexes kBorderEntries after kFirstBorderPreview is subtracted,
            // so the id equal to kFirstBorderPreview shows entry 0.
            preview_->setText(bitmap
                                  ? Utf8(exsht::kBorderEntries[bitmap - exsht::kFirstBorderPreview])
                                  : QString());
        }
        syncing_ = false;
    }

  private:
    // The page model must outlive this view.
    CQorExcelSheetPageBase& page_;
    QLabel* preview_ = nullptr;
    bool syncing_ = false;
};

}  // namespace

// The edit starts with the model's m_strName.
FormNameView::FormNameView(CFormnameDlg& model, QWidget* parent) : QDialog(parent), model_(model) {
    setWindowTitle(Utf8("新規"));
    auto* edit = new QLineEdit(QString::fromStdString(model.m_strName), this);
    edit->setObjectName(IdName(CFormnameDlg::kNameEdit));
    // setText does not emit textEdited, so the correction below does not call this lambda again.
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& t) {
        model_.SetNameText(t.toStdString());
        // The edit takes no more than the model keeps.
        if (edit->text().toStdString() != model_.m_strName)
            edit->setText(QString::fromStdString(model_.m_strName));
    });
    auto* label = new QLabel(Utf8("フォーム名(&N)"), this);
    label->setBuddy(edit);
    auto* check = new QCheckBox(Utf8("雛形を作成する(&T)"), this);
    check->setObjectName(IdName(CFormnameDlg::kTemplateCheck));
    check->setChecked(model.m_bTemplate);
    // The template flag is written straight into the model, with no check.
    connect(check, &QCheckBox::toggled, this, [this](bool on) { model_.m_bTemplate = on; });
    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(edit);
    left->addWidget(check);
    // OK is wired to accept, which is overridden below, so the model's OnOK decides whether the
    // dialog closes.
    parts::BesideOkCancel(this, left, "ｷｬﾝｾﾙ");
}

void FormNameView::accept() {
    // When OnOK returns false, the dialog stays open.
    if (model_.OnOK()) QDialog::accept();
}

void FormNameView::keyPressEvent(QKeyEvent* event) {
    // F1 asks the container's help with the form-name context and is not passed on to QDialog.
    if (event->key() == Qt::Key_F1) {
        parts::AskContainerHelp(exsht::kFormNameHelp);
        return;
    }
    QDialog::keyPressEvent(event);
}

// The model is not stored; the lambdas capture it by reference, so it must outlive the dialog.
// OnInitDialog runs first, since it fills m_arCommands, which is read next.
ImportFormView::ImportFormView(CImportForm& model, QWidget* parent) : QDialog(parent) {
    setWindowTitle(Utf8("フォームのインポート"));
    model.OnInitDialog();
    auto* commands = new QListWidget(this);
    commands->setObjectName(IdName(CImportForm::kCommandList));
    for (const std::string& c : model.m_arCommands) commands->addItem(QString::fromStdString(c));
    auto* forms = new QListWidget(this);
    forms->setObjectName(IdName(CImportForm::kFormList));
    auto* import = new QPushButton(Utf8("インポート(&I)"), this);
    import->setObjectName(IdName(IDOK));
    import->setDefault(true);
    import->setEnabled(false);
    auto* cancel = new QPushButton(Utf8("キャンセル"), this);
    cancel->setObjectName(IdName(IDCANCEL));
    // Choosing a command refills the form list from the model, and Import is enabled only when
    // CanImport allows it.
    connect(commands, &QListWidget::currentRowChanged, this, [&model, forms, import](int row) {
        model.SelectCommand(row);
        forms->clear();
        for (const std::string& f : model.FormList()) forms->addItem(QString::fromStdString(f));
        import->setEnabled(model.CanImport());
    });
    connect(forms, &QListWidget::currentRowChanged, this, [&model, import](int row) {
        model.SelectForm(row);
        import->setEnabled(model.CanImport());
    });
    connect(import, &QPushButton::clicked, this, [this, &model] {
        // This calls QDialog::accept directly, and only after OnImport succeeds; otherwise the
        // dialog stays open.
        if (model.OnImport()) QDialog::accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The two lists sit side by side under their labels, with the buttons below and pushed right
    // by the stretch.
    auto* grid = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(Utf8("コマンド"), this));
    left->addWidget(commands);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(Utf8("フォーム"), this));
    right->addWidget(forms);
    lists->addLayout(left);
    lists->addLayout(right);
    grid->addLayout(lists);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(import);
    buttons->addWidget(cancel);
    grid->addLayout(buttons);
}

// A dialog with no model: an icon, two lines of text and OK.
AboutView::AboutView(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Utf8(exsht::kAboutCaption));
    auto* ok = new QPushButton(Utf8("OK"), this);
    ok->setObjectName(IdName(IDOK));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout(this);
    auto* icon = new QLabel(this);
    // The icon is a standard style icon drawn at 32 by 32 pixels.
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    row->addWidget(icon);
    auto* lines = new QVBoxLayout;
    lines->addWidget(new QLabel(Utf8(exsht::kAboutLine), this));
    lines->addWidget(new QLabel(Utf8("スプレッドシート出力コントロール"), this));
    row->addLayout(lines, 1);
    row->addWidget(ok, 0, Qt::AlignTop);
}

PropertySheetView::PropertySheetView(CPropertySheet& sheet, QWidget* parent)
    : QDialog(parent), sheet_(sheet) {
    setWindowTitle(QString::fromStdString(sheet.GetCaption()));
    tabs_ = new QTabWidget(this);
    std::vector<PageView*> views;
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        // Pages of other types get no tab.
        auto* page = dynamic_cast<CQorExcelSheetPageBase*>(sheet.GetPage(i));
        if (!page) continue;
        // Each page gets OnSetActive before its view is built and first synced.
        page->OnSetActive();
        auto* view = new PageView(*page, tabs_);
        view->Sync();
        views.push_back(view);
        tabs_->addTab(view, QString::fromStdString(page->GetCaption()));
    }
    // The view list is copied into the lambda. When the sheet refuses SetActivePage, the page is
    // not synced.
    connect(tabs_, &QTabWidget::currentChanged, this, [this, views](int index) {
        if (!sheet_.SetActivePage(index)) return;
        // The range check covers the -1 that currentChanged sends when no tab is current.
        if (index >= 0 && index < static_cast<int>(views.size())) views[index]->Sync();
    });
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(Utf8("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(IdName(IDOK));
    auto* cancel = buttons->addButton(Utf8("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(IdName(IDCANCEL));
    // The Apply button's text comes from the sheet.
    auto* apply = buttons->addButton(QString::fromStdString(sheet.GetApplyText()),
                                     QDialogButtonBox::ApplyRole);
    connect(apply, &QPushButton::clicked, this, [this] { sheet_.PressApply(); });
    // The accepted signal goes to the override, so PressOk decides whether the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &PropertySheetView::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(tabs_);
    column->addWidget(buttons);
}

void PropertySheetView::accept() {
    if (sheet_.PressOk()) QDialog::accept();
}

void PropertySheetView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        // F1 goes to the active page's OnHelpInfo with null; with no active page, nothing happens.
        if (CPropertyPage* page = sheet_.GetActivePage()) page->OnHelpInfo(nullptr);
        return;
    }
    QDialog::keyPressEvent(event);
}

void RegisterControlViews(ui::DialogRegistry& registry, QWidget* owner) {
    // A QPointer, so the lambdas see null once the owner is destroyed; InstallSpreadsheetViews
    // passes null anyway.
    QPointer<QWidget> parent(owner);
    parts::RegisterView<CFormnameDlg, FormNameView>(registry, exsht::kFormNameDialog, owner);
    parts::RegisterView<CImportForm, ImportFormView>(registry, exsht::kImportFormDialog, owner);
    // The About dialog answers IDOK whatever exec returns.
    registry.Register(exsht::kAboutDialog, [parent](const ui::DialogRequest&) {
        AboutView view(parent);
        view.exec();
        ui::DialogAnswer answer;
        answer.result = IDOK;
        return answer;
    });
    parts::RegisterView<CPropertySheet, PropertySheetView>(registry, CPropertySheet::kTemplateId,
                                                           owner);
    RegisterMacroViews(registry, owner);
    // The request's in list holds the filters, the default suffix, the file name and then the
    // folder. With fewer than three entries all four stay at their defaults; with exactly three,
    // everything but the folder is set. The dialog opens a file and asks nothing about
    // overwriting.
    registry.Register(exsht::kBookFileDialog, [parent](const ui::DialogRequest& r) {
        FileDialogModel model;
        model.open = true;
        model.overwritePrompt = false;
        if (r.in.size() >= 3) {
            model.filters = QtFileFilters(r.in[0]);
            model.defaultSuffix = r.in[1];
            model.fileName = r.in[2];
        }
        // The folder it starts in, when the caller names one.
        if (r.in.size() >= 4) model.folder = r.in[3];
        ui::DialogAnswer answer;
        // The chosen path goes into out only when the result is IDOK.
        answer.result = RunFileDialogOver(model, parent.data());
        if (answer.result == IDOK) answer.out.push_back(model.chosenPath);
        return answer;
    });
}

}  // namespace ssqt
