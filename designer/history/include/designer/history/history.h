#pragma once
// The search history: copies of query results kept under a comment for the
// life of the control, listed in a floating window that shows the chosen one
// in a grid of its own, through a data object of its own that never
// connects. The model here holds the entries, the list of comments with its
// selection and the position label's text; the window shows them. The
// control reaches it through SearchHistory, and it reaches the control
// through HistoryContext.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/querydata.h"
#include "core/vantordata.h"
#include "designer/context.h"
#include "designer/hosted.h"
#include "shared/autoptr.h"

namespace designer {

namespace history {
// What the history asks of the control beyond the common context: the
// colours and font its grid takes from the control's properties, and the
// database kind the control has bound.
class HistoryContext : public virtual ControlContext {
  public:
    virtual GridColours Colours() = 0;
    virtual ComPtr<IDispatch> SheetFont() = 0;
    // The control's database kind while it is a valid one.
    virtual std::optional<SHORT> BoundDBKind() = 0;
};
}  // namespace history

// The comment dialog of AddHistory: the comment travels as the request's
// first text and comes back as the answer's first text.
inline constexpr UINT kIddAddHistory = 194;

// The history window's own window: its visibility, and a repaint of the
// list and the position label from the model.
class HistoryWindow {
  public:
    virtual ~HistoryWindow() = default;
    // The window was created (and not yet destroyed).
    virtual bool HasWindow() = 0;
    virtual bool IsVisible() = 0;
    virtual void Show(bool show) = 0;
    // The list of comments, its selection or the position label changed.
    virtual void Refresh() = 0;
};

// One kept result: a full copy of its rows under its comment.
struct CHistoryData {
    ComPtr<IQueryData> result;
    std::string comment;
};

// The entries in the order of adding; deleting one releases its copy.
class CHistoryArray : public CAutoPtrArray<CHistoryData> {};

class CHistoryDlg {
  public:
    static constexpr UINT kTemplate = 189;
    static constexpr UINT kHelpContext = 66060;
    static constexpr const char* kCaption = "検索履歴";
    static constexpr UINT kList = 1121;
    static constexpr UINT kPositionLabel = 1124;
    static constexpr UINT kGridChild = 2000;
    static constexpr UINT kToolbar = 190;
    // Tooltips are cut to this many characters.
    static constexpr std::size_t kToolTipLength = 80;

    explicit CHistoryDlg(history::HistoryContext* context) : context_(context) {}
    CHistoryDlg(const CHistoryDlg&) = delete;
    CHistoryDlg& operator=(const CHistoryDlg&) = delete;
    ~CHistoryDlg();

    // Window creation: makes the own data object (the class when no maker
    // is given) and binds the grid to it, then applies the control's
    // colours. Fails when the data object cannot be made.
    HRESULT OnCreate(HistoryWindow* window, SheetControl grid,
                     const std::function<HRESULT(ComPtr<IVantorData>*)>& createData = {});

    // -- what the control's property setters hand on --
    void SetDBKind(SHORT kind);
    void SetColumnWidthType(SHORT type);
    void ApplyColours();

    // Keeps a copy of the result under the comment: FALSE, adding nothing,
    // when the copy cannot be made. The first entry is selected and shown;
    // the window is not made visible.
    BOOL AddEntry(const std::string& comment, IQueryData* result);

    // -- the window's commands --
    // The list's selection changed to index (-1: none).
    void OnSelChange(int index);
    // 32811 sorts ascending, 32812 descending, on the current column.
    void OnSort(UINT command);
    // 32814: deletes the selected entry.
    void OnDeleteEntry();
    // The grid's caret moved.
    void OnCaretChange() { RefreshPosition(); }
    // The tooltip of a toolbar command: the text after the line break of
    // its string, at most 80 characters.
    static std::string ToolTipText(UINT command);

    // -- state --
    int GetCount() const { return entries_.GetCount(); }
    HistoryWindow* window() const { return window_; }
    IVantorData* data() const { return data_.get(); }
    const CHistoryArray& entries() const { return entries_; }
    const std::vector<std::string>& listItems() const { return list_; }
    int selection() const { return selection_; }
    const std::string& positionText() const { return position_; }
    SHORT dbKind() const { return dbKind_; }

  private:
    ComPtr<IQueryData> ShownResult() const;
    void ResetGrid(LONG records);
    void ClearShown();
    void RefreshPosition();
    void Refresh();

    history::HistoryContext* context_;
    HistoryWindow* window_ = nullptr;
    ComPtr<IVantorData> data_;
    SheetControl grid_;
    CHistoryArray entries_;
    std::vector<std::string> list_;
    int selection_ = -1;
    std::string position_;
    SHORT dbKind_ = 0;
};

namespace history {

// The control's history methods: keeping a copy of the current result under
// a comment, showing and hiding the history window, counting its entries.
// The window model exists from the window's creation on; before it the
// history holds nothing.
class SearchHistory {
  public:
    explicit SearchHistory(HistoryContext* context) : context_(context) {}

    // The window creation makes the history window: its own window and grid,
    // and its data object (the class when no maker is given). A failure is
    // shown (while messages are shown) and leaves no window model.
    HRESULT Create(HistoryWindow* window, SheetControl grid,
                   const std::function<HRESULT(ComPtr<IVantorData>*)>& createData = {});
    // AddHistory: the comment dialog, then a copy of the data object's
    // result; whether an entry was added.
    LONG Add();
    // ShowHistory: toggles a created window that has entries.
    void Toggle();
    bool IsVisible() const;
    LONG Count() const { return dialog_ ? dialog_->GetCount() : 0; }
    // The window is destroyed: its model goes with the entries.
    void Destroy() { dialog_.reset(); }
    CHistoryDlg* dialog() const { return dialog_.get(); }

    // What the control's property setters hand on.
    void SetDBKind(SHORT kind) {
        if (dialog_) dialog_->SetDBKind(kind);
    }
    void SetColumnWidthType(SHORT type) {
        if (dialog_) dialog_->SetColumnWidthType(type);
    }
    void ApplyColours() {
        if (dialog_) dialog_->ApplyColours();
    }

  private:
    HistoryContext* context_;
    std::unique_ptr<CHistoryDlg> dialog_;
};

}  // namespace history

}  // namespace designer
