/*
 * Gives a widget, or an edit control, a way to take a dropped file. An event filter goes on the
 * widget and on each of its child widgets. It consumes any drag carrying URLs and hands each
 * drop's paths to a callback, while other drags go on to the widget. AcceptFileDrops ties a filter
 * owned by the widget to any callback. CDropOkEdit makes its own filter once in Create and takes
 * the full path of a single dropped local file as its text.
 */
#include "shared/dropedit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "shared/dlghelpers.h"

// Takes drops of files from a widget before a line edit would insert their
// names as text.
class FileDropFilter : public QObject {
  public:
    explicit FileDropFilter(FileDropHandler onDrop, QObject* parent = nullptr)
        : QObject(parent), onDrop_(std::move(onDrop)) {}

  protected:
    // Returning true ends the event here, so the watched widget never sees a drag with URLs;
    // returning false leaves plain-text drags to the widget as before.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDropEvent*>(event);
                if (!drag->mimeData()->hasUrls()) return false;
                // Accepting the enter and each move is what lets Qt go on to deliver the Drop; an
                // ignored DragEnter refuses the drop at the cursor.
                drag->acceptProposedAction();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                if (!drop->mimeData()->hasUrls()) return false;
                std::vector<std::string> paths;
                for (const QUrl& url : drop->mimeData()->urls()) {
                    // Something that is not a local file counts, so that a
                    // drop of several things is still refused.
                    paths.push_back(url.isLocalFile() ? url.toLocalFile().toStdString()
                                                      : std::string());
                }
                // The handler gets one entry per URL and decides what to do; the drop is accepted
                // whatever it does.
                onDrop_(paths);
                drop->acceptProposedAction();
                return true;
            }
            default:
                return QObject::eventFilter(watched, event);
        }
    }

  private:
    FileDropHandler onDrop_;
};

namespace {

void InstallDropFilter(QWidget* widget, QObject* filter) {
    // The line edit may sit inside a frame: each takes drops.
    QList<QWidget*> all = widget->findChildren<QWidget*>();
    // The widget itself is filtered too, but only children existing now get the filter; children
    // added later do not.
    all.prepend(widget);
    for (QWidget* w : all) {
        w->setAcceptDrops(true);
        w->installEventFilter(filter);
    }
}

}  // namespace

std::string DroppedFilePath(const std::vector<std::string>& paths) {
    // For example {"a.txt", "b.txt"} gives "" and so does {""}, a single URL that is not a local
    // file.
    if (paths.size() != 1 || paths.front().empty()) return {};
    return MakeFullPath(paths.front());
}

void AcceptFileDrops(QWidget* widget, FileDropHandler onDrop) {
    if (!widget) return;
    // The filter is parented to the widget, so Qt deletes it with the widget; calling this twice
    // installs a second filter.
    InstallDropFilter(widget, new FileDropFilter(std::move(onDrop), widget));
}

CDropOkEdit::CDropOkEdit() = default;

CDropOkEdit::~CDropOkEdit() {
    delete filter_;
}

BOOL CDropOkEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CEdit::Create(style, rect, parent, id)) return FALSE;
    if (QWidget* widget = Widget()) {
        // The filter is made once and reused if Create runs again; it has no parent, so the
        // destructor deletes it, and since the lambda captures this it must not outlive the edit.
        if (!filter_)
            filter_ = new FileDropFilter([this](const auto& paths) { OnDropFiles(paths); });
        InstallDropFilter(widget, filter_);
    }
    return TRUE;
}

void CDropOkEdit::OnDropFiles(const std::vector<std::string>& paths) {
    std::string path = DroppedFilePath(paths);
    // Anything other than one local file leaves the text unchanged.
    if (!path.empty()) SetWindowText(path);
}
