#pragma once
// What every modal view of the control does around its loop.
#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <string>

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

// A push button named by its control id, which the Enter key does not
// press unless it is the default.
inline QPushButton* IdButton(QWidget* parent, const char* text, unsigned id) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

}  // namespace designer::qt
