/*
 * Builds the Qt widgets for the command information pane and for the comment and command
 * information dialogs. InstallPaneViews stores a factory that CCommandInfoWnd::OnCreate calls, and
 * it yields an InfoPaneView only when the pane has a Qt client widget. The view passes each edit
 * change to the pane through SetEditText and turns a button click into the pane's kIdcUpdate
 * command. The pane in turn drives the view through SetText and PlaceEdit. RegisterPaneViews adds
 * handlers keyed by template id; each builds the dialog object, runs its view modally and turns
 * the Qt result into a DialogAnswer.
 */
#include "designer/panes/qt/paneviews.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "designer/commands/commands.h"
#include "ui/qt/qt.h"

namespace designer::panes::qt {

namespace {

using ui::qt::ToQ;

// Converts edge coordinates into Qt's origin-plus-size form: left 10, top 5, right 110, bottom 25
// gives a 100 by 20 rectangle at (10, 5).
QRect ToQRect(const RECT& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The pane's label, comment edit and button as children of its client
// widget; the edit tells the pane each change.
class InfoPaneView final : public CommandInfoView {
  public:
    // Every widget is a child of the pane's client widget, so Qt destroys them together with it.
    // The edit gets no geometry here because PlaceEdit sizes it from the pane's size. Object names
    // carry the control ids as decimal text.
    explicit InfoPaneView(CCommandInfoWnd& pane) {
        QWidget* client = ui::qt::ClientWidget(&pane);
        label_ = new QLabel(ToQ(CCommandInfoWnd::kLabel), client);
        label_->setGeometry(ToQRect(CCommandInfoWnd::kLabelRect));
        edit_ = new QPlainTextEdit(client);
        edit_->setObjectName(QString::number(CCommandInfoWnd::kIdcComment));
        label_->setBuddy(edit_);
        button_ = new QPushButton(ToQ(CCommandInfoWnd::kUpdateText), client);
        button_->setObjectName(QString::number(CCommandInfoWnd::kIdcUpdate));
        button_->setGeometry(ToQRect(CCommandInfoWnd::kUpdateRect));
        button_->setAutoDefault(false);
        CCommandInfoWnd* p = &pane;
        // setting_ is true only while SetText writes the edit, so text set by the pane is not fed
        // back to it as if the user had typed it.
        QObject::connect(edit_, &QPlainTextEdit::textChanged, edit_, [this, p] {
            if (!setting_) p->SetEditText(ui::qt::FromQ(edit_->toPlainText()));
        });
        // The click goes through the pane's own command dispatch, so it reaches the kIdcUpdate
        // case of OnCommand like any other command.
        QObject::connect(button_, &QPushButton::clicked, button_,
                         [p] { p->SendMessage(WM_COMMAND, CCommandInfoWnd::kIdcUpdate, 0); });
        // alive_ keeps guarded pointers in the order label, edit, button; SetText and PlaceEdit
        // rely on index 1 being the edit.
        for (QWidget* w : {static_cast<QWidget*>(label_), static_cast<QWidget*>(edit_),
                           static_cast<QWidget*>(button_)}) {
            alive_.push_back(w);
            w->show();
        }
    }
    // A QPointer becomes null once Qt has deleted its widget together with the parent, so this
    // deletes only the widgets still alive; deleting a null pointer does nothing.
    ~InfoPaneView() override {
        for (QPointer<QWidget>& w : alive_) delete w.data();
    }
    void SetText(const std::string& text) override {
        // Writes nothing once the edit is gone, for example after the client widget was destroyed
        // before this view.
        if (!alive_[1]) return;
        setting_ = true;
        edit_->setPlainText(ToQ(text));
        setting_ = false;
    }
    void PlaceEdit(const CRect& rect) override {
        if (alive_[1]) edit_->setGeometry(ToQRect(rect));
    }

  private:
    QLabel* label_ = nullptr;
    QPlainTextEdit* edit_ = nullptr;
    QPushButton* button_ = nullptr;
    std::vector<QPointer<QWidget>> alive_;
    bool setting_ = false;
};

// Each button ends the dialog with its own id as the return code of exec, so callers see IDOK,
// IDCANCEL or the close id rather than QDialog::Accepted.
QPushButton* Button(QDialog* dialog, const char* text, UINT id) {
    auto* button = new QPushButton(ToQ(text), dialog);
    button->setObjectName(QString::number(id));
    QObject::connect(button, &QPushButton::clicked, dialog,
                     [dialog, id] { dialog->done(static_cast<int>(id)); });
    return button;
}

}  // namespace

void InstallPaneViews() {
    // Returning nullptr leaves the pane without a view; CCommandInfoWnd checks view_ before each
    // use.
    SetCommandInfoViewFactory([](CCommandInfoWnd& pane) -> std::unique_ptr<CommandInfoView> {
        if (!ui::qt::ClientWidget(&pane)) return nullptr;
        return std::make_unique<InfoPaneView>(pane);
    });
}

CommentDlgView::CommentDlgView(CCommentDlg& dlg, QWidget* owner) : QDialog(owner) {
    setObjectName(QString::number(CCommentDlg::kTemplateId));
    setWindowTitle(ToQ(CCommentDlg::kCaption));
    auto* label = new QLabel(ToQ(CCommentDlg::kLabel), this);
    // The edit starts from the dialog's comment, and every change is written straight back into
    // it, so after OK GetComment() already holds the edited text.
    auto* edit = new QPlainTextEdit(ToQ(dlg.GetComment()), this);
    edit->setObjectName(QString::number(CCommentDlg::kIdcComment));
    label->setBuddy(edit);
    connect(edit, &QPlainTextEdit::textChanged, this,
            [&dlg, edit] { dlg.GetComment() = ui::qt::FromQ(edit->toPlainText()); });
    QPushButton* ok = Button(this, "OK", IDOK);
    QPushButton* cancel = Button(this, "キャンセル", IDCANCEL);
    ok->setDefault(true);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(edit, 1);
    auto* row = new QHBoxLayout(this);
    row->addLayout(left, 1);
    row->addLayout(buttons);
    resize(420, 220);
    edit->setFocus(Qt::OtherFocusReason);
}

CommandInfoDlgView::CommandInfoDlgView(CCommandInfoDlg& dlg, QWidget* owner) : QDialog(owner) {
    setObjectName(QString::number(CCommandInfoDlg::kTemplateId));
    setWindowTitle(ToQ(CCommandInfoDlg::kCaption));
    // OnInitDialog fills the name and the rows before the widgets below read CommandName() and
    // Rows(); in the other order the dialog would show them empty.
    dlg.OnInitDialog();
    auto* label = new QLabel(ToQ(CCommandInfoDlg::kNameLabel), this);
    auto* name = new QLabel(ToQ(dlg.CommandName()), this);
    name->setObjectName(QString::number(CCommandInfoDlg::kIdcName));
    name->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* list = new QTreeWidget(this);
    list->setObjectName(QString::number(CCommandInfoDlg::kIdcList));
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList headings;
    for (const std::string& h : dlg.Headings()) headings << ToQ(h);
    list->setHeaderLabels(headings);
    for (const CCommandInfoDlg::Row& r : dlg.Rows()) {
        // Only the name and the type name are shown; the rows' data and image values are not used
        // by this view.
        new QTreeWidgetItem(list, QStringList{ToQ(r.name), ToQ(r.typeName)});
    }
    list->header()->resizeSection(0, 160);
    QPushButton* close = Button(this, CCommandInfoDlg::kCloseText, CCommandInfoDlg::kIdcClose);
    close->setDefault(true);
    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(name, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(list, 1);
    column->addLayout(bottom);
    resize(360, 300);
}

void RegisterPaneViews(ui::DialogRegistry& registry, QWidget* owner) {
    // The guarded pointer lets handlers run after the owner is gone: the dialog then gets a null
    // parent instead of a dangling one.
    QPointer<QWidget> parent(owner);
    registry.Register(CCommentDlg::kTemplateId, [parent](const ui::DialogRequest& r) {
        CCommentDlg dlg(r.in.empty() ? std::string() : r.in[0]);
        CommentDlgView view(dlg, parent);
        ui::DialogAnswer answer;
        const int result = view.exec();
        // Escape or the window's close box give QDialog::Rejected (0), which becomes IDCANCEL; the
        // buttons already return their ids.
        answer.result = result == QDialog::Rejected ? IDCANCEL : result;
        // The comment goes back only after OK, so a cancel leaves out empty.
        if (answer.result == IDOK) answer.out = {dlg.GetComment()};
        return answer;
    });
    registry.Register(CCommandInfoDlg::kTemplateId, [parent](const ui::DialogRequest& r) {
        CCommandInfoDlg dlg;
        // A model that is null or is not a CommandInfoRequest leaves the dialog without a command,
        // and OnInitDialog then yields an empty name and no rows.
        if (auto* given = dynamic_cast<CommandInfoRequest*>(r.model)) {
            dlg.SetCommand(given->command.get(), given->data.get());
        }
        CommandInfoDlgView view(dlg, parent);
        ui::DialogAnswer answer;
        view.exec();
        // The dialog has only a close button, so the answer is IDOK however it was closed.
        answer.result = IDOK;
        return answer;
    });
}

}  // namespace designer::panes::qt
