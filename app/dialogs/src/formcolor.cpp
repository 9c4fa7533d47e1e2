/*
 * Draws a colour form and hit-tests clicks on it. The background is either a tiled picture or a
 * solid colour, and each mode gets a row with a label and a colour swatch. Drawing and clicking
 * both use Layout, so they agree only when given the same label width. searchOnly_ limits the rows
 * to modes 0 and 3.
 */
#include "dialogs/formcolor.h"

#include <algorithm>

#include "ui/dc.h"

BOOL CFormColor::SetPictureFile(const std::string& path) {
    return picture_.LoadFromFile(path);
}

std::vector<CFormColor::Row> CFormColor::Layout(int labelWidth) const {
    // Shown rows are separated by one empty row: with m = 20, the first row's top is 20 and the
    // second's is 60. Each swatch starts half a row after its label.
    const int m = rowHeight;
    std::vector<Row> rows;
    int k = 0;
    for (int index = 0; index < kModeCount; ++index) {
        // In search-only mode, modes 0 and 3 are packed into the first two positions.
        if (searchOnly_ && index != 0 && index != 3) continue;
        const int top = m * (2 * k + 1);
        Row row{index, CRect(m, top, m + labelWidth, top + m), CRect()};
        const int left = m + m / 2 + labelWidth;
        row.swatch = CRect(left, top, left + kSwatchWidths[index], top + m);
        rows.push_back(row);
        ++k;
    }
    return rows;
}

std::vector<CRect> CFormColor::PictureTiles(const CRect& rect) const {
    if (!picture_.HasPicture()) return {};
    const CSize size = picture_.GetImageSize(nullptr);
    // A tile is one fifth of the image in each direction, and never less than 1 pixel.
    const CSize tile(std::max(1, size.cx / 5), std::max(1, size.cy / 5));
    // Enough whole tiles to cover the rectangle; one when a tile is not
    // smaller than the rectangle.
    const auto count = [](int extent, int step) {
        // An extent of 100 with a step of 30 gives 4 tiles, and a step of 120 gives 1. The last
        // tiles may reach past the rectangle.
        return step >= extent ? 1 : (extent + step - 1) / step;
    };
    std::vector<CRect> tiles;
    const int columns = count(rect.Width(), tile.cx);
    const int rows = count(rect.Height(), tile.cy);
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            const int left = rect.left + x * tile.cx;
            const int top = rect.top + y * tile.cy;
            tiles.emplace_back(left, top, left + tile.cx, top + tile.cy);
        }
    }
    return tiles;
}

void CFormColor::DrawItem(CDC& dc, const CRect& item) const {
    CRect r = item;
    if (usePicture_ && picture_.HasPicture()) {
        for (const CRect& tile : PictureTiles(r)) picture_.Render(&dc, &tile);
    } else {
        dc.FillSolidRect(&r, background);
    }
    dc.SetBkMode(TRANSPARENT);
    // The label width is the first label's text width. Callers of OnLButtonDown must pass the same
    // width for hits to match the drawing.
    const int w = dc.GetTextExtent(kRowLabels[0]).cx;
    for (const Row& row : Layout(w)) {
        CRect label = row.label;
        dc.DrawText(kRowLabels[row.index], &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        CRect swatch = row.swatch;
        dc.FillSolidRect(&swatch, modes[static_cast<std::size_t>(row.index)]);
        dc.DrawEdge(&swatch, EDGE_SUNKEN, BF_RECT);
    }
}

void CFormColor::OnLButtonDown(CPoint point, int labelWidth) {
    // A click that misses every row leaves kPartNone, and the notification is sent for every
    // click, hits and misses alike.
    clicked_ = kPartNone;
    for (const Row& row : Layout(labelWidth)) {
        // A swatch reports its own row, as its label does.
        if (row.label.PtInRect(point) || row.swatch.PtInRect(point)) {
            clicked_ = kPartFirstRow + row.index;
            break;
        }
    }
    if (notify_) notify_(kClickNotification);
}
