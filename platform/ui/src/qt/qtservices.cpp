// Installs the Qt backends: window hosts, memory surfaces, the clipboard,
// message boxes, menus, the input method, the measurer, the desktop and the
// delivery of posted messages.
#include <QAbstractButton>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QInputMethod>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>

#include "qtwindow.h"
#include "ui/clipboard.h"
#include "ui/controls.h"
#include "ui/help.h"
#include "ui/ime.h"
#include "ui/menu.h"
#include "ui/module.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"

namespace ui::qt {
namespace {

class QtHostFactory final : public HostFactory {
  public:
    std::unique_ptr<WindowHost> Create(CWnd& wnd, CWnd* parent, const CREATESTRUCT& cs) override {
        return std::make_unique<QtWindowHost>(wnd, parent, cs);
    }
    // The memory surface is made compatible with a painter on a 1×1 RGB32 scratch image.
    std::unique_ptr<Surface> MemorySurface() override {
        QImage scratch(1, 1, QImage::Format_RGB32);
        QPainter p(&scratch);
        PainterSurface s(&p, scratch.rect());
        return s.CreateCompatible();
    }
};

class QtClipboard final : public ClipboardBackend {
  public:
    void Write(const std::map<std::string, std::string>& blocks) override {
        // setMimeData below hands this object to the clipboard, which takes ownership of it.
        auto* data = new QMimeData;
        for (const auto& [mime, bytes] : blocks) {
            QByteArray b(bytes.data(), static_cast<qsizetype>(bytes.size()));
            // text/plain goes through setText so that other programs see it as text; every other
            // type is stored as raw bytes under its own name.
            if (mime == "text/plain") {
                data->setText(QString::fromUtf8(b));
            } else {
                data->setData(QString::fromStdString(mime), b);
            }
        }
        QGuiApplication::clipboard()->setMimeData(data);
    }
    std::optional<std::string> Read(const std::string& mime) override {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data) return std::nullopt;
        if (mime == "text/plain") {
            if (!data->hasText()) return std::nullopt;
            // toStdString gives the text as UTF-8.
            return data->text().toStdString();
        }
        QString m = QString::fromStdString(mime);
        if (!data->hasFormat(m)) return std::nullopt;
        QByteArray b = data->data(m);
        return std::string(b.constData(), static_cast<std::size_t>(b.size()));
    }
};

// Help pages open in the desktop's browser.
class QtHelp final : public HelpBackend {
  public:
    bool OpenPage(const std::string& path) override {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
};

class QtMessageBoxes final : public MessageBoxBackend {
  public:
    int Show(const MessageBoxRequest& r) override {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Only the icon bits choose the Qt icon; any other value shows no icon.
        switch (r.type & MB_ICONMASK) {
            case MB_ICONERROR:
                icon = QMessageBox::Critical;
                break;
            case MB_ICONQUESTION:
                icon = QMessageBox::Question;
                break;
            case MB_ICONEXCLAMATION:
                icon = QMessageBox::Warning;
                break;
            case MB_ICONINFORMATION:
                icon = QMessageBox::Information;
                break;
            default:
                break;
        }
        CWnd* owner = CWnd::FromHandle(r.owner);
        QWidget* parent = owner ? ClientWidget(owner) : nullptr;
        QMessageBox box(icon, QString::fromStdString(r.caption), QString::fromStdString(r.text),
                        QMessageBox::NoButton, parent ? parent->window() : nullptr);
        std::map<QAbstractButton*, int> answers;
        int def = MessageBoxDefault(r.type), esc = MessageBoxEscapeAnswer(r.type);
        for (const auto& [answer, text] : MessageBoxButtons(r.type)) {
            // Cancel and No take the reject role, and every other answer the accept role.
            QMessageBox::ButtonRole role = answer == IDCANCEL || answer == IDNO
                                               ? QMessageBox::RejectRole
                                               : QMessageBox::AcceptRole;
            QPushButton* b = box.addButton(QString::fromStdString(text), role);
            answers[b] = answer;
            if (answer == def) box.setDefaultButton(b);
            if (answer == esc) box.setEscapeButton(b);
        }
        box.exec();
        auto it = answers.find(box.clickedButton());
        // When the box closes without one of these buttons being clicked, the escape answer is
        // returned.
        return it == answers.end() ? esc : it->second;
    }
};

// An item's picture at its own size (0x00RRGGBB pixels, row by row).
QIcon MenuIcon(const BitmapResource& bitmap) {
    QImage img(bitmap.width, bitmap.height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            // Pixels past the end of a short buffer are drawn black, and every pixel is made fully
            // opaque.
            const std::size_t i = static_cast<std::size_t>(y * bitmap.width + x);
            img.setPixel(x, y,
                         i < bitmap.pixels.size() ? 0xFF000000u | bitmap.pixels[i] : 0xFF000000u);
        }
    }
    return QIcon(QPixmap::fromImage(img));
}

void Fill(QMenu& q, const CMenu& menu) {
    for (const CMenu::Item& it : menu.Items()) {
        if (it.separator) {
            q.addSeparator();
        } else if (it.popup) {
            QMenu* sub = q.addMenu(QString::fromStdString(it.text));
            Fill(*sub, *it.popup);
            // A disabled popup is still filled first, so its items exist.
            sub->setEnabled(!(it.state & (MF_GRAYED | MF_DISABLED)));
        } else {
            QAction* a = q.addAction(QString::fromStdString(it.text));
            // The command id is stored in the action's data, and Track returns it.
            a->setData(static_cast<uint>(it.id));
            a->setEnabled(!(it.state & (MF_GRAYED | MF_DISABLED)));
            if (it.image) a->setIcon(MenuIcon(*it.image));
            // Only checked items become checkable; unchecked ones show no check box.
            if (it.state & MF_CHECKED) {
                a->setCheckable(true);
                a->setChecked(true);
            }
        }
    }
}

class QtMenus final : public MenuBackend {
  public:
    UINT Track(const CMenu& menu, CPoint screen, UINT, HWND owner) override {
        CWnd* w = CWnd::FromHandle(owner);
        QMenu q(w ? ClientWidget(w) : nullptr);
        Fill(q, menu);
        // exec blocks until an item is chosen or the menu is dismissed; a dismissal returns 0. The
        // flags argument is ignored.
        QAction* chosen = q.exec(QPoint(screen.x, screen.y));
        return chosen ? chosen->data().toUInt() : 0;
    }
};

class QtIme final : public ImeBackend {
  public:
    void SetOpen(HWND wnd, bool open) override {
        if (QWidget* w = ClientWidget(CWnd::FromHandle(wnd))) {
            w->setAttribute(Qt::WA_InputMethodEnabled, open);
            // The input method is told of the change only when the widget has the focus.
            if (w->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
        }
    }
    bool IsOpen(HWND wnd) override {
        QWidget* w = ClientWidget(CWnd::FromHandle(wnd));
        return w && w->testAttribute(Qt::WA_InputMethodEnabled);
    }
    void SetConversionMode(HWND wnd, UINT mode) override {
        // Kept for each handle, so ConversionMode can return it; a handle never set gives 0.
        modes_[wnd] = mode;
        if (QWidget* w = ClientWidget(CWnd::FromHandle(wnd))) {
            w->setInputMethodHints(PrefersLatin(mode) ? Qt::ImhPreferLatin : Qt::ImhNone);
            if (w->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImHints);
        }
    }
    UINT ConversionMode(HWND wnd) override {
        auto it = modes_.find(wnd);
        return it == modes_.end() ? 0 : it->second;
    }

  private:
    std::map<HWND, UINT> modes_;
};

class QtMeasurer final : public TextMeasurer {
  public:
    CSize Extent(const LOGFONT& font, std::string_view utf8, int charExtra) override {
        return ExtentOf(ToQFont(font), utf8, charExtra);
    }
    TEXTMETRIC Metrics(const LOGFONT& font) override { return MetricsOf(ToQFont(font)); }
};

class QtModalLoop final : public ModalLoop {
  public:
    void Run(CDialog& dialog) override {
        // The owner's top-level window of the layer is disabled already; when
        // it is placed inside a Qt window (the control in the program's main
        // window), that window, with its menus and bars, waits as well.
        QPointer<QWidget> around;
        // QPointers, because the top window or the focused widget may be destroyed while the loop
        // runs.
        QPointer<QWidget> focus;
        if (CWnd* parent = dialog.GetParent()) {
            QWidget* w = ClientWidget(parent);
            QWidget* top = w ? w->window() : nullptr;
            QWidget* self = ClientWidget(&dialog);
            // Only a window that is still enabled and isn't the dialog's own top-level window is
            // disabled, so the code below re-enables only what it disabled itself.
            if (top && top->isEnabled() && (!self || self->window() != top)) {
                focus = top->focusWidget();
                top->setEnabled(false);
                around = top;
            }
        }
        QEventLoop loop;
        // Registered so that Quit can stop this dialog's loop; nested dialogs each have their own
        // entry.
        loops_[&dialog] = &loop;
        // A dialog that has already ended returns at once instead of waiting in the loop.
        if (!dialog.IsEnded()) loop.exec();
        loops_.erase(&dialog);
        if (around) {
            around->setEnabled(true);
            // Disabling took the focus away; it goes back where it was, as
            // when the owner becomes active again.
            if (focus) focus->setFocus();
        }
    }
    void Quit(CDialog& dialog) override {
        auto it = loops_.find(&dialog);
        // Quit for a dialog whose loop isn't running does nothing.
        if (it != loops_.end()) it->second->quit();
    }

  private:
    std::map<CDialog*, QEventLoop*> loops_;
};

}  // namespace

// Sets each backend to its Qt version; tree views, the drag session and list views are set up by
// their own install functions.
void Install() {
    SetModalLoop(std::make_shared<QtModalLoop>());
    SetHostFactory(std::make_shared<QtHostFactory>());
    SetClipboardBackend(std::make_shared<QtClipboard>());
    SetMessageBoxBackend(std::make_shared<QtMessageBoxes>());
    SetHelpBackend(std::make_shared<QtHelp>());
    SetMenuBackend(std::make_shared<QtMenus>());
    SetImeBackend(std::make_shared<QtIme>());
    SetDefaultMeasurer(std::make_shared<QtMeasurer>());
    SetDesktop(std::make_shared<QtDesktop>());
    InstallTreeViews();
    InstallDragSession();
    InstallListViews();
    // Posted messages are delivered from the Qt event loop of the
    // user-interface thread, whichever thread posted them.
    SetPostWaker(std::make_shared<std::function<void()>>([] {
        // The waker only queues a call on the application object, so DispatchPostedMessages runs
        // on the application's thread; with no application, nothing is queued.
        if (auto* app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app, [] { DispatchPostedMessages(); }, Qt::QueuedConnection);
        }
    }));
}

bool InstallJapaneseQtTexts() {
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    // Remembers the installed translator: later calls return true while it lives, and load again
    // once it has been deleted.
    static QPointer<QTranslator> installed;
    if (installed) return true;
    auto* translator = new QTranslator(app);
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    app->installTranslator(translator);
    installed = translator;
    return true;
}

void LayOutPropertyFrame(QDialog& dialog, QWidget* pages, std::function<bool()> apply) {
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)->setText(ToQ("キャンセル"));
    buttons->button(QDialogButtonBox::Apply)->setText(ToQ("適用(&A)"));
    // OK closes the dialog only when apply succeeds; a failed apply keeps it open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, apply] {
        if (apply()) dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, &dialog,
                     [apply] { apply(); });
    auto* column = new QVBoxLayout(&dialog);
    // Stretch factor 1 gives the pages all spare height, and the buttons keep their natural size.
    column->addWidget(pages, 1);
    column->addWidget(buttons);
}

}  // namespace ui::qt
