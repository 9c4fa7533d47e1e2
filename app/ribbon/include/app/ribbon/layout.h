#pragma once
// The ribbon's layout files and the picture catalogue of the application
// menu, read into records. The ribbon is never hard-coded: "RibbonBar.xml"
// (or "RibbonBar2.xml" for the search-only module) names its tabs, panels
// and controls, "MainPanelImages.xml" which pictures the menu-built buttons
// show. A file that is missing, malformed or wrongly rooted counts as empty
// and leaves one warning that names it and the reason.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/types.h"
#include "ui/types.h"
#include "xml/dom.h"

namespace app::ribbon {

inline constexpr char kRibbonFile[] = "RibbonBar.xml";
inline constexpr char kSearchOnlyRibbonFile[] = "RibbonBar2.xml";
inline constexpr char kMainPanelImagesFile[] = "MainPanelImages.xml";

// The pixel width of a picture strip by its bitmap id; 0 when there is no
// such strip.
using StripWidthFn = std::function<int(UINT bitmapId)>;
// The strips of our own registry (ribbonimages.h).
StripWidthFn RegistryStripWidth();

// The number of pictures of `width` pixels in the strip; 0 when the strip is
// missing or the width is not positive.
int CountBitmapImages(UINT bitmapId, int width, const StripWidthFn& strips);

// The kinds of ribbon controls by the MenuKind keyword.
enum RibbonKind {
    KIND_BUTTON = 0,
    KIND_CHECKBOX = 1,
    KIND_COMBOBOX = 2,
    KIND_SEPARATOR = 3,
    KIND_LABEL = 4,
    KIND_BUTTONSGROUP = 5,
    KIND_SLIDER = 6,
    KIND_TEXTBOX = 7,
    KIND_FONTCOMBOBOX = 8,
    KIND_DECOCOMBOBOX = 9,
};
// Exact, case-sensitive; anything else is a button.
int KindOfKeyword(const std::string& keyword);

// The C library's decimal reading: blanks, a sign, digits up to the first
// other character; no digits reads 0. Empty text gives `fallback`.
long DecimalOr(const std::string& text, long fallback);

struct CMenuImageEntry {
    int ID = 0;
    int SmallImageIndex = -1;
    int LargeImageIndex = -1;
    bool ReadXml(const xml::Node& node);
};

struct CMenuImageGroup {
    int SmallImageID = 0;
    int LargeImageID = 0;
    int smallCount = 0;
    int largeCount = 0;
    // A later entry with the same id replaces the earlier one.
    std::unordered_map<int, std::unique_ptr<CMenuImageEntry>> entries;

    bool ReadXml(const xml::Node& node);
    void CountImages(int smallWidth, int largeWidth, const StripWidthFn& strips);
};

class CMainCategoryImages {
  public:
    int SmallImageWidth = 16;
    int SmallImageHeight = 16;
    int LargeImageWidth = 32;
    int LargeImageHeight = 32;

    // Sizes, then the groups, each counted against the strips; on a group
    // failure every group goes.
    bool ReadXml(const xml::Node& root, const StripWidthFn& strips);
    // The picture indexes of a command within the concatenation of all
    // groups' strips: the first group holding the id answers; -1 stays -1.
    bool FindImages(int id, int* smallIndex, int* largeIndex) const;
    int GetGroupCount() const { return static_cast<int>(groups_.size()); }
    // The i-th group, or null outside the list.
    const CMenuImageGroup* GetGroup(int index) const;
    void Clear() { groups_.clear(); }

  private:
    std::vector<std::unique_ptr<CMenuImageGroup>> groups_;
};

struct CMenuRibbonItemBase {
    std::string Name;
    int ID = -1;
    int Kind = KIND_BUTTON;
    int SmallImageIndex = -1;
    int LargeImageIndex = -1;
    // Every read overwrites it: absent reads as false.
    bool AlwaysLarge = true;
    bool Visible = true;
    int Width = -1;
    bool ReadOnly = false;
    bool Password = false;
    int Align = 0;
    bool Numeric = false;
    bool LargeMode = false;
    bool Inputable = false;
};

// Sub-items nest at most this deep below a panel's item; a deeper one fails
// the read (and so the whole file), which keeps menus and their building
// within reach.
inline constexpr int kMaxItemDepth = 8;

struct CMenuRibbonItem : CMenuRibbonItemBase {
    std::vector<std::unique_ptr<CMenuRibbonItem>> items;
    // 0 for a panel's item, 1 for its sub-items, and so on.
    int depth = 0;
    bool ReadXml(const xml::Node& node);
};

struct CMenuRibbonPanel {
    std::string Name;
    std::string IconName;
    bool VerticalCenter = false;
    std::vector<std::unique_ptr<CMenuRibbonItem>> items;
    bool ReadXml(const xml::Node& node);
};

struct CMenuRibbonCategory {
    CMenuRibbonCategory();
    std::string Name;
    UINT SmallImageID = 0;
    UINT LargeImageID = 0;
    std::string SmallImageName;
    std::string LargeImageName;
    std::vector<std::unique_ptr<CMenuRibbonPanel>> panels;
    int SmallImageWidth = 16;
    int SmallImageHeight = 16;
    int LargeImageWidth = 32;
    int LargeImageHeight = 32;
    COLORREF TransparentColor;
    bool ReadXml(const xml::Node& node);
};

using RibbonCategories = std::vector<std::unique_ptr<CMenuRibbonCategory>>;

// Appends the file's categories; a failing read anywhere leaves no
// categories at all. `warning` (may be null) gets one line naming the file
// and the reason when the file is not used.
void LoadRibbonCategories(RibbonCategories& categories, const std::filesystem::path& file,
                          std::string* warning);
// False when the file does not load or is wrongly rooted (the catalogue is
// then left as it was), else the catalogue's result.
bool LoadMainCategoryImages(CMainCategoryImages& images, const std::filesystem::path& file,
                            const StripWidthFn& strips, std::string* warning);

}  // namespace app::ribbon
