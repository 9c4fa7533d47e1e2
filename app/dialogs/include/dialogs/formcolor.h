#pragma once
// The colour sample of the record screen in the colour options: a
// background (a colour or a tiled picture) with one labelled swatch per
// record mode, telling its dialog which part was clicked.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "shared/picture.h"
#include "ui/types.h"

class CDC;

// The colours a record-screen sample shows: the background, the four mode
// colours (search, insert, delete, update) and the row height it lays out
// with.
class CRecordColor {
  public:
    static constexpr int kModeCount = 4;
    COLORREF background = RGB(255, 255, 255);
    std::array<COLORREF, kModeCount> modes = {RGB(255, 255, 255), RGB(255, 255, 192),
                                              RGB(255, 192, 192), RGB(192, 255, 192)};
    int rowHeight = 16;
};

class CFormColor : public CRecordColor {
  public:
    // The parts a click reports: a row's label or swatch, or none.
    static constexpr int kPartFirstRow = 100;
    static constexpr int kPartNone = 104;
    // The notification sent to the parent after a click.
    static constexpr UINT kClickNotification = 0x83FE;
    static constexpr const char* kRowLabels[] = {"検索", "挿入", "削除", "更新"};
    static constexpr int kSwatchWidths[] = {70, 60, 50, 100};

    // The search-only module shows only the search and update rows.
    void SetSearchOnlyModule(BOOL on) { searchOnly_ = on ? TRUE : FALSE; }
    // False when the file could not be read.
    BOOL SetPictureFile(const std::string& path);
    // The picture is used (when one is loaded) while set; the colour else.
    void SetUsePicture(BOOL on) { usePicture_ = on ? TRUE : FALSE; }
    BOOL GetUsePicture() const { return usePicture_; }
    int GetClickedPart() const { return clicked_; }

    struct Row {
        int index;  // 0 search .. 3 update
        CRect label;
        CRect swatch;
    };
    // The shown rows for a label width w (the width of "検索" in the
    // button's font).
    std::vector<Row> Layout(int labelWidth) const;
    // The picture's tiles over the rectangle at a fifth of its size.
    std::vector<CRect> PictureTiles(const CRect& rect) const;

    void DrawItem(CDC& dc, const CRect& item) const;
    // The part under the point; the parent hears of it with the control id.
    void OnLButtonDown(CPoint point, int labelWidth);
    void SetNotify(std::function<void(UINT code)> notify) { notify_ = std::move(notify); }

  private:
    CPictureEx picture_;
    BOOL usePicture_ = FALSE;
    BOOL searchOnly_ = FALSE;
    int clicked_ = kPartNone;
    std::function<void(UINT)> notify_;
};
