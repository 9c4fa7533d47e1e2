#pragma once
// The sizes of one axis of the grid: a width per column or a height per
// record, each with the size shown while its border is dragged, and the sums
// that positions on screen are made of. A size of 0 is a hidden cell.
//
// Every index is checked: an index outside the entries reads as size 0 and
// writing to it does nothing. Sizes are kept within 0..kMaxCellSize, and sums
// within +-kMaxPixelSum, so that positions built from them never overflow.
#include <vector>

#include "ui/types.h"

class CSsScroll;

// One entry: the committed size, the size shown while a border is dragged
// (equal to the size at all other times) and a flag nothing sets.
struct CELLSIZE {
    LONG size = 0;
    LONG trackSize = 0;
    LONG flag = 0;
};

namespace sheet {
// The widest a cell can be: the command keeps saved widths in 16 bits.
inline constexpr int kMaxCellSize = 32767;
// Sums of sizes stop here, far inside the range of a coordinate.
inline constexpr int kMaxPixelSum = 1 << 28;

// Answers of the border test.
enum BorderHit : int {
    kBorderBeyond = 1,       // beyond the last shown entry, or off the band
    kBorderInside = 2,       // inside an entry
    kBorderLeading = 3,      // at the leading edge
    kBorderOn = 4,           // on an entry's far border
    kBorderAfterHidden = 5,  // just after a hidden entry
};

// The border sensitivity in pixels, one value for every grid of the process
// (the MouseSensitivity property); 3 at load.
SHORT GetBorderSensitivity();
void SetBorderSensitivity(SHORT pixels);

// A pixel sum limited to +-kMaxPixelSum.
int ClampPixels(long long sum);
}  // namespace sheet

class CSsCellSize {
  public:
    // scroll: the scroll state of the same axis (not owned).
    explicit CSsCellSize(CSsScroll* scroll) : scroll_(scroll) {}
    virtual ~CSsCellSize() = default;

    // Entries added at the end get the default size; a negative count is 0.
    void SetCount(int n);
    int GetCount() const { return static_cast<int>(entries_.size()); }
    int GetLastIndex() const { return GetCount() - 1; }

    // Entries still at the old default follow the new one; resized ones keep
    // their size.
    void SetDefaultSize(int s);
    int GetDefaultSize() const { return default_; }

    // Both sizes of entry i.
    void SetSize(int i, int s);
    int GetSize(int i) const;
    void SetTrackSize(int i, int s);
    int GetTrackSize(int i) const;
    void ResetTrackSize(int i);
    int GetFlag(int i) const;

    // Sizes (or tracking sizes) of the entries a..b that are on screen: when
    // the range starts among the frozen entries and ends beyond them, the
    // entries scrolled out between the frozen ones and the first shown one
    // are left out.
    int SumSizes(int a, int b) const;
    int SumTrackSizes(int a, int b) const;
    // n entries from first; 0 when n is 0.
    int SumTrackSizesFrom(int first, int n) const;
    int GetFrozenSize() const;
    int GetFrozenTrackSize() const;

    // The entry among start..start+n-1, laid out from the pixel position left
    // and skipping hidden ones, whose span has left < x <= right; -1 when
    // none.
    int IndexAt(int x, int left, int start, int n) const;

    // Where x lies relative to the borders of the shown entries, the frozen
    // ones starting at origin: a sheet::BorderHit code, with the entry in
    // *index.
    int HitTestBorder(int x, int origin, int* index) const;

  private:
    bool Has(int i) const { return i >= 0 && i < GetCount(); }
    int FrozenCount() const;
    // Plain sum over a..b (clipped to the entries) of size or tracking size.
    long long Sum(int a, int b, bool track) const;
    int SumShown(int a, int b, bool track) const;
    // The border test within one part: entries from `from` down to `to`,
    // with R the far edge of `from`.
    bool HitPart(int x, int from, int to, long long right, int* code, int* index) const;

    CSsScroll* scroll_;
    int default_ = 0;
    std::vector<CELLSIZE> entries_;
};
