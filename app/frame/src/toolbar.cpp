#include "app/frame/toolbar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/frame/resources.h"

namespace app {

namespace {

const std::vector<ToolBarDef> kBars = {
    {BAR_STANDARD,
     30150,
     35061,
     "標準",
     DockSides::Any,
     {57600, 57601, 57603, 0, 30055, 30056, 0, 30128}},
    {BAR_COMMAND,
     30142,
     35062,
     "コマンド",
     DockSides::TopBottom,
     {30021, 30029, 30023, 0, 30022, 30018, 30017, 0, 30024, 30025, 30027, 30026}},
    {BAR_FORMAT,
     30146,
     35063,
     "書式設定",
     DockSides::TopBottom,
     {30065, 30067, 0, 30064, 30066, 0, 30001, 30000, 30002}},
    {BAR_LAYOUT,
     30147,
     35064,
     "レイアウト設定",
     DockSides::Any,
     {30087, 0, 30072, 30074, 30076, 30071, 0, 30080, 30079, 30078, 0, 30084, 30083, 30082, 30081}},
    {BAR_RECORD,
     30155,
     35065,
     "レコード",
     DockSides::TopBottom,
     {30120, 30106, 30116, 30112, 30107, 0, 30115, 0, 30108}},
    {BAR_SEARCH, 30156, 35068, "検索", DockSides::TopBottom, {30125, 31000, 31001, 31002, 31003,
                                                              31004, 31005, 31006, 31007, 31008,
                                                              31009, 31010, 31011, 31012, 31013,
                                                              0,     30126, 30124, 30123, 30122}},
    {BAR_OBJECT,
     30151,
     35066,
     "オブジェクト",
     DockSides::Any,
     {30101, 0, 30045, 30048, 30047, 30046}},
    {BAR_EDIT,
     30143,
     35067,
     "編集",
     DockSides::Any,
     {30063, 0, 57603, 0, 30056, 0, 57643, 57644, 0, 57635, 57634, 57637}},
    {BAR_MOVE, 30157, 35091, "移動", DockSides::Any, {30189, 30190}},
    {BAR_RECORD_PROCESS,
     30159,
     35136,
     "処理実行",
     DockSides::Any,
     {30118, 30117, 30119, 30110, 0, 30199, 30204, 0, 30203, 30202}},
};

const std::vector<std::vector<UINT>> kScreenBars = {
    {BAR_STANDARD, BAR_COMMAND, BAR_SEARCH},
    {BAR_FORMAT, BAR_LAYOUT, BAR_OBJECT, BAR_EDIT},
    {BAR_LAYOUT, BAR_EDIT},
    {BAR_RECORD, BAR_RECORD_PROCESS, BAR_EDIT},
    {BAR_RECORD, BAR_MOVE, BAR_RECORD_PROCESS, BAR_EDIT},
};

const std::vector<UINT> kBitmaps = {30142, 30143, 30146, 30147, 30150,
                                    30151, 30155, 30156, 30157, 30159};

const std::vector<DockStep> kDocking = {
    {BAR_STANDARD, DockPlace::Left, 0},
    {BAR_COMMAND, DockPlace::Top, 0},
    {BAR_SEARCH, DockPlace::RightOf, BAR_COMMAND},
    {BAR_MOVE, DockPlace::Left, 0},
    {BAR_RECORD, DockPlace::Top, 0},
    {BAR_RECORD_PROCESS, DockPlace::RightOf, BAR_RECORD},
    {BAR_EDIT, DockPlace::RightOf, BAR_MOVE},
    {BAR_LAYOUT, DockPlace::Top, 0},
    {BAR_OBJECT, DockPlace::RightOf, BAR_LAYOUT},
    {BAR_FORMAT, DockPlace::Top, 0},
};

// Wide enough for 27 average characters of the list's font and a scroll bar.
constexpr int kCommandListWidth = 27 * 7 + 17;
constexpr int kFaceBoxWidth = 150;
constexpr int kSizeBoxWidth = 50;
constexpr int kWidest = 32767;

}  // namespace

const std::vector<ToolBarDef>& ToolBarDefs() {
    return kBars;
}

const ToolBarDef* FindToolBarDef(UINT barId) {
    for (const auto& def : kBars)
        if (def.barId == barId) return &def;
    return nullptr;
}

const std::vector<UINT>& BarsOfScreen(int screen) {
    static const std::vector<UINT> none;
    return screen >= 0 && screen < static_cast<int>(kScreenBars.size()) ? kScreenBars[screen]
                                                                        : none;
}

const std::vector<UINT>& ToolBarBitmaps() {
    return kBitmaps;
}

const std::vector<DockStep>& DefaultDocking() {
    return kDocking;
}

// ---- layout

CSize ButtonSize(const LayoutItem& item) {
    CSize size = item.size;
    if (item.separator && item.wrap) size.cy = size.cx;
    return size;
}

CSize ArrangementSize(const std::vector<LayoutItem>& items) {
    CSize total{0, 0};
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (const LayoutItem& item : items) {
        if (item.hidden) continue;
        const CSize size = ButtonSize(item);
        // A wrapping separator is laid out as a line between the rows.
        if (!(item.separator && item.wrap)) {
            x += size.cx;
            rowHeight = std::max(rowHeight, static_cast<int>(size.cy));
            total.cx = std::max(total.cx, static_cast<LONG>(x));
            total.cy = std::max(total.cy, static_cast<LONG>(y + rowHeight));
        }
        if (item.wrap) {
            y += rowHeight;
            if (item.separator) y += size.cy;
            x = 0;
            rowHeight = 0;
        }
    }
    return total;
}

int WrapToWidth(std::vector<LayoutItem>& items, int width) {
    for (LayoutItem& item : items) item.wrap = false;
    int rows = 1;
    int x = 0;
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i) {
        if (items[i].hidden) continue;
        const int dx = items[i].size.cx;
        if (x + dx <= width) {
            x += dx;
            continue;
        }
        bool found = false;
        // A plain separator of this row, at or before the button.
        for (int j = i; j >= 0 && !items[j].wrap; --j) {
            if (items[j].separator && items[j].id == 0 && !items[j].hidden) {
                items[j].wrap = true;
                i = j;
                found = true;
                break;
            }
        }
        // Else before an ordinary button; never at an embedded control.
        if (!found) {
            for (int j = i - 1; j >= 0 && !items[j].wrap; --j) {
                if (items[j].hidden || (items[j].separator && items[j].id != 0)) continue;
                items[j].wrap = true;
                i = j;
                found = true;
                break;
            }
        }
        if (found) {
            x = 0;
            ++rows;
        } else {
            x += dx;
        }
    }
    return rows;
}

CSize SizeToLength(std::vector<LayoutItem>& items, int length, bool vertical) {
    if (!vertical) {
        const int rows = WrapToWidth(items, length);
        int low = 0;
        int high = length;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (WrapToWidth(items, middle) > rows) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        WrapToWidth(items, high);
        const CSize size = ArrangementSize(items);
        WrapToWidth(items, size.cx);
        return ArrangementSize(items);
    }
    WrapToWidth(items, 0);
    int low = ArrangementSize(items).cx;
    WrapToWidth(items, kWidest);
    int high = ArrangementSize(items).cx;
    // Narrower arrangements are taller.
    while (low <= high) {
        const int middle = (low + high) / 2;
        WrapToWidth(items, middle);
        const int height = ArrangementSize(items).cy;
        if (height == length) return ArrangementSize(items);
        if (height > length) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    WrapToWidth(items, kWidest);
    return ArrangementSize(items);
}

// ---- CQorToolBar

bool CQorToolBar::CreateBar(UINT barId) {
    def_ = FindToolBarDef(barId);
    if (!def_) return false;
    barId_ = barId;
    caption_ = def_->caption;
    buttons_.clear();
    int image = 0;
    for (UINT id : def_->buttons) {
        ToolButton b;
        b.id = id;
        if (id == 0) {
            b.style = TBSTYLE_SEP;
        } else {
            b.image = image;
        }
        ++image;
        buttons_.push_back(std::move(b));
    }
    RenewLabels();
    return true;
}

void CQorToolBar::RenewLabels() {
    for (ToolButton& b : buttons_) {
        if (b.IsSeparator() || b.id == 0) {
            b.label.clear();
            continue;
        }
        const CommandText* text = FindCommandText(b.id);
        b.label = text ? TipOf(text->prompt) : std::string();
    }
}

bool CQorToolBar::SetTextMode(bool on) {
    textMode_ = on;
    // The labels stay in the buttons when the mode goes off.
    if (on) RenewLabels();
    toolTips_ = !on;
    return true;
}

int CQorToolBar::CommandToIndex(UINT id) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].id == id) return static_cast<int>(i);
    return -1;
}

bool CQorToolBar::InsertButton(int index, const ToolButton& button) {
    if (index < 0 || index > static_cast<int>(buttons_.size())) return false;
    buttons_.insert(buttons_.begin() + index, button);
    return true;
}

bool CQorToolBar::DeleteButton(int index) {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return false;
    buttons_.erase(buttons_.begin() + index);
    return true;
}

void CQorToolBar::SetWrap(int index, bool wrap) {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return;
    if (wrap) {
        buttons_[index].state |= TBSTATE_WRAP;
    } else {
        buttons_[index].state &= static_cast<BYTE>(~TBSTATE_WRAP);
    }
}

std::vector<LayoutItem> CQorToolBar::LayoutItems() const {
    std::vector<LayoutItem> items;
    for (const ToolButton& b : buttons_) {
        LayoutItem item;
        item.id = b.id;
        item.separator = b.IsSeparator();
        item.hidden = b.IsHidden();
        item.wrap = (b.state & TBSTATE_WRAP) != 0;
        item.size = item.separator ? CSize{b.width, GetButtonSize().cy} : GetButtonSize();
        items.push_back(item);
    }
    return items;
}

// ---- CCommandBar

bool CCommandBar::Create() {
    if (!CreateBar(BAR_COMMAND)) return false;
    comboWidth_ = kCommandListWidth;
    const int output = CommandToIndex(ID_OUTPUT_SCREEN);
    if (output >= 0) {
        buttons_[output].style = TBSTYLE_DROPDOWN;
        outputButton_ = output;
        // The other destinations are chosen from the drop-down.
        for (int n = 0; n < 3 && output + 1 < static_cast<int>(buttons_.size()); ++n)
            DeleteButton(output + 1);
    }
    SetVertical(false);
    return true;
}

void CCommandBar::SetVertical(bool vertical) {
    vertical_ = vertical;
    const int index = CommandToIndex(ID_COMMAND_LIST);
    if (index < 0) return;
    ToolButton& b = buttons_[index];
    if (vertical) {
        b.style = TBSTYLE_BUTTON;
        b.image = index;
    } else {
        // The list sits on a separator as wide as itself.
        b.style = TBSTYLE_SEP;
        b.width = comboWidth_;
    }
}

void CCommandBar::ClearCommandList() {
    items_.clear();
    selection_ = -1;
    ++revision_;
}

int CCommandBar::SelectCommand(const std::string& name) {
    if (name.empty()) {
        selection_ = -1;
        ++revision_;
        return -1;
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].name == name) {
            selection_ = static_cast<int>(i);
            ++revision_;
            return selection_;
        }
    }
    return -1;
}

void CCommandBar::AddCommand(const std::string& name, int kind) {
    items_.push_back({name, kind});
    ++revision_;
}

void CCommandBar::RemoveCommand(const std::string& name) {
    const auto it =
        std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.name == name; });
    if (it == items_.end()) return;
    const int index = static_cast<int>(it - items_.begin());
    items_.erase(it);
    ++revision_;
    if (items_.empty()) {
        selection_ = -1;
        return;
    }
    selection_ = std::min(index, static_cast<int>(items_.size()) - 1);
    OnCommandChosen();
}

BOOL CCommandBar::HasPreviousCommand() const {
    return items_.size() > 1 && selection_ != 0;
}

BOOL CCommandBar::HasNextCommand() const {
    return items_.size() > 1 && selection_ != static_cast<int>(items_.size()) - 1;
}

void CCommandBar::SelectPreviousCommand() {
    if (items_.size() < 2 || selection_ == 0) return;
    selection_ = selection_ < 0 ? static_cast<int>(items_.size()) - 1 : selection_ - 1;
    ++revision_;
    OnCommandChosen();
}

void CCommandBar::SelectNextCommand() {
    const int last = static_cast<int>(items_.size()) - 1;
    if (items_.size() < 2 || selection_ == last) return;
    selection_ = selection_ < 0 ? 0 : selection_ + 1;
    ++revision_;
    OnCommandChosen();
}

void CCommandBar::OnSelEndOk(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    selection_ = index;
    OnCommandChosen();
}

void CCommandBar::OnCommandChosen() {
    if (selection_ < 0 || selection_ >= static_cast<int>(items_.size())) return;
    if (chosen_) chosen_(selection_, items_[selection_].name);
}

// ---- CFormBar

bool CFormBar::Create() {
    if (!CreateBar(BAR_FORMAT)) return false;
    // The two boxes sit on separators as wide as themselves.
    for (auto [id, width] :
         {std::pair{ID_FONT_FACE, kFaceBoxWidth}, std::pair{ID_FONT_SIZE, kSizeBoxWidth}}) {
        const int index = CommandToIndex(id);
        if (index < 0) continue;
        buttons_[index].style = TBSTYLE_SEP;
        buttons_[index].width = width;
    }
    return true;
}

void CFormBar::SetFaces(std::vector<std::string> faces) {
    faces_ = std::move(faces);
    faceSelection_ = -1;
    ++revision_;
}

void CFormBar::SetFontFace(const std::string& face) {
    if (face == faceText_) return;
    faceSelection_ = -1;
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        if (faces_[i].compare(0, face.size(), face) == 0) {
            faceSelection_ = static_cast<int>(i);
            break;
        }
    }
    faceText_ = faceSelection_ >= 0 ? faces_[faceSelection_] : face;
    ++revision_;
}

void CFormBar::SetFontSize(int tenths) {
    sizeText_ = tenths < 0 ? std::string() : FontSizeText(tenths);
    ++revision_;
}

void CFormBar::EnableFontSelection(BOOL enable) {
    if (!enable) {
        faceText_.clear();
        sizeText_.clear();
        faceSelection_ = -1;
    }
    enabled_ = enable != 0;
    ++revision_;
}

void CFormBar::OnFaceChosen(int index) {
    if (index < 0 || index >= static_cast<int>(faces_.size())) return;
    faceSelection_ = index;
    faceText_ = faces_[index];
    if (faceChosen_) faceChosen_(faceText_);
}

void CFormBar::OnSizeText(const std::string& text) {
    sizeText_ = text;
    if (sizeChosen_) sizeChosen_(ParseFontSize(text));
}

std::string FontSizeText(int tenths) {
    char buffer[32];
    if (tenths % 10 == 0) {
        std::snprintf(buffer, sizeof buffer, "%d", tenths / 10);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.1f", tenths / 10.0);
    }
    return buffer;
}

int ParseFontSize(const std::string& text) {
    if (text.empty()) return -1;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || value < 0 || value > 10000) return -1;
    return static_cast<int>(value * 10 + 0.5);
}

}  // namespace app
