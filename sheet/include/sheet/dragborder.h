#pragma once
// One drag of a column's (or a record's) far border in its header band.
// While the button is held only the tracking sizes change, so that the band
// and the cells show the new sizes before anything is committed; releasing
// the button commits what the drag shows at that position. Pulling a border
// back over earlier cells hides them; dragging it off the band's ends
// cancels the drag.
#include "sheet/guide.h"

class CSsDragBorder {
  public:
    // nPos: the pointer coordinate at the press; nIndex: the cell whose far
    // border is dragged; nOrigin: where the band's cells start; nLowLimit and
    // nHighLimit: the coordinates beyond which the drag cancels; nMaxSize: the
    // largest size (0 for none).
    CSsDragBorder(int nPos, int nIndex, int nOrigin, int nLowLimit, int nHighLimit,
                  CSsScroll* scroll, CSsGuide* band, CSsCellSize* sizes, int nMaxSize);
    virtual ~CSsDragBorder() = default;

    // Shows the sizes for the pointer at nPos.
    void Track(int nPos);
    // Commits the sizes for the pointer at nPos and answers the first index
    // whose size may have changed.
    int Apply(int nPos);
    int GetLastPos() const { return lastPos_; }
    void SetTrackRect(const RECT& r) { trackRect_ = r; }
    CRect GetTrackRect() const { return trackRect_; }

  private:
    // Sets the tracking sizes for the pointer at nPos; answers the first
    // index whose size the drag changes.
    int Show(int nPos);
    void Restore(int from, int to);

    CSsScroll* scroll_;
    CSsGuide* band_;
    CSsCellSize* sizes_;
    int index_;
    int cellStart_ = 0;
    int grabOffset_ = 0;
    int areaStart_ = 0;
    int lowLimit_;
    int highLimit_;
    int lastPos_;
    CRect trackRect_;
    BOOL frozen_ = FALSE;
    int maxSize_;
};
