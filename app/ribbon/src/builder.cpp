/*
 * Turns two sources into ribbon elements: the layout records read by LoadRibbonCategories
 * (category, panel, item, nested items) and a menu tree for the application-menu panel. Layout
 * records flow from BuildRibbonFromFile through CreateRibbonCategory and CreateRibbonPanel to
 * AddRibbonItemToPanel. CreateRibbonElement picks the element class by item kind, and
 * AddRibbonSubItems recurses into nested items. Menu items become Button elements whose image
 * indexes come from the main-category picture catalogue. CreateMainCategory appends that
 * catalogue's strips group by group, the same order whose counts FindImages adds up as offsets, so
 * the two must stay in step.
 */
#include "app/ribbon/builder.h"

namespace app::ribbon {

namespace {

// Both indexes are reset to -1 first, so a null catalogue or an id it does not hold still leaves
// defined values.
void FindImages(const CMainCategoryImages* images, int id, int* small, int* large) {
    *small = -1;
    *large = -1;
    if (images) images->FindImages(id, small, large);
}

std::unique_ptr<CRibbonElement> Separator(bool horizontal) {
    auto s = std::make_unique<CRibbonElement>(ElementType::Separator);
    s->SetHorizontal(horizontal);
    return s;
}

// A position that opens a submenu gets -1 rather than its item id, so popup buttons never carry a
// command id.
int MenuId(const CMenu& menu, int pos) {
    return menu.GetSubMenu(pos) ? -1 : static_cast<int>(menu.GetMenuItemID(pos));
}

}  // namespace

// Matches by prefix: rfind(name, 0) == 0 only succeeds when text starts with the name, so a label
// with trailing text or a shortcut still matches. The first matching row wins; -1 means no fixed
// picture.
int FixedTopLevelImage(const std::string& text) {
    static const struct {
        const char* name;
        int index;
    } kFixed[] = {{"ファイル", 0},  {"編集", 6},        {"検索", 16},
                  {"コマンド", 11}, {"モード", 18},     {"ツール", 9},
                  {"ヘルプ", 27},   {"レイアウト", 14}, {"レコード", 24}};
    for (const auto& f : kFixed) {
        if (text.rfind(f.name, 0) == 0) return f.index;
    }
    return -1;
}

// Always returns a non-null element. Any Kind not listed, including KIND_BUTTON, becomes a
// CRibbonButtonPack with both image indexes. Visibility is applied to every kind at the end.
std::unique_ptr<CRibbonElement> CreateRibbonElement(const CMenuRibbonItem& item) {
    std::unique_ptr<CRibbonElement> e;
    switch (item.Kind) {
        case KIND_CHECKBOX:
            e = std::make_unique<CRibbonElement>(ElementType::CheckBox, item.ID, item.Name);
            break;
        case KIND_COMBOBOX:
            e = std::make_unique<CRibbonComboBox>(ElementType::ComboBox, item.ID, item.Inputable,
                                                  item.Width, item.Name, item.LargeImageIndex);
            e->SetAlwaysLargeImage(item.AlwaysLarge);
            break;
        case KIND_SEPARATOR:
            e = Separator(false);
            break;
        case KIND_LABEL:
            e = std::make_unique<CRibbonElement>(ElementType::Label, -1, item.Name);
            e->SetAlwaysLargeImage(item.AlwaysLarge);
            break;
        case KIND_BUTTONSGROUP:
            e = std::make_unique<CRibbonElement>(ElementType::ButtonsGroup);
            break;
        case KIND_SLIDER:
            // A Width of -1 means "not given" in the layout file, so the slider and text box
            // substitute their own default widths.
            e = std::make_unique<CRibbonSlider>(
                item.ID, item.Width == -1 ? kDefaultSliderWidth : item.Width);
            break;
        case KIND_TEXTBOX: {
            auto box = std::make_unique<CRibbonTextBox>(
                item.ID, item.Width == -1 ? kDefaultTextBoxWidth : item.Width, item.Name, -1);
            box->ReadOnly = item.ReadOnly;
            box->Password = item.Password;
            // Align is checked again here even though ReadXml already clamps it, so records built
            // in code outside the reader stay in range 0..2.
            box->Align = item.Align >= 0 && item.Align <= 2 ? item.Align : 0;
            box->Numeric = item.Numeric;
            box->LargeMode = item.LargeMode;
            box->SetAlwaysLargeImage(item.AlwaysLarge);
            box->SetImageIndex(item.LargeImageIndex, true);
            e = std::move(box);
            break;
        }
        case KIND_FONTCOMBOBOX:
            // The faces are the window's to list: it knows the fonts.
            e = std::make_unique<CRibbonComboBox>(ElementType::FontComboBox, item.ID, true,
                                                  item.Width, item.Name, -1);
            e->SetAlwaysLargeImage(item.AlwaysLarge);
            e->SetImageIndex(item.LargeImageIndex, true);
            break;
        case KIND_DECOCOMBOBOX:
            e = std::make_unique<CRibbonDecoComboBox>(item.ID, item.Inputable, item.Width,
                                                      item.Name, item.LargeImageIndex);
            e->SetAlwaysLargeImage(item.AlwaysLarge);
            break;
        default:
            e = std::make_unique<CRibbonButtonPack>(item.ID, item.Name, item.SmallImageIndex,
                                                    item.LargeImageIndex);
            e->SetAlwaysLargeImage(item.AlwaysLarge);
            break;
    }
    e->SetVisible(item.Visible);
    return e;
}

namespace {

// Nested packs are linked to their enclosing pack only when both the parent and the new child are
// CRibbonButtonPack. The child's own items are then added beneath the stored pointer, which stays
// valid because the parent owns it through a unique_ptr.
bool AddSubItemToButton(CRibbonElement& button, const CMenuRibbonItem& child) {
    std::unique_ptr<CRibbonElement> e = CreateRibbonElement(child);
    auto* parentPack = dynamic_cast<CRibbonButtonPack*>(&button);
    if (auto* pack = dynamic_cast<CRibbonButtonPack*>(e.get()); pack && parentPack)
        pack->SetOwnerPack(parentPack);
    CRibbonElement* added = button.AddSubItem(std::move(e));
    return child.items.empty() || AddRibbonSubItems(*added, child.items);
}

// A non-button child is dropped but reported as success, so the remaining children of the group
// are still added.
bool AddSubItemToGroup(CRibbonElement& group, const CMenuRibbonItem& child) {
    std::unique_ptr<CRibbonElement> e = CreateRibbonElement(child);
    // Only buttons go into a group.
    if (!e->IsButton()) return true;
    CRibbonElement* added = group.AddSubItem(std::move(e));
    return child.items.empty() || AddRibbonSubItems(*added, child.items);
}

}  // namespace

// Children of an element that is neither a button nor a group are silently ignored. The first
// failing child stops the loop, and the elements added before it remain.
bool AddRibbonSubItems(CRibbonElement& element,
                       const std::vector<std::unique_ptr<CMenuRibbonItem>>& children) {
    for (const auto& child : children) {
        bool ok = true;
        if (element.IsButton()) {
            ok = AddSubItemToButton(element, *child);
        } else if (element.IsGroup()) {
            ok = AddSubItemToGroup(element, *child);
        }
        if (!ok) return false;
    }
    return true;
}

// The result of building sub-items is not passed on; the panel always reports success.
bool AddRibbonItemToPanel(CRibbonPanel& panel, const CMenuRibbonItem& item) {
    CRibbonElement* e = panel.Add(CreateRibbonElement(item));
    if (!item.items.empty()) AddRibbonSubItems(*e, item.items);
    return true;
}

bool CreateRibbonPanel(CRibbonCategory& category, const CMenuRibbonPanel& panel) {
    CRibbonPanel* p = category.AddPanel(panel.Name, panel.IconName);
    p->SetCenterColumnVert(panel.VerticalCenter);
    for (const auto& item : panel.items) AddRibbonItemToPanel(*p, *item);
    return true;
}

// Numbered strips go through the category constructor; named strips are parsed with DecimalOr and
// appended afterwards. For example, SmallImageName "120" appends strip 120 after SmallImageID's
// pictures, so its indexes follow those.
void CreateRibbonCategory(CRibbonBarEx& bar, const CMenuRibbonCategory& category) {
    CRibbonCategory* c = bar.AddCategory(
        category.Name, category.SmallImageID, category.LargeImageID,
        {category.SmallImageWidth, category.SmallImageHeight},
        {category.LargeImageWidth, category.LargeImageHeight}, category.TransparentColor);
    // Strips named rather than numbered: the name is the strip's id in text.
    // One that is not ours is skipped.
    if (!category.SmallImageName.empty())
        c->AppendStrip(static_cast<UINT>(DecimalOr(category.SmallImageName, 0)), false);
    if (!category.LargeImageName.empty())
        c->AppendStrip(static_cast<UINT>(DecimalOr(category.LargeImageName, 0)), true);
    for (const auto& panel : category.panels) CreateRibbonPanel(*c, *panel);
}

// When loading fails, LoadRibbonCategories leaves the list empty, so nothing is added and true is
// still returned; only the warning tells the caller.
bool BuildRibbonFromFile(CRibbonBarEx& bar, const std::filesystem::path& file,
                         std::string* warning) {
    RibbonCategories categories;
    LoadRibbonCategories(categories, file, warning);
    for (const auto& c : categories) CreateRibbonCategory(bar, *c);
    return true;
}

// The category is created with strip ids 0, so its constructor appends nothing. Each group then
// appends its small and large strip in group order, giving the concatenated index space that
// FindImages offsets into.
CRibbonPanel* CreateMainCategory(CRibbonBarEx& bar, const CMainCategoryImages* images,
                                 COLORREF transparent) {
    CRibbonPanel* panel =
        bar.AddMainCategory(kMainCategoryName, 0, 0, {16, 16}, {32, 32}, transparent);
    if (images) {
        for (int i = 0; i < images->GetGroupCount(); ++i) {
            const CMenuImageGroup* g = images->GetGroup(i);
            bar.GetMainCategory()->AppendStrip(static_cast<UINT>(g->SmallImageID), false);
            bar.GetMainCategory()->AppendStrip(static_cast<UINT>(g->LargeImageID), true);
        }
    }
    return panel;
}

// Reuses an existing panel by emptying it, or creates the main category on the first call. An
// empty-text separator becomes a horizontal separator, while a separator with text becomes a
// button.
CRibbonPanel* BuildMainPanelFromMenu(CRibbonBarEx& bar, const CMenu& menu, CRibbonPanel* panel,
                                     const CMainCategoryImages* images, COLORREF transparent) {
    if (panel) {
        panel->RemoveAll();
    } else {
        panel = CreateMainCategory(bar, images, transparent);
    }
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        const CMenu::Item& item = menu.Items()[static_cast<std::size_t>(pos)];
        if (item.separator && item.text.empty()) {
            panel->Add(Separator(true));
            continue;
        }
        const int id = MenuId(menu, pos);
        int small = -1;
        int large = -1;
        if (images) {
            FindImages(images, id, &small, &large);
            // A fixed top-level picture overrides whatever the catalogue returned, but only when a
            // catalogue was supplied.
            if (const int fixed = FixedTopLevelImage(item.text); fixed >= 0) {
                small = fixed;
                large = fixed;
            }
        }
        auto button =
            std::make_unique<CRibbonElement>(ElementType::Button, id, item.text, small, large);
        if (CMenu* popup = menu.GetSubMenu(pos)) AddMenuItemsAsSubItems(*button, *popup, images);
        panel->Add(std::move(button));
    }
    // Marks the panel as built from the menu.
    panel->menuFilled = true;
    return panel;
}

// Recurses through popups depth-first. The count includes separators because ++count runs on
// continue too: a submenu of three items, one of them a separator, returns 3. Nested items are not
// counted.
int AddMenuItemsAsSubItems(CRibbonElement& parent, const CMenu& menu,
                           const CMainCategoryImages* images) {
    int count = 0;
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos, ++count) {
        const CMenu::Item& item = menu.Items()[static_cast<std::size_t>(pos)];
        if (item.separator && item.text.empty()) {
            parent.AddSubItem(Separator(true));
            continue;
        }
        const int id = MenuId(menu, pos);
        int small = -1;
        int large = -1;
        FindImages(images, id, &small, &large);
        auto button =
            std::make_unique<CRibbonElement>(ElementType::Button, id, item.text, small, large);
        if (CMenu* popup = menu.GetSubMenu(pos)) AddMenuItemsAsSubItems(*button, *popup, images);
        parent.AddSubItem(std::move(button));
    }
    return count;
}

}  // namespace app::ribbon
