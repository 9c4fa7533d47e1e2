#pragma once
// A picture from a file (BMP, GIF, JPEG, PNG), sized and drawn through a
// device context. Picture files come from outside: one that is damaged or
// truncated, or that declares a size beyond the image reader's allocation
// limit, leaves the holder empty (size 0 x 0, nothing drawn).
#include <memory>
#include <string>
#include <string_view>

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

  private:
    struct Image;
    std::unique_ptr<Image> image_;
};
