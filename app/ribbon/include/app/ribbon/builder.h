#pragma once
// Turns the layout records and the program's menus into ribbon elements.
// The builders write only into the bar they are given; the window draws the
// result.
#include <filesystem>
#include <memory>
#include <string>

#include "app/ribbon/elements.h"
#include "app/ribbon/layout.h"
#include "ui/menu.h"

namespace app::ribbon {

// The application menu's name, and the id every entry without a command of
// its own gets so that it stays enabled.
inline constexpr char kMainCategoryName[] = "全メニュー";
inline constexpr int kTopLevelMenuId = 29999;
// The defaults of a slider and a text box without a width.
inline constexpr int kDefaultSliderWidth = 100;
inline constexpr int kDefaultTextBoxWidth = 50;

std::unique_ptr<CRibbonElement> CreateRibbonElement(const CMenuRibbonItem& item);
bool AddRibbonItemToPanel(CRibbonPanel& panel, const CMenuRibbonItem& item);
bool AddRibbonSubItems(CRibbonElement& element,
                       const std::vector<std::unique_ptr<CMenuRibbonItem>>& children);
void CreateRibbonCategory(CRibbonBarEx& bar, const CMenuRibbonCategory& category);
bool CreateRibbonPanel(CRibbonCategory& category, const CMenuRibbonPanel& panel);
// Always true: a file that cannot be used adds nothing (see `warning`).
bool BuildRibbonFromFile(CRibbonBarEx& bar, const std::filesystem::path& file,
                         std::string* warning);

// The application menu and its panel, with every group's strips appended.
CRibbonPanel* CreateMainCategory(CRibbonBarEx& bar, const CMainCategoryImages* images,
                                 COLORREF transparent);
// Fills the panel (emptied first; made when null) from the menu's top-level
// positions; returns it.
CRibbonPanel* BuildMainPanelFromMenu(CRibbonBarEx& bar, const CMenu& menu, CRibbonPanel* panel,
                                     const CMainCategoryImages* images, COLORREF transparent);
// Each position of the menu as the parent's last sub-item (pop-ups
// recursively); the number of positions.
int AddMenuItemsAsSubItems(CRibbonElement& parent, const CMenu& menu,
                           const CMainCategoryImages* images);

// The fixed picture index of a top-level menu text ("ファイル(&F)" → 0), or
// -1 when no name starts it.
int FixedTopLevelImage(const std::string& text);

}  // namespace app::ribbon
