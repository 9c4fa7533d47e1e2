/*
 * Keeps lists of recently used file paths and a manager that owns the lists and routes paths and
 * menu commands to them. Each list has a range of menu command ids, a settings section and a
 * filter. A path added through the manager is made absolute and normalized, then goes to the first
 * list whose filter accepts it, where it enters or moves to the front. Menu updates rebuild a
 * list's items from its entries, shortening each path with AbbreviatePath. Choosing an item hands
 * its path to the opener and drops the entry when there is no opener or the opening fails. Lists
 * are read from the profile when added and written back by WriteLists or the manager's destructor.
 */
#include "app/recent/recentfiles.h"

#include <algorithm>
#include <filesystem>

#include "ui/menu.h"

namespace app {

namespace {

// The byte offsets of the first `count` characters of UTF-8 text.
std::size_t Utf8Prefix(std::string_view text, std::size_t count) {
    // For "aあb" and count 2, i steps past "a" to 1, then past the lead byte of "あ" and its two
    // continuation bytes to 4. A count past the end gives the text's size.
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size() && n < count; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t n = 0;
    // A character is any byte that is not a UTF-8 continuation byte (10xxxxxx), so "あ" counts once
    // though it takes three bytes.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

std::string FullPath(const std::string& path) {
    std::error_code ec;
    const auto full = std::filesystem::absolute(path, ec);
    // If absolute fails, the path comes back unchanged; otherwise lexically_normal folds "." and
    // ".." without touching the disk, so "rel.vmq" becomes the current folder joined with it.
    return ec ? path : full.lexically_normal().string();
}

}  // namespace

std::string AbbreviatePath(const std::string& path, int length) {
    // A negative length counts as 0, and then any non-empty path shortens to an empty string.
    const std::size_t limit = static_cast<std::size_t>(std::max(length, 0));
    if (Utf8Length(path) <= limit) return path;
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A file name that alone fills the limit is cut to its first `limit` characters, extension
    // included: a 30-character name plus ".kqf" at limit 30 keeps only the 30 name characters.
    if (Utf8Length(name) >= limit) return name.substr(0, Utf8Prefix(name, limit));
    // The root's first folder, "...", and as many trailing folders as fit.
    const std::size_t firstEnd = path.find('/', 1);
    // head runs up to and including the first slash after position 0, e.g. "/123456789/" for
    // "/123456789/123456789/123456.kqf"; with no such slash it is empty.
    const std::string head = firstEnd == std::string::npos ? "" : path.substr(0, firstEnd + 1);
    std::string tail = "/" + name;
    std::size_t at = slash;
    // Folders join tail from the right while head, "..." and tail fit, never reaching into head.
    // For the path above at limit 30, slash is 20 and the previous slash is 10, inside head's 11
    // characters, so the result is "/123456789/.../123456.kqf" (25 characters).
    while (at != std::string::npos && at > 0) {
        const std::size_t previous = path.rfind('/', at - 1);
        if (previous == std::string::npos || previous < head.size()) break;
        const std::string longer = path.substr(previous, at - previous) + tail;
        if (Utf8Length(head) + 3 + Utf8Length(longer) > limit) break;
        tail = longer;
        at = previous;
    }
    std::string shortened = head + "..." + tail;
    // If even that is too long, head is dropped; failing that, only the name is shown, which is
    // already shorter than the limit.
    if (Utf8Length(shortened) > limit) shortened = "..." + tail;
    if (Utf8Length(shortened) > limit) shortened = name;
    return shortened;
}

// The slot count is clamped to 0..kMaxRecentFiles, and every slot starts as an empty string,
// meaning an unused place.
CQorRecentFileList::CQorRecentFileList(UINT idBase, std::string section, std::string entryFormat,
                                       RecentFileFilter filter, int size, int displayLength,
                                       int start)
    : idBase_(idBase),
      section_(std::move(section)),
      entryFormat_(std::move(entryFormat)),
      filter_(std::move(filter)),
      displayLength_(displayLength),
      start_(start),
      names_(static_cast<std::size_t>(std::clamp(size, 0, kMaxRecentFiles))) {}

const std::string& CQorRecentFileList::operator[](int index) const {
    // at() throws std::out_of_range outside the slots, including negative indexes after the cast.
    return names_.at(static_cast<std::size_t>(index));
}

void CQorRecentFileList::SetSize(int size) {
    // Shrinking keeps the first, newest entries; growing appends empty slots.
    names_.resize(static_cast<std::size_t>(std::clamp(size, 0, kMaxRecentFiles)));
}

void CQorRecentFileList::Add(const std::string& path) {
    if (names_.empty() || path.empty()) return;
    auto found = std::find(names_.begin(), names_.end(), path);
    // A new path takes the last slot, which holds the oldest entry or an empty place. Matching is
    // exact and case-sensitive.
    if (found == names_.end()) found = names_.end() - 1;
    // Rotating [begin, found] right by one shifts earlier entries down a place and brings `found`
    // to the front, where the path overwrites it. For example, {c, B, a} plus d gives {d, c, B},
    // and adding B then gives {B, d, c}.
    std::rotate(names_.begin(), found, found + 1);
    names_.front() = path;
}

void CQorRecentFileList::Remove(int index) {
    if (index < 0 || index >= GetSize()) return;
    names_.erase(names_.begin() + index);
    // Appending an empty slot keeps the size fixed and the used entries packed at the front.
    names_.emplace_back();
}

std::string CQorRecentFileList::MenuText(int index) const {
    const std::string& name = (*this)[index];
    std::string text = AbbreviatePath(name, displayLength_);
    // An ampersand of the path is shown, not taken for a mnemonic.
    std::string escaped;
    for (char c : text) {
        if (c == '&') escaped += '&';
        escaped += c;
    }
    const int number = index + 1;
    // Numbers 1 to 9 get "&" before the digit, 10 becomes "1&0" so its 0 is the mnemonic, and
    // higher numbers get none. Index 0 with "/tmp/R&D.kqf" gives "&1 /tmp/R&&D.kqf".
    std::string label = number == 10 ? "1&0" : std::to_string(number);
    if (number < 10) label.insert(label.begin(), '&');
    label += ' ';
    label += escaped;
    return label;
}

void CQorRecentFileList::UpdateMenu(CCmdUI& cmd) const {
    CMenu* menu = cmd.m_pMenu;
    if (!menu) return;
    // Every item in the list's full id range is removed, including the placeholder at idBase_,
    // repeating while the menu still reports that id.
    for (UINT id = idBase_; id < idBase_ + kMaxRecentFiles; ++id) {
        while (menu->GetMenuState(id, MF_BYCOMMAND) != static_cast<UINT>(-1))
            menu->RemoveMenu(id, MF_BYCOMMAND);
    }
    bool any = false;
    // Items are appended at the menu's end, stopping at the first empty slot.
    for (int i = 0; i < GetSize(); ++i) {
        if (names_[static_cast<std::size_t>(i)].empty()) break;
        menu->AppendMenu(MF_STRING, idBase_ + static_cast<UINT>(i), MenuText(i));
        any = true;
    }
    // With nothing shown, a grayed placeholder under idBase_ keeps the base id in the menu, so the
    // next update is routed to this list again.
    if (!any) menu->AppendMenu(MF_STRING | MF_GRAYED, idBase_, kRecentFilePlaceholder);
}

std::string CQorRecentFileList::EntryName(int index) const {
    std::string name = entryFormat_;
    const auto at = name.find("%d");
    // Only the first "%d" is replaced, by the 1-based index plus start_: "File%d" with start_ 0
    // gives "File1" for index 0.
    if (at != std::string::npos) name.replace(at, 2, std::to_string(index + 1 + start_));
    return name;
}

void CQorRecentFileList::ReadList(const CProfile& profile) {
    int kept = 0;
    for (int i = 0; i < GetSize(); ++i) {
        std::string name = profile.GetString(section_, EntryName(i), "");
        // Empty or missing entries are skipped so the rest pack to the front: stored File1 "" and
        // File2 "/x" read as {"/x", "", ...}.
        if (!name.empty()) names_[static_cast<std::size_t>(kept++)] = std::move(name);
    }
    for (int i = kept; i < GetSize(); ++i) names_[static_cast<std::size_t>(i)].clear();
}

void CQorRecentFileList::WriteList(CProfile& profile) const {
    // Every slot is written, empty ones included, so stale stored entries past the used ones are
    // overwritten.
    for (int i = 0; i < GetSize(); ++i)
        profile.WriteString(section_, EntryName(i), names_[static_cast<std::size_t>(i)]);
}

CQorMruManager::~CQorMruManager() {
    // Add and a failed opening clear written_ and WriteLists sets it, so changes made since the
    // last explicit write are stored here.
    if (!written_) WriteLists();
}

void CQorMruManager::WriteLists() {
    for (const auto& list : lists_) list->WriteList(profile_);
    written_ = true;
}

CQorRecentFileList* CQorMruManager::AddList(UINT idBase, std::string section,
                                            std::string entryFormat, RecentFileFilter filter,
                                            int size, BOOL noRead, int displayLength, int start) {
    auto list =
        std::make_unique<CQorRecentFileList>(idBase, std::move(section), std::move(entryFormat),
                                             std::move(filter), size, displayLength, start);
    // A list of size 0, or one made with noRead, keeps its empty slots. Each list lives in a
    // unique_ptr, so the returned pointer stays valid as lists_ grows, for as long as the manager
    // lives.
    if (list->GetSize() != 0 && !noRead) list->ReadList(profile_);
    lists_.push_back(std::move(list));
    return lists_.back().get();
}

CQorRecentFileList* CQorMruManager::FindListById(UINT id) const {
    for (const auto& list : lists_) {
        // An id goes to the first list, in the order added, with idBase <= id < idBase + size. A
        // list of size 0 claims no id, not even its placeholder's.
        if (id >= list->GetIdBase() && id < list->GetIdBase() + static_cast<UINT>(list->GetSize()))
            return list.get();
    }
    return nullptr;
}

CQorRecentFileList* CQorMruManager::FindListByPath(const std::string& path) const {
    const std::string full = FullPath(path);
    for (const auto& list : lists_) {
        if (list->Accepts(full)) return list.get();
    }
    return nullptr;
}

BOOL CQorMruManager::Add(const std::string& path) {
    // The full path is both what the filter sees and what is stored. Only the first accepting list
    // gets it, and FALSE means no list did.
    const std::string full = FullPath(path);
    for (const auto& list : lists_) {
        if (!list->Accepts(full)) continue;
        list->Add(full);
        written_ = false;
        return TRUE;
    }
    return FALSE;
}

void CQorMruManager::SetListSize(int size) {
    for (const auto& list : lists_) list->SetSize(size);
}

BOOL CQorMruManager::OnOpenRecentFile(UINT id) {
    CQorRecentFileList* list = FindListById(id);
    if (!list) return FALSE;
    const int index = static_cast<int>(id - list->GetIdBase());
    // The path is copied because Remove below shifts the list's strings.
    const std::string path = (*list)[index];
    // An empty slot counts as handled without opening anything.
    if (path.empty()) return TRUE;
    if (!opener_ || !opener_(path)) {
        // The opening said why; the entry is not offered again.
        for (int i = 0; i < list->GetSize(); ++i) {
            if ((*list)[i] == path) {
                list->Remove(i);
                break;
            }
        }
        written_ = false;
    }
    return TRUE;
}

BOOL CQorMruManager::OnUpdateRecentFile(CCmdUI& cmd) {
    // The placeholder of an empty list is the base id itself.
    CQorRecentFileList* list = FindListById(cmd.m_nID);
    if (!list) return FALSE;
    cmd.Enable(list->GetSize() > 0 ? TRUE : FALSE);
    list->UpdateMenu(cmd);
    return TRUE;
}

}  // namespace app
