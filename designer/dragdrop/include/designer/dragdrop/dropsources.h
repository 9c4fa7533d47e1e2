#pragma once
// The drop sources of table and column drags: whether a drag starts, and
// the cursor it shows over each target.
#include <optional>

#include "designer/dragdrop/blocks.h"
#include "ui/dragdrop.h"
#include "ui/module.h"

namespace designer::dragdrop {

// The cursors of a drag: allowed or refused, table or column style, one
// item or several; and the insertion into the SQL text.
inline constexpr UINT kCursorTableOne = 152;
inline constexpr UINT kCursorTableMany = 153;
inline constexpr UINT kCursorColumnOne = 154;
inline constexpr UINT kCursorColumnMany = 155;
inline constexpr UINT kCursorNoTableOne = 156;
inline constexpr UINT kCursorNoTableMany = 157;
inline constexpr UINT kCursorNoColumnOne = 158;
inline constexpr UINT kCursorNoColumnMany = 159;
inline constexpr UINT kCursorSqlInsert = 203;

// Whether a drag starts, from the first input that waits when it is asked:
// a press or release of the left or right button, or Esc pressed, means
// the user did not drag; anything else (or nothing) lets it start.
bool DragStarts(const std::optional<ui::PendingInput>& first);
// The cursor of a table drag offered effect with count records.
UINT TableCursorId(DROPEFFECT effect, int count);
// The cursor of a column drag: the column-cursor flag chooses the style,
// SQL-edit mode turns an allowed drop into the insertion cursor.
UINT ColumnCursorId(DROPEFFECT effect, int count, bool columnCursor, bool sqlEdit);

// Set by the drop targets while they look at the data under the mouse:
// TRUE when they take it as columns, FALSE as tables.
void SetColumnCursorFlag(BOOL columns);
BOOL ColumnCursorFlag();

// The pictures of the cursors above, added to a module.
void AddDragCursors(ui::Module& module);

// What both sources share: the start and the buttons.
class DesignerDropSource : public COleDropSource {
  public:
    explicit DesignerDropSource(int count) : count_(count) {}
    BOOL OnBeginDrag(CWnd* wnd) override;
    int Count() const { return count_; }

  protected:
    // Shows a cursor of the control's module.
    static void ShowCursor(UINT id);

  private:
    int count_;
};

class CTableDropSource final : public DesignerDropSource {
  public:
    using DesignerDropSource::DesignerDropSource;
    SCODE GiveFeedback(DROPEFFECT effect) override;
};

class CColumnDropSource final : public DesignerDropSource {
  public:
    using DesignerDropSource::DesignerDropSource;
    SCODE GiveFeedback(DROPEFFECT effect) override;
    // TRUE while the control shows the SQL editor; the builder copies it in.
    BOOL m_bSqlEdit = FALSE;
};

// Drags a column block out of the window with the column drop source (the
// SQL editor's flag given), beside whatever source already holds; the effect
// of the drop.
DROPEFFECT DragColumnBlock(CWnd* from, ColumnBlockBytes block, DROPEFFECT allowed, BOOL sqlEdit,
                           COleDataSource source = {});

}  // namespace designer::dragdrop
