// Process services of the layer: modules, message boxes, menus, the
// clipboard, the input method, system values and the default measurer.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "runtime.h"
#include "ui/clipboard.h"
#include "ui/imagelist.h"
#include "ui/ime.h"
#include "ui/menu.h"
#include "ui/menumark.h"
#include "ui/module.h"
#include "ui/msgbox.h"
#include "ui/system.h"
#include "ui/wnd.h"

namespace ui {

// ---- measurer

TextMeasurer& DefaultMeasurer() {
    // Made on first use and kept in the shared runtime state, so every caller gets the same
    // measurer until SetDefaultMeasurer replaces it.
    auto& st = ui_runtime::Get();
    if (!st.measurer) st.measurer = std::make_shared<FakeTextMeasurer>();
    return *st.measurer;
}

void SetDefaultMeasurer(std::shared_ptr<TextMeasurer> measurer) {
    // Passing null makes the next DefaultMeasurer call create a fresh fake measurer.
    ui_runtime::Get().measurer = std::move(measurer);
}

// ---- modules

Module& Module::Get(std::string_view name) {
    // Modules are made on first request under moduleMutex; the map holds each through a shared
    // pointer, so growing the map does not move a Module already handed out.
    auto& st = ui_runtime::Get();
    std::lock_guard lock(st.moduleMutex);
    auto& slot = st.modules[std::string(name)];
    if (!slot) slot = std::make_shared<Module>(std::string(name));
    return *slot;
}

// An unknown id gives nullopt, not an empty string, so an empty resource string can be told apart.
std::optional<std::string> Module::LoadString(UINT id) const {
    auto it = strings_.find(id);
    if (it == strings_.end()) return std::nullopt;
    return it->second;
}

// The pointer is into the module's own table; an unknown id gives null.
const BitmapResource* Module::FindBitmap(UINT id) const {
    auto it = bitmaps_.find(id);
    return it == bitmaps_.end() ? nullptr : &it->second;
}

void Module::AddCursor(UINT id, CursorResource cursor) {
    // The resource is stored first so the Cursor can point at the module's copy rather than the
    // argument. A module cursor has standard id 0 and a resource, while LoadStandardCursor's
    // entries have an id and no resource.
    cursorResources_[id] = std::move(cursor);
    cursors_[id] = Cursor{0, &cursorResources_[id]};
}

const Cursor* Module::LoadCursor(UINT id) const {
    auto it = cursors_.find(id);
    return it == cursors_.end() ? nullptr : &it->second;
}

const std::vector<MenuItemTemplate>* Module::FindMenu(UINT id) const {
    auto it = menus_.find(id);
    return it == menus_.end() ? nullptr : &it->second;
}

const std::string* Module::FindHtml(UINT id) const {
    auto it = htmls_.find(id);
    return it == htmls_.end() ? nullptr : &it->second;
}

void Module::SetMainWnd(CWnd* wnd) {
    // Only the handle is kept; GetMainWnd looks the window up again each time through FromHandle.
    mainWnd_ = wnd ? wnd->m_hWnd : nullptr;
}

CWnd* Module::GetMainWnd() const {
    return CWnd::FromHandle(mainWnd_);
}

int Module::MessageBox(std::string_view text, UINT type) const {
    CWnd* owner = GetMainWnd();
    // The main window, if any, owns the box and the module title is its caption.
    return ui::MessageBox(owner ? owner->m_hWnd : nullptr, text, title_, type);
}

int Module::MessageBox(UINT stringId, UINT type) const {
    return MessageBox(String(stringId), type);
}

// Each space with a '#' among its eight neighbours becomes '.'; other spaces and all other
// characters stay. Tests read the copy in, so the result does not depend on scan order, and the dy
// loop stops once a cell has changed. For example {" # ", "   "} becomes {".#.", "..."}; cells
// past the end of a shorter row count as not black.
void AddWhiteRim(std::vector<std::string>& rows) {
    const std::vector<std::string> in = rows;
    const int height = static_cast<int>(in.size());
    auto black = [&](int x, int y) {
        return y >= 0 && y < height && x >= 0 && x < static_cast<int>(in[y].size()) &&
               in[y][x] == '#';
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < static_cast<int>(in[y].size()); ++x) {
            if (in[y][x] != ' ') continue;
            for (int dy = -1; dy <= 1 && rows[y][x] == ' '; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (black(x + dx, y + dy)) rows[y][x] = '.';
        }
    }
}

// The width is the longest row; shorter rows are padded with transparent pixels. '#' gives opaque
// black, '.' opaque white and any other character 0, stored row by row at y × width + x, so {"#.",
// "#"} gives a 2 × 2 cursor of black, white, black, clear. The hot spot is taken as given.
CursorResource CursorFromPicture(const std::vector<std::string>& rows, CPoint hotSpot) {
    CursorResource c;
    c.height = static_cast<int>(rows.size());
    for (const auto& r : rows) c.width = std::max<int>(c.width, static_cast<int>(r.size()));
    c.argb.assign(static_cast<std::size_t>(c.width) * c.height, 0);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            char ch = rows[y][x];
            std::uint32_t v = ch == '#' ? 0xFF000000u : ch == '.' ? 0xFFFFFFFFu : 0u;
            c.argb[static_cast<std::size_t>(y) * c.width + x] = v;
        }
    }
    c.hotSpot = hotSpot;
    return c;
}

// ---- message boxes

std::vector<std::pair<int, std::string>> MessageBoxButtons(UINT type) {
    // Only the type bits choose the buttons; an unknown type falls back to a single OK. Buttons
    // come in the order listed, which MessageBoxDefault indexes.
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{IDOK, "OK"}, {IDCANCEL, "キャンセル"}};
        case MB_YESNOCANCEL:
            return {{IDYES, "はい"}, {IDNO, "いいえ"}, {IDCANCEL, "キャンセル"}};
        case MB_YESNO:
            return {{IDYES, "はい"}, {IDNO, "いいえ"}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, "再試行"}, {IDCANCEL, "キャンセル"}};
        default:
            return {{IDOK, "OK"}};
    }
}

int MessageBoxDefault(UINT type) {
    auto buttons = MessageBoxButtons(type);
    // The default-button field counts from the first button: 1 picks the second, so a yes/no box
    // gets IDNO. An index past the last button falls back to the first, as for a plain OK box
    // asking for its third.
    std::size_t n = (type & MB_DEFMASK) >> 8;
    if (n >= buttons.size()) n = 0;
    return buttons[n].first;
}

// Escape means Cancel where the box has one, No on a yes/no box, and OK otherwise.
int MessageBoxEscapeAnswer(UINT type) {
    auto buttons = MessageBoxButtons(type);
    for (auto& b : buttons) {
        if (b.first == IDCANCEL) return IDCANCEL;
    }
    if ((type & MB_TYPEMASK) == MB_YESNO) return IDNO;
    return IDOK;
}

int ScriptedMessageBoxes::Show(const MessageBoxRequest& request) {
    // Every request is recorded, scripted or not, in the order shown.
    shown_.push_back(request);
    if (answers_.empty()) {
        ++unexpected_;
        // With no scripted answer left the box counts as unexpected and gets its default button,
        // so the caller can still go on.
        return MessageBoxDefault(request.type);
    }
    int a = answers_.front();
    answers_.pop_front();
    return a;
}

// Clears the scripted answers, the record of shown boxes and the unexpected count together.
void ScriptedMessageBoxes::Clear() {
    answers_.clear();
    shown_.clear();
    unexpected_ = 0;
}

void SetMessageBoxBackend(std::shared_ptr<MessageBoxBackend> backend) {
    ui_runtime::Get().messageBoxes = std::move(backend);
}

MessageBoxBackend& MessageBoxes() {
    auto& st = ui_runtime::Get();
    // Without a backend set, boxes are scripted and answer from the queue.
    if (!st.messageBoxes) st.messageBoxes = std::make_shared<ScriptedMessageBoxes>();
    return *st.messageBoxes;
}

int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) {
    MessageBoxRequest r;
    r.owner = owner;
    r.text = std::string(text);
    r.caption = std::string(caption);
    r.type = type;
    // A mouse capture would keep the box from getting clicks.
    if (GetCapture()) ReleaseCapture();
    return MessageBoxes().Show(r);
}

// ---- menus

void SetMenuBackend(std::shared_ptr<MenuBackend> backend) {
    ui_runtime::Get().menus = std::move(backend);
}

// Without a backend set, menus are scripted and choose from the queue.
MenuBackend& Menus() {
    auto& st = ui_runtime::Get();
    if (!st.menus) st.menus = std::make_shared<ScriptedMenus>();
    return *st.menus;
}

namespace {
// Depth first, with a popup's items searched before later items, so the first match wins for
// duplicate ids. Separators and popup entries themselves never match.
const CMenu::Item* FindCommand(const CMenu& menu, UINT id) {
    for (const auto& item : menu.Items()) {
        if (item.popup) {
            if (const auto* found = FindCommand(*item.popup, id)) return found;
        } else if (!item.separator && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}
}  // namespace

UINT ScriptedMenus::Track(const CMenu& menu, CPoint screen, UINT flags, HWND) {
    // Each call is recorded and takes one queued choice, even if that choice is then refused.
    shown_.push_back({menu.Describe(), screen, flags});
    if (choices_.empty()) return 0;
    UINT id = choices_.front();
    choices_.pop_front();
    // A queued 0 stands for dismissing the menu.
    if (id == 0) return 0;
    const CMenu::Item* item = FindCommand(menu, id);
    // An id that is not a command of this menu, or a grayed or disabled one, counts as refused and
    // the menu reports no choice.
    if (!item || (item->state & (MF_GRAYED | MF_DISABLED))) {
        ++refused_;
        return 0;
    }
    return id;
}

// ---- clipboard

UINT RegisterClipboardFormat(std::string_view name) {
    // Names are matched without regard to ASCII case: "Foo" and later "FOO" both get the first id.
    // Ids count up from 0xC000 in registration order, and the stored name keeps the first
    // spelling. An empty name gets 0.
    if (name.empty()) return 0;
    std::string key(name);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto& st = ui_runtime::Get();
    std::lock_guard lock(st.formatMutex);
    auto it = st.clipboardFormats.find(key);
    if (it != st.clipboardFormats.end()) return it->second;
    UINT id = 0xC000 + static_cast<UINT>(st.formatNames.size());
    st.formatNames.emplace_back(name);
    st.clipboardFormats[key] = id;
    return id;
}

std::optional<std::string> GetClipboardFormatName(UINT format) {
    auto& st = ui_runtime::Get();
    std::lock_guard lock(st.formatMutex);
    // Only registered ids have names; predefined formats below 0xC000 give nullopt. The first test
    // keeps the unsigned subtraction from wrapping.
    if (format < 0xC000 || format - 0xC000 >= st.formatNames.size()) return std::nullopt;
    return st.formatNames[format - 0xC000];
}

// Text maps to text/plain; a registered format maps to the fixed prefix followed by its
// percent-encoded name, so "My Format" ends in "My%20Format". Any other predefined format has no
// type, so it can be neither set nor read.
std::optional<std::string> ClipboardMimeType(UINT format) {
    if (format == CF_TEXT) return std::string("text/plain");
    auto name = GetClipboardFormatName(format);
    if (!name) return std::nullopt;
    std::string mime = "application/x-vantor-format;name=";
    for (unsigned char c : *name) {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
            mime += static_cast<char>(c);
        } else {
            // Four bytes hold '%', two hex digits and the terminator; an unsigned char never needs
            // more than two digits.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            mime += buf;
        }
    }
    return mime;
}

// An absent type gives nullopt; the data is returned as a copy.
std::optional<std::string> FakeClipboard::Read(const std::string& mime) {
    auto it = blocks_.find(mime);
    if (it == blocks_.end()) return std::nullopt;
    return it->second;
}

void SetClipboardBackend(std::shared_ptr<ClipboardBackend> backend) {
    ui_runtime::Get().clipboard = std::move(backend);
}

ClipboardBackend& Clipboard() {
    auto& st = ui_runtime::Get();
    // Without a backend set, a fake clipboard holds the data in memory.
    if (!st.clipboard) st.clipboard = std::make_shared<FakeClipboard>();
    return *st.clipboard;
}

namespace {
// Data set between opening and closing is staged here and written to the backend at close; emptied
// marks that EmptyClipboard was called, so reads no longer fall through to the backend.
struct ClipboardSession {
    bool open = false;
    bool emptied = false;
    std::map<std::string, std::string> blocks;
};
// One user-interface thread opens the clipboard; each library linking the
// layer keeps its own session, as each opens and closes it itself.
ClipboardSession& Session() {
    static ClipboardSession s;
    return s;
}
}  // namespace

// ---- input method

void FakeIme::SetOpen(HWND wnd, bool open) {
    // Every call is logged, even one that repeats the current state.
    open_[wnd] = open;
    log_.push_back(std::string("open ") + (open ? "1" : "0"));
}

// A window never set counts as closed.
bool FakeIme::IsOpen(HWND wnd) {
    auto it = open_.find(wnd);
    return it != open_.end() && it->second;
}

void FakeIme::SetConversionMode(HWND wnd, UINT mode) {
    mode_[wnd] = mode;
    log_.push_back("mode " + std::to_string(mode));
}

UINT FakeIme::ConversionMode(HWND wnd) {
    auto it = mode_.find(wnd);
    // A window never set reports mode 0.
    return it == mode_.end() ? 0 : it->second;
}

bool PrefersLatin(UINT mode) {
    // True whenever the alphanumeric bit is set, whatever the other mode bits.
    return (mode & IME_MODE_ALPHANUMERIC) != 0;
}

void SetImeBackend(std::shared_ptr<ImeBackend> backend) {
    ui_runtime::Get().ime = std::move(backend);
}

ImeBackend& Ime() {
    auto& st = ui_runtime::Get();
    // Without a backend set, a fake input method keeps the state per window.
    if (!st.ime) st.ime = std::make_shared<FakeIme>();
    return *st.ime;
}

std::string GetCompositionString(CWnd* wnd, UINT which) {
    if (!wnd) return {};
    // GCS_RESULTSTR picks the result string; any other flag gives the composition string, and a
    // null window an empty one.
    return which == GCS_RESULTSTR ? wnd->ResultString() : wnd->CompositionString();
}

// ---- desktop

void FakeDesktop::SetKeyDown(int vk, bool down) {
    // Keys are a set, so pressing twice and releasing once leaves the key up.
    if (down) {
        down_.insert(vk);
    } else {
        down_.erase(vk);
    }
}

void SetDesktop(std::shared_ptr<Desktop> desktop) {
    ui_runtime::Get().desktop = std::move(desktop);
}

Desktop& GetDesktop() {
    auto& st = ui_runtime::Get();
    // Without a desktop set, a fake one supplies screen size, keys and cursor.
    if (!st.desktop) st.desktop = std::make_shared<FakeDesktop>();
    return *st.desktop;
}

// Names are matched exactly, with case, against the two lists; the empty name is in the
// proportional list. Any other face is returned as given, so the view then points into the
// caller's storage and lives only as long as it.
std::string_view MappedFontFamily(std::string_view face) {
    static constexpr std::string_view proportional[] = {"",
                                                        "ＭＳ Ｐゴシック",
                                                        "MS PGothic",
                                                        "MS UI Gothic",
                                                        "MS Shell Dlg",
                                                        "MS Shell Dlg 2",
                                                        "System",
                                                        "ＭＳ ＵＩ Ｇｏｔｈｉｃ"};
    static constexpr std::string_view fixed[] = {"ＭＳ ゴシック", "MS Gothic", "ＭＳ 明朝",
                                                 "ＭＳ Ｐ明朝",   "MS Mincho", "MS PMincho",
                                                 "Terminal",      "FixedSys",  "Courier New"};
    for (auto f : proportional) {
        if (f == face) return kJapaneseProportional;
    }
    for (auto f : fixed) {
        if (f == face) return kJapaneseFixed;
    }
    return face;
}

}  // namespace ui

// ---- global functions

COLORREF GetSysColor(int index) {
    // A fixed palette; an index not listed gives 0, the same as black.
    switch (index) {
        case COLOR_SCROLLBAR:
            return RGB(200, 200, 200);
        case COLOR_BACKGROUND:
            return RGB(0, 0, 0);
        case COLOR_MENU:
        case COLOR_BTNFACE:
            return RGB(240, 240, 240);
        case COLOR_WINDOW:
        case COLOR_BTNHIGHLIGHT:
        case COLOR_HIGHLIGHTTEXT:
            return RGB(255, 255, 255);
        case COLOR_WINDOWFRAME:
            return RGB(100, 100, 100);
        case COLOR_MENUTEXT:
        case COLOR_WINDOWTEXT:
        case COLOR_BTNTEXT:
        case COLOR_INFOTEXT:
            return RGB(0, 0, 0);
        case COLOR_HIGHLIGHT:
            return RGB(0, 120, 215);
        case COLOR_BTNSHADOW:
            return RGB(160, 160, 160);
        case COLOR_GRAYTEXT:
            return RGB(109, 109, 109);
        case COLOR_3DDKSHADOW:
            return RGB(105, 105, 105);
        case COLOR_3DLIGHT:
            return RGB(227, 227, 227);
        case COLOR_INFOBK:
            return RGB(255, 255, 225);
        case COLOR_APPWORKSPACE:
            return RGB(171, 171, 171);
        default:
            return 0;
    }
}

LONG GetDialogBaseUnits() {
    // The low word, 8, is the horizontal base unit and the high word, 16, the vertical one.
    return static_cast<LONG>((16u << 16) | 8u);
}

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
            // Only the screen size comes from the desktop; the other metrics are fixed, and an
            // unknown index gives 0. The drag metrics of 4 decide when a tree press becomes a
            // drag.
            return ui::GetDesktop().ScreenSize().cx;
        case SM_CYSCREEN:
            return ui::GetDesktop().ScreenSize().cy;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
            return 17;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CYCAPTION:
            return 23;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
        case SM_CXDRAG:
        case SM_CYDRAG:
            return 4;
        default:
            return 0;
    }
}

SHORT GetKeyState(int vk) {
    // Only the down bit (the high bit) is ever reported; the toggle bit stays clear.
    return ui::GetDesktop().IsKeyDown(vk) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetCursorPos(POINT* p) {
    // A null pointer fails without touching the desktop.
    if (!p) return FALSE;
    *p = ui::GetDesktop().CursorPos();
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    auto& d = ui::GetDesktop();
    // The cursor in use before the change is returned, as the system call does.
    HCURSOR old = d.Current();
    d.SetCursor(cursor);
    return old;
}

HCURSOR LoadStandardCursor(UINT id) {
    // Each handle is the address of a static entry, so it stays valid for the process and is the
    // same for every call with that id; an unknown id gives null.
    static const ui::Cursor cursors[] = {
        {IDC_ARROW, nullptr},    {IDC_IBEAM, nullptr},   {IDC_WAIT, nullptr},
        {IDC_CROSS, nullptr},    {IDC_SIZEWE, nullptr},  {IDC_SIZENS, nullptr},
        {IDC_SIZEALL, nullptr},  {IDC_NO, nullptr},      {IDC_HAND, nullptr},
        {IDC_SIZENWSE, nullptr}, {IDC_SIZENESW, nullptr}};
    for (const auto& c : cursors) {
        if (c.standardId == id) return &c;
    }
    return nullptr;
}

LRESULT SendIMEMessageEx(HWND wnd, IMESTRUCT* request) {
    if (!request) return FALSE;
    auto& ime = ui::Ime();
    // Answers to the get calls are written back into the request's wParam; an unknown function
    // gives FALSE and changes nothing.
    switch (request->fnc) {
        case IME_GETOPEN:
            request->wParam = ime.IsOpen(wnd) ? 1 : 0;
            return TRUE;
        case IME_SETOPEN:
            ime.SetOpen(wnd, request->wParam != 0);
            return TRUE;
        case IME_GETCONVERSIONMODE:
            request->wParam = ime.ConversionMode(wnd);
            return TRUE;
        case IME_SETCONVERSIONMODE:
            ime.SetConversionMode(wnd, static_cast<UINT>(request->wParam));
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL OpenClipboard(HWND) {
    auto& s = ui::Session();
    // Only one session at a time; opening again before closing fails.
    if (s.open) return FALSE;
    // A fresh session drops anything left from before.
    s = ui::ClipboardSession();
    s.open = true;
    return TRUE;
}

BOOL EmptyClipboard() {
    auto& s = ui::Session();
    if (!s.open) return FALSE;
    // Marks the session as emptied so CloseClipboard writes even when nothing is set afterwards,
    // and reads stop falling through to the backend.
    s.emptied = true;
    s.blocks.clear();
    return TRUE;
}

BOOL SetClipboardData(UINT format, std::string bytes) {
    auto& s = ui::Session();
    auto mime = ui::ClipboardMimeType(format);
    // Fails while closed or for a format without a type; setting a format again replaces its data.
    if (!s.open || !mime) return FALSE;
    s.blocks[*mime] = std::move(bytes);
    return TRUE;
}

// Reading needs no open session. While one is open, staged data comes first; after EmptyClipboard
// an unstaged format reads as absent; otherwise the backend answers.
std::optional<std::string> GetClipboardData(UINT format) {
    auto mime = ui::ClipboardMimeType(format);
    if (!mime) return std::nullopt;
    auto& s = ui::Session();
    if (s.open) {
        auto it = s.blocks.find(*mime);
        if (it != s.blocks.end()) return it->second;
        if (s.emptied) return std::nullopt;
    }
    return ui::Clipboard().Read(*mime);
}

BOOL IsClipboardFormatAvailable(UINT format) {
    // Reads the whole data only to see whether it exists.
    return GetClipboardData(format).has_value();
}

BOOL CloseClipboard() {
    auto& s = ui::Session();
    if (!s.open) return FALSE;
    // A session that only read leaves the backend untouched; otherwise the whole staged map goes
    // to the backend in one Write.
    if (s.emptied || !s.blocks.empty()) ui::Clipboard().Write(s.blocks);
    s = ui::ClipboardSession();
    return TRUE;
}

// ---- menus

CMenu::CMenu(const CMenu& other) {
    *this = other;
}

// Copies popups deeply through this operator recursively, so the two menus share no submenu; item
// images are shared pointers and stay shared.
CMenu& CMenu::operator=(const CMenu& other) {
    if (this == &other) return *this;
    items_.clear();
    created_ = other.created_;
    for (const Item& it : other.items_) {
        Item copy;
        copy.id = it.id;
        copy.text = it.text;
        copy.state = it.state;
        copy.separator = it.separator;
        copy.image = it.image;
        if (it.popup) copy.popup = std::make_unique<CMenu>(*it.popup);
        items_.push_back(std::move(copy));
    }
    return *this;
}

namespace {
// Turns a menu template into items, recursing into popups.
void Build(CMenu& menu, const std::vector<ui::MenuItemTemplate>& items) {
    for (const auto& t : items) {
        if (t.separator) {
            menu.AppendMenu(MF_SEPARATOR);
        } else if (!t.popup.empty()) {
            CMenu sub;
            sub.CreatePopupMenu();
            Build(sub, t.popup);
            // The popup entry gets an empty menu from AppendMenu; the built submenu is then copied
            // into it and the local one is dropped.
            menu.AppendMenu(MF_POPUP, 0, t.text);
            *menu.GetSubMenu(menu.GetMenuItemCount() - 1) = sub;
        } else {
            menu.AppendMenu(MF_STRING, t.id, t.text);
        }
    }
}
}  // namespace

// An unknown id leaves the menu unchanged; otherwise its items are replaced by the template's.
BOOL CMenu::LoadMenu(const ui::Module& module, UINT id) {
    const auto* t = module.FindMenu(id);
    if (!t) return FALSE;
    items_.clear();
    created_ = true;
    Build(*this, *t);
    return TRUE;
}

BOOL CMenu::CreatePopupMenu() {
    items_.clear();
    created_ = true;
    return TRUE;
}

BOOL CMenu::DestroyMenu() {
    // Only a created menu can be destroyed; its items go with it.
    if (!created_) return FALSE;
    items_.clear();
    created_ = false;
    return TRUE;
}

UINT CMenu::GetMenuItemID(int pos) const {
    // A bad position or a popup entry gives all bits set; a separator gives 0.
    if (pos < 0 || pos >= GetMenuItemCount()) return static_cast<UINT>(-1);
    const Item& it = items_[pos];
    if (it.popup) return static_cast<UINT>(-1);
    return it.separator ? 0 : it.id;
}

CMenu* CMenu::GetSubMenu(int pos) const {
    if (pos < 0 || pos >= GetMenuItemCount()) return nullptr;
    return items_[pos].popup.get();
}

// A separator always gets id 0, only the grayed, disabled and checked bits are kept as state, and
// MF_POPUP gives the entry an empty, created submenu.
BOOL CMenu::AppendMenu(UINT flags, UINT id, std::string_view text) {
    Item it;
    it.separator = (flags & MF_SEPARATOR) != 0;
    it.id = it.separator ? 0 : id;
    it.text = std::string(text);
    it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    if (flags & MF_POPUP) {
        it.popup = std::make_unique<CMenu>();
        it.popup->CreatePopupMenu();
    }
    items_.push_back(std::move(it));
    created_ = true;
    return TRUE;
}

// By position only this menu's own items are looked at; by command the search goes depth first
// into popups. Owner and index name the list that holds the match, so RemoveMenu can erase from
// the right submenu.
CMenu::Item* CMenu::Find(UINT item, UINT flags, CMenu** owner, int* index) {
    if (flags & MF_BYPOSITION) {
        if (item >= items_.size()) return nullptr;
        if (owner) *owner = this;
        if (index) *index = static_cast<int>(item);
        return &items_[item];
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Item& it = items_[i];
        if (it.popup) {
            if (Item* found = it.popup->Find(item, flags, owner, index)) return found;
        } else if (!it.separator && it.id == item) {
            if (owner) *owner = this;
            if (index) *index = static_cast<int>(i);
            return &it;
        }
    }
    return nullptr;
}

const CMenu::Item* CMenu::Find(UINT item, UINT flags) const {
    // The search changes nothing, so the const version reuses the non-const one.
    return const_cast<CMenu*>(this)->Find(item, flags, nullptr, nullptr);
}

BOOL CMenu::RemoveMenu(UINT item, UINT flags) {
    CMenu* owner = nullptr;
    int index = -1;
    if (!Find(item, flags, &owner, &index)) return FALSE;
    // Removing a popup entry also frees its whole submenu.
    owner->items_.erase(owner->items_.begin() + index);
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT item, UINT flags, UINT newId, std::string_view text) {
    Item* it = Find(item, flags);
    if (!it) return FALSE;
    // The submenu and image are kept; separator flag, id, text and state are all rewritten from
    // the arguments.
    it->separator = (flags & MF_SEPARATOR) != 0;
    it->id = newId;
    it->text = std::string(text);
    it->state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    return TRUE;
}

BOOL CMenu::SetMenuItemImage(UINT item, UINT flags,
                             std::shared_ptr<const ui::BitmapResource> image) {
    Item* it = Find(item, flags);
    if (!it) return FALSE;
    it->image = std::move(image);
    return TRUE;
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags) {
    Item* it = Find(item, flags);
    if (!it) return static_cast<UINT>(-1);
    // Returns the old grayed and disabled bits; flags with neither bit, as MF_ENABLED, clear both.
    UINT old = it->state & (MF_GRAYED | MF_DISABLED);
    it->state = (it->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT CMenu::CheckMenuItem(UINT item, UINT flags) {
    Item* it = Find(item, flags);
    if (!it) return static_cast<UINT>(-1);
    // Returns the old checked and mixed bits and replaces both from the flags.
    UINT old = it->state & (MF_CHECKED | MF_MIXED);
    it->state = (it->state & ~(MF_CHECKED | MF_MIXED)) | (flags & (MF_CHECKED | MF_MIXED));
    return old;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    const Item* it = Find(item, flags);
    if (!it) return static_cast<UINT>(-1);
    // Adds the separator and popup flags, which are kept as fields rather than state bits.
    return it->state | (it->separator ? MF_SEPARATOR : 0) | (it->popup ? MF_POPUP : 0);
}

int CMenu::GetMenuString(UINT item, std::string& text, UINT flags) const {
    const Item* it = Find(item, flags);
    if (!it) return 0;
    text = it->text;
    // The length is in bytes, as the text is stored.
    return static_cast<int>(text.size());
}

// One line per item: "id text", ">text" for a popup and "---" for a separator, with tags after,
// and each submenu level indented two spaces. A popup "File" holding a checked item 5 "Open" gives
// ">File" and "  5 Open [checked]"; mixed shows only together with checked.
std::vector<std::string> CMenu::Describe() const {
    std::vector<std::string> out;
    for (const Item& it : items_) {
        if (it.separator) {
            out.push_back("---");
            continue;
        }
        std::string line = it.popup ? ">" + it.text : std::to_string(it.id) + " " + it.text;
        if (it.state & (MF_GRAYED | MF_DISABLED)) line += " [grayed]";
        if (it.state & MF_CHECKED) line += it.state & MF_MIXED ? " [mixed]" : " [checked]";
        if (it.image) line += " [image]";
        out.push_back(line);
        if (it.popup) {
            for (const std::string& sub : it.popup->Describe()) out.push_back("  " + sub);
        }
    }
    return out;
}

namespace {
// Every command item, but not separators or popup entries, gets a CCmdUI naming the submenu that
// holds it, so the owner's Enable and SetCheck change that submenu.
void RunUpdateHandlers(CMenu& menu, CWnd* owner) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        if (CMenu* sub = menu.GetSubMenu(i)) {
            RunUpdateHandlers(*sub, owner);
            continue;
        }
        UINT id = menu.GetMenuItemID(i);
        if (id == 0) continue;
        CCmdUI cmd;
        cmd.m_nID = id;
        cmd.m_pMenu = &menu;
        owner->OnUpdateCmdUI(&cmd);
    }
}
}  // namespace

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT*) {
    // Update handlers run before the menu appears, unless TPM_NONOTIFY is given or there is no
    // owner.
    if (owner && !(flags & TPM_NONOTIFY)) RunUpdateHandlers(*this, owner);
    UINT chosen = ui::Menus().Track(*this, CPoint(x, y), flags, owner ? owner->m_hWnd : nullptr);
    // With TPM_RETURNCMD the chosen id is returned and no command is posted.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (chosen && owner) owner->PostMessage(WM_COMMAND, chosen, 0);
    return chosen != 0;
}

void CCmdUI::Enable(BOOL on) {
    // MF_BYCOMMAND lets the lookup find the item in m_pMenu or any of its popups.
    if (m_pMenu) m_pMenu->EnableMenuItem(m_nID, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

void CCmdUI::SetCheck(int check) {
    // 2 means checked and mixed, any other nonzero value checked, and 0 unchecked.
    const UINT mark = check == 2 ? MF_CHECKED | MF_MIXED : check ? MF_CHECKED : MF_UNCHECKED;
    if (m_pMenu) m_pMenu->CheckMenuItem(m_nID, MF_BYCOMMAND | mark);
}

void CCmdUI::SetText(std::string_view text) {
    if (!m_pMenu) return;
    UINT state = m_pMenu->GetMenuState(m_nID, MF_BYCOMMAND);
    // ModifyMenu rewrites the state from its flags, so the current grayed, disabled and checked
    // bits are passed on with the new text.
    m_pMenu->ModifyMenu(m_nID, MF_BYCOMMAND | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)),
                        m_nID, text);
}

// ---- image lists

BOOL CImageList::Create(int cx, int cy, UINT flags, int, int) {
    // Sizes must be positive; a second Create drops the images already held. The growth arguments
    // are ignored.
    if (cx <= 0 || cy <= 0) return FALSE;
    DeleteImageList();
    created_ = true;
    cx_ = cx;
    cy_ = cy;
    flags_ = flags;
    return TRUE;
}

int CImageList::Add(const CBitmap* bitmap, COLORREF mask) {
    if (!created_ || !bitmap || !bitmap->IsCreated()) return -1;
    CSize sz = bitmap->GetSize();
    // The bitmap is cut into images of the list's width; one narrower than that is refused, and
    // columns past the last whole image are dropped.
    int n = sz.cx / cx_;
    if (n <= 0) return -1;
    std::uint32_t key = ui::ToPixel(mask);
    // With ILC_MASK the first mask colour becomes the list's key; without it the list is never
    // keyed and draws no colour as transparent.
    if (flags_ & ILC_MASK) {
        if (!keyed_) {
            keyed_ = true;
            key_ = key;
        }
    }
    // The strip is rebuilt wider: old images first, then the new ones. With 16-pixel images, 2
    // held and a 48-wide bitmap, n is 3, newCount 5, the strip 80 wide, and 2 is returned.
    int newCount = count_ + n;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(newCount) * cx_ * cy_, 0);
    for (int y = 0; y < cy_; ++y) {
        for (int x = 0; x < count_ * cx_; ++x) {
            // Each row of the new strip is newCount × cx pixels long.
            px[static_cast<std::size_t>(y) * newCount * cx_ + x] = strip_.PixelAt(x, y);
        }
        for (int x = 0; x < n * cx_; ++x) {
            std::uint32_t p = bitmap->PixelAt(x, y);
            // Another mask colour is brought to the list's own.
            if (keyed_ && p == key) p = key_;
            px[static_cast<std::size_t>(y) * newCount * cx_ + count_ * cx_ + x] = p;
        }
    }
    int first = count_;
    strip_.CreateFromPixels(newCount * cx_, cy_, std::move(px));
    count_ = newCount;
    return first;
}

BOOL CImageList::Draw(CDC* dc, int image, POINT at, UINT) const {
    if (!created_ || !dc || image < 0 || image >= count_) return FALSE;
    // Image i is the slab from i × cx to (i + 1) × cx of the strip.
    dc->DrawBitmap(at, strip_, CRect(image * cx_, 0, (image + 1) * cx_, cy_), keyed_, key_);
    return TRUE;
}

BOOL CImageList::DeleteImageList() {
    // Only a created list can be deleted; the image size and flags stay for a later Create to
    // replace.
    if (!created_) return FALSE;
    created_ = false;
    strip_.DeleteObject();
    count_ = 0;
    keyed_ = false;
    return TRUE;
}
