#pragma once
// Octree colour quantization: every pixel is sorted into a tree of up to
// eight levels by the bits of its red, green and blue components; whenever
// the tree holds more leaves than allowed, the deepest node with children is
// merged into one leaf. The leaves, averaged, are the palette.
#include <array>
#include <cstddef>
#include <memory>

#include "ui/gdi.h"

// A packed image's header, as device-independent bitmaps store it.
struct BITMAPINFOHEADER {
    DWORD biSize = 40;
    LONG biWidth = 0;
    // Positive: rows bottom-up; negative: top-down.
    LONG biHeight = 0;
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    // Entries of the colour table of a 1-, 4- or 8-bit image; 0 means all
    // 2^bits of them.
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

static_assert(sizeof(BITMAPINFOHEADER) == 40, "the stored header is 40 bytes");

inline constexpr DWORD BI_RGB = 0;

class CQuantizer {
  public:
    // At least one colour and at most 8 bits (the leaf level); anything else
    // makes a quantizer that accepts no pixels (IsValid() is false).
    CQuantizer(UINT nMaxColors, UINT nColorBits);
    virtual ~CQuantizer();
    CQuantizer(const CQuantizer&) = delete;
    CQuantizer& operator=(const CQuantizer&) = delete;

    bool IsValid() const { return valid_; }

    // Every pixel of the bitmap; FALSE for a depth that is not handled.
    BOOL AddBitmap(const CBitmap* bitmap);
    // Every pixel of a packed image of 1, 4, 8, 16, 24 or 32 bits, size bytes
    // long: the header, the colour table of a 1-, 4- or 8-bit image, and the
    // rows, each padded to whole 32-bit words. FALSE when the image does not
    // fit in size or its depth or compression is not handled.
    BOOL AddDibBits(const BYTE* packed, std::size_t size);

    UINT GetLeafCount() const { return leafCount_; }
    // Writes GetLeafCount() entries.
    void GetPalette(RGBQUAD* colors) const;

  private:
    struct Node;
    void AddColor(BYTE r, BYTE g, BYTE b);
    void InsertColor(std::unique_ptr<Node>& slot, BYTE r, BYTE g, BYTE b, UINT level);
    // False when no node is left to merge.
    bool MergeDeepest();

    std::unique_ptr<Node> tree_;
    UINT leafCount_ = 0;
    std::array<Node*, 9> reducible_{};
    UINT maxColors_;
    UINT colorBits_;
    bool valid_;
};
