#pragma once
// What every modal view of the control does around its loop.
#include <QApplication>
#include <QCursor>

namespace designer::qt {

// The normal cursor over a modal dialog while work around it shows the wait
// cursor (opening a command file asks for its password and a logon).
class NormalCursorScope {
  public:
    NormalCursorScope() : pushed_(QApplication::overrideCursor() != nullptr) {
        if (pushed_) QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalCursorScope() {
        if (pushed_) QApplication::restoreOverrideCursor();
    }
    NormalCursorScope(const NormalCursorScope&) = delete;
    NormalCursorScope& operator=(const NormalCursorScope&) = delete;

  private:
    bool pushed_;
};

inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace designer::qt
