/*
 * Reads the two XML files behind the ribbon: a picture catalogue for the application menu, and a
 * layout of categories, panels and nested items. Each record type has a ReadXml that pulls its
 * attributes, with defaults for missing ones, and then reads its children. A failing child empties
 * its parent's list and fails the parent, so one bad record drops the whole file's content. The
 * LoadRibbonCategories and LoadMainCategoryImages entry points check the root element name and
 * report problems through an optional warning string that names only the file, not its directory.
 */
#include "app/ribbon/layout.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "app/ribbon/strips.h"
#include "ui/system.h"

namespace app::ribbon {

namespace {

// A missing attribute reads as an empty string, indistinguishable from an empty value.
std::string Attr(const xml::Node& node, const char* name) {
    const xml::Node a = node.Attribute(name);
    return a ? a.Text() : std::string();
}

// The fallback applies only to an absent or empty attribute. Text with no leading digits, such as
// "abc", reads as 0 through DecimalOr.
int IntAttr(const xml::Node& node, const char* name, int fallback) {
    return static_cast<int>(DecimalOr(Attr(node, name), fallback));
}

bool EqualsNoCase(const std::string& text, const char* word) {
    const std::string w(word);
    return text.size() == w.size() &&
           std::equal(text.begin(), text.end(), w.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// Only "true" in any letter case counts; "1" or "yes" read as false.
bool TrueAttr(const xml::Node& node, const char* name) {
    return EqualsNoCase(Attr(node, name), "true");
}

// Reads one child record per element of the path; a failing child empties
// the list and fails the parent.
template <typename T>
bool ReadChildren(const xml::Node& node, const char* path, std::vector<std::unique_ptr<T>>& out) {
    for (const xml::Node& child : node.SelectNodes(path)) {
        out.push_back(std::make_unique<T>());
        if (!out.back()->ReadXml(child)) {
            out.clear();
            return false;
        }
    }
    return true;
}

void Warn(std::string* warning, const std::filesystem::path& file, const std::string& reason) {
    // A null warning pointer means the caller does not want the text, and the call does nothing.
    if (warning) *warning = file.filename().string() + ": " + reason;
}

// Loads the file; false with a warning when it cannot be used.
bool LoadFile(xml::Document& doc, const std::filesystem::path& file, std::string* warning) {
    xml::ParseError error;
    if (doc.Load(file, &error)) return true;
    std::string reason = error.reason;
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    if (error.line > 0) reason += " (line " + std::to_string(error.line) + ")";
    Warn(warning, file, reason.empty() ? "cannot be read" : reason);
    return false;
}

}  // namespace

// Skips leading whitespace, takes one optional sign, then digits up to the first non-digit, so "
// -42px" gives -42. Only an empty string yields the fallback.
long DecimalOr(const std::string& text, long fallback) {
    if (text.empty()) return fallback;
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Saturates as strtol does instead of overflowing.
        value =
            std::min<long long>(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    if (negative) value = -value;
    return static_cast<long>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Returns the word's position in the table, so "slider" gives 6. Matching is case-sensitive, and
// an empty or unknown word yields KIND_BUTTON because slot 0 is never compared.
int KindOfKeyword(const std::string& keyword) {
    static const char* const kWords[] = {
        "",       "checkbox", "combobox",     "separator",   "label", "buttonsgroup",
        "slider", "textbox",  "fontcombobox", "decocombobox"};
    for (int k = 1; k < static_cast<int>(std::size(kWords)); ++k) {
        if (keyword == kWords[k]) return k;
    }
    return KIND_BUTTON;
}

// Counts whole images across the strip: a 160-pixel strip with width 16 holds 10. A non-positive
// width, an empty callback or an unknown strip gives 0.
int CountBitmapImages(UINT bitmapId, int width, const StripWidthFn& strips) {
    if (width <= 0 || !strips) return 0;
    const int pixels = strips(bitmapId);
    return pixels > 0 ? pixels / width : 0;
}

StripWidthFn RegistryStripWidth() {
    return [](UINT id) {
        const PictureStrip* strip = FindPictureStrip(id);
        return strip ? strip->PixelWidth() : 0;
    };
}

// ---- the picture catalogue

bool CMenuImageEntry::ReadXml(const xml::Node& node) {
    ID = IntAttr(node, "ID", 0);
    SmallImageIndex = IntAttr(node, "SmallImageIndex", -1);
    LargeImageIndex = IntAttr(node, "LargeImageIndex", -1);
    return true;
}

bool CMenuImageGroup::ReadXml(const xml::Node& node) {
    SmallImageID = IntAttr(node, "SmallImageID", 0);
    LargeImageID = IntAttr(node, "LargeImageID", 0);
    // Entries are keyed by ID, so a later entry with the same ID replaces an earlier one in the
    // group.
    for (const xml::Node& child : node.SelectNodes("MenuImageEntries/MenuImageEntry")) {
        auto entry = std::make_unique<CMenuImageEntry>();
        if (!entry->ReadXml(child)) {
            entries.clear();
            return false;
        }
        const int id = entry->ID;
        entries[id] = std::move(entry);
    }
    return true;
}

void CMenuImageGroup::CountImages(int smallWidth, int largeWidth, const StripWidthFn& strips) {
    smallCount = CountBitmapImages(static_cast<UINT>(SmallImageID), smallWidth, strips);
    largeCount = CountBitmapImages(static_cast<UINT>(LargeImageID), largeWidth, strips);
}

bool CMainCategoryImages::ReadXml(const xml::Node& root, const StripWidthFn& strips) {
    SmallImageWidth = IntAttr(root, "SmallImageWidth", 16);
    SmallImageHeight = IntAttr(root, "SmallImageHeight", 16);
    LargeImageWidth = IntAttr(root, "LargeImageWidth", 32);
    LargeImageHeight = IntAttr(root, "LargeImageHeight", 32);
    // Every group is counted with the root's widths, read before the groups, so FindImages can
    // offset by each group's image count.
    for (const xml::Node& child : root.SelectNodes("MenuImageGroups/MenuImageGroup")) {
        groups_.push_back(std::make_unique<CMenuImageGroup>());
        if (!groups_.back()->ReadXml(child)) {
            groups_.clear();
            return false;
        }
        groups_.back()->CountImages(SmallImageWidth, LargeImageWidth, strips);
    }
    return true;
}

// The first group holding the id wins, and its indexes are shifted by the image counts of all
// earlier groups. If group 0 holds 10 small images, a small index of 2 in group 1 becomes 12. An
// index of -1 stays -1, and a miss sets both to -1.
bool CMainCategoryImages::FindImages(int id, int* smallIndex, int* largeIndex) const {
    int smallOffset = 0;
    int largeOffset = 0;
    for (const auto& group : groups_) {
        const auto it = group->entries.find(id);
        if (it != group->entries.end()) {
            const CMenuImageEntry& e = *it->second;
            *smallIndex = e.SmallImageIndex == -1 ? -1 : e.SmallImageIndex + smallOffset;
            *largeIndex = e.LargeImageIndex == -1 ? -1 : e.LargeImageIndex + largeOffset;
            return true;
        }
        smallOffset += group->smallCount;
        largeOffset += group->largeCount;
    }
    *smallIndex = -1;
    *largeIndex = -1;
    return false;
}

const CMenuImageGroup* CMainCategoryImages::GetGroup(int index) const {
    return index >= 0 && index < GetGroupCount() ? groups_[static_cast<std::size_t>(index)].get()
                                                 : nullptr;
}

// ---- the layout

bool CMenuRibbonItem::ReadXml(const xml::Node& node) {
    Name = Attr(node, "Name");
    ID = IntAttr(node, "ID", -1);
    SmallImageIndex = IntAttr(node, "SmallImageIndex", -1);
    LargeImageIndex = IntAttr(node, "LargeImageIndex", -1);
    Kind = KindOfKeyword(Attr(node, "MenuKind"));
    Width = IntAttr(node, "Width", -1);
    // Visible unless the attribute is exactly "false" in any case, so a missing attribute means
    // visible.
    Visible = !EqualsNoCase(Attr(node, "Visible"), "false");
    Inputable = TrueAttr(node, "Inputable");
    ReadOnly = TrueAttr(node, "ReadOnly");
    Password = TrueAttr(node, "Password");
    Align = IntAttr(node, "Align", 0);
    if (Align < 0 || Align > 2) Align = 0;
    Numeric = TrueAttr(node, "Numeric");
    LargeMode = TrueAttr(node, "LargeMode");
    AlwaysLarge = TrueAttr(node, "AlwaysLarge");
    for (const xml::Node& child : node.SelectNodes("MenuRibbonItems/MenuRibbonItem")) {
        items.push_back(std::make_unique<CMenuRibbonItem>());
        items.back()->depth = depth + 1;
        // A child deeper than kMaxItemDepth fails the whole item. The failure propagates up
        // through every ancestor, clearing each list on the way.
        if (depth + 1 > kMaxItemDepth || !items.back()->ReadXml(child)) {
            items.clear();
            return false;
        }
    }
    return true;
}

bool CMenuRibbonPanel::ReadXml(const xml::Node& node) {
    Name = Attr(node, "Name");
    IconName = Attr(node, "IconName");
    VerticalCenter = TrueAttr(node, "VerticalCenter");
    return ReadChildren(node, "MenuRibbonItems/MenuRibbonItem", items);
}

// The transparent colour defaults to the system button-face colour, in effect whenever the file
// omits TransparentColor.
CMenuRibbonCategory::CMenuRibbonCategory() : TransparentColor(::GetSysColor(COLOR_BTNFACE)) {}

bool CMenuRibbonCategory::ReadXml(const xml::Node& node) {
    Name = Attr(node, "Name");
    SmallImageID = static_cast<UINT>(IntAttr(node, "SmallImageID", 0));
    LargeImageID = static_cast<UINT>(IntAttr(node, "LargeImageID", 0));
    SmallImageName = Attr(node, "SmallImageName");
    LargeImageName = Attr(node, "LargeImageName");
    // Sizes and the colour only when given: the defaults stay otherwise.
    SmallImageWidth = IntAttr(node, "SmallImageWidth", SmallImageWidth);
    SmallImageHeight = IntAttr(node, "SmallImageHeight", SmallImageHeight);
    LargeImageWidth = IntAttr(node, "LargeImageWidth", LargeImageWidth);
    LargeImageHeight = IntAttr(node, "LargeImageHeight", LargeImageHeight);
    // The colour is read as a plain decimal COLORREF value, not hex.
    TransparentColor = static_cast<COLORREF>(
        DecimalOr(Attr(node, "TransparentColor"), static_cast<long>(TransparentColor)));
    return ReadChildren(node, "MenuRibbonPanels/MenuRibbonPanel", panels);
}

// On success the read categories are appended after any already in the list. Any failure clears
// the whole list, including entries the caller had before.
void LoadRibbonCategories(RibbonCategories& categories, const std::filesystem::path& file,
                          std::string* warning) {
    xml::Document doc;
    if (!LoadFile(doc, file, warning)) {
        categories.clear();
        return;
    }
    const xml::Node root = doc.DocumentElement();
    if (!root || root.Name() != "MenuRibbonCategories") {
        Warn(warning, file, "the root element is not MenuRibbonCategories");
        categories.clear();
        return;
    }
    for (const xml::Node& node : root.SelectNodes("MenuRibbonCategory")) {
        categories.push_back(std::make_unique<CMenuRibbonCategory>());
        if (!categories.back()->ReadXml(node)) {
            categories.clear();
            Warn(warning, file, "an element could not be read");
            return;
        }
    }
}

bool LoadMainCategoryImages(CMainCategoryImages& images, const std::filesystem::path& file,
                            const StripWidthFn& strips, std::string* warning) {
    xml::Document doc;
    if (!LoadFile(doc, file, warning)) return false;
    const xml::Node root = doc.DocumentElement();
    if (!root || root.Name() != "MainCategoryImageInfo") {
        Warn(warning, file, "the root element is not MainCategoryImageInfo");
        return false;
    }
    // A group that fails to read returns false without setting a warning.
    return images.ReadXml(root, strips);
}

}  // namespace app::ribbon
