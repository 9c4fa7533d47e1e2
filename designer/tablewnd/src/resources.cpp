// The table window's texts, context menu, cursors and the pictures of its
// join items, drawn in code.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "designer/setting/strings.h"
#include "designer/strings.h"
#include "designer/tablewnd/strings.h"
#include "designer/tablewnd/tablewnd.h"
#include "designer/vantorctrl.h"

namespace designer {

namespace {

using ui::MenuItemTemplate;

// The pictures are 16 high and 16 wide; the items are half as wide again.
constexpr int kPictureSize = 16;

// Swaps the red and blue bytes of a COLORREF (0x00BBGGRR) into a 0x00RRGGBB pixel and keeps green
// in place. For example, pure red 0x0000FF becomes 0xFF0000.
std::uint32_t ToPixel(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Builds a 16 by 16 white picture with a square from pixel 2 to pixel 13 on each axis. The
// square's outermost ring is black and its inside, pixels 3 to 12, is filled with the given
// colour.
ui::BitmapResource Swatch(std::uint32_t fill) {
    ui::BitmapResource b;
    b.width = kPictureSize;
    b.height = kPictureSize;
    b.pixels.assign(static_cast<std::size_t>(kPictureSize * kPictureSize), 0xFFFFFF);
    for (int y = 2; y < kPictureSize - 2; ++y) {
        for (int x = 2; x < kPictureSize - 2; ++x) {
            // Rows and columns 2 and kPictureSize - 3 (13) form the one-pixel black outline. Every
            // other pixel in the loop's range takes the fill.
            const bool edge = y == 2 || y == kPictureSize - 3 || x == 2 || x == kPictureSize - 3;
            b.pixels[static_cast<std::size_t>(y * kPictureSize + x)] = edge ? 0x000000 : fill;
        }
    }
    return b;
}

// A cross: red when cancelling can be chosen, grey when it cannot.
ui::BitmapResource Cross(std::uint32_t colour) {
    ui::BitmapResource b;
    b.width = kPictureSize;
    b.height = kPictureSize;
    b.pixels.assign(static_cast<std::size_t>(kPictureSize * kPictureSize), 0xFFFFFF);
    // Draws both diagonals two pixels thick, from row 3 to row 12. At i = 3, the falling stroke
    // sets x = 3 and 4, and the rising stroke sets x = 12 and 11.
    for (int i = 3; i < kPictureSize - 3; ++i) {
        for (int w = 0; w < 2; ++w) {
            b.pixels[static_cast<std::size_t>(i * kPictureSize + i + w)] = colour;
            b.pixels[static_cast<std::size_t>(i * kPictureSize + (kPictureSize - 1 - i) - w)] =
                colour;
        }
    }
    return b;
}

// The mask of a picture: black where the picture draws, white around it.
ui::BitmapResource Mask(const ui::BitmapResource& picture) {
    ui::BitmapResource m = picture;
    m.mono = true;
    // Any pixel that is not pure white counts as drawn. This holds even when it is black, so a
    // fill of 0 still yields a solid mask.
    for (std::uint32_t& p : m.pixels) p = p == 0xFFFFFF ? 0xFFFFFF : 0x000000;
    return m;
}

// Over a title: an arrow with a small box; over its rightmost pixels: the
// arrow with the box's rows opened below it.
const std::vector<std::string> kTitleCursor = {
    "#               ", "##              ", "#.#             ", "#..#            ",
    "#...#           ", "#....#          ", "#.....#         ", "#......#        ",
    "#....####       ", "#.#..#          ", "##  #..#########", "#    #.#.......#",
    "     ###.......#", "       #########", "                ", "                ",
};
const std::vector<std::string> kDetailCursor = {
    "#               ", "##              ", "#.#             ", "#..#            ",
    "#...#           ", "#....#          ", "#.....#         ", "#....####       ",
    "#.#..#  ########", "##  #..##......#", "#    #.##......#", "       ########",
    "       #......#.", "       ########.", "       #......#.", "       ########.",
};

}  // namespace

// Runs its body once per process through call_once. Each table window and constraints pane calls
// it from its constructor, and later calls do nothing.
void RegisterTableWndResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The unjoined-tables question is the setting window's.
        RegisterSettingStrings();
        // Every text, menu, picture and cursor below goes into the one control module.
        // ControlString, FormatControlString and the module's message boxes read them back by id.
        ui::Module& m = ControlModule();
        m.AddString(kIdsDifferentJoinTypes,
                    "異なる型（数値型・ 1バイト文字型・ 2バイト文字型・日付型）の列項目は結合する"
                    "ことはできません。");
        m.AddString(kIdsTableNameTooLong, "表名の長さが制限を越えています。");
        m.AddString(kIdsTooManyJoins, "結合数が多すぎます。");
        m.AddString(kIdsTableInUse, "表 '%1' は使用されています。削除してもよろしいてすか？");
        m.AddString(kIdsCancelAllJoins, "全ての結合を解除します。よろしいですか？");
        m.AddString(kIdsNoIndexKeyInfo, "インデックス／キー情報（ありません）(&I)...");
        m.AddString(kIdsTableName, "表名");
        m.AddString(kIdsColumnName, "列名");
        m.AddString(kIdsKeyPrimary, "PRIMARY");
        m.AddString(kIdsKeyUnique, "UNIQUE");
        m.AddString(kIdsKeyForeign, "FOREIGN");
        m.AddString(kIdsKeyCheck, "CHECK");
        m.AddString(kIdsHeadName, "名前");
        m.AddString(kIdsHeadType, "タイプ");
        m.AddString(kIdsHeadRefSchema, "参照スキーマ");
        m.AddString(kIdsHeadRefTable, "参照テーブル");
        m.AddString(kIdsHeadColumn, "列");
        m.AddString(kIdsHeadRefColumn, "参照列");

        // One join command per id from kCmdJoinFirst to kCmdJoinLast, labelled by its position
        // from 1. For example, kCmdJoinFirst + 2 is labelled "3". A final Cancel item ends the
        // list.
        std::vector<MenuItemTemplate> joins;
        for (UINT id = CTableWnd::kCmdJoinFirst; id <= CTableWnd::kCmdJoinLast; ++id) {
            joins.push_back(
                MenuItemTemplate::Command(id, std::to_string(id - CTableWnd::kCmdJoinFirst + 1)));
        }
        joins.push_back(MenuItemTemplate::Command(CTableWnd::kCmdCancelJoin, "Cancel"));
        m.AddMenu(
            CTableWnd::kMenuId,
            {MenuItemTemplate::Popup(
                "TableWnd",
                {MenuItemTemplate::Command(CTableWnd::kCmdTableDefinition, "表の定義(&E)"),
                 MenuItemTemplate::Command(CTableWnd::kCmdIndexKeyInfo,
                                           "インデックス／キー情報(&I)..."),
                 MenuItemTemplate::Command(CTableWnd::kCmdRefreshTables, "表情報の更新(&R)"),
                 MenuItemTemplate::Separator(),
                 MenuItemTemplate::Command(CTableWnd::kCmdDeleteTable, "表を削除(&D)"),
                 MenuItemTemplate::Separator(),
                 MenuItemTemplate::Popup("表結合(&J)", std::move(joins)),
                 MenuItemTemplate::Popup(
                     "外部結合(&O)",
                     {MenuItemTemplate::Command(CTableWnd::kCmdOuterEqual, "項目1 = 項目2"),
                      MenuItemTemplate::Command(CTableWnd::kCmdOuterLeft, "項目1(+) = 項目2"),
                      MenuItemTemplate::Command(CTableWnd::kCmdOuterRight, "項目1 = 項目2(+)")}),
                 MenuItemTemplate::Command(CTableWnd::kCmdCancelAllJoins, "結合全解除(&C)"),
                 MenuItemTemplate::Separator(),
                 MenuItemTemplate::Command(CTableWnd::kCmdAddToSetting,
                                           "設定ウィンドウに追加(&T)")})});

        // Join picture k is filled with mark colour k. That is the same colour MarkColour gives
        // for join numbers congruent to k modulo kMarkColours.
        for (int k = 0; k < CTableWnd::kMarkColours; ++k) {
            m.AddBitmap(CTableWnd::kBitmapJoinFirst + static_cast<UINT>(k),
                        Swatch(ToPixel(CVantorCtrl::GetMarkColor(k))));
        }
        // The red cross is kept in a variable so its mask is derived from exactly the same pixels.
        const ui::BitmapResource cancel = Cross(0xD00000);
        m.AddBitmap(CTableWnd::kBitmapCancel, cancel);
        m.AddBitmap(CTableWnd::kBitmapCancelGreyed, Cross(0xA0A0A0));
        // Built from a black-filled swatch so that every pixel of the square, inside and outline,
        // is masked. Every join swatch has this shape whatever its fill.
        m.AddBitmap(CTableWnd::kBitmapMask, Mask(Swatch(0)));
        m.AddBitmap(CTableWnd::kBitmapCancelMask, Mask(cancel));
        // The hotspot (0, 0) is the top-left pixel, where both pictures start their arrow.
        m.AddCursor(CTableWnd::kCursorTitle, ui::CursorFromPicture(kTitleCursor, CPoint(0, 0)));
        m.AddCursor(CTableWnd::kCursorDetail, ui::CursorFromPicture(kDetailCursor, CPoint(0, 0)));
    });
}

}  // namespace designer
