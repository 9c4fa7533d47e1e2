/*
 * Builds, once per process, an image list of item-type icons drawn in code. ItemImageStrip paints
 * one strip with an unplaced and a placed picture for each type class. ItemTypeImages adds that
 * strip to the form module if it is not there yet and loads it into a masked image list.
 * ItemTypeImage maps a type class and a placed flag to an index in that list.
 */
#include "form/itemimages.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "form/element.h"
#include "ui/gdi.h"
#include "ui/module.h"

namespace form {

namespace {

// A picture per data type class: 0 a hollow box, 1 and 2 one and two bars
// (texts), 3 a hash (numbers), 4 to 6 a calendar with one to three dots
// (date, time, timestamp), 7 a ring; the placed one carries a tick.
ui::BitmapResource ItemImageStrip() {
    // Image i sits at x offset i*s; even images are the unplaced form of class i/2 and odd ones
    // the placed form, so class 3 placed is image 7.
    constexpr int s = kItemImageSize;
    ui::BitmapResource b;
    b.width = 2 * kItemTypeClasses * s;
    b.height = s;
    // Pixels not drawn below keep this fill colour.
    b.pixels.assign(static_cast<std::size_t>(b.width * b.height), 0xFF00FF);
    for (int image = 0; image < 2 * kItemTypeClasses; ++image) {
        const int type = image / 2;
        // Clips to the current s×s cell so no stroke spills into the neighbouring image.
        auto set = [&](int x, int y, std::uint32_t c) {
            if (x >= 0 && x < s && y >= 0 && y < s)
                b.pixels[static_cast<std::size_t>(y * b.width + image * s + x)] = c;
        };
        const std::uint32_t ink = image % 2 ? 0x808080 : 0x000080;
        for (int k = 2; k < 14; ++k) {
            set(k, 2, ink);
            set(k, 13, ink);
            set(2, k, ink);
            set(13, k, ink);
        }
        auto bar = [&](int y) {
            for (int x = 4; x < 12; ++x) set(x, y, ink);
        };
        switch (type) {
            case 1:
                bar(7);
                break;
            case 2:
                bar(6);
                bar(9);
                break;
            case 3:
                bar(6);
                bar(9);
                for (int y = 4; y < 12; ++y) set(6, y, ink), set(9, y, ink);
                break;
            case 4:
            case 5:
            case 6:
                bar(4);
                // One dot per step above class 4: class 4 gets x=5, class 6 gets x=5, 8 and 11.
                for (int k = 0; k <= type - 4; ++k) set(5 + 3 * k, 9, ink);
                break;
            case 7:
                for (int k = 5; k <= 10; ++k)
                    set(k, 5, ink), set(k, 10, ink), set(5, k, ink), set(10, k, ink);
                break;
            default:
                break;
        }
        if (image % 2) {
            // The tick of a placed row, in green over the picture.
            for (int k = 0; k < 3; ++k) set(8 + k, 11 + k, 0x008000);
            for (int k = 0; k < 5; ++k) set(11 + k, 13 - k, 0x008000);
        }
    }
    return b;
}

}  // namespace

const CImageList* ItemTypeImages() {
    // Built on the first call only; every caller shares the same list, which lives until the
    // program ends.
    static const std::unique_ptr<CImageList> list = [] {
        ui::Module& m = FormModule();
        if (!m.FindBitmap(kItemImagesBitmap)) m.AddBitmap(kItemImagesBitmap, ItemImageStrip());
        auto l = std::make_unique<CImageList>();
        CBitmap strip;
        // On a failed load or Create the empty list is still returned, never null.
        if (strip.LoadBitmap(m, kItemImagesBitmap) &&
            l->Create(kItemImageSize, kItemImageSize, ILC_MASK | ILC_COLOR24, 0, 1))
            l->Add(&strip, kItemImagesMask);
        return l;
    }();
    return list.get();
}

int ItemTypeImage(int typeClass, BOOL placed) {
    // Out-of-range classes clamp to the nearest end, so class -1 unplaced gives image 0.
    return 2 * std::clamp(typeClass, 0, kItemTypeClasses - 1) + (placed ? 1 : 0);
}

}  // namespace form
