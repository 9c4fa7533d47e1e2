#pragma once
// The join dialogs, the remove-tables dialog and the find-column dialog as
// models the dialog provider's views act on: their rules, texts, lists and
// messages run without a display. They write only through the command model
// (and the panes, for removals); the control builds them for its methods.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/commandinfo.h"
#include "core/vantordata.h"
#include "designer/services.h"

namespace designer {

class CVantorCtrl;

inline constexpr UINT kIddDeleteTable = 175;
inline constexpr UINT kIddJoin = 220;
inline constexpr UINT kIddJoinInfo = 231;
inline constexpr UINT kIddZoomTable = 243;

// Adds the dialogs' texts to the control's module once per process.
void RegisterJoinDialogStrings();

// One entry of a column box or of the join list: text and column image.
struct JoinListItem {
    std::string text;
    int image = 0;
};

// Edits one join of the command: two tables, a column of each, the kind.
class CJoinDlg final : public DialogModel {
  public:
    static constexpr const char* kCaption = "結合";
    static constexpr UINT kHelpContext = 66068;
    static constexpr UINT kIdcTable1 = 1190;
    static constexpr UINT kIdcTable2 = 1191;
    static constexpr UINT kIdcColumn1 = 1192;
    static constexpr UINT kIdcColumn2 = 1193;
    static constexpr UINT kIdcEqual = 1186;
    static constexpr UINT kIdcKeepFirst = 1187;   // kind 2
    static constexpr UINT kIdcKeepSecond = 1188;  // kind 1
    // The column images (shared with the trees): 16 wide, magenta clear.
    static constexpr UINT kBitmapColumnImages = 133;
    static constexpr COLORREF kColumnImageMask = 0xFF00FF;

    CJoinDlg(ComPtr<ICommandInfo> command, bool checkExisting, bool useExplanations);

    bool CheckExisting() const { return checkExisting_; }
    bool UseExplanations() const { return useExplanations_; }
    void SetJoin(int t1, int c1, int t2, int c2, int kind);
    // The join under a line of the diagram.
    void LoadJoin(int joinNo, int entry, short outer);
    void GetJoin(int* t1, int* c1, int* t2, int* c2, int* kind) const;
    JoinSpec GetJoin() const { return join_; }
    BOOL IsSameJoin(int t1, int c1, int t2, int c2, int kind) const;

    // -- what the view shows and changes (side 0 or 1) --
    void OnInitDialog();
    const std::vector<std::string>& Tables() const { return tables_; }
    const std::vector<JoinListItem>& Columns(int side) const { return columns_[side]; }
    int TableSelection(int side) const { return tableSel_[side]; }
    int ColumnSelection(int side) const { return columnSel_[side]; }
    // A table chosen in box 1190 or 1191: its columns again, none chosen,
    // and the radio texts anew.
    void OnTableChanged(int side, int table);
    void SetColumnSelection(int side, int column) { columnSel_[side] = column; }
    UINT CheckedRadio() const { return checked_; }
    void CheckRadio(UINT id) { checked_ = id; }
    std::string RadioText(UINT id) const;
    // OK: TRUE when the dialog may close with the choice kept; otherwise the
    // message has been shown and the dialog stays.
    BOOL OnOK();

  private:
    void FillColumns(int side);
    std::string SideName(int side) const;

    ComPtr<ICommandInfo> command_;
    bool checkExisting_;
    bool useExplanations_;
    JoinSpec join_;
    std::vector<std::string> tables_;
    std::vector<JoinListItem> columns_[2];
    int tableSel_[2] = {-1, -1};
    int columnSel_[2] = {-1, -1};
    UINT checked_ = 0;
};

// One row of the join list.
class CJoin {
  public:
    CJoin(int t1, int c1, int t2, int c2, int kind) : join_{t1, c1, t2, c2, kind} {}
    virtual ~CJoin() = default;
    void Get(int* t1, int* c1, int* t2, int* c2, int* kind) const;
    const JoinSpec& Join() const { return join_; }

  private:
    JoinSpec join_;
};

// Lists every join of the command; adds, edits and deletes through CJoinDlg.
class CJoinInfoDlg final : public DialogModel {
  public:
    static constexpr const char* kCaption = "結合情報";
    static constexpr UINT kHelpContext = 66067;
    static constexpr UINT kIdcList = 1198;
    static constexpr UINT kIdcAdd = 1164;
    static constexpr UINT kIdcEdit = 1201;
    static constexpr UINT kIdcDelete = 1034;

    struct Row {
        JoinListItem first;
        JoinListItem second;
        std::string kind;
        std::unique_ptr<CJoin> join;
    };

    CJoinInfoDlg(ComPtr<ICommandInfo> command, CVantorCtrl* control);

    void OnInitDialog();
    void Refresh(BOOL redraw);
    void AddRow(int row, int t1, int c1, int t2, int c2, int kind);
    void UpdateButtons();
    const std::vector<Row>& Rows() const { return rows_; }
    int Selection() const { return selected_; }
    void Select(int row);
    BOOL IsEnabled(UINT id) const;
    // The buttons; the view runs the join dialog through the provider.
    void OnAdd();
    void OnEdit();
    void OnDelete();
    static std::string KindText(int kind);

  private:
    ComPtr<ICommandInfo> command_;
    CVantorCtrl* control_;
    std::vector<Row> rows_;
    int selected_ = -1;
    bool editEnabled_ = false;
};

// Removes the chosen tables of the command through the table window.
class CDeleteTableDlg final : public DialogModel {
  public:
    static constexpr const char* kCaption = "表削除";
    static constexpr UINT kHelpContext = 66053;
    static constexpr UINT kIdcList = 1035;
    static constexpr UINT kIdcDeleteAll = 1091;

    struct Row {
        // The owner cell (empty with a dummy owner) and the command's own.
        std::string owner;
        std::string commandOwner;
        std::string text;
        // The physical name, kept while the list shows explanations.
        std::string name;
        bool selected = false;
    };

    CDeleteTableDlg(bool nameMap, CVantorCtrl* control) : nameMap(nameMap), control(control) {}
    bool nameMap;
    CVantorCtrl* control;
    ComPtr<IVantorData> data;
    ComPtr<ICommandInfo> command;

    void OnInitDialog();
    bool HasOwnerColumn() const { return !dummyOwner_; }
    // The column headings in order.
    std::vector<std::string> Headings() const;
    const std::vector<Row>& Rows() const { return rows_; }
    void SetSelected(int row, bool selected);
    // A click in the list.
    void OnListClick() { UpdateButtons(); }
    void UpdateButtons();
    BOOL IsEnabled(UINT id) const;
    // "削除(&D)" and "すべて削除(&A)": TRUE when the dialog closes with OK.
    BOOL OnOK();
    BOOL OnDeleteAll();

  private:
    // Asks when the setting window uses the table; removes it. TRUE when
    // removed.
    bool RemoveRow(const Row& row, bool allButton);
    void DropRows(const std::vector<int>& removed);

    bool dummyOwner_ = false;
    std::vector<Row> rows_;
    bool deleteEnabled_ = true;
    bool deleteAllEnabled_ = true;
};

// Finds a column of a table box by part of its name and adds it; stays open.
class CZoomTable final : public DialogModel {
  public:
    static constexpr const char* kCaption = "列の検索";
    static constexpr UINT kIdcPrefix = 1222;
    static constexpr UINT kIdcPartial = 1223;
    static constexpr UINT kIdcText = 1200;
    static constexpr UINT kIdcList = 1220;
    static constexpr UINT kIdcAdd = 1219;

    // names: the box's column texts in order; add: the box adding the
    // column at a position to the setting window.
    CZoomTable(std::vector<std::string> names, std::function<BOOL(int)> add)
        : names_(std::move(names)), add_(std::move(add)) {}

    void SetMode(int mode);  // 0 prefix, 1 partial; filters again
    int Mode() const { return mode_; }
    void SetText(std::string text);  // filters again
    // The listed names, sorted, with their positions among the columns.
    const std::vector<std::pair<std::string, int>>& Listed() const { return listed_; }
    void Select(int entry);
    int Selection() const { return selected_; }
    BOOL AddEnabled() const { return selected_ >= 0; }
    // "追加(&A)" or a double click: the selected column is added.
    void OnAdd();
    void Filter();

  private:
    std::vector<std::string> names_;
    std::function<BOOL(int)> add_;
    int mode_ = 0;
    std::string text_;
    std::vector<std::pair<std::string, int>> listed_;
    int selected_ = -1;
};

}  // namespace designer
