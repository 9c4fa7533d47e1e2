#pragma once
// The frame's resources as data: the command texts (menu text with its
// accelerator after a tab, and the "status\ntip" prompt), the menus by
// resource id, the ten toolbars and the pictures of the commands. They are
// put into the program's module once, where menus and strings are loaded
// from by id.
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "ui/module.h"
#include "ui/types.h"

namespace app {

// Adds the frame's strings and menus to the module; a second call changes
// nothing.
void AddFrameResources(ui::Module& module);

struct CommandText {
    UINT id;
    // The menu text with the accelerator after a tab; empty for commands
    // that only buttons carry.
    const char* menu;
    // The status-bar text, a line feed and the tool tip.
    const char* prompt;
};
// Every command of the frame's menus and bars, ordered by id.
const std::vector<CommandText>& CommandTexts();
const CommandText* FindCommandText(UINT id);

// The tool-tip half of a "status\ntip" string: the text after the first line
// feed, empty when there is none.
std::string TipOf(std::string_view prompt);
// The status half: the text before the first line feed.
std::string StatusOf(std::string_view prompt);
// The accelerator part of a menu text (after the tab), empty when none.
std::string AcceleratorOf(std::string_view menuText);

// Menu resources.
inline constexpr UINT IDR_MENU_MAIN_SEARCH = 30148;
inline constexpr UINT IDR_MENU_MAIN = 30149;
inline constexpr UINT IDR_MENU_MAIN_SEARCH_PLAIN = 30162;
inline constexpr UINT IDR_MENU_MAIN_PLAIN = 30163;
inline constexpr UINT IDR_MENU_FORM = 30145;
inline constexpr UINT IDR_MENU_SHEET_FORM = 30144;
inline constexpr UINT IDR_MENU_RECORD_SEARCH = 30153;
inline constexpr UINT IDR_MENU_RECORD = 30154;
inline constexpr UINT IDR_MENU_MACRO = 30159;
inline constexpr UINT IDR_MENU_MACRO_MODE = 30161;
inline constexpr UINT IDR_MENU_OUTPUT = 30152;
inline constexpr UINT IDR_MENU_JOIN = 30157;
inline constexpr UINT IDR_MENU_SCREEN = 30158;
// The bar menus of the five screens.
inline constexpr UINT IDR_BARMENU_MAIN = 287;
inline constexpr UINT IDR_BARMENU_FORM = 288;
inline constexpr UINT IDR_BARMENU_SHEET_FORM = 289;
inline constexpr UINT IDR_BARMENU_RECORD = 290;
inline constexpr UINT IDR_BARMENU_MACRO = 30160;

// Commands the frame itself answers.
inline constexpr UINT ID_VIEW_TOOLBAR = 59392;
inline constexpr UINT ID_VIEW_STATUS_BAR = 59393;
inline constexpr UINT ID_APP_EXIT = 57665;
inline constexpr UINT ID_HELP_INDEX = 57666;
inline constexpr UINT ID_HELP_FINDER = 57667;
inline constexpr UINT ID_HELP = 57670;
inline constexpr UINT ID_DEFAULT_HELP = 57671;
inline constexpr UINT ID_HELP_CONTENTS = 30211;
inline constexpr UINT ID_TOOLBAR_TEXT = 30130;
inline constexpr UINT ID_OPTIONS = 30129;
inline constexpr UINT ID_ENTRY_DB = 30127;
inline constexpr UINT ID_FILE_MRU_FIRST = 10000;
inline constexpr UINT ID_MACRO_MRU_FIRST = 10016;
inline constexpr UINT ID_COMMAND_LIST = 30021;
inline constexpr UINT ID_FONT_FACE = 30065;
inline constexpr UINT ID_FONT_SIZE = 30067;
inline constexpr UINT ID_OUTPUT_SCREEN = 30024;
inline constexpr UINT ID_OUTPUT_DETAIL = 30150;
inline constexpr UINT ID_JOIN_FIRST = 31000;
inline constexpr UINT ID_JOIN_LAST = 31013;
inline constexpr UINT ID_JOIN_CANCEL = 31014;
inline constexpr UINT ID_SCREEN_SWITCH = 30108;
inline constexpr UINT ID_SHEET = 30141;
inline constexpr UINT ID_DEFAULT_FORM = 30134;
inline constexpr UINT ID_FORM_FIRST = 30005;
inline constexpr UINT ID_RECORD_SLIDER = 30116;
inline constexpr UINT ID_RECORD_NUMBER = 30115;
inline constexpr UINT ID_RECORD_COUNT = 30122;

// Strings of the frame.
inline constexpr UINT IDS_FORM_ITEM = 35082;  // "%s(&%d)"
inline constexpr UINT IDS_ENTRY_STATION = 35081;
inline constexpr UINT IDS_OPTIONS = 35060;

// The status bar's indicators after the message pane (the string of each id
// sizes its pane).
inline constexpr UINT kIndicators[] = {35039, 35019, 35046, 35033, 35041, 35027};
inline constexpr char kLockedTip[] = "ロックされています";
// The message pane's text while nothing else is said.
inline constexpr char kIdleMessage[] = "レディ";

// The text of a menu for the window: the "&" mnemonics stay, the
// accelerator column starts at the tab.
struct MenuText {
    std::string label;
    std::string accelerator;
};
MenuText SplitMenuText(std::string_view text);

// The picture of a command: a short glyph on a coloured tile, drawn by the
// window layer; our own pictures.
struct CommandImage {
    UINT id;
    const char* glyph;
    COLORREF color;
};
const CommandImage* FindCommandImage(UINT id);

}  // namespace app
