#pragma once
// The left pane of the spreadsheet control: the commands of the command file
// with their forms in a tree and, while a form is edited, the columns of its
// command in a list above it, divided by a 5-pixel bar. Forms are made,
// opened, renamed, copied, imported and deleted from it; columns and forms
// are dragged from it with the mouse captured (no drag-and-drop data). It
// works on the form document and asks the control, through
// `exsht::CmdTreeSite`, for everything that touches the open form.
//
// In the namespace `exsht`: the form control has a command tree of its own
// under the same name, and both live in one process.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/imagelist.h"
#include "ui/listctrl.h"
#include "ui/menu.h"
#include "ui/treectrl.h"
#include "ui/wnd.h"

class CSheetCmd;
class CSheetDoc;
class CWorkSheet;

namespace exsht {

// The pane's children.
inline constexpr UINT kCmdTreeCtrlId = 1000;
inline constexpr UINT kColumnListId = 1001;

// Item data (and normal image) of the tree's items.
inline constexpr std::uintptr_t kRootItem = 0;
inline constexpr std::uintptr_t kCommandItem = 3;
inline constexpr std::uintptr_t kFormItem = 5;
// Images of the tree.
inline constexpr int kImageRoot = 1;
inline constexpr int kImageRootSelected = 2;
inline constexpr int kImageCommand = 3;
inline constexpr int kImageCommandSelected = 4;
inline constexpr int kImageForm = 5;
inline constexpr int kImageEditedForm = 6;

// Drag modes.
inline constexpr int kDragNone = 0;
inline constexpr int kDragColumns = 1;
inline constexpr int kDragForm = 2;
inline constexpr int kDragBar = 3;
inline constexpr int kDragCommand = 4;

// Resources of the pane.
inline constexpr UINT kTreeBitmap = 204;
inline constexpr UINT kListBitmap = 227;
inline constexpr UINT kPaneBarCursor = 204;
inline constexpr UINT kDropCursor = 212;
inline constexpr UINT kNoDropCursor = 213;
inline constexpr UINT kOpenCursor = 214;
inline constexpr UINT kColumnDropCursor = 233;
inline constexpr UINT kColumnsDropCursor = 234;
inline constexpr UINT kColumnNoDropCursor = 235;
// A cursor of the control's module by id, its pictures made first when
// nothing has asked for them yet (the pivot dialog's drags share 233, 235).
HCURSOR LoadPaneCursor(UINT id);
inline constexpr UINT kColumnsNoDropCursor = 236;
inline constexpr UINT kCommandMenu = 103;
inline constexpr UINT kFormMenu = 214;
inline constexpr UINT kUsedColumnMenu = 216;
inline constexpr UINT kColumnMenu = 217;
inline constexpr UINT kCmdNewForm = 32768;
inline constexpr UINT kCmdRemoveFromForm = 32769;
inline constexpr UINT kCmdDeleteForm = 32776;
inline constexpr UINT kCmdEditForm = 32790;
inline constexpr UINT kCmdAddLiteral = 32811;
inline constexpr UINT kCmdImportForm = 32813;

inline constexpr const char* kRootText = "コマンド";
inline constexpr const char* kFormNameTooLong = "フォーム名が長すぎます。";    // 24
inline constexpr const char* kNameInUse = "この名前は既に使用されています。";  // 7
inline constexpr const char* kNewLabelText = "新規ラベル";                     // 301
inline constexpr const char* kNoMoreLiterals = "これ以上リテラル項目を追加できません。";
inline constexpr const char* kYes = "yes";  // 21
inline constexpr const char* kNo = "no";    // 22

// The bar between the list and the tree, and how close it may come to the
// pane's top and bottom.
inline constexpr int kBarHeight = 5;
inline constexpr int kBarMargin = 30;

// What the pane asks of the control.
class CmdTreeSite {
  public:
    virtual ~CmdTreeSite() = default;
    virtual CSheetCmd* GetCurrentCommand() const = 0;
    virtual CWorkSheet* GetCurrentForm() const = 0;
    virtual BOOL NewForm(const std::string& command, BOOL bAsk) = 0;
    virtual BOOL OpenForm(const std::string& command, const std::string& form) = 0;
    virtual BOOL RenameForm(const std::string& command, const std::string& oldName,
                            const std::string& newName) = 0;
    // name: the wished name in, the name used out.
    virtual BOOL CopyFormAs(const std::string& srcCommand, const std::string& form,
                            const std::string& dstCommand, std::string& name) = 0;
    virtual BOOL DeleteFormByName(const std::string& command, const std::string& form) = 0;
    // Column drags: the rows to drop in, those that may be dropped out;
    // whether a drop is possible at a screen point; the drop (FALSE ends
    // the feedback only).
    virtual BOOL BeginDropColumns(std::vector<int>& rows) = 0;
    virtual BOOL DragOverColumns(int x, int y) = 0;
    virtual BOOL DropColumns(BOOL bDrop) = 0;
    virtual BOOL IsPointInLayout(CPoint screen) = 0;
    // Removes the columns' cells and sums from the open form as one step.
    virtual BOOL RemoveColumns(const std::vector<DWORD>& ids) = 0;
    virtual void UpdateCellSize() = 0;
    // The label dialog on a text; FALSE when cancelled.
    virtual BOOL EditLabelText(std::string& text) = 0;
    // The file dialog of a form to import ("kqf"); FALSE when cancelled.
    virtual BOOL ChooseImportFile(std::string& path) = 0;
    // The document's import of a form of that file under the command.
    virtual BOOL ImportForm(const std::string& command, const std::string& path,
                            std::string& name) = 0;
    // A message of the pane (the control's caption).
    virtual void Message(const char* text, UINT type) = 0;
};

class CCmdTree : public CWnd, private TreeListener {
  public:
    explicit CCmdTree(CmdTreeSite* site = nullptr);
    ~CCmdTree() override;

    // ---- called by the control
    BOOL LoadCommands(CSheetDoc* pDoc);
    BOOL SelectCommandItem(const std::string& command);
    BOOL AddNewForm(const std::string& command, const std::string& form);
    BOOL AddFormItem(const std::string& command, const std::string& form);
    void SelectFormItem(const std::string& command, const std::string& form);
    void ResetEditImage();
    void RemoveFormItem(const std::string& command, const std::string& form);
    BOOL RenameCommandItem(const std::string& oldName, const std::string& newName);
    void LoadColumns(const std::string* command);
    void RecalcLayout();
    void UpdateLayout();
    int FindColumnRow(int nID) const;
    void CountColumnUse(int nRow, BOOL bAdd);
    void SetMaxFormNum(int n) { m_nMaxFormNum = static_cast<short>(n); }
    void SetMaxFormName(int n) { m_nMaxFormName = static_cast<short>(n); }
    BOOL EditLiteral(int nID);
    BOOL OpenForm(HTREEITEM item, BOOL bNew, BOOL bAsk);
    void AddLiteralItem(const std::string& text, DWORD nID, BOOL bPlaced);

    // ---- what the handlers do, reachable by program and test
    void MoveSplitter(int y);
    void OnNewForm();
    void OnImportForm();
    void OnEditForm();
    void OnDeleteForm();
    void OnRemoveFromForm();
    void OnAddLiteral();
    // The id a new literal gets on the current command; 0 when none is free.
    DWORD NextLiteralId() const;

    CTreeCtrl& Tree() { return m_tree; }
    CListCtrl& List() { return m_list; }
    HTREEITEM FindCommand(const std::string& command) const;
    HTREEITEM FindForm(const std::string& command, const std::string& form) const;
    int DragMode() const { return m_nDragMode; }
    BOOL CanDrop() const { return m_bCanDrop; }
    const CRect& ListRect() const { return m_rcList; }
    const CRect& TreeRect() const { return m_rcTree; }
    // The bar between list and tree; empty while the list is hidden.
    CRect BarRect() const;
    // The cursor resource the drag shows now; 0 for none of ours.
    UINT DragCursor() const { return m_nCursor; }

    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnContextMenu(CWnd* wnd, CPoint point) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnCaptureChanged(CWnd* wnd) override;
    BOOL OnCmdMsg(UINT id) override;
    BOOL OnUpdateCmdUI(CCmdUI* cmd) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void OnTreeBeginDrag(HTREEITEM item) override;
    void OnTreeDblClk() override;
    BOOL OnTreeBeginLabelEdit(HTREEITEM item) override;
    BOOL OnTreeEndLabelEdit(HTREEITEM item, const std::string* text) override;
    void OnTreeContextMenu(CPoint point) override;
    void OnTreeSelChanged(HTREEITEM item);
    void OnListBeginDrag();

    bool Editing() const;
    std::uintptr_t KindOf(HTREEITEM item) const;
    // The command item's forms read into the tree when it has none.
    void LoadForms(HTREEITEM command, const std::string* leaveOut = nullptr);
    HTREEITEM AppendForm(HTREEITEM command, const std::string& form);
    // Built from the model (CommandKind 0).
    bool IsModelCommand(const std::string& command) const;
    bool CanAddForm(const std::string& command) const;
    // Ends the capture and the mode; a cancelled drag drops nothing.
    void EndDrag(CPoint point, bool cancel);
    void CancelDrag();
    void OpenList(const CRect& client);
    void PlaceChildren();
    void SetDragCursor(UINT id);
    CSheetCmd* CurrentCommand() const;

    CmdTreeSite* m_pSite;
    int m_nSplitPos = 0;
    CRect m_rcSplitter;
    CRect m_rcList;
    CRect m_rcTree;
    HTREEITEM m_hDragItem = nullptr;
    int m_nDragMode = kDragNone;
    BOOL m_bCanDrop = FALSE;
    CSheetDoc* m_pDoc = nullptr;
    CImageList m_treeImages;
    CImageList m_listImages;
    CTreeCtrl m_tree;
    CListCtrl m_list;
    short m_nMaxFormNum = 20;
    short m_nMaxFormName = 24;
    // The rows of a column drag, as the control kept them.
    std::vector<int> m_arrDragRows;
    UINT m_nCursor = 0;
};

}  // namespace exsht
