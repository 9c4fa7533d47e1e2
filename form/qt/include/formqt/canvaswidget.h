#pragma once
// The form canvas on Qt: a widget holding one form window, which fills it
// with its scroll bars; the run-time controls are the window's children. The
// window paints its whole client on every paint (the window layer erases
// nothing on Qt's own paints).
#include <QWidget>
#include <memory>

#include "form/formwnd.h"

namespace formqt {

class CanvasWidget : public QWidget {
  public:
    explicit CanvasWidget(form::CFormHost* host, QWidget* parent = nullptr);
    ~CanvasWidget() override;
    CFormWnd& Canvas() { return *canvas_; }

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    std::unique_ptr<CFormWnd> canvas_;
};

// Makes a window of the layer a child of a widget, filling it.
void Embed(CWnd* wnd, QWidget* parent);

}  // namespace formqt
