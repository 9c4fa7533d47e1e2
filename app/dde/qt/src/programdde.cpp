/*
 * Runs the program's side of DDE on Qt. Each string the listener receives goes to Run, which
 * handles the raise request itself and gives any other string to the main frame. The app's DDE
 * handler feeds the interpreter directly. Listen finds the user's socket and, only when the
 * listener starts, creates a DdeSocketWatcher. The watcher calls the listener's Pump whenever one
 * of its descriptors is readable or its next deadline passes.
 */
#include "app/dde/qt/programdde.h"

#include <QSocketNotifier>
#include <cstdio>
#include <set>

#include "app/dde/forward.h"
#include "app/frame/framebase.h"

namespace app::qt {

DdeSocketWatcher::DdeSocketWatcher(ipc::DdeListener& listener, QObject* parent)
    : QObject(parent), listener_(listener) {
    deadline_.setSingleShot(true);
    // Single shot: each Pump arms the timer again from the listener's next deadline.
    QObject::connect(&deadline_, &QTimer::timeout, this, [this] { Pump(); });
    Watch();
}

void DdeSocketWatcher::Pump() {
    // Nothing fires while the strings run: a modal dialog of a string's
    // spins the event loop, and the same descriptors would call back in.
    for (auto& [fd, notifier] : notifiers_) notifier->setEnabled(false);
    deadline_.stop();
    const auto next = listener_.Pump();
    Watch();
    // No deadline leaves the timer stopped; otherwise the count is given to QTimer as
    // milliseconds.
    if (next) deadline_.start(static_cast<int>(next->count()));
}

void DdeSocketWatcher::Watch() {
    const auto fds = listener_.Descriptors();
    const std::set<int> wanted(fds.begin(), fds.end());
    for (auto it = notifiers_.begin(); it != notifiers_.end();) {
        if (wanted.count(it->first)) {
            it->second->setEnabled(true);
            ++it;
            continue;
        }
        it->second->setEnabled(false);
        // deleteLater, not delete: Watch may be running inside this notifier's own activated
        // signal.
        it->second->deleteLater();
        it = notifiers_.erase(it);
    }
    for (int fd : wanted) {
        if (notifiers_.count(fd)) continue;
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        QObject::connect(notifier, &QSocketNotifier::activated, this, [this] { Pump(); });
        notifiers_[fd] = notifier;
    }
}

// Members are built in declaration order, so the interpreter gets an already built port.
ProgramDde::ProgramDde(CVantorApp& app, ProgramWindows& windows)
    : app_(app),
      windows_(windows),
      port_(*windows.view),
      interpreter_(port_),
      listener_([this](const std::string& text) { return Run(text); }) {
    app_.SetDdeHandler(
        [this](const std::string& command) { return interpreter_.OnDDECommand(command); });
}

ProgramDde::~ProgramDde() {
    // The watcher goes first, so nothing calls Pump on the listener after this point.
    watcher_.reset();
    app_.SetDdeHandler(nullptr);
}

bool ProgramDde::Listen() {
    std::string error;
    const auto socket = ipc::DdeSocketPath(&error);
    if (!socket) {
        std::fprintf(stderr, "vantor: no DDE: %s\n", error.c_str());
        return false;
    }
    switch (listener_.Start(*socket, &error)) {
        case ipc::DdeListener::Listen::Listening:
            watcher_ = std::make_unique<DdeSocketWatcher>(listener_);
            return true;
        case ipc::DdeListener::Listen::Running:
            std::fprintf(stderr, "vantor: no DDE: another program answers on %s\n",
                         socket->c_str());
            return false;
        case ipc::DdeListener::Listen::Failed:
            break;
    }
    std::fprintf(stderr, "vantor: no DDE: %s\n", error.c_str());
    return false;
}

bool ProgramDde::Run(const std::string& text) {
    QWidget* window = windows_.MainWindow();
    if (text == kRaiseRequest) {
        if (!window) return false;
        // A minimized window is restored before it is raised and activated.
        if (window->isMinimized()) window->showNormal();
        window->show();
        window->raise();
        window->activateWindow();
        return true;
    }
    auto* frame = dynamic_cast<CMainFrameBase*>(app_.MainWindow());
    return frame && frame->RunDdeString(text);
}

}  // namespace app::qt
