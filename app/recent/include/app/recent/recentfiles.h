#pragma once
// The recent-file lists: command files and menu-macro files, each with its
// own menu command ids and profile section, owned by one manager that routes
// their menu commands and picks a path's list by its extension.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/profile.h"
#include "base/types.h"

class CCmdUI;

namespace app {

inline constexpr UINT kRecentCommandFileBase = 10000;
inline constexpr UINT kRecentMacroFileBase = 10016;
inline constexpr int kMaxRecentFiles = 16;
inline constexpr int kRecentDisplayLength = 30;
inline constexpr char kRecentFileSection[] = "Recent File List";
inline constexpr char kRecentMacroFileSection[] = "Recent Vmq File List";
inline constexpr char kRecentEntryFormat[] = "File%d";
// The prompt of every id 10000 to 10031.
inline constexpr char kRecentFilePrompt[] = "指定のファイルを開く";
// The menu's placeholder while a list is empty.
inline constexpr char kRecentFilePlaceholder[] = "最近使ったファイル";

using RecentFileFilter = std::function<BOOL(std::string_view path)>;

// The path shortened to at most `length` characters for a menu: the start
// and the file name with "..." between, or the file name cut when even that
// is longer.
std::string AbbreviatePath(const std::string& path, int length);

class CQorRecentFileList {
  public:
    CQorRecentFileList(UINT idBase, std::string section, std::string entryFormat,
                       RecentFileFilter filter, int size, int displayLength, int start = 0);

    UINT GetIdBase() const { return idBase_; }
    int GetSize() const { return static_cast<int>(names_.size()); }
    // The path at the index; empty for an unused place.
    const std::string& operator[](int index) const;
    BOOL Accepts(std::string_view path) const { return filter_ ? filter_(path) : FALSE; }
    // Keeps the first min(size, old size) entries.
    void SetSize(int size);
    // Moves or puts the path at the top.
    void Add(const std::string& path);
    void Remove(int index);
    // The menu text of an entry: "&1 " and the shortened path.
    std::string MenuText(int index) const;
    // Fills the popup that holds the command with the entries, or the
    // disabled placeholder while the list is empty.
    void UpdateMenu(CCmdUI& cmd) const;

    void ReadList(const CProfile& profile);
    // Queues every place of the list (empty ones as empty values).
    void WriteList(CProfile& profile) const;

  private:
    std::string EntryName(int index) const;

    UINT idBase_;
    std::string section_;
    std::string entryFormat_;
    RecentFileFilter filter_;
    int displayLength_;
    int start_;
    std::vector<std::string> names_;
};

class CQorMruManager {
  public:
    explicit CQorMruManager(CProfile& profile) : profile_(profile) {}
    // Each list queues its entries in the profile.
    ~CQorMruManager();
    CQorMruManager(const CQorMruManager&) = delete;
    CQorMruManager& operator=(const CQorMruManager&) = delete;

    CQorRecentFileList* AddList(UINT idBase, std::string section, std::string entryFormat,
                                RecentFileFilter filter, int size, BOOL noRead, int displayLength,
                                int start);
    CQorRecentFileList* FindListById(UINT id) const;
    CQorRecentFileList* FindListByPath(const std::string& path) const;
    // The full path joins the first list that accepts it; FALSE when none.
    BOOL Add(const std::string& path);
    void SetListSize(int size);
    int GetListCount() const { return static_cast<int>(lists_.size()); }

    // Opens a recent file (command or macro file by its content); false
    // when it failed.
    using Opener = std::function<bool(const std::string& path)>;
    void SetOpener(Opener opener) { opener_ = std::move(opener); }
    // FALSE for an id of no list. A file that fails to open leaves its list.
    BOOL OnOpenRecentFile(UINT id);
    // FALSE for an id of no list.
    BOOL OnUpdateRecentFile(CCmdUI& cmd);
    // Queues every list's entries in the profile (the save at exit).
    void WriteLists();

  private:
    CProfile& profile_;
    std::vector<std::unique_ptr<CQorRecentFileList>> lists_;
    Opener opener_;
    bool written_ = false;
};

}  // namespace app
