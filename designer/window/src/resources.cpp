/*
 * Draws the designer's image-list strip pixel by pixel in code, then registers it into a
 * ui::Module along with a doubled copy, two splitter cursors and two context menus. The strip is
 * one row of kImageSize-square cells, and Canvas confines drawing to a single cell. Each helper
 * paints one picture into its cell, and ImageStrip fills cells 0 to 29 over a magenta background.
 * AddWindowResources returns early when the strip bitmap is already present, so repeated calls add
 * nothing twice.
 */
#include "designer/window/resources.h"

#include <cstdint>
#include <string>
#include <vector>

#include "designer/panes/commandlist.h"
#include "designer/panes/resources.h"
#include "designer/window/ids.h"

namespace designer::window {

namespace {

using Pixels = std::vector<std::uint32_t>;
constexpr std::uint32_t kMagenta = 0xFF00FF;  // 0x00RRGGBB, as resources hold it
// This is the number of pixels in one row of the whole strip.
constexpr int kStride = kImageSize * kImageListCount;

struct Canvas {
    Pixels& px;
    int image;
    void Put(int x, int y, std::uint32_t c) {
        // Points outside the cell are dropped, so no picture spills into its neighbour.
        if (x < 0 || y < 0 || x >= kImageSize || y >= kImageSize) return;
        // The index is row times stride, plus the cell's offset, plus x. For cell 2 at (3,1) that
        // is kStride + 2*kImageSize + 3.
        px[static_cast<std::size_t>(y * kStride + image * kImageSize + x)] = c;
    }
    void Fill(int l, int t, int r, int b, std::uint32_t c) {
        // The right and bottom edges are exclusive, as in a RECT.
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) Put(x, y, c);
    }
    void Frame(int l, int t, int r, int b, std::uint32_t c) {
        // The outline occupies the outermost rows and columns inside the same half-open bounds
        // used by Fill.
        for (int x = l; x < r; ++x) {
            Put(x, t, c);
            Put(x, b - 1, c);
        }
        for (int y = t; y < b; ++y) {
            Put(l, y, c);
            Put(r - 1, y, c);
        }
    }
    // The mark of an item in use: a small green tick at the lower right.
    void Tick() {
        const int pts[][2] = {{9, 11}, {10, 12}, {11, 13}, {12, 12}, {13, 11}, {14, 10}, {15, 9}};
        // Each point is drawn together with the pixel below it, making the tick two pixels thick.
        for (auto& p : pts) {
            Put(p[0], p[1], 0x008000);
            Put(p[0], p[1] + 1, 0x008000);
        }
    }
};

void Database(Canvas c, bool open) {
    c.Fill(3, 3, 13, 14, open ? 0x6FA8DC : 0x3D85C6);
    c.Frame(3, 3, 13, 14, 0x1C4587);
    c.Fill(3, 5, 13, 6, 0x1C4587);
}

void Owner(Canvas c, bool open) {
    const std::uint32_t body = open ? 0xE69138 : 0xB45F06;
    c.Fill(6, 2, 10, 6, 0xF6B26B);
    c.Frame(6, 2, 10, 6, 0x783F04);
    c.Fill(4, 7, 12, 14, body);
    c.Frame(4, 7, 12, 14, 0x783F04);
}

void Table(Canvas c, bool marked) {
    c.Fill(2, 3, 14, 13, 0xFFFFFF);
    c.Frame(2, 3, 14, 13, 0x38761D);
    c.Fill(2, 3, 14, 6, 0x93C47D);
    for (int x : {6, 10}) c.Fill(x, 6, x + 1, 13, 0x38761D);
    c.Fill(2, 9, 14, 10, 0x38761D);
    if (marked) c.Tick();
}

// A column: a bar coloured by its data kind.
void Column(Canvas c, std::uint32_t colour, bool used) {
    c.Fill(5, 2, 10, 14, colour);
    c.Frame(5, 2, 10, 14, 0x434343);
    if (used) c.Tick();
}

void Folder(Canvas c, std::uint32_t colour, bool open) {
    c.Fill(2, 4, 7, 6, colour);
    c.Fill(2, 6, 14, 13, open ? 0xFFE599 : colour);
    c.Frame(2, 6, 14, 13, 0x7F6000);
}

void Document(Canvas c, bool marked) {
    c.Fill(4, 2, 12, 14, 0xFFFFFF);
    c.Frame(4, 2, 12, 14, 0x434343);
    for (int y : {5, 8, 11}) c.Fill(6, y, 10, y + 1, 0x3D85C6);
    if (marked) c.Tick();
}

// A spreadsheet: a green-headed grid.
void Sheet(Canvas c) {
    c.Fill(2, 3, 14, 13, 0xFFFFFF);
    c.Frame(2, 3, 14, 13, 0x274E13);
    c.Fill(2, 3, 14, 5, 0x6AA84F);
    for (int x : {5, 8, 11}) c.Fill(x, 5, x + 1, 13, 0xB7B7B7);
    for (int y : {7, 9, 11}) c.Fill(2, y, 14, y + 1, 0xB7B7B7);
}

ui::BitmapResource ImageStrip() {
    ui::BitmapResource bitmap;
    bitmap.width = kStride;
    bitmap.height = kImageSize;
    // Every pixel starts magenta, so any cell or pixel left undrawn stays magenta.
    bitmap.pixels.assign(static_cast<std::size_t>(kStride * kImageSize), kMagenta);
    Pixels& px = bitmap.pixels;
    auto at = [&px](int image) { return Canvas{px, image}; };
    Database(at(0), false);
    Database(at(1), true);
    Owner(at(2), false);
    Owner(at(3), true);
    Table(at(4), false);
    Table(at(5), true);
    // Columns: any other kind, then the data kinds 1 to 6, each unused and
    // used.
    const std::uint32_t kinds[] = {0x999999, 0x6D9EEB, 0x8E7CC3, 0xE06666,
                                   0xF1C232, 0x76A5AF, 0xC27BA0};
    // Kind k fills cells 6+2k and 7+2k, so k=0 gives cells 6 and 7 and k=6 gives cells 18 and 19.
    for (int k = 0; k < 7; ++k) {
        Column(at(6 + 2 * k), kinds[k], false);
        Column(at(7 + 2 * k), kinds[k], true);
    }
    Folder(at(20), 0xF1C232, false);
    Folder(at(21), 0xF1C232, true);
    Folder(at(22), 0x93C47D, false);
    Folder(at(23), 0x93C47D, true);
    // The command owner and its commands.
    Folder(at(24), 0x6FA8DC, false);
    Folder(at(25), 0x6FA8DC, true);
    // The command tree's folders, a form and a spreadsheet form.
    Folder(at(26), 0xE69138, false);
    Folder(at(27), 0xE69138, true);
    Document(at(28), false);
    Sheet(at(29));
    return bitmap;
}

// The same pictures twice as large (bitmap 218), for the command list's
// icon view.
ui::BitmapResource LargeImageStrip(const ui::BitmapResource& small) {
    ui::BitmapResource bitmap;
    bitmap.width = small.width * 2;
    bitmap.height = small.height * 2;
    bitmap.pixels.resize(static_cast<std::size_t>(bitmap.width * bitmap.height));
    // Each large pixel copies small pixel (x/2, y/2). For example, (5,3) takes (2,1), so every
    // small pixel becomes a 2x2 block.
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            bitmap.pixels[static_cast<std::size_t>(y * bitmap.width + x)] =
                small.pixels[static_cast<std::size_t>((y / 2) * small.width + x / 2)];
        }
    }
    return bitmap;
}

// A two-headed arrow across a bar: across a vertical bar (left and right)
// or a horizontal one (up and down).
std::vector<std::string> SplitArrow(bool vertical) {
    // The picture is as drawn for a horizontal bar. The transpose below needs every row to be as
    // long as there are rows.
    std::vector<std::string> rows = {
        "                   ", "        .#.        ", "       .###.       ", "      .#####.      ",
        "     ...###...     ", "       .###.       ", "   .............   ", "   .###########.   ",
        "   .............   ", "                   ", "   .............   ", "   .###########.   ",
        "   .............   ", "       .###.       ", "     ...###...     ", "      .#####.      ",
        "       .###.       ", "        .#.        ", "                   ",
    };
    if (!vertical) return rows;
    std::vector<std::string> turned(rows.size(), std::string(rows.size(), ' '));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows.size(); ++x) turned[x][y] = rows[y][x];
    return turned;
}

}  // namespace

void AddWindowResources(ui::Module& m) {
    // If the strip bitmap is already present, the module has been filled before.
    if (m.FindBitmap(kImageListBitmap)) return;
    // The strip is built once and reused as the source for the large copy.
    const ui::BitmapResource strip = ImageStrip();
    m.AddBitmap(kImageListBitmap, strip);
    m.AddBitmap(panes::kLargeImageBitmap, LargeImageStrip(strip));
    panes::AddCommandPaneMenus(m);
    // The hotspot at (9,9) is the centre of the 19x19 picture.
    m.AddCursor(kCursorVerticalBar, ui::CursorFromPicture(SplitArrow(true), CPoint(9, 9)));
    m.AddCursor(kCursorHorizontalBar, ui::CursorFromPicture(SplitArrow(false), CPoint(9, 9)));
    using T = ui::MenuItemTemplate;
    m.AddMenu(128,
              {T::Popup("Tree", {T::Command(kCmdAddTables, "表ウィンドウに追加(&T)"),
                                 T::Command(kCmdAddTableColumns, "設定ウィンドウに追加(&S)")})});
    m.AddMenu(206, {T::Popup("TreeColumn",
                             {T::Command(kCmdAddColumnItems, "設定ウィンドウに追加(&S)")})});
}

}  // namespace designer::window
