/*
 * Implements the ribbon model: elements owning sub-items, panels owning element lists, categories
 * owning panels and picture-index lists, and a bar owning categories plus an optional main
 * category. Ownership is by unique_ptr throughout, and the Add methods hand back raw pointers the
 * caller may keep while the owner lives. Lookups by command id go depth-first through the same
 * tree in a fixed order, and Describe walks that order to produce an indented text dump. Picture
 * indexes used by elements are positions in a category's concatenated strip lists, filled by
 * AppendStrip in call order.
 */
#include "app/ribbon/elements.h"

#include <cctype>

#include "app/ribbon/strips.h"

namespace app::ribbon {

namespace {

// Names used only by Describe's text dump; "?" covers values outside the switch.
const char* TypeName(ElementType t) {
    switch (t) {
        case ElementType::Button:
            return "Button";
        case ElementType::Pack:
            return "Pack";
        case ElementType::CheckBox:
            return "CheckBox";
        case ElementType::ComboBox:
            return "ComboBox";
        case ElementType::DecoComboBox:
            return "DecoComboBox";
        case ElementType::FontComboBox:
            return "FontComboBox";
        case ElementType::Separator:
            return "Separator";
        case ElementType::Label:
            return "Label";
        case ElementType::ButtonsGroup:
            return "ButtonsGroup";
        case ElementType::ButtonsList:
            return "ButtonsList";
        case ElementType::Slider:
            return "Slider";
        case ElementType::TextBox:
            return "TextBox";
    }
    return "?";
}

template <typename List>
CRibbonElement* FindIn(const List& list, int id) {
    for (const auto& e : list) {
        if (CRibbonElement* found = e->FindByID(id)) return found;
    }
    return nullptr;
}

}  // namespace

// Anything not listed counts as a button, including check boxes, combo boxes, labels and text
// boxes, so those can hold sub-items in the builder.
bool CRibbonElement::IsButton() const {
    switch (type_) {
        case ElementType::Separator:
        case ElementType::ButtonsGroup:
        case ElementType::ButtonsList:
        case ElementType::Slider:
            return false;
        default:
            return true;
    }
}

// Takes ownership and sets the back-pointer before storing. The returned pointer stays valid after
// later additions, because the vector moves the unique_ptr and not the element.
CRibbonElement* CRibbonElement::AddSubItem(std::unique_ptr<CRibbonElement> item) {
    item->parent_ = this;
    subItems_.push_back(std::move(item));
    return subItems_.back().get();
}

// Pre-order: the element itself wins over any descendant with the same id.
CRibbonElement* CRibbonElement::FindByID(int id) {
    if (id_ == id) return this;
    return FindIn(subItems_, id);
}

// Indents two spaces per depth. The id is shown when set, and always for Button and Pack, so at
// depth 2 a button reads like "    Button 5 Open [3/7]". The brackets appear when either image
// index is set.
void CRibbonElement::Describe(std::vector<std::string>& lines, int depth) const {
    std::string line(static_cast<std::size_t>(depth) * 2, ' ');
    line += TypeName(type_);
    if (type_ == ElementType::Separator && horizontal_) line += " horizontal";
    // Appended piece by piece: GCC 12 reports false overflows on the
    // concatenations in a Release build.
    if (id_ != -1 || type_ == ElementType::Button || type_ == ElementType::Pack) {
        line += ' ';
        line += std::to_string(id_);
    }
    if (!text_.empty()) {
        line += ' ';
        line += text_;
    }
    if (small_ != -1 || large_ != -1) {
        line += " [";
        line += std::to_string(small_);
        line += '/';
        line += std::to_string(large_);
        line += ']';
    }
    if (!visible_) line += " hidden";
    lines.push_back(std::move(line));
    for (const auto& s : subItems_) s->Describe(lines, depth + 1);
}

// ---- CRibbonButtonPack

BOOL CRibbonButtonPack::SelectSubItem(int id) {
    // Picks the first direct sub-item with that id that counts as a button and copies its small
    // and large pictures onto the pack. Nested sub-items are not searched, and a miss leaves the
    // pack unchanged.
    for (const auto& item : SubItems()) {
        if (item->GetID() == id && item->IsButton()) {
            SetImageIndex(item->GetSmallImageIndex(), false);
            SetImageIndex(item->GetLargeImageIndex(), true);
            current_ = id;
            return TRUE;
        }
    }
    return FALSE;
}

// Copies the pack's own state but none of its sub-items. The copy points at the same owner pack as
// the source.
std::unique_ptr<CRibbonButtonPack> CRibbonButtonPack::Clone() const {
    auto copy = std::make_unique<CRibbonButtonPack>(GetID(), GetText(), GetSmallImageIndex(),
                                                    GetLargeImageIndex());
    copy->SetVisible(IsVisible());
    copy->SetAlwaysLargeImage(IsAlwaysLarge());
    copy->current_ = current_;
    copy->owner_ = owner_;
    return copy;
}

// The checks run in order, and the first one that holds refuses the menu. There must be sub-items,
// and the press must not come in menu mode. A pack with a notify id needs the press in its menu
// part, unless that part is empty. A disabled pack refuses a default-menu command, and also
// refuses when the command part is empty.
bool CRibbonButtonPack::OpensMenuOnPress(const Press& press) const {
    if (SubItems().empty()) return false;
    if (press.menuMode) return false;
    if (GetNotifyID() != -1 && !press.menuPartEmpty && !press.inMenuPart) return false;
    if (press.defaultMenuCommand && IsDisabled()) return false;
    if (IsDisabled() && press.commandPartEmpty) return false;
    return true;
}

// ---- CRibbonButtonsList

CSize CRibbonButtonsList::GetSize(double imageScale) const {
    // Only the width scales; row heights are taken as they are. Height is 4 plus h + 8 per row, so
    // rows {16, 32} give 4 + 24 + 40 = 68.
    int width = kWidth;
    if (imageScale != 1.0) width = static_cast<int>(width * imageScale);
    int height = 4;
    for (int h : heights_) height += h + 8;
    return {width, height};
}

std::vector<CRect> CRibbonButtonsList::Layout(const CRect& rect) const {
    std::vector<CRect> out;
    // Rows start 2 px below the top and are inset 1 px each side. With the same sizes, the 2 px
    // left over at the bottom of GetSize's height stay unused.
    int y = rect.top + 2;
    for (int h : heights_) {
        out.emplace_back(rect.left + 1, y, rect.right - 1, y + h + 8);
        y += h + 8;
    }
    return out;
}

// Only the character after the first '&' is the access key, compared case-insensitively. Disabled
// buttons are skipped, and the result is an index into SubItems, or -1.
int CRibbonButtonsList::FindKeyButton(char key) const {
    const int upper = std::toupper(static_cast<unsigned char>(key));
    for (std::size_t i = 0; i < SubItems().size(); ++i) {
        const CRibbonElement& b = *SubItems()[i];
        const std::string& text = b.GetText();
        const std::size_t amp = text.find('&');
        if (amp == std::string::npos || amp + 1 >= text.size()) continue;
        if (std::toupper(static_cast<unsigned char>(text[amp + 1])) == upper && !b.IsDisabled())
            return static_cast<int>(i);
    }
    return -1;
}

// ---- combo boxes

void CRibbonComboBox::AddItem(std::string text, std::uintptr_t data) {
    entries_.push_back({std::move(text), data});
}

void CRibbonComboBox::RemoveAllItems() {
    entries_.clear();
    selection_ = -1;
    editText_.clear();
}

int CRibbonComboBox::FindItem(const std::string& text) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].text == text) return static_cast<int>(i);
    }
    return -1;
}

// Only the first entry with that text is removed. The selection follows it: a selection of 3
// becomes 2 after deleting index 1, and deleting the selected entry clears the selection and the
// edit text.
BOOL CRibbonComboBox::DeleteItem(const std::string& text) {
    const int index = FindItem(text);
    if (index < 0) return FALSE;
    entries_.erase(entries_.begin() + index);
    if (selection_ == index) {
        selection_ = -1;
        editText_.clear();
    } else if (selection_ > index) {
        --selection_;
    }
    return TRUE;
}

BOOL CRibbonComboBox::SelectItem(int index) {
    // -1 is accepted and clears the selection and edit text; any other out-of-range index is
    // refused and changes nothing.
    if (index < -1 || index >= GetCount()) return FALSE;
    selection_ = index;
    editText_ = index < 0 ? std::string() : entries_[static_cast<std::size_t>(index)].text;
    return TRUE;
}

std::string CRibbonComboBox::GetItem(int index) const {
    return index >= 0 && index < GetCount() ? entries_[static_cast<std::size_t>(index)].text
                                            : std::string();
}

std::uintptr_t CRibbonComboBox::GetItemData(int index) const {
    return index >= 0 && index < GetCount() ? entries_[static_cast<std::size_t>(index)].data : 0;
}

CRibbonDecoComboBox::EntryLayout CRibbonDecoComboBox::LayOutEntry(const CRect& entry,
                                                                  std::uintptr_t data) {
    // Data 0 means no decoration. The decoration and text columns are fixed offsets from the
    // entry's left edge.
    return {data ? DecorationOf(data) : '\0', entry.left + kDecoOffset, entry.left + kTextOffset};
}

// ---- CRibbonTextBox

DWORD CRibbonTextBox::EditStyle(DWORD base) const {
    // Only the two alignment bits are cleared from base; other flags already in base stay set even
    // when the matching property is false.
    DWORD style = base & ~static_cast<DWORD>(kEditCenter | kEditRight);
    style |= Align == ALIGN_CENTER ? kEditCenter : Align == ALIGN_RIGHT ? kEditRight : kEditLeft;
    if (ReadOnly) style |= kEditReadOnly;
    if (Password) style |= kEditPassword;
    if (Numeric) style |= kEditNumber;
    return style;
}

std::string CRibbonTextBox::Accept(const std::string& typed) const {
    // In numeric mode every non-digit is dropped, so "12a-3" is accepted as "123", including signs
    // and separators.
    if (!Numeric) return typed;
    std::string out;
    for (char c : typed) {
        if (std::isdigit(static_cast<unsigned char>(c))) out += c;
    }
    return out;
}

// Copies the text box settings and the typed text; sub-items are not copied.
std::unique_ptr<CRibbonTextBox> CRibbonTextBox::Clone() const {
    auto copy =
        std::make_unique<CRibbonTextBox>(GetID(), GetWidth(), GetText(), GetLargeImageIndex());
    copy->SetVisible(IsVisible());
    copy->SetAlwaysLargeImage(IsAlwaysLarge());
    copy->ReadOnly = ReadOnly;
    copy->Password = Password;
    copy->Align = Align;
    copy->Numeric = Numeric;
    copy->LargeMode = LargeMode;
    copy->editText_ = editText_;
    return copy;
}

// ---- panels, categories, the bar

CRibbonElement* CRibbonPanel::Add(std::unique_ptr<CRibbonElement> element) {
    elements_.push_back(std::move(element));
    return elements_.back().get();
}

CRibbonElement* CRibbonPanel::AddToBottom(std::unique_ptr<CRibbonElement> element) {
    bottom_.push_back(std::move(element));
    return bottom_.back().get();
}

// Search order is the main elements, then the right-hand element, then the bottom row; the first
// hit wins.
CRibbonElement* CRibbonPanel::FindByID(int id) {
    if (CRibbonElement* e = FindIn(elements_, id)) return e;
    if (right_) {
        if (CRibbonElement* e = right_->FindByID(id)) return e;
    }
    return FindIn(bottom_, id);
}

CRibbonCategory::CRibbonCategory(std::string name, UINT smallStrip, UINT largeStrip,
                                 CSize smallSize, CSize largeSize, COLORREF transparent)
    : name_(std::move(name)),
      smallSize_(smallSize),
      largeSize_(largeSize),
      transparent_(transparent) {
    // A strip id of 0 means no strip.
    if (smallStrip) AppendStrip(smallStrip, false);
    if (largeStrip) AppendStrip(largeStrip, true);
}

// Appends the strip's picture ids to the small or large list, so an element's image index is a
// position across all strips appended so far. An unknown id returns false and leaves the list
// untouched.
bool CRibbonCategory::AppendStrip(UINT stripId, bool large) {
    const PictureStrip* strip = FindPictureStrip(stripId);
    if (!strip) return false;
    std::vector<UINT>& list = Images(large);
    list.insert(list.end(), strip->pictures.begin(), strip->pictures.end());
    return true;
}

std::optional<CPoint> CRibbonCategory::ImagePosition(const CRect& rect, int index, bool large,
                                                     bool centre) const {
    // Centring never goes negative: a 40x40 rect with a 32x32 large image gives an offset of (4,
    // 4), and a rect smaller than the image gives (0, 0).
    if (index < 0 || index >= static_cast<int>(Images(large).size())) return std::nullopt;
    CPoint at = rect.TopLeft();
    if (centre) {
        const CSize size = GetImageSize(large);
        at.x += std::max(0, (rect.Width() - size.cx) / 2);
        at.y += std::max(0, (rect.Height() - size.cy) / 2);
    }
    return at;
}

CRibbonPanel* CRibbonCategory::AddPanel(std::string name, std::string icon) {
    panels_.push_back(std::make_unique<CRibbonPanel>(std::move(name), std::move(icon)));
    return panels_.back().get();
}

CRibbonElement* CRibbonCategory::FindByID(int id) {
    for (const auto& p : panels_) {
        if (CRibbonElement* e = p->FindByID(id)) return e;
    }
    return nullptr;
}

CRibbonCategory* CRibbonBarEx::AddCategory(std::string name, UINT smallStrip, UINT largeStrip,
                                           CSize smallSize, CSize largeSize, COLORREF transparent) {
    categories_.push_back(std::make_unique<CRibbonCategory>(std::move(name), smallStrip, largeStrip,
                                                            smallSize, largeSize, transparent));
    // revision changes whenever categories are added or removed, including the main one.
    ++revision;
    return categories_.back().get();
}

void CRibbonBarEx::RemoveAllCategories() {
    categories_.clear();
    // The active index returns to the first slot because the old index may no longer exist.
    active_ = 0;
    ++revision;
}

CRibbonCategory* CRibbonBarEx::FindCategory(const std::string& name) {
    for (const auto& c : categories_) {
        if (c->GetName() == name) return c.get();
    }
    return nullptr;
}

CRibbonPanel* CRibbonBarEx::AddMainCategory(const std::string& name, UINT smallStrip,
                                            UINT largeStrip, CSize smallSize, CSize largeSize,
                                            COLORREF transparent) {
    // Replaces any previous main category and gives it one panel with the same name. That panel is
    // what GetMainPanel returns.
    if (name.empty()) throw std::invalid_argument("the application menu needs a name");
    main_ = std::make_unique<CRibbonCategory>(name, smallStrip, largeStrip, smallSize, largeSize,
                                              transparent);
    ++revision;
    return main_->AddPanel(name, {});
}

CRibbonPanel* CRibbonBarEx::GetMainPanel() const {
    return main_ && !main_->Panels().empty() ? main_->Panels().front().get() : nullptr;
}

// The main category is searched first, and hidden categories are skipped. FindAllByID differs: it
// includes hidden categories, leaves out the main one, and yields at most one element per
// category.
CRibbonElement* CRibbonBarEx::FindByID(int id) {
    if (main_) {
        if (CRibbonElement* e = main_->FindByID(id)) return e;
    }
    for (const auto& c : categories_) {
        if (!c->IsVisible()) continue;
        if (CRibbonElement* e = c->FindByID(id)) return e;
    }
    return nullptr;
}

std::vector<CRibbonElement*> CRibbonBarEx::FindAllByID(int id) {
    std::vector<CRibbonElement*> out;
    for (const auto& c : categories_) {
        if (CRibbonElement* e = c->FindByID(id)) out.push_back(e);
    }
    return out;
}

std::vector<std::string> CRibbonBarEx::Describe() const {
    std::vector<std::string> lines;
    const auto category = [&](const CRibbonCategory& c, const char* prefix) {
        lines.push_back(prefix + c.GetName());
        for (const auto& p : c.Panels()) {
            lines.push_back("  Panel " + p->GetName());
            for (const auto& e : p->Elements()) e->Describe(lines, 2);
            if (p->GetRight()) {
                lines.push_back("  Right");
                p->GetRight()->Describe(lines, 2);
            }
            for (const auto& e : p->Bottom()) {
                lines.push_back("  Bottom");
                e->Describe(lines, 2);
            }
        }
    };
    if (main_) category(*main_, "Main ");
    for (const auto& c : categories_) category(*c, "Category ");
    return lines;
}

}  // namespace app::ribbon
