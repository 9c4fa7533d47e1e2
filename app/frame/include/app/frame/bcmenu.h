#pragma once
// The frame's menus: a menu loaded from the program's resources whose items
// show the picture of the toolbar button with the same command id, with
// their mnemonics and accelerator texts. The real items live in a CMenu that
// others may change (the recent-file items); the item records follow them
// again before a popup opens. The window layer draws the menu.
#include <memory>
#include <string>
#include <vector>

#include "base/types.h"
#include "ui/menu.h"
#include "ui/module.h"

namespace app {

class BCMenu;

struct BCMenuData {
    std::string text;
    int pictureIndex = -1;
    int bitmapId = -1;  // -1: no picture
    UINT flags = 0;     // MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_CHECKED
    UINT id = 0;
    BCMenu* popup = nullptr;  // the sub-menu of a popup item
    bool used = false;
};

class BCMenu {
  public:
    BCMenu() = default;
    BCMenu(const BCMenu&) = delete;
    BCMenu& operator=(const BCMenu&) = delete;

    // Walks the menu resource; FALSE (and an empty menu) when it is missing.
    BOOL LoadMenu(const ui::Module& module, UINT id);
    // Gives every item whose command a bar carries that bar's bitmap and the
    // button's picture index; the first bar that has the command wins.
    BOOL LoadToolbars(const std::vector<UINT>& bitmaps);
    void DestroyMenu();
    bool IsMenu() const { return loaded_; }
    UINT ResourceId() const { return resourceId_; }

    // The real items; change them through Menu() and call Resync after.
    CMenu& Menu() { return menu_; }
    const CMenu& Menu() const { return menu_; }
    const std::vector<BCMenuData>& Items() const { return data_; }
    BCMenu* SubMenu(int pos) const;
    // Whether popup is one of this menu's sub-menus, at any depth.
    bool HoldsPopup(const BCMenu* popup) const;

    // Matches the records with the real items again: a popup keeps its
    // sub-menu's record, a separator the first unmatched separator record, a
    // command the first unmatched record of its id (text refreshed); items
    // without a record get one; records that matched nothing go.
    void Resync();
    // The position of the first item whose text holds "&" and the character
    // (either case), or -1. The records follow the items first when their
    // counts differ.
    int FindMnemonic(char32_t ch);

    // One line per item for tests and logs: "57601 開く(&O)...\tCtrl+O [30150:1]".
    std::vector<std::string> Describe() const;

  private:
    void Build(CMenu& menu);
    void SetPictures(UINT id, UINT bitmap, int index);

    CMenu menu_;
    std::vector<BCMenuData> data_;
    std::vector<std::unique_ptr<BCMenu>> subs_;
    UINT resourceId_ = 0;
    bool loaded_ = false;
};

}  // namespace app
