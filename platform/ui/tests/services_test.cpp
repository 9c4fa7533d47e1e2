/*
 * Tests of the services below the windows, each run against a fake or scripted backend installed
 * first. They cover registered clipboard formats, message-box buttons, defaults and Escape
 * answers, and module strings, titles and main windows. They also cover menus with update handlers
 * and the ways a chosen command comes back, the table of system colours and metrics, font and
 * cursor resources, and the legacy input-method requests.
 */
#include <gtest/gtest.h>

#include "ui/clipboard.h"
#include "ui/fakehost.h"
#include "ui/ime.h"
#include "ui/menu.h"
#include "ui/menumark.h"
#include "ui/module.h"
#include "ui/msgbox.h"
#include "ui/system.h"
#include "ui/wnd.h"

namespace {

// Registered formats start at 0xC000 as in Win32, names are matched without regard to case, and an
// empty name is refused with 0.
TEST(Clipboard, RegisteredFormatsCarryTheExactBytes) {
    auto fake = std::make_shared<ui::FakeClipboard>();
    ui::SetClipboardBackend(fake);
    UINT fmt = ui::RegisterClipboardFormat("VantorOriginal");
    EXPECT_GE(fmt, 0xC000u);
    EXPECT_EQ(ui::RegisterClipboardFormat("vantororiginal"), fmt);  // case ignored
    EXPECT_NE(ui::RegisterClipboardFormat("VANTOR.TABLE"), fmt);
    EXPECT_EQ(ui::RegisterClipboardFormat(""), 0u);
    EXPECT_EQ(ui::GetClipboardFormatName(fmt), "VantorOriginal");
    // The MIME type keeps the name but percent-encodes characters such as the space (%20) and the
    // slash (%2F).
    EXPECT_EQ(ui::ClipboardMimeType(ui::RegisterClipboardFormat("a b/c")),
              "application/x-vantor-format;name=a%20b%2Fc");

    const std::string block("\x00\x01\xFF\x81\x40\x00", 6);  // NULs and high bytes, no padding
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Only one opener at a time: a second open before CloseClipboard fails.
    EXPECT_FALSE(OpenClipboard(nullptr));  // already open
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_TRUE(SetClipboardData(fmt, block));
    EXPECT_TRUE(SetClipboardData(CF_TEXT, "表\tソ\r\n"));
    // A format id that no registration returned is refused, so only the two blocks above are
    // stored.
    EXPECT_FALSE(SetClipboardData(0xBEEF, "x"));  // never registered
    EXPECT_TRUE(CloseClipboard());

    EXPECT_EQ(fake->Blocks().size(), 2u);
    auto got = GetClipboardData(fmt);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, block);
    EXPECT_EQ(GetClipboardData(CF_TEXT), "表\tソ\r\n");

    // Emptying and closing leaves nothing.
    OpenClipboard(nullptr);
    EmptyClipboard();
    // CF_TEXT is already gone while the clipboard is still open, and the registered format is gone
    // after close.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(fmt));
}

// Each case gives the buttons in display order, the default from MB_DEFBUTTONn and the Escape
// answer: cancel where there is one, otherwise IDNO for Yes/No and IDOK for OK alone.
TEST(MessageBoxes, ButtonsAndDefaultsFollowTheFlags) {
    struct Case {
        UINT type;
        std::vector<std::string> texts;
        int def;
        int esc;
    } cases[] = {
        {MB_OK, {"OK"}, IDOK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {"OK", "キャンセル"}, IDCANCEL, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {"はい", "いいえ"}, IDNO, IDNO},
        {MB_YESNOCANCEL, {"はい", "いいえ", "キャンセル"}, IDYES, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON3, {"はい", "いいえ"}, IDYES, IDNO},  // out of range: first
    };
    for (const auto& c : cases) {
        std::vector<std::string> texts;
        for (auto& [answer, text] : ui::MessageBoxButtons(c.type)) texts.push_back(text);
        EXPECT_EQ(texts, c.texts) << c.type;
        EXPECT_EQ(ui::MessageBoxDefault(c.type), c.def) << c.type;
        EXPECT_EQ(ui::MessageBoxEscapeAnswer(c.type), c.esc) << c.type;
    }
}

// A module is one named instance holding its strings, title and main window; its boxes use that
// title as caption and that window as owner.
TEST(MessageBoxes, ModulesAskWithTheirTitleOwnedByTheirMainWindow) {
    ui::SetHostFactory(std::make_shared<ui::FakeHostFactory>());
    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetMessageBoxBackend(boxes);
    ui::Module& mod = ui::Module::Get("msgbox-test");
    EXPECT_EQ(&ui::Module::Get("msgbox-test"), &mod);
    mod.SetTitle("[TOLQ] Vantor");
    mod.AddString(20141, "桁数を超えています。");
    EXPECT_EQ(mod.String(20141), "桁数を超えています。");
    EXPECT_EQ(mod.LoadString(1), std::nullopt);

    CWnd owner;
    ASSERT_TRUE(owner.Create(0, CRect(0, 0, 10, 10), nullptr, 0));
    mod.SetMainWnd(&owner);
    owner.SetCapture();
    boxes->Answer(IDNO);
    EXPECT_EQ(mod.MessageBox(20141, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);          // a box takes the mouse back
    EXPECT_EQ(mod.MessageBox("次へ", MB_OK), IDOK);  // nothing scripted: the default, counted
    ASSERT_EQ(boxes->Shown().size(), 2u);
    EXPECT_EQ(boxes->Shown()[0].text, "桁数を超えています。");
    EXPECT_EQ(boxes->Shown()[0].caption, "[TOLQ] Vantor");
    EXPECT_EQ(boxes->Shown()[0].owner, owner.m_hWnd);
    // Unexpected counts boxes shown without a scripted answer; only the second box was one.
    EXPECT_EQ(boxes->Unexpected(), 1);

    owner.DestroyWindow();
    // Destroying the main window clears the module's reference to it.
    EXPECT_EQ(mod.GetMainWnd(), nullptr);
}

// Its update handler disables 57643 and changes its text and checks 32780; every command it
// receives is recorded and reported as handled.
class MenuOwner : public CWnd {
  public:
    std::vector<UINT> commands;
    BOOL OnUpdateCmdUI(CCmdUI* cmd) override {
        if (cmd->m_nID == 57643) {
            cmd->Enable(FALSE);
            cmd->SetText("元に戻す(&U)");
        }
        if (cmd->m_nID == 32780) cmd->SetCheck(1);
        return TRUE;
    }
    BOOL OnCmdMsg(UINT id) override {
        commands.push_back(id);
        return TRUE;
    }
};

// A mixed selection's mark (2) is a check of its own that 1 and 0 replace.
TEST(Menus, AMixedMarkIsACheckOfItsOwn) {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 30064, "太字");
    CCmdUI cmd;
    cmd.m_nID = 30064;
    cmd.m_pMenu = &menu;
    const auto mark = [&] {
        return menu.GetMenuState(30064, MF_BYCOMMAND) & (MF_CHECKED | MF_MIXED);
    };
    // SetCheck(2) sets both flags, 1 clears the mixed flag, and 0 clears both even right after a
    // 2.
    cmd.SetCheck(2);
    EXPECT_EQ(mark(), MF_CHECKED | MF_MIXED);
    cmd.SetCheck(1);
    EXPECT_EQ(mark(), MF_CHECKED);
    cmd.SetCheck(2);
    cmd.SetCheck(0);
    EXPECT_EQ(mark(), 0u);
}

TEST(Menus, ItemsRemovedUpdatedAndChosen) {
    ui::SetHostFactory(std::make_shared<ui::FakeHostFactory>());
    auto menus = std::make_shared<ui::ScriptedMenus>();
    ui::SetMenuBackend(menus);
    ui::Module& mod = ui::Module::Get("menu-test");
    using T = ui::MenuItemTemplate;
    mod.AddMenu(203, {T::Popup("ポップアップ",
                               {T::Command(57643, "元に戻す"), T::Separator(),
                                T::Command(32778, "レコード挿入(&I)"),
                                T::Command(32774, "削除レコード指定(&M)"), T::Separator(),
                                T::Popup("日本語入力(&J)", {T::Command(32780, "ひらがな(&C)")})})});
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(mod, 203));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    // GetMenuItemID reports 0 for a separator and -1 for a submenu.
    EXPECT_EQ(popup->GetMenuItemCount(), 6);
    EXPECT_EQ(popup->GetMenuItemID(1), 0u);                     // separator
    EXPECT_EQ(popup->GetMenuItemID(5), static_cast<UINT>(-1));  // submenu
    EXPECT_TRUE(popup->RemoveMenu(32778, MF_BYCOMMAND));
    EXPECT_TRUE(popup->RemoveMenu(32774, MF_BYCOMMAND));
    // Removing by command id succeeds once; the second try finds nothing.
    EXPECT_FALSE(popup->RemoveMenu(32774, MF_BYCOMMAND));
    EXPECT_EQ(popup->GetMenuItemID(1), 0u);
    EXPECT_EQ(popup->GetMenuItemID(2), 0u);  // the two separators now stand together

    MenuOwner owner;
    ASSERT_TRUE(owner.Create(0, CRect(0, 0, 10, 10), nullptr, 0));
    // The update handler runs before the menu is shown, so the item appears grayed with its new
    // text and the submenu item checked; choosing the grayed one is refused and counted.
    menus->Choose(57643);  // disabled by its update handler: refused
    EXPECT_FALSE(popup->TrackPopupMenu(TPM_RIGHTBUTTON, 30, 40, &owner));
    EXPECT_EQ(menus->Refused(), 1);
    std::vector<std::string> shown = {"57643 元に戻す(&U) [grayed]", "---", "---",
                                      ">日本語入力(&J)", "  32780 ひらがな(&C) [checked]"};
    EXPECT_EQ(menus->ShownMenus().back().items, shown);
    EXPECT_EQ(menus->ShownMenus().back().at, CPoint(30, 40));

    // With TPM_RIGHTBUTTON the choice is posted to the owner and reaches OnCmdMsg only when posted
    // messages are dispatched.
    menus->Choose(32780);
    EXPECT_TRUE(popup->TrackPopupMenu(TPM_RIGHTBUTTON, 30, 40, &owner));
    EXPECT_TRUE(owner.commands.empty());  // posted, as the system does it
    ui::DispatchPostedMessages();
    EXPECT_EQ(owner.commands, std::vector<UINT>{32780});

    menus->Choose(32780);
    // With TPM_RETURNCMD the id is returned and nothing is posted, so commands keeps its single
    // entry.
    EXPECT_EQ(popup->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 32780);
    ui::DispatchPostedMessages();
    EXPECT_EQ(owner.commands.size(), 1u);  // returned, not sent
    menus->Choose(0);
    EXPECT_FALSE(popup->TrackPopupMenu(0, 0, 0, &owner));  // closed without a choice
}

// Colours and metrics come from a fixed table, an unknown colour index gives 0, and the screen
// size comes from the installed desktop.
TEST(SystemValues, OneDocumentedTable) {
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(160, 160, 160));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 120, 215));
    EXPECT_EQ(GetSysColor(999), 0u);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    auto desktop = std::make_shared<ui::FakeDesktop>();
    desktop->SetScreenSize({800, 600});
    ui::SetDesktop(desktop);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);

    // The empty name maps like the first one, and a name not in the table passes through
    // unchanged.
    EXPECT_EQ(ui::MappedFontFamily("ＭＳ Ｐゴシック"), "IPAPGothic");
    EXPECT_EQ(ui::MappedFontFamily(""), "IPAPGothic");
    EXPECT_EQ(ui::MappedFontFamily("ＭＳ ゴシック"), "IPAGothic");
    EXPECT_EQ(ui::MappedFontFamily("DejaVu Sans"), "DejaVu Sans");

    ui::Module& mod = ui::Module::Get("cursor-test");
    // In the picture '#' is opaque black, '.' opaque white and a space fully transparent; pixels
    // are stored row by row, so index 1 is the top '#' and index 4 the middle '.'.
    mod.AddCursor(206, ui::CursorFromPicture({" # ", "#.#", " # "}, {1, 1}));
    HCURSOR c = mod.LoadCursor(206);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->resource->argb[1], 0xFF000000u);
    EXPECT_EQ(c->resource->argb[4], 0xFFFFFFFFu);
    EXPECT_EQ(c->resource->argb[0], 0u);
    SetCursor(c);
    // SetCursor returns the previous cursor, so the second call gives back c.
    EXPECT_EQ(SetCursor(LoadStandardCursor(IDC_ARROW)), c);
}

// Set requests pass their value in wParam and get requests return it there; the fake backend logs
// each set.
TEST(InputMethod, LegacyRequestsReachTheBackend) {
    auto ime = std::make_shared<ui::FakeIme>();
    ui::SetImeBackend(ime);
    HWND w = reinterpret_cast<HWND>(0x1234);
    IMESTRUCT req;
    req.fnc = IME_SETOPEN;
    req.wParam = 1;
    EXPECT_TRUE(SendIMEMessageEx(w, &req));
    req.fnc = IME_SETCONVERSIONMODE;
    // The mode is the sum of the flags, 2 for katakana and 8 for single-byte width, which the get
    // below returns as 10.
    req.wParam = IME_MODE_KATAKANA | IME_MODE_SBCSCHAR;  // half-width katakana
    SendIMEMessageEx(w, &req);
    // Resetting the request shows that the 1 read next comes from the backend and not from the
    // earlier set.
    req = IMESTRUCT();
    req.fnc = IME_GETOPEN;
    SendIMEMessageEx(w, &req);
    EXPECT_EQ(req.wParam, 1u);
    req.fnc = IME_GETCONVERSIONMODE;
    SendIMEMessageEx(w, &req);
    EXPECT_EQ(req.wParam, 10u);
    req.fnc = 99;
    // An unknown function code fails and adds nothing to the log.
    EXPECT_FALSE(SendIMEMessageEx(w, &req));
    EXPECT_EQ(ime->Log(), (std::vector<std::string>{"open 1", "mode 10"}));

    // Alphanumeric mode prefers Latin input whatever the width; hiragana does not.
    EXPECT_TRUE(ui::PrefersLatin(IME_MODE_ALPHANUMERIC | IME_MODE_SBCSCHAR));
    EXPECT_TRUE(ui::PrefersLatin(IME_MODE_ALPHANUMERIC | IME_MODE_DBCSCHAR));
    EXPECT_FALSE(ui::PrefersLatin(IME_MODE_HIRAGANA | IME_MODE_DBCSCHAR));
}

}  // namespace
