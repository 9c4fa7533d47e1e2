#pragma once
// Modal dialogs of a deliverable shown by template id, the pump that keeps
// the user-interface thread answering during long work on it, and the busy
// state of that work. A deliverable's core asks for a dialog by its template
// id; the views register themselves with the deliverable's registry, so that
// the core needs no display.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ui/constants.h"
#include "ui/types.h"

namespace ui {

// A dialog whose model the caller fills and reads back; the view acts on it.
class DialogModel {
  public:
    virtual ~DialogModel() = default;
};

// A dialog asked for by template id: the texts it starts with in, the texts
// it ends with out.
struct DialogRequest {
    UINT templateId = 0;
    std::vector<std::string> in;
    DialogModel* model = nullptr;
};
struct DialogAnswer {
    INT_PTR result = IDCANCEL;
    std::vector<std::string> out;
};

class DialogProvider {
  public:
    virtual ~DialogProvider() = default;
    virtual DialogAnswer DoModal(const DialogRequest& request) = 0;
};

// The message of a template that has no view ("%u" is the template id).
inline constexpr std::string_view kNoDialogView = "ダイアログ %u を表示できません。";

// The views of one deliverable by template id. A template without a view
// tells the user once per request and answers IDCANCEL.
class DialogRegistry final : public DialogProvider {
  public:
    using View = std::function<DialogAnswer(const DialogRequest&)>;

    // The registry of the deliverable whose module has that name; made on
    // first use and kept for the process. Its message boxes are the module's.
    static DialogRegistry& Of(std::string_view module);

    explicit DialogRegistry(std::string module) : module_(std::move(module)) {}

    // Replaces any view the template had; an empty view removes it.
    void Register(UINT templateId, View view);
    bool HasView(UINT templateId) const;
    DialogAnswer DoModal(const DialogRequest& request) override;

  private:
    std::string module_;
    mutable std::mutex mutex_;
    std::map<UINT, View> views_;
};

// Runs the pending input and messages of the user-interface thread once
// while it waits or works (a cancel, a fetch under the progress dialog).
class MessagePump {
  public:
    virtual ~MessagePump() = default;
    virtual void Pump() = 0;
};

// What the user sees while long work runs on the user-interface thread. The
// calls nest: only the outermost Begin and End change anything.
class BusyService {
  public:
    virtual ~BusyService() = default;
    // The wait cursor over the program's windows.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // The wait cursor, and the working window and its top-level window
    // disabled, so that only windows of the work's own (a progress dialog)
    // take input. End enables again what was enabled before.
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
};

// The wait cursor for the life of the object; nothing without a service.
class WaitCursorScope {
  public:
    explicit WaitCursorScope(BusyService* busy) : busy_(busy) {
        if (busy_) busy_->BeginWaitCursor();
    }
    ~WaitCursorScope() {
        if (busy_) busy_->EndWaitCursor();
    }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

  private:
    BusyService* busy_;
};

// The busy state for the life of the object; nothing without a service.
class BusyScope {
  public:
    explicit BusyScope(BusyService* busy) : busy_(busy) {
        if (busy_) busy_->BeginBusy();
    }
    ~BusyScope() {
        if (busy_) busy_->EndBusy();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    BusyService* busy_;
};

// Keeps the busy state as counts, for tests.
class RecordingBusy final : public BusyService {
  public:
    void BeginWaitCursor() override { ++waitDepth; }
    void EndWaitCursor() override { --waitDepth; }
    void BeginBusy() override {
        ++busyDepth;
        ++busyTimes;
    }
    void EndBusy() override { --busyDepth; }
    int waitDepth = 0;
    int busyDepth = 0;
    int busyTimes = 0;
};

}  // namespace ui
