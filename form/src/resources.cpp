// The pictures of the element cursors (resources 400 to 404) and of the
// element image list (bitmap 308), drawn here, and the designer's texts.
#include <iterator>
#include <string>
#include <vector>

#include "form/element.h"
#include "form/undo.h"
#include "ui/module.h"

namespace {
using Picture = std::vector<std::string>;

// Pictures are 32 rows of 32 characters indexed as pic[y][x]; '#' marks a drawn point.
Picture Blank() {
    return Picture(32, std::string(32, ' '));
}

// A two-headed arrow through (8, 8) along the direction (dx, dy).
void Arrow(Picture& pic, int dx, int dy) {
    // Points outside the 32 x 32 grid are dropped, so the strokes need no clipping of their own.
    auto dot = [&](int x, int y) {
        if (x >= 0 && x < 32 && y >= 0 && y < 32) pic[y][x] = '#';
    };
    // The shaft has 15 points from (8 - 7dx, 8 - 7dy) to (8 + 7dx, 8 + 7dy); for (1, 1) that is
    // (1, 1) to (15, 15).
    for (int k = -7; k <= 7; ++k) dot(8 + k * dx, 8 + k * dy);
    // Heads: two strokes back from each end, turned by a right angle each way.
    for (int end : {-7, 7}) {
        // sign steps from each end back toward the centre.
        const int sign = end < 0 ? 1 : -1;
        for (int k = 1; k <= 3; ++k) {
            const int bx = 8 + end * dx + sign * k * dx;
            const int by = 8 + end * dy + sign * k * dy;
            // For the falling diagonal (1, 1) at end -7, bx = by = 1 + k, so the strokes land on
            // (1, 3), (1, 5), (1, 7) and (3, 1), (5, 1), (7, 1), opening from the tip at (1, 1).
            // For the horizontal (1, 0) they give (1 + k, 8 + k) and (1 + k, 8 - k), an ordinary
            // V.
            dot(bx - k * dy, by + k * dx);
            dot(bx + k * dy, by - k * dx);
        }
    }
}

// The hot spot (8, 8) is the centre every arrow passes through. With both set, the second arrow
// swaps dx and dy, so (1, 0) adds a vertical arrow across the horizontal one.
ui::CursorResource MakeCursor(int dx, int dy, bool both) {
    Picture pic = Blank();
    Arrow(pic, dx, dy);
    if (both) Arrow(pic, dy, dx);
    // A white rim, so that the cursor shows on any colour.
    ui::AddWhiteRim(pic);
    return ui::CursorFromPicture(pic, CPoint(8, 8));
}

// Five 16 x 16 images on the mask colour: 0 a line, 1 a box, 2 the key mark
// (gold), 3 a picture, 4 the key mark of other keys (silver).
ui::BitmapResource ElementImages() {
    constexpr int n = 5;
    constexpr int s = form::kElementImageSize;
    // The images lie side by side in one strip n * s wide and s high, every pixel starting as the
    // mask colour; image i takes the columns i * s to i * s + s - 1.
    ui::BitmapResource b;
    b.width = n * s;
    b.height = s;
    b.pixels.assign(static_cast<std::size_t>(b.width * b.height), 0xFF00FF);
    // x and y are checked against one image's size, so an overrunning stroke is dropped instead of
    // spilling into the next image. With s of 16, as the comment above gives, pixel (3, 2) of
    // image 1 is at index 2 * 80 + 16 + 3 = 179.
    auto set = [&](int image, int x, int y, std::uint32_t c) {
        if (x >= 0 && x < s && y >= 0 && y < s)
            b.pixels[static_cast<std::size_t>(y * b.width + image * s + x)] = c;
    };
    // Image 0: the diagonal from (2, 2) to (13, 13).
    for (int k = 2; k < 14; ++k) set(0, k, k, 0x000000);
    // Image 1: the outline of the square with sides at 2 and 13.
    for (int k = 2; k < 14; ++k) {
        set(1, k, 2, 0x000000);
        set(1, k, 13, 0x000000);
        set(1, 2, k, 0x000000);
        set(1, 13, k, 0x000000);
    }
    // Image 3: a filled square from 3 to 12, with rows 3 to 7 in one colour and rows 8 to 12 in
    // another.
    for (int y = 3; y < 13; ++y)
        for (int x = 3; x < 13; ++x) set(3, x, y, y < 8 ? 0x87CEEB : 0x228B22);
    // The key indexes come from constants while images 0, 1 and 3 use fixed indexes, so the
    // constants must be 2 and 4 to keep the layout described above.
    for (int image : {form::kKeyImage, form::kOtherKeyImage}) {
        // Both keys share one shape and differ only in the fill.
        const std::uint32_t fill = image == form::kKeyImage ? 0xDAA520 : 0xA9A9A9;
        // The bow: a ring of radius 4 around (5, 5).
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                // d is the squared distance from (5, 5), so d <= 16 is the disc of radius 4.
                const int d = (x - 5) * (x - 5) + (y - 5) * (y - 5);
                // Inside the disc, d <= 4 is reset to the mask colour to leave a hole, d from 12
                // to 16 is the outline, and the rest is filled: (5, 5) with d = 0 is the hole, (7,
                // 6) with d = 5 is filled, (9, 5) with d = 16 is outline.
                if (d <= 16) set(image, x, y, d <= 4 ? 0xFF00FF : (d >= 12 ? 0x000000 : fill));
            }
        // The shank and two teeth.
        for (int k = 8; k < 15; ++k) {
            set(image, k, k, fill);
            set(image, k + 1, k, 0x000000);
        }
        set(image, 11, 13, fill);
        set(image, 12, 14, fill);
        set(image, 13, 11, fill);
        set(image, 14, 12, fill);
    }
    return b;
}
}  // namespace

namespace form {

// Each cursor's resource id is looked up in kCursorIds by its index constant, not taken from the
// order of the calls.
void AddElementResources(ui::Module& m) {
    // Indexes 0 to 4: falling diagonal, rising diagonal, vertical,
    // horizontal, moving.
    m.AddCursor(kCursorIds[kCursorFalling], MakeCursor(1, 1, false));
    // (1, -1) runs from (1, 15) up to (15, 1), the rising diagonal.
    m.AddCursor(kCursorIds[kCursorRising], MakeCursor(1, -1, false));
    m.AddCursor(kCursorIds[kCursorVertical], MakeCursor(0, 1, false));
    m.AddCursor(kCursorIds[kCursorHorizontal], MakeCursor(1, 0, false));
    // The moving cursor is the only one drawn with both set, so its arrows cross.
    m.AddCursor(kCursorIds[kCursorMove], MakeCursor(1, 0, true));
    m.AddBitmap(kElementBitmapId, ElementImages());
}

// The names go under consecutive ids from kUndoAdd, so their order must match the undo constants
// from kUndoAdd to kUndoDrag.
void AddDesignerStrings(ui::Module& m) {
    static constexpr const char* kUndoNames[] = {
        "オブジェクトの追加",
        "オブジェクトの削除",
        "タブオーダーの設定",
        "項目の設定",
        "オブジェクトの切り替え",
        "オブジェクトの移動",
        "コピー",
        "切り取り",
        "貼り付け",
        "オブジェクトのロック",
        "キー設定",
        "キー解除",
        "フォームの設定",
        "オブジェクトのプロパティ",
        "オブジェクトのサイズ合わせ",
        "オブジェクトの揃え",
        "オブジェクトの整列",
        "重なり合い",
        "文字サイズ合わせ",
        "文字揃え",
        "フォント太さ",
        "フォントスタイル",
        "フォント名",
        "フォントサイズ",
        "グリッドサイズ",
        "オブジェクトのドラッグ",
    };
    // Stops the build when the name count and the id range differ, so a new undo kind needs its
    // name here too.
    static_assert(std::size(kUndoNames) == kUndoDrag - kUndoAdd + 1);
    for (UINT i = 0; i < std::size(kUndoNames); ++i) m.AddString(kUndoAdd + i, kUndoNames[i]);
    m.AddString(kIdsUndo, "元に戻す");
    m.AddString(kIdsCannotUndo, "元に戻せません");
    m.AddString(kIdsRedo, "やり直す");
    m.AddString(kIdsCannotRedo, "やり直しできません");
    // %1 is a placeholder in these menu and format texts; the menu texts add an accelerator after
    // it.
    m.AddString(kIdsUndoMenu, "%1(&U)");
    m.AddString(kIdsRedoMenu, "%1(&R)");
    m.AddString(kIdsUndoFormat, "%1を元に戻す");
    m.AddString(kIdsRedoFormat, "%1をやり直す");
}

}  // namespace form

namespace form {

namespace {
// An I-beam with the mark of a data type class: 0 none, 1 and 2 one and two
// bars (texts), 3 a hash (numbers), 4 to 6 one to three dots (date, time,
// timestamp), 7 a ring.
ui::CursorResource RunCursor(int type) {
    Picture pic = Blank();
    // The stem runs at x = 8 from row 2 to row 14, with crossbars two points wide on each side at
    // rows 2 and 14, skipping the stem column.
    for (int y = 2; y <= 14; ++y) pic[y][8] = '#';
    for (int x = 6; x <= 10; ++x) {
        if (x == 8) continue;
        pic[2][x] = '#';
        pic[14][x] = '#';
    }
    // Marks start at x = 12, clear of the crossbars, which end at x = 10.
    auto bar = [&](int y) {
        for (int x = 12; x <= 17; ++x) pic[y][x] = '#';
    };
    // Type 0 and any type outside 1 to 7 leave the plain I-beam.
    switch (type) {
        case 1:
            bar(10);
            break;
        case 2:
            bar(9);
            bar(12);
            break;
        case 3:
            bar(9);
            bar(12);
            // Two uprights at x = 13 and 16 from row 7 to 14 cross the two bars to make the hash.
            for (int y = 7; y <= 14; ++y) pic[y][13] = pic[y][16] = '#';
            break;
        case 4:
        case 5:
        case 6:
            // Each dot is two points tall, at rows 12 and 13, three columns apart: type 4 draws x
            // = 12, type 5 adds x = 15, type 6 adds x = 18.
            for (int k = 0; k <= type - 4; ++k) pic[12][12 + 3 * k] = pic[13][12 + 3 * k] = '#';
            break;
        case 7:
            // The ring is a rectangle outline: rows 8 and 13 from x = 12 to 16, and sides at x =
            // 12 and 16 in rows 9 to 12.
            for (int k = 12; k <= 16; ++k) pic[8][k] = pic[13][k] = '#';
            for (int k = 9; k <= 12; ++k) pic[k][12] = pic[k][16] = '#';
            break;
        default:
            break;
    }
    ui::AddWhiteRim(pic);
    return ui::CursorFromPicture(pic, CPoint(8, 8));
}

std::vector<ui::MenuItemTemplate> InputModePopup() {
    using T = ui::MenuItemTemplate;
    // kIds and kTexts are parallel and the loop runs over kIds, so both must keep the same length
    // and order.
    static constexpr UINT kIds[] = {32819, 32818, 32825, 32820, 32821, 32822, 32823, 32824};
    static constexpr const char* kTexts[] = {
        "制御しない(&N)", "オフにする(&O)",   "初期入力モードに従う(&I)",
        "ひらがな(&C)",   "半角カタカナ(&K)", "全角カタカナ(&Z)",
        "半角英数(&A)",   "全角英数(&F)",
    };
    std::vector<T> items;
    for (std::size_t i = 0; i < std::size(kIds); ++i)
        items.push_back(T::Command(kIds[i], kTexts[i]));
    return items;
}
}  // namespace

namespace {
// The design menus 376 to 378 and 383 to 386.
void AddDesignMenus(ui::Module& m) {
    using T = ui::MenuItemTemplate;
    // These four lists are built once and used in each element menu made below.
    const std::vector<T> position = {
        T::Command(32787, "左揃え(&L)"),
        T::Command(32788, "右揃え(&R)"),
        T::Command(32835, "左右中央揃え(&H)"),
        T::Command(32837, "上揃え(&T)"),
        T::Command(32838, "下揃え(&B)"),
        T::Command(32834, "上下中央揃え(&V)"),
        T::Separator(),
        T::Command(34028, "左右に整列(&X)"),
        T::Command(34029, "上下に整列(&Y)"),
    };
    const std::vector<T> order = {
        T::Command(32784, "最前面へ移動(&T)"),
        T::Command(32785, "最背面へ移動(&K)"),
        T::Command(32786, "前面へ移動(&F)"),
        T::Command(34009, "背面へ移動(&B)"),
    };
    const std::vector<T> size = {T::Command(32792, "幅(&W)"), T::Command(32793, "高さ(&H)"),
                                 T::Command(32809, "両方(&B)")};
    const std::vector<T> change = {
        T::Command(34039, "エディットへ(&E)"), T::Command(34040, "リストボックスへ(&L)"),
        T::Command(34041, "コンボボックスへ(&C)"), T::Command(34042, "チェックボックスへ(&K)")};
    // control chooses between the object-switching popup and the two sizing commands; key adds the
    // key command after lock.
    auto element = [&](bool control, bool key) {
        std::vector<T> items = {T::Command(32782, "プロパティ(&I)..."),
                                T::Command(32783, "ロック(&L)")};
        if (key) items.push_back(T::Command(34018, "キー指定(&K)"));
        items.push_back(T::Separator());
        for (auto [id, text] : {std::pair<UINT, const char*>{57635, "切り取り(&T)"},
                                {57634, "コピー(&C)"},
                                {57637, "貼り付け(&P)"},
                                {32773, "削除(&D)"}})
            items.push_back(T::Command(id, text));
        items.push_back(T::Separator());
        items.push_back(T::Popup("配置/整列(&A)", position));
        items.push_back(T::Popup("順序(&O)", order));
        items.push_back(T::Popup("同じサイズに設定(&M)", size));
        if (control) {
            items.push_back(T::Popup("オブジェクト切り替え(&X)", change));
        } else {
            items.push_back(T::Command(34031, "文字列サイズにする(&F)"));
            items.push_back(T::Command(34007, "イメージサイズにする(&G)"));
        }
        return items;
    };
    // Menu 376 takes neither flag, 377 both, and 378 only control.
    m.AddMenu(376, {T::Popup("デザイン時", element(false, false))});
    m.AddMenu(377, {T::Popup("デザイン時(Controlのみ）", element(true, true))});
    m.AddMenu(378, {T::Popup("デザイン時", element(true, false))});
    m.AddMenu(383, {T::Popup("タブオーダー", {T::Command(32776, "タブオーダーの終了(&E)"),
                                              T::Command(32828, "タブオーダー自動設定(&Z)")})});
    m.AddMenu(384, {T::Popup("テスト", {T::Command(34003, "テストの終了(&E)"),
                                        T::Command(32803, "コマンド情報(&F)...")})});
    // items adds the item settings command after properties; menu 385 has it and 386 does not.
    auto form = [&](bool items) {
        std::vector<T> out = {T::Command(34027, "プロパティ(&I)...")};
        if (items) out.push_back(T::Command(32826, "項目の設定(&M)..."));
        out.push_back(T::Separator());
        out.push_back(T::Command(57635, "切り取り(&T)"));
        out.push_back(T::Command(57634, "コピー(&C)"));
        out.push_back(T::Command(57637, "貼り付け(&P)"));
        out.push_back(T::Command(32773, "削除(&D)"));
        out.push_back(T::Command(57643, "元に戻す(&U)"));
        out.push_back(T::Command(57644, "やり直し(&R)"));
        out.push_back(T::Separator());
        out.push_back(T::Popup("オブジェクトの追加(&O)",
                               {T::Command(32778, "見出し(&L)"), T::Command(32779, "線(&N)"),
                                T::Command(32780, "矩形(&R)"), T::Command(32781, "イメージ(&M)")}));
        out.push_back(T::Command(34004, "すべて選択(&L)"));
        out.push_back(T::Separator());
        out.push_back(T::Command(32776, "タブオーダー(&B)"));
        out.push_back(T::Command(32828, "タブオーダー自動設定(&Z)"));
        out.push_back(T::Command(34035, "グリッド表示(&G)"));
        out.push_back(T::Command(34034, "グリッド設定(&F)..."));
        out.push_back(T::Command(34003, "テスト(&E)"));
        out.push_back(T::Separator());
        out.push_back(T::Command(32832, "登録(&S)"));
        out.push_back(T::Command(34030, "閉じる(&X)"));
        return out;
    };
    m.AddMenu(385, {T::Popup("デザイン", form(true))});
    m.AddMenu(386, {T::Popup("デザイン（検索条件）", form(false))});
    m.AddString(10123, "ロック(&L)");
    m.AddString(10118, "ロック解除(&L)");
    m.AddString(23100, "CP932で表せない文字を含むため、コピーできません。");
}
}  // namespace

void AddRunResources(ui::Module& m) {
    // The static flag lets only the first call add anything in the process; any later call, with
    // this module or another, returns at once. The design menus are added from here and come under
    // the same guard.
    static bool added = false;
    if (added) return;
    added = true;
    for (int type = 0; type <= 7; ++type)
        m.AddCursor(407 + static_cast<UINT>(type), RunCursor(type));
    m.AddString(10121, "キー指定(&K)");
    m.AddString(10122, "キー解除(&K)");
    using T = ui::MenuItemTemplate;
    m.AddMenu(380, {T::Popup("実行時", {T::Command(34018, "キー指定(&K)"),
                                        T::Command(32805, "プロパティ(&I)..."),
                                        T::Popup("日本語入力(&J)", InputModePopup())})});
    // Menu 381 is 380 without the key command.
    m.AddMenu(381,
              {T::Popup("実行時（検索条件）", {T::Command(32805, "プロパティ(&I)..."),
                                               T::Popup("日本語入力(&J)", InputModePopup())})});
    AddDesignMenus(m);
    m.AddMenu(382, {T::Popup("実行時",
                             {T::Command(57643, "元に戻す(&U)"), T::Command(57644, "やり直し(&R)"),
                              T::Command(32802, "レコード挿入(&I)"),
                              T::Command(32801, "削除レコード指定(&M)"),
                              T::Command(34020, "レコードを画面から削除(&E)")})});
}

}  // namespace form
