#pragma once
// What describes the current command rather than what it queries: the
// command information pane (its comment, edited in place and stored by
// "更新"), the comment dialog of the control's ShowComment, and the command
// information dialog of its CommandInfo (the command's shown columns and
// their types). All three without a display; their views are thin.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "com/unknown.h"
#include "core/commandinfo.h"
#include "core/vantordata.h"
#include "ui/dialogs.h"
#include "ui/wnd.h"

namespace designer {
class CVantorCtrl;
}

namespace designer::panes {

class CCommandInfoWnd;

// The screen side of the information pane: its comment edit shows the text
// it is given and tells the pane every change the user makes
// (CCommandInfoWnd::SetEditText); it lies where the pane places it.
class CommandInfoView {
  public:
    virtual ~CommandInfoView() = default;
    virtual void SetText(const std::string& text) = 0;
    virtual void PlaceEdit(const CRect& rect) = 0;
};
using CommandInfoViewFactory = std::function<std::unique_ptr<CommandInfoView>(CCommandInfoWnd&)>;
// Installed by a display backend; panes created afterwards get a view.
void SetCommandInfoViewFactory(CommandInfoViewFactory factory);

class CCommandInfoWnd : public CWnd {
  public:
    static constexpr UINT kTemplateId = 227;
    static constexpr UINT kIdcComment = 1126;
    static constexpr UINT kIdcUpdate = 1199;
    static constexpr const char* kLabel = "コメント(&C)";
    static constexpr const char* kUpdateText = "更新";
    // Where the template puts its controls: the label and the button above
    // the edit, whose left offset is also its right and bottom margin.
    static constexpr RECT kLabelRect{7, 9, 87, 23};
    static constexpr RECT kUpdateRect{92, 5, 162, 27};
    static constexpr POINT kEditOrigin{7, 32};

    explicit CCommandInfoWnd(CVantorCtrl* ctrl) : ctrl_(ctrl) {}

    // The current command's comment into the edit (nothing without one).
    void ShowComment();
    // "更新": the edit's text becomes the command's comment when it differs.
    void OnUpdateComment();
    // Enter and Esc reach these and never close the pane.
    void OnOK() {}
    void OnCancel() {}

    // The edit's text as the user leaves it.
    const std::string& EditText() const { return text_; }
    void SetEditText(std::string text) { text_ = std::move(text); }
    // The edit's rectangle in client coordinates.
    const CRect& EditRect() const { return edit_; }
    CommandInfoView* View() const { return view_.get(); }

    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;

  private:
    CVantorCtrl* ctrl_;
    std::string text_;
    CRect edit_{kEditOrigin.x, kEditOrigin.y, kEditOrigin.x, kEditOrigin.y};
    std::unique_ptr<CommandInfoView> view_;
};

// The comment dialog (template 233): the text it was opened with, as the
// user edits it.
class CCommentDlg final : public ui::DialogModel {
  public:
    static constexpr UINT kTemplateId = 233;
    static constexpr UINT kHelpContext = 66066;
    static constexpr UINT kIdcComment = 1126;
    static constexpr const char* kCaption = "コメントの挿入";
    static constexpr const char* kLabel = "コメント(&C)";

    CCommentDlg(std::string comment, CWnd* parent = nullptr)
        : comment_(std::move(comment)), parent_(parent) {}
    std::string& GetComment() { return comment_; }
    CWnd* Parent() const { return parent_; }

  private:
    std::string comment_;
    CWnd* parent_;
};

// The command information dialog (template 216): the command's name and
// one row per shown column with its type's name.
class CCommandInfoDlg final : public ui::DialogModel {
  public:
    static constexpr UINT kTemplateId = 216;
    static constexpr UINT kIdcList = 1121;
    static constexpr UINT kIdcName = 1025;
    static constexpr UINT kIdcClose = 190;
    static constexpr const char* kCaption = "コマンド情報";
    static constexpr const char* kNameLabel = "コマンド名";
    static constexpr const char* kCloseText = "閉じる";

    struct Row {
        std::string name;
        std::string typeName;
        std::uintptr_t data = 0;  // the column's data kind
        int image = 0;
    };

    explicit CCommandInfoDlg(CWnd* parent = nullptr) : parent_(parent) {}
    // The command and the data object the dialog describes; set before it
    // is initialised.
    void SetCommand(ICommandInfo* command, IVantorData* data);
    // Fills the name and the rows.
    BOOL OnInitDialog();

    const std::string& CommandName() const { return name_; }
    // The two headings: "列名" and "データ型".
    std::vector<std::string> Headings() const;
    const std::vector<Row>& Rows() const { return rows_; }
    CWnd* Parent() const { return parent_; }

  private:
    CWnd* parent_;
    ComPtr<ICommandInfo> command_;
    ComPtr<IVantorData> data_;
    std::string name_;
    std::vector<Row> rows_;
};

}  // namespace designer::panes
