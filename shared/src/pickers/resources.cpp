/*
 * Builds, on first use, the resource module the pickers load from: strings by key, two bitmaps
 * drawn pixel by pixel, two cursors from text pictures, and three menus. Strip lays equal square
 * pictures side by side in one bitmap, filled first with the transparent magenta. The Draw helpers
 * paint numbered pictures into it, and Take hands the bitmap to the module. Resources keeps the
 * module in a function-local static, so Build runs once and the module lasts until the program
 * exits.
 */
#include "shared/pickerresources.h"

#include <cstdint>

namespace pickers {
namespace {

// Pictures are drawn into pixel strips: 0x00RRGGBB, magenta where nothing is.
class Strip {
  public:
    // The bitmap is images × size wide and size high, and each picture owns one size-wide column;
    // two 16-pixel pictures make a 32 × 16 bitmap.
    Strip(int images, int size) : size_(size), bitmap_{images * size, size, {}, false} {
        bitmap_.pixels.assign(static_cast<std::size_t>(bitmap_.width) * size, 0xFF00FF);
    }
    // Rectangles are half-open, with right and bottom excluded, so Fill(0, 4, 3, 12, 5, c) paints
    // 8 × 2 pixels.
    void Fill(int image, int l, int t, int r, int b, std::uint32_t c) {
        for (int y = t; y < b; ++y) {
            for (int x = l; x < r; ++x) Put(image, x, y, c);
        }
    }
    // Outlines the same half-open rectangle: its first and last rows and columns, all within
    // l..r-1 and t..b-1.
    void Frame(int image, int l, int t, int r, int b, std::uint32_t c) {
        for (int x = l; x < r; ++x) {
            Put(image, x, t, c);
            Put(image, x, b - 1, c);
        }
        for (int y = t; y < b; ++y) {
            Put(image, l, y, c);
            Put(image, r - 1, y, c);
        }
    }
    void Put(int image, int x, int y, std::uint32_t c) {
        // Clips to the picture's own square, so drawing past its edge never spills into a
        // neighbour. Pixel (3, 1) of picture 2 in a 16-pixel strip sits at 1 × width + 32 + 3.
        if (x < 0 || y < 0 || x >= size_ || y >= size_) return;
        bitmap_.pixels[static_cast<std::size_t>(y) * bitmap_.width + image * size_ + x] = c;
    }
    // Moves the bitmap out, so call it once, after all drawing.
    ui::BitmapResource Take() { return std::move(bitmap_); }

  private:
    int size_;
    ui::BitmapResource bitmap_;
};

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kGrey = 0x808080;
constexpr std::uint32_t kYellow = 0xF0C040;
constexpr std::uint32_t kPaleYellow = 0xFFE890;
constexpr std::uint32_t kBlue = 0x2050C0;
constexpr std::uint32_t kPaleBlue = 0xC8DCF8;
constexpr std::uint32_t kGreen = 0x209040;
constexpr std::uint32_t kOrange = 0xE07020;

// A "T" of the scalable font type, twice, offset.
void DrawFontTypes(Strip& s) {
    s.Fill(0, 4, 3, 12, 5, kGrey);  // another kind: a plain grey bar "T"
    s.Fill(0, 7, 5, 9, 13, kGrey);
    // Picture 1 holds both Ts, and the blue one is drawn last so it covers the grey where they
    // overlap.
    s.Fill(1, 1, 2, 9, 4, kGrey);
    s.Fill(1, 4, 4, 6, 11, kGrey);
    s.Fill(1, 6, 5, 15, 7, kBlue);
    s.Fill(1, 9, 7, 11, 14, kBlue);
}

void DrawFolder(Strip& s, int image, bool open) {
    s.Fill(image, 1, 3, 7, 5, kYellow);
    // The open folder's body is pale, with a darker front panel over its lower part starting at x
    // 3, y 8.
    s.Fill(image, 1, 5, 15, 14, open ? kPaleYellow : kYellow);
    // The frame starts at y 4, so the tab's top row at y 3 stays unframed.
    s.Frame(image, 1, 4, 15, 14, kGrey);
    if (open) s.Fill(image, 3, 8, 15, 14, kYellow);
}

void DrawDocument(Strip& s, int image, bool selected) {
    s.Fill(image, 3, 1, 13, 15, selected ? kPaleBlue : kWhite);
    s.Frame(image, 3, 1, 13, 15, kBlue);
    // Three text lines at y 4, 7 and 10, each 6 pixels long.
    for (int y = 4; y < 13; y += 3) s.Fill(image, 5, y, 11, y + 1, kBlue);
}

// A small window; open forms carry a green mark.
void DrawForm(Strip& s, int image, std::uint32_t title, bool open) {
    s.Fill(image, 1, 2, 15, 14, kWhite);
    s.Frame(image, 1, 2, 15, 14, kBlack);
    s.Fill(image, 2, 3, 14, 5, title);
    s.Fill(image, 3, 7, 9, 8, kGrey);
    s.Fill(image, 3, 10, 11, 11, kGrey);
    // The mark covers x 10 to 14 and y 9 to 13, drawing over that corner of the frame.
    if (open) s.Fill(image, 10, 9, 15, 14, kGreen);
}

ui::Module* Build() {
    // Allocated once and never freed; Resources keeps the only pointer.
    auto* m = new ui::Module("pickers");
    m->SetTitle("[TOLQ] Vantor");
    m->AddString(kRootText, "コマンド");
    m->AddString(kDefaultFormName, "シンプルフォーム");
    m->AddString(kHeadingSample, "見出し");
    m->AddString(kControlSample, "コントロール");
    m->AddString(kFormNameTooLong, "フォーム名が長すぎます。");
    m->AddString(kNameInUse, "'%s'この名前は既に使用されています。");
    m->AddString(kInvalidName, "無効な名前です。");
    m->AddString(kEnterFormName, "フォーム名を入力してください。");

    // Two 16-pixel font-type pictures; their order matters because callers choose images by index.
    Strip types(2, 16);
    DrawFontTypes(types);
    m->AddBitmap(kFontTypeBitmap, types.Take());

    // Eight 16-pixel tree pictures in pairs: closed and open folders, plain and selected
    // documents, then closed and open forms, first with blue and then with orange title bars.
    Strip tree(8, 16);
    DrawFolder(tree, 0, false);
    DrawFolder(tree, 1, true);
    DrawDocument(tree, 2, false);
    DrawDocument(tree, 3, true);
    DrawForm(tree, 4, kBlue, false);
    DrawForm(tree, 5, kBlue, true);
    DrawForm(tree, 6, kOrange, false);
    DrawForm(tree, 7, kOrange, true);
    m->AddBitmap(kTreeBitmap, tree.Take());

    // An arrow with a form beside it where a drop is taken; a barred circle
    // where it is not.
    m->AddCursor(kDropCursor, ui::CursorFromPicture(
                                  {
                                      "#...............",
                                      "##..............",
                                      "#.#.............",
                                      "#..#............",
                                      "#...#...........",
                                      "#....#..........",
                                      "#.....#.........",
                                      "#..####.........",
                                      "#.#.............",
                                      "##....#######...",
                                      "#.....#.....#...",
                                      "......#.###.#...",
                                      "......#.....#...",
                                      "......#.##..#...",
                                      "......#######...",
                                      "................",
                                  },
                                  CPoint(0, 0)));
    // The hotspot is at (7, 7), the circle's centre, whereas the drop cursor's is at the arrow tip
    // (0, 0).
    m->AddCursor(kNoDropCursor, ui::CursorFromPicture(
                                    {
                                        "................",
                                        ".....######.....",
                                        "...##......##...",
                                        "..#.........##..",
                                        "..#........#.#..",
                                        ".#........#...#.",
                                        ".#.......#....#.",
                                        ".#......#.....#.",
                                        ".#.....#......#.",
                                        ".#....#.......#.",
                                        ".#...#........#.",
                                        "..#.#........#..",
                                        "..##.........#..",
                                        "...##......##...",
                                        ".....######.....",
                                        "................",
                                    },
                                    CPoint(7, 7)));

    using T = ui::MenuItemTemplate;
    // Each menu pairs captions with command ids; the form menu and the no-node menu share the save
    // and close commands.
    m->AddMenu(kCommandMenu,
               {T::Popup("新規作成(&N)",
                         {T::Command(ID_FORM_NEW, "レコードフォーム(&R)..."),
                          T::Command(ID_VARIABLE_FORM_NEW, "検索条件入力フォーム(&V)...")})});
    m->AddMenu(kFormMenu,
               {T::Popup("フォーム", {T::Command(ID_FORM_EDIT, "編集(&E)"), T::Separator(),
                                      T::Command(ID_FORM_SAVE, "登録(&S)"),
                                      T::Command(ID_FORM_CLOSE, "閉じる(&X)"), T::Separator(),
                                      T::Command(ID_FORM_DELETE, "削除(&D)")})});
    m->AddMenu(kNoNodeMenu, {T::Popup("フォーム", {T::Command(ID_FORM_SAVE, "登録(&S)"),
                                                   T::Command(ID_FORM_CLOSE, "閉じる(&X)")})});
    return m;
}

}  // namespace

ui::Module& Resources() {
    // Initialised once on the first call, thread-safely under C++11 rules for function-local
    // statics; every later call returns the same module.
    static ui::Module* module = Build();
    return *module;
}

}  // namespace pickers
