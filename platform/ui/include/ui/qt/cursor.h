#pragma once
// A cursor of the window layer (a module's picture or a standard one) as
// Qt's, for Qt widgets that show the layer's cursors.
#include <QCursor>

namespace ui {
struct Cursor;
}

namespace ui::qt {

QCursor CursorOf(const ui::Cursor* cursor);

}  // namespace ui::qt
