#pragma once
// What belongs to one deliverable: its string table, its bitmap, cursor,
// menu and HTML (page template) resources, the caption of its message boxes and its owner window
// (the window that owns its message boxes). Modules are found by name, once per process.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/types.h"

class CWnd;

namespace ui {

struct BitmapResource {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row
    bool mono = false;
};

struct CursorResource {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // 0xAARRGGBB; alpha 0 is transparent
    CPoint hotSpot;
};

// A cursor from a picture: '#' black, '.' white, anything else transparent.
CursorResource CursorFromPicture(const std::vector<std::string>& rows, CPoint hotSpot);
// Rings every black stroke of such a picture with white ('.'), on the
// transparent places next to it, so that the cursor shows on any colour.
void AddWhiteRim(std::vector<std::string>& rows);

struct MenuItemTemplate {
    UINT id = 0;
    std::string text;
    bool separator = false;
    std::vector<MenuItemTemplate> popup;  // non-empty for a submenu
    static MenuItemTemplate Command(UINT id, std::string text) {
        return {id, std::move(text), false, {}};
    }
    static MenuItemTemplate Popup(std::string text, std::vector<MenuItemTemplate> items) {
        return {0, std::move(text), false, std::move(items)};
    }
    static MenuItemTemplate Separator() { return {0, {}, true, {}}; }
};

struct Cursor {
    UINT standardId = 0;  // IDC_* for a standard cursor
    const CursorResource* resource = nullptr;
};

class Module {
  public:
    // The module of that name; made on first use and kept for the process.
    static Module& Get(std::string_view name);

    explicit Module(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

    // Caption of the module's message boxes.
    void SetTitle(std::string title) { title_ = std::move(title); }
    const std::string& Title() const { return title_; }

    void AddString(UINT id, std::string text) { strings_[id] = std::move(text); }
    std::optional<std::string> LoadString(UINT id) const;
    // The string, or an empty one when the table has none.
    std::string String(UINT id) const { return LoadString(id).value_or(std::string()); }

    void AddBitmap(UINT id, BitmapResource bitmap) { bitmaps_[id] = std::move(bitmap); }
    const BitmapResource* FindBitmap(UINT id) const;
    void AddCursor(UINT id, CursorResource cursor);
    const Cursor* LoadCursor(UINT id) const;
    void AddMenu(UINT id, std::vector<MenuItemTemplate> items) { menus_[id] = std::move(items); }
    const std::vector<MenuItemTemplate>* FindMenu(UINT id) const;
    // Page templates (resource type 23), UTF-8 text.
    void AddHtml(UINT id, std::string text) { htmls_[id] = std::move(text); }
    const std::string* FindHtml(UINT id) const;

    // The owner window; null again once that window is destroyed.
    void SetMainWnd(CWnd* wnd);
    CWnd* GetMainWnd() const;

    // A message box owned by the main window, captioned with the title.
    int MessageBox(std::string_view text, UINT type) const;
    int MessageBox(UINT stringId, UINT type) const;

  private:
    std::string name_;
    std::string title_;
    std::map<UINT, std::string> strings_;
    std::map<UINT, BitmapResource> bitmaps_;
    std::map<UINT, CursorResource> cursorResources_;
    std::map<UINT, Cursor> cursors_;
    std::map<UINT, std::vector<MenuItemTemplate>> menus_;
    std::map<UINT, std::string> htmls_;
    HWND mainWnd_ = nullptr;
};

}  // namespace ui

using HCURSOR = const ui::Cursor*;
