/*
 * Keeps a record list (text, command id, flags, toolbar picture) alongside a loaded CMenu, and
 * owns one nested BCMenu for each popup item, built recursively. LoadToolbars gives each command
 * the bitmap and picture index of its toolbar button, reaching into every sub-menu. Resync
 * rebuilds the records from the menu's current items and keeps the pictures of records it can
 * match, so items that others change after loading keep their pictures. FindMnemonic resyncs when
 * the item count has drifted, and Describe flattens the whole tree into indented text lines.
 */
#include "app/frame/bcmenu.h"

#include <algorithm>

#include "app/frame/toolbar.h"

namespace app {

namespace {

// Lower case of an ASCII letter; other characters as they are.
char32_t Lower(char32_t c) {
    // Example: U'C' becomes U'c'. Letters outside ASCII stay as they are, so mnemonic matching
    // ignores case only for ASCII.
    return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

// The UTF-8 text as code points (malformed bytes stand for themselves).
std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte sets the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
        // 11110xxx four. Any other byte, such as a lone continuation byte, is taken alone.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the string falls back to its single lead byte.
        if (i + n > s.size()) n = 1;
        // Keeps the payload bits of a multi-byte lead: 0x7F>>2 = 0x1F for two bytes, 0x0F for
        // three, 0x07 for four. Example: 0xC3 0xA9 gives (0x03<<6)|0x29 = 0xE9.
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

}  // namespace

BOOL BCMenu::LoadMenu(const ui::Module& module, UINT id) {
    // The old records and sub-menus go first, so a failed load leaves the object empty and marked
    // not loaded.
    DestroyMenu();
    if (!menu_.LoadMenu(module, id)) return FALSE;
    resourceId_ = id;
    loaded_ = true;
    Build(menu_);
    return TRUE;
}

void BCMenu::Build(CMenu& menu) {
    // Popups and separators get id 0 and the MF_POPUP or MF_SEPARATOR flag, and commands keep
    // their id. d.popup is a raw pointer into subs_ and stays valid only while subs_ owns that
    // sub-menu.
    data_.clear();
    subs_.clear();
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        const CMenu::Item& item = menu.Items()[pos];
        BCMenuData d;
        d.text = item.text;
        d.id = item.separator || item.popup ? 0 : item.id;
        d.flags = item.state | (item.separator ? MF_SEPARATOR : 0) | (item.popup ? MF_POPUP : 0);
        if (item.popup) {
            auto sub = std::make_unique<BCMenu>();
            sub->loaded_ = true;
            sub->menu_ = *item.popup;
            sub->Build(sub->menu_);
            d.popup = sub.get();
            subs_.push_back(std::move(sub));
        }
        data_.push_back(std::move(d));
    }
}

BOOL BCMenu::LoadToolbars(const std::vector<UINT>& bitmaps) {
    // Stays TRUE only if every listed bitmap has a ToolBarDefs entry. A bitmap without one is
    // skipped and the rest still apply.
    BOOL all = TRUE;
    // Later bars must not take a command an earlier bar already gave.
    for (auto it = bitmaps.rbegin(); it != bitmaps.rend(); ++it) {
        const ToolBarDef* def = nullptr;
        // If several definitions share a resource, the last one found wins.
        for (const auto& s : ToolBarDefs())
            if (s.resource == *it) def = &s;
        if (!def) {
            all = FALSE;
            continue;
        }
        // A button's position is its picture index in the bitmap, and zero ids are gaps. Example:
        // buttons {A, 0, B} give B picture 2.
        for (std::size_t i = 0; i < def->buttons.size(); ++i)
            if (def->buttons[i]) SetPictures(def->buttons[i], *it, static_cast<int>(i));
    }
    return all;
}

// Walks the whole tree, so every command item with this id gets the picture, not just the first.
void BCMenu::SetPictures(UINT id, UINT bitmap, int index) {
    for (BCMenuData& d : data_) {
        if (d.popup) {
            d.popup->SetPictures(id, bitmap, index);
        } else if (!(d.flags & MF_SEPARATOR) && d.id == id) {
            d.bitmapId = static_cast<int>(bitmap);
            d.pictureIndex = index;
        }
    }
}

void BCMenu::DestroyMenu() {
    // The owned sub-menus go together with the records that point at them.
    subs_.clear();
    data_.clear();
    menu_.DestroyMenu();
    loaded_ = false;
    resourceId_ = 0;
}

// Gives null for a position out of range and for a position that holds no popup.
BCMenu* BCMenu::SubMenu(int pos) const {
    if (pos < 0 || pos >= static_cast<int>(data_.size())) return nullptr;
    return data_[pos].popup;
}

// Compares pointers only, depth first through owned sub-menus at every level.
bool BCMenu::HoldsPopup(const BCMenu* popup) const {
    for (const auto& sub : subs_)
        if (sub.get() == popup || sub->HoldsPopup(popup)) return true;
    return false;
}

// Each old record matches at most one item. Popups match by text, separators match any unused
// separator, and commands match by id. Example: old [A(5), sep, B(6)] and new [B(6), A(5)] reuse
// the third and first records and drop the separator. A matched record keeps its picture.
void BCMenu::Resync() {
    for (BCMenuData& d : data_) d.used = false;
    std::vector<BCMenuData> next;
    std::vector<std::unique_ptr<BCMenu>> keptSubs;
    for (int pos = 0; pos < menu_.GetMenuItemCount(); ++pos) {
        const CMenu::Item& item = menu_.Items()[pos];
        BCMenuData* match = nullptr;
        for (BCMenuData& d : data_) {
            if (d.used) continue;
            const bool same = item.popup ? (d.flags & MF_POPUP) && d.text == item.text
                              : item.separator
                                  ? (d.flags & MF_SEPARATOR) != 0
                                  : !(d.flags & (MF_POPUP | MF_SEPARATOR)) && d.id == item.id;
            if (same) {
                match = &d;
                break;
            }
        }
        BCMenuData d;
        if (match) {
            match->used = true;
            d = *match;
        }
        d.text = item.text;
        d.id = item.separator || item.popup ? 0 : item.id;
        d.flags = item.state | (item.separator ? MF_SEPARATOR : 0) | (item.popup ? MF_POPUP : 0);
        if (item.popup) {
            // The non-null test is needed because entries of subs_ taken by earlier items have
            // been moved from.
            auto owned = std::find_if(subs_.begin(), subs_.end(),
                                      [&](const auto& s) { return s && s.get() == d.popup; });
            std::unique_ptr<BCMenu> sub;
            // A sub-menu keeps its own items, which others may have changed.
            if (owned != subs_.end()) {
                sub = std::move(*owned);
            } else {
                // An unmatched popup gets a fresh sub-menu with no records. Its Resync below fills
                // them, without pictures.
                sub = std::make_unique<BCMenu>();
                sub->loaded_ = true;
                sub->menu_ = *item.popup;
            }
            sub->Resync();
            d.popup = sub.get();
            keptSubs.push_back(std::move(sub));
        } else {
            d.popup = nullptr;
        }
        next.push_back(std::move(d));
    }
    data_ = std::move(next);
    // Sub-menus that no item kept are destroyed here.
    subs_ = std::move(keptSubs);
}

int BCMenu::FindMnemonic(char32_t ch) {
    // Only a count mismatch triggers Resync. Contents that change at the same count are searched
    // as they stand.
    if (static_cast<int>(data_.size()) != menu_.GetMenuItemCount()) Resync();
    const char32_t wanted = Lower(ch);
    for (std::size_t pos = 0; pos < data_.size(); ++pos) {
        // Decoding makes a non-ASCII mnemonic compare as one code point. A trailing '&' is
        // ignored. Example: "&File" matches 'f' or 'F'. Only this level is searched, and the first
        // hit in item order wins.
        const std::u32string text = Decode(data_[pos].text);
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == U'&' && Lower(text[i + 1]) == wanted) return static_cast<int>(pos);
    }
    return -1;
}

std::vector<std::string> BCMenu::Describe() const {
    std::vector<std::string> lines;
    for (const BCMenuData& d : data_) {
        if (d.flags & MF_SEPARATOR) {
            lines.push_back("---");
            continue;
        }
        // Example lines: "12 Open [300:2]" for a command with a picture, the popup's text alone
        // for a popup, and "---" for a separator. Sub-menu lines get two more spaces per level.
        std::string line = d.popup ? d.text : std::to_string(d.id) + " " + d.text;
        if (d.bitmapId >= 0)
            line += " [" + std::to_string(d.bitmapId) + ":" + std::to_string(d.pictureIndex) + "]";
        lines.push_back(line);
        if (d.popup)
            for (const std::string& sub : d.popup->Describe()) lines.push_back("  " + sub);
    }
    return lines;
}

}  // namespace app
