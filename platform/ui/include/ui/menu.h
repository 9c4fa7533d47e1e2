#pragma once
// Popup menus: built from a module's menu resource, items removed or
// changed by their owner, shown by a backend that returns the chosen
// command (Qt, or a script in tests).
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/constants.h"
#include "ui/types.h"

class CWnd;
namespace ui {
class Module;
struct BitmapResource;
}  // namespace ui

class CMenu {
  public:
    struct Item {
        UINT id = 0;
        std::string text;
        UINT state = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED
        bool separator = false;
        std::unique_ptr<CMenu> popup;
        // A picture shown with the item (the owner-drawn items of a menu);
        // none for a plain item.
        std::shared_ptr<const ui::BitmapResource> image;
    };

    CMenu() = default;
    CMenu(const CMenu& other);
    CMenu& operator=(const CMenu& other);

    BOOL LoadMenu(const ui::Module& module, UINT id);
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();

    int GetMenuItemCount() const { return static_cast<int>(items_.size()); }
    // 0 for a separator, (UINT)-1 for a submenu, -1 also past the end.
    UINT GetMenuItemID(int pos) const;
    CMenu* GetSubMenu(int pos) const;
    BOOL AppendMenu(UINT flags, UINT id = 0, std::string_view text = {});
    // Removes the item (submenus are searched by command); DeleteMenu is the
    // same here, as a removed submenu is not handed back.
    BOOL RemoveMenu(UINT item, UINT flags);
    BOOL DeleteMenu(UINT item, UINT flags) { return RemoveMenu(item, flags); }
    BOOL ModifyMenu(UINT item, UINT flags, UINT newId, std::string_view text);
    // The previous state, or (UINT)-1 when the item does not exist.
    UINT EnableMenuItem(UINT item, UINT flags);
    // Shows the picture with the item; FALSE when the item does not exist.
    BOOL SetMenuItemImage(UINT item, UINT flags, std::shared_ptr<const ui::BitmapResource> image);
    UINT CheckMenuItem(UINT item, UINT flags);
    UINT GetMenuState(UINT item, UINT flags) const;
    int GetMenuString(UINT item, std::string& text, UINT flags) const;

    // Runs the owner's update handlers for every command, shows the menu at
    // the screen point and returns the chosen command with TPM_RETURNCMD;
    // otherwise posts WM_COMMAND with it to the owner and returns whether one
    // was chosen.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* keepOpen = nullptr);

    const std::vector<Item>& Items() const { return items_; }
    // One line per item, nesting shown by indentation: "32778 レコード挿入(&I)",
    // "---", "[grayed]", "[checked]", "[image]"; for tests and logs.
    std::vector<std::string> Describe() const;

  private:
    Item* Find(UINT item, UINT flags, CMenu** owner = nullptr, int* index = nullptr);
    const Item* Find(UINT item, UINT flags) const;
    std::vector<Item> items_;
    bool created_ = false;
};

// What an update handler is given for one menu command.
class CCmdUI {
  public:
    UINT m_nID = 0;
    CMenu* m_pMenu = nullptr;
    void Enable(BOOL on = TRUE);
    void SetCheck(int check = 1);
    void SetText(std::string_view text);
};

namespace ui {

class MenuBackend {
  public:
    virtual ~MenuBackend() = default;
    // The chosen command, or 0 when the menu was closed without a choice.
    virtual UINT Track(const CMenu& menu, CPoint screen, UINT flags, HWND owner) = 0;
};

// Chooses from a script and keeps what each shown menu held. A scripted
// command that is not in the menu, or is disabled, chooses nothing and is
// counted as refused.
class ScriptedMenus : public MenuBackend {
  public:
    void Choose(UINT command) { choices_.push_back(command); }
    UINT Track(const CMenu& menu, CPoint screen, UINT flags, HWND owner) override;
    struct Shown {
        std::vector<std::string> items;
        CPoint at;
        UINT flags = 0;
    };
    const std::vector<Shown>& ShownMenus() const { return shown_; }
    int Refused() const { return refused_; }

  private:
    std::deque<UINT> choices_;
    std::vector<Shown> shown_;
    int refused_ = 0;
};

void SetMenuBackend(std::shared_ptr<MenuBackend> backend);
MenuBackend& Menus();

}  // namespace ui
