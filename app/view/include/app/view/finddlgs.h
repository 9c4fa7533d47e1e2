#pragma once
// The record screen's find and replace dialog and its record-jump dialog:
// models over the query designer control, shown by the dialog runner.
#include <string>
#include <vector>

#include "app/settings/replacedata.h"
#include "designer/dvantor.h"
#include "dialogs/qordialog2.h"
#include "ui/dialogs.h"

namespace app {

class CFrameInterface;

// The dialogs' texts by string id.
namespace findtexts {
inline constexpr char kFindCaption[] = "文字列検索";                                 // 35073
inline constexpr char kReplaceCaption[] = "文字列置換";                              // 342
inline constexpr char kEnterText[] = "検索する文字列を入力してください。";           // 36035
inline constexpr char kNotFound[] = "すべて検索しましたが、見つかりませんでした。";  // 36039
inline constexpr char kSearchedToEnd[] = "最後まで検索しました。";                   // 36041
inline constexpr char kAllReplaced[] = "すべて置換しました。";                       // 36040
inline constexpr char kJumpCaption[] = "指定したレコードへジャンプ";                 // 341
inline constexpr char kJumpRange[] = "%ldから %ldの範囲で指定してください。";        // 35052
inline constexpr char kJumpOutOfRange[] = "1から %ldの範囲で指定してください。";     // 36016
}  // namespace findtexts

class CReplaceDlg : public CQorDialog2 {
  public:
    static constexpr UINT IDD = 342;
    static constexpr int IDC_SEARCH = 1063;
    static constexpr int IDC_REPLACE_LABEL = 1112;
    static constexpr int IDC_REPLACE = 1113;
    static constexpr int IDC_CASE = 1136;
    static constexpr int IDC_FULL_HALF = 1071;
    static constexpr int IDC_DIRECTION = 1236;
    static constexpr int IDC_ALL_RECORDS = 1004;
    static constexpr int IDC_SELECTION = 1238;
    static constexpr int IDC_FIND_NEXT = 1088;
    static constexpr int IDC_REPLACE_ONE = 1110;
    static constexpr int IDC_REPLACE_ALL = 1111;
    static constexpr const char* kDirections[] = {"行", "列"};

    CReplaceDlg(_DVantor& control, CReplaceData& settings, BOOL replaceMode, BOOL sheetShown,
                BOOL selectionOnly, std::string searchText, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnItemText(int id, std::string_view text) override;
    void OnItemClicked(int id) override;
    void OnItemSelChange(int id, int index) override;

    void OnFindNext();
    void OnReplace();
    void OnReplaceAll();

    BOOL IsReplaceMode() const { return replaceMode_; }
    BOOL IsNewSearch() const { return newSearch_; }
    int Direction() const { return direction_; }
    // The combo boxes' lists, refilled from the histories.
    const std::vector<std::string>& SearchList() const { return searchList_; }
    const std::vector<std::string>& ReplaceList() const { return replaceList_; }
    // The wait cursor of replace all; none without it.
    void SetBusy(ui::BusyService* busy) { busy_ = busy; }

  private:
    // Reads the controls into the settings and the history; false (after
    // the message) when there is no search text.
    bool TakeSearch(bool withReplacement);
    void Refill();
    LONG SelectionOnly();

    _DVantor& control_;
    CReplaceData& settings_;
    BOOL replaceMode_;
    BOOL sheetShown_;
    BOOL selectionOnly_;
    std::string initialText_;
    BOOL newSearch_ = TRUE;
    int direction_ = CReplaceData::kDirectionColumns;
    std::vector<std::string> searchList_;
    std::vector<std::string> replaceList_;
    ui::BusyService* busy_ = nullptr;
};

class CRecordJumpDlg : public CQorDialog2 {
  public:
    static constexpr UINT IDD = 341;
    static constexpr int IDC_NUMBER = 1104;
    static constexpr int IDC_SPIN = 1107;
    static constexpr int IDC_RANGE = 1106;
    static constexpr int IDC_JUMP = 1079;

    // The frame's record display follows a jump; null when there is none.
    CRecordJumpDlg(_DVantor& control, CFrameInterface* frame, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnItemClicked(int id) override;
    void OnJump();

    LONG Number() const;
    LONG SpinMaximum() const { return count_; }

  private:
    _DVantor& control_;
    CFrameInterface* frame_;
    LONG count_ = 0;
};

}  // namespace app
