#pragma once
// A strip of equal images, drawn with their mask colour transparent.
#include <memory>

#include "ui/dc.h"

class CImageList {
  public:
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // Adds the images of the bitmap (its width / cx of them); pixels of the
    // mask colour become transparent when the list has a mask. Returns the
    // index of the first image added, -1 on failure.
    int Add(const CBitmap* bitmap, COLORREF mask);
    BOOL Draw(CDC* dc, int image, POINT at, UINT style) const;
    int GetImageCount() const { return count_; }
    CSize GetImageSize() const { return {cx_, cy_}; }
    BOOL DeleteImageList();
    bool IsCreated() const { return created_; }

  private:
    bool created_ = false;
    int cx_ = 0;
    int cy_ = 0;
    UINT flags_ = 0;
    int count_ = 0;
    CBitmap strip_;
    bool keyed_ = false;
    std::uint32_t key_ = 0;
};
