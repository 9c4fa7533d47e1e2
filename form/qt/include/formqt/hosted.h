#pragma once
// The shared window-layer controls (colour buttons, font pickers, command
// pickers, the wizard's previews) inside Qt dialogs: each sits in a parent
// window of its own whose notifications reach a callback, and that window's
// widget is lent into a Qt layout for the life of the dialog.
#include <QBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ui/wnd.h"

namespace formqt {

// The parent of one shared control.
class ControlHost : public CWnd {
  public:
    std::function<void(UINT id, UINT code)> onCommand;
    BOOL OnControlCommand(UINT id, UINT code, CWnd* control) override;
    void OnPaint() override;
};

template <class T>
class Hosted final : public ControlHost {
  public:
    template <class... A>
    explicit Hosted(A&&... args) : control(std::forward<A>(args)...) {}
    T control;
};

// Owns the hosts of one dialog; declare it after the dialog so that the
// windows go first and the dialog's widgets never hold a dead frame.
class HostedControls {
  public:
    HostedControls() = default;
    HostedControls(const HostedControls&) = delete;
    HostedControls& operator=(const HostedControls&) = delete;
    ~HostedControls();

    // Makes the control (created by create in a host of the given size) and
    // puts the host's widget into parent, named by id, the control's widget
    // named by id too.
    template <class T, class... A>
    T& Add(QWidget* parent, UINT id, QSize size, const std::function<void(T&, CWnd*)>& create,
           A&&... args) {
        auto host = std::make_unique<Hosted<T>>(std::forward<A>(args)...);
        Hosted<T>& ref = *host;
        hosts_.push_back(std::move(host));
        ref.Create(WS_VISIBLE, CRect(0, 0, size.width(), size.height()), nullptr, 0);
        create(ref.control, &ref);
        Lend(ref, &ref.control, parent, id, size);
        return ref.control;
    }
    // The host of a control Add made, for its notifications.
    static ControlHost* HostOf(CWnd& control);
    // The widget lent for a control Add made, to put into a layout.
    QWidget* FrameOf(const CWnd& control) const;

  private:
    void Lend(ControlHost& host, CWnd* control, QWidget* parent, UINT id, QSize size);
    std::vector<std::unique_ptr<ControlHost>> hosts_;
    std::vector<std::pair<const CWnd*, QWidget*>> lent_;
};

}  // namespace formqt
