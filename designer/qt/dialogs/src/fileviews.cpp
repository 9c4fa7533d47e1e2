/*
 * Turns a generic DialogRequest into a FileDialogModel, provides a password prompt, and registers
 * handlers for both. The file request's strings are positional (mode, filter spec, default suffix,
 * initial path, flags), and any missing one reads as empty. The file handler runs
 * RunFileDialogOver, hands focus back to the owner if it still exists, and returns chosenPath only
 * on IDOK. The password handler turns every result other than IDOK into IDCANCEL and returns the
 * typed text only on OK.
 */
#include "designer/qt/fileviews.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "designer/files/commandfiles.h"
#include "designer/logon/dialogs.h"
#include "modal.h"

namespace designer::qt {

namespace {

// The standard read-only box of the open dialog.
constexpr int kIdcReadOnlyBox = 1040;
constexpr const char* kReadOnlyText = "読み取り専用ファイルとして開く(&R)";

// An index past the end gives an empty string, so requests with fewer than five strings are
// accepted.
std::string In(const ui::DialogRequest& r, std::size_t i) {
    return i < r.in.size() ? r.in[i] : std::string();
}

}  // namespace

FileDialogModel FileDialogFor(const ui::DialogRequest& request) {
    FileDialogModel model;
    // Any mode other than the exact string "save", including an empty one, opens a file.
    model.open = In(request, 0) != "save";
    model.title = model.open ? "ファイルを開く" : "名前を付けて保存";
    model.filters = QtFileFilters(In(request, 1));
    model.defaultSuffix = In(request, 2);
    const std::string initial = In(request, 3);
    if (!initial.empty()) {
        const QFileInfo info(Q(initial));
        model.fileName = info.fileName().toStdString();
        // The folder is set only when the path contains '/'. For example, "a/b.txt" gives file
        // name "b.txt" and folder "a", while "b.txt" sets only the file name and keeps the
        // dialog's default folder.
        if (initial.find('/') != std::string::npos) model.folder = info.path().toStdString();
    }
    // strtoul yields 0 for an empty or non-numeric string, so a missing flags entry means no flags
    // and the read-only box is shown.
    const DWORD flags = static_cast<DWORD>(std::strtoul(In(request, 4).c_str(), nullptr, 10));
    // The save dialog replaces a file without asking: the caller asks what
    // it has to (an older version).
    model.overwritePrompt = false;
    // Shown when asked; what the user sets in it is not returned.
    if (!(flags & OFN_HIDEREADONLY)) {
        // The read-only box is added as one extra control on the dialog model.
        FileDialogControl& box = model.controls.emplace_back();
        box.id = kIdcReadOnlyBox;
        box.text = kReadOnlyText;
    }
    return model;
}

PasswordView::PasswordView(const std::string& password, QWidget* owner) : QDialog(owner) {
    setObjectName(QString::number(kIddPassword));
    setWindowTitle(QString::fromUtf8(CPasswordDlg::kCaption));
    auto* edit = new QLineEdit(Q(password), this);
    // Password() finds the edit by this name.
    edit->setObjectName(QString::number(kIdcPassword));
    edit->setEchoMode(QLineEdit::Password);
    edit->setMinimumWidth(200);
    auto* label = new QLabel(QString::fromUtf8(CPasswordDlg::kLabel), this);
    label->setBuddy(edit);
    auto* ok = new QPushButton(QString::fromUtf8(kOkText), this);
    // The buttons are named by their result ids, in the same way as the other dialogs.
    ok->setObjectName(QString::number(IDOK));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8(kCancelText), this);
    cancel->setObjectName(QString::number(IDCANCEL));
    connect(ok, &QPushButton::clicked, this, [this] { done(IDOK); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    auto* row = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(edit);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(ok);
    right->addWidget(cancel);
    right->addStretch(1);
    row->addLayout(left, 1);
    row->addLayout(right);
    // Focus starts in the password field, so the user can type at once.
    edit->setFocus();
}

std::string PasswordView::Password() const {
    // The text is read after exec() returns, while the view still exists.
    return findChild<QLineEdit*>(QString::number(kIdcPassword))->text().toStdString();
}

void RegisterFileViews(ui::DialogRegistry& registry, QWidget* owner) {
    QPointer<QWidget> parent(owner);
    registry.Register(kIddPassword, [parent](const ui::DialogRequest& r) {
        NormalCursorScope cursor;
        PasswordView view(r.in.empty() ? std::string() : r.in[0], parent);
        // Esc and the close box answer IDCANCEL through reject().
        const int result = view.exec();
        ui::DialogAnswer answer;
        // The 0 that reject() produces, like any other value that is not IDOK, is reported as
        // IDCANCEL.
        answer.result = result == IDOK ? IDOK : IDCANCEL;
        if (answer.result == IDOK) answer.out.push_back(view.Password());
        return answer;
    });
    registry.Register(kIddFileDialog, [parent](const ui::DialogRequest& r) {
        NormalCursorScope cursor;
        FileDialogModel model = FileDialogFor(r);
        // data() is null when the owner is gone, so the file dialog then opens without a parent.
        const INT_PTR result = RunFileDialogOver(model, parent.data());
        // Focus is handed back only if the owner widget still exists.
        if (parent) parent->setFocus(Qt::OtherFocusReason);
        ui::DialogAnswer answer;
        // The file dialog's result is passed on unchanged.
        answer.result = result;
        if (result == IDOK) answer.out.push_back(model.chosenPath);
        return answer;
    });
}

}  // namespace designer::qt
