#pragma once
// A picture from a file (BMP, GIF, JPEG, PNG), sized and drawn through a
// device context. Picture files come from outside: one that is damaged or
// truncated, or that declares a size beyond the image reader's allocation
// limit, leaves the holder empty (size 0 x 0, nothing drawn).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dc.h"

class CPictureEx {
  public:
    CPictureEx();
    virtual ~CPictureEx();
    CPictureEx(const CPictureEx&) = delete;
    CPictureEx& operator=(const CPictureEx&) = delete;

    // 1 when the file could be read, even when it holds no picture (the
    // holder is then empty); 0 when it cannot be opened. A picture held
    // before is let go first.
    BOOL LoadFromFile(const std::string& path);
    // The same from the bytes of a picture file.
    void LoadFromMemory(std::string_view bytes);
    BOOL HasPicture() const;
    void Clear();

    // The size in HIMETRIC units (hundredths of a millimetre).
    CSize GetHimetricSize() const;
    // The size in the context's pixels (its logical resolution; the screen's
    // when pDC is null); 0 x 0 without a picture.
    CSize GetImageSize(CDC* pDC) const;
    // Draws the picture stretched into the rectangle, only where the context
    // draws; at its natural size from (0, 0) when all four coordinates are 0.
    // A rectangle that is merely empty draws nothing.
    BOOL Render(CDC* pDC, const RECT* pRect) const;
    // Draws the picture at its own size with its top-left corner at the point.
    void DrawAt(CDC* pDC, CPoint point) const;
    // Tiles the picture over the rectangle from its top-left corner; only the
    // tiles the context draws are drawn, each cut at the rectangle's edge.
    void DrawTiled(CDC* pDC, const RECT* pRect) const;
    // The tiles of a w x h picture over the rectangle, column by column from
    // the left, each as much of the picture as falls inside the rectangle.
    static std::vector<CRect> TileRects(const CRect& rect, CSize picture);

    // The pictures built into the library or program ("IMAGE" resources), by
    // id, as the bytes of a picture file.
    static void AddImageResource(UINT id, std::string bytes);
    // 0 when there is no such resource (a picture held before is kept), else
    // what loading its bytes gives.
    BOOL LoadFromResource(UINT id);

  private:
    BOOL RenderWithin(CDC* pDC, const CRect& target, const CRect* bounds) const;
    struct Image;
    std::unique_ptr<Image> image_;
};
