#pragma once
// The find and replace settings of the record screen (section "Search"): the
// case, full/half-width and direction options and the two histories, newest
// first.
#include <string>
#include <vector>

#include "app/settings/regdata.h"

namespace app {

class CReplaceData : public CQorRegData {
  public:
    // Each history keeps this many entries.
    static constexpr std::size_t kMaxHistory = 20;
    // The direction list's entries: along rows, along columns.
    static constexpr int kDirectionRows = 0;
    static constexpr int kDirectionColumns = 1;

    explicit CReplaceData(CProfile& profile = AppProfile()) : CQorRegData("Search", profile) {}
    void Load();
    void Save() const;

    // The text goes to the head; an equal older entry (case-sensitive) goes,
    // and entries beyond the limit are dropped.
    void AddSearchText(const std::string& text) { Add(search_, text); }
    void AddReplaceText(const std::string& text) { Add(replace_, text); }
    const std::vector<std::string>& SearchHistory() const { return search_; }
    const std::vector<std::string>& ReplaceHistory() const { return replace_; }

    BOOL GetCase() const { return case_; }
    void SetCase(BOOL on) { case_ = on ? TRUE : FALSE; }
    BOOL GetFullHalf() const { return fullHalf_; }
    void SetFullHalf(BOOL on) { fullHalf_ = on ? TRUE : FALSE; }
    int GetDirection() const { return direction_; }
    void SetDirection(int direction) { direction_ = direction; }

  private:
    static void Add(std::vector<std::string>& history, const std::string& text);
    void LoadHistory(const char* format, std::vector<std::string>& history);
    void SaveHistory(const char* format, const std::vector<std::string>& history) const;

    BOOL case_ = FALSE;
    BOOL fullHalf_ = FALSE;
    int direction_ = kDirectionColumns;
    std::vector<std::string> search_;
    std::vector<std::string> replace_;
};

}  // namespace app
