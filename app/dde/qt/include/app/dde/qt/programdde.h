#pragma once
// The running program's DDE on Qt: the interpreters over the main view, the
// socket's descriptors watched on the event loop, each string handed to the
// frame (which drops it while a modal dialog is open) and answered with its
// result; the raise request brings the main window to the front.
#include <QObject>
#include <QTimer>
#include <map>
#include <memory>

#include "app/dde/ddeinterpreter.h"
#include "app/dde/viewport.h"
#include "app/view/qt/programwindows.h"
#include "ipc/ddesocket.h"

class QSocketNotifier;

namespace app::qt {

// Pumps a listener from Qt's event loop.
class DdeSocketWatcher final : public QObject {
  public:
    DdeSocketWatcher(ipc::DdeListener& listener, QObject* parent = nullptr);

  private:
    void Pump();
    void Watch();

    ipc::DdeListener& listener_;
    std::map<int, QSocketNotifier*> notifiers_;
    QTimer deadline_;
};

class ProgramDde {
  public:
    ProgramDde(CVantorApp& app, ProgramWindows& windows);
    ~ProgramDde();
    ProgramDde(const ProgramDde&) = delete;
    ProgramDde& operator=(const ProgramDde&) = delete;

    // Listens on the user's socket; false (the reason on stderr) when it
    // cannot, and the program runs on without DDE.
    bool Listen();
    DdeInterpreter& Interpreter() { return interpreter_; }

  private:
    bool Run(const std::string& text);

    CVantorApp& app_;
    ProgramWindows& windows_;
    CVantorViewDde port_;
    DdeInterpreter interpreter_;
    ipc::DdeListener listener_;
    std::unique_ptr<DdeSocketWatcher> watcher_;
};

}  // namespace app::qt
