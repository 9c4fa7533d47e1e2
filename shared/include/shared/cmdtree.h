#pragma once
// The form control's tree of commands: the commands of the command file
// with their data-entry and condition-input forms. A form opens by
// double-click or by a drag onto the form window, a command dragged there
// gets a new form, forms are renamed in place, and the form commands are in
// the context menus.
#include <memory>
#include <string>
#include <string_view>

#include "com/unknown.h"
#include "core/commandfile.h"
#include "ui/imagelist.h"
#include "ui/treectrl.h"

// What the tree asks of the form control that owns it.
class IFormHost {
  public:
    virtual ~IFormHost() = default;
    // TRUE when the command has a data-entry or condition-input form of that
    // name.
    virtual BOOL FormExists(std::string_view command, std::string_view form) = 0;
    // Creates and opens a new data-entry form; non-zero when opened.
    virtual long FormNew(std::string_view command) = 0;
    // Opens the form in the form window; non-zero on success.
    virtual long FormOpen(std::string_view command, std::string_view form) = 0;
    // Renames the form; non-zero when renamed.
    virtual long RenameForm(std::string_view command, std::string_view oldForm,
                            std::string_view newForm) = 0;
    // The longest form name in CP932 bytes.
    virtual short GetMaxFormNameLength() = 0;
};

// Posted by the tree to itself to start a rejected label edit again; wParam
// is the node.
inline constexpr UINT WM_CMDTREE_EDITAGAIN = 0x7FFF;

class CCmdTree : public CWnd, private TreeListener {
  public:
    // Item data of the nodes.
    enum NodeKind : int {
        kRoot = 0,
        kCommand = 1,
        kSqlCommand = 2,
        kEntryForm = 3,
        kConditionForm = 4,
    };
    static constexpr UINT kTreeId = 1003;

    explicit CCmdTree(IFormHost* pCtrl);
    ~CCmdTree() override;

    void SetDropTarget(CWnd* wnd) { dropTarget_ = wnd; }
    // Rebuilds the tree: the root and one node per command, in the file's
    // order; no command is read beyond its header.
    void SetCommandFile(ComPtr<ICommandFile> file);
    // The form nodes of a command, loaded once; returns the first.
    HTREEITEM LoadForms(std::string_view command);
    BOOL SelectCommand(std::string_view command, BOOL bLoadForms);
    BOOL SelectForm(std::string_view command, std::string_view form);
    BOOL AddForm(std::string_view command, std::string_view form, BOOL bNormalForm);
    BOOL DeleteForm(std::string_view command, std::string_view form);
    BOOL RenameForm(std::string_view command, std::string_view oldForm, std::string_view newForm);
    void MarkForm(std::string_view command, std::string_view form, BOOL bOpen);
    BOOL GetSelection(std::string& command, std::string& form) const;
    BOOL GetNodeNames(HTREEITEM node, std::string& command, std::string& form) const;
    HTREEITEM FindCommand(std::string_view command) const;
    HTREEITEM FindForm(std::string_view command, std::string_view form) const;

    CTreeCtrl& Tree() { return tree_; }
    // The node being dragged, null when none is.
    HTREEITEM DraggedNode() const { return dragging_ ? dragNode_ : nullptr; }

    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnContextMenu(CWnd* wnd, CPoint point) override;
    void OnCaptureChanged(CWnd* wnd) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void OnTreeBeginDrag(HTREEITEM node) override;
    void OnTreeDblClk() override;
    BOOL OnTreeBeginLabelEdit(HTREEITEM node) override;
    BOOL OnTreeEndLabelEdit(HTREEITEM node, const std::string* text) override;
    void OnTreeContextMenu(CPoint point) override;

    int KindOf(HTREEITEM node) const;
    bool OverDropTarget(CPoint screen) const;
    void Reject(HTREEITEM node, const std::string& text, const std::string& message);

    IFormHost* ctrl_;
    ComPtr<ICommandFile> file_;
    int dragKind_ = 0;
    HTREEITEM dragNode_ = nullptr;
    bool dragging_ = false;
    CWnd* dropTarget_ = nullptr;
    CTreeCtrl tree_;
    CImageList images_;
    std::string rejected_;
};
