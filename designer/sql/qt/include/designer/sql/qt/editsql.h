#pragma once
// The SQL edit of the control's SQL-edit mode (child 1009): the statement
// of the current command as text, the correlation names of its FROM clause
// so that dropped columns go in qualified, a context menu of keywords and
// operators, and the command marked changed by every edit of the user's.
#include <memory>
#include <string>

#include "designer/sql/sqltext.h"
#include "ui/dragdrop.h"
#include "ui/stdctrl.h"

class QWidget;

namespace designer {

class CVantorCtrl;

namespace sql {

// Menu 102 in the control's module (once).
void RegisterSqlEditResources();

class CEditSqlDropTarget;

class CEditSQL : public CEdit {
  public:
    // ctrl: whose current command every edit marks changed (may be null).
    explicit CEditSQL(CVantorCtrl* ctrl);
    ~CEditSQL() override;

    // Sets the text and rebuilds the correlation names from it. Text set
    // this way is not an edit: the command stays unchanged.
    void SetSQL(const std::string& text, const std::string& quote);
    const std::string& Quote() const { return quote_; }
    const CorrelationMap& Correlations() const { return correlations_; }

    // Inserts the block's columns; a point other than (-1, -1) first puts
    // the caret before the character nearest it. Always TRUE.
    BOOL InsertColumns(CPoint point, const ColumnDragBlock& block, BOOL flag = FALSE);

    BOOL CanCopy() const;
    BOOL CanCut() const { return CanCopy(); }
    // The user changed the text since the last SetSQL.
    bool IsModified() const { return modified_; }

    // A command of the context menu; FALSE for an id it does not know.
    BOOL DoMenuCommand(UINT id);
    // The context menu as it shows now (disabled entries grayed).
    std::unique_ptr<CMenu> ContextMenu() const;

    CEditSqlDropTarget* DropTarget() const { return dropTarget_.get(); }
    // The insertion mark of a drag over the text, as the next paint shows
    // it; an empty rectangle hides it.
    void ShowMark(const CRect& rect);
    const CRect& ShownMark() const { return mark_; }

    void OnContextMenu(CWnd* wnd, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;

  protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    BOOL OnReflectedNotify(UINT code) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  private:
    CVantorCtrl* ctrl_;
    std::string quote_;
    CorrelationMap correlations_;
    bool modified_ = false;
    std::unique_ptr<CEditSqlDropTarget> dropTarget_;
    CRect mark_;
    QWidget* markWidget_ = nullptr;  // owned by the edit's widget
};

// The SQL edit's drop target: columns go in at the point, with a 2-pixel
// insertion mark shown where they would land while the drag is over it.
class CEditSqlDropTarget final : public COleDropTarget {
  public:
    explicit CEditSqlDropTarget(CEditSQL* edit) : edit_(edit) {}
    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    void OnDragLeave(CWnd* wnd) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

    // The mark's top-left corner; (-1, -1) when none shows.
    CPoint Mark() const { return mark_; }
    // The mark's rectangle (2 pixels wide, the font's height); empty when none.
    CRect MarkRect() const;

  private:
    void RemoveMark();
    CEditSQL* edit_;
    CPoint mark_{-1, -1};
};

}  // namespace sql
}  // namespace designer
