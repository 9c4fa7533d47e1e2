// The octree quantizer over bitmaps and packed images of every depth.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <tuple>

#include "shared/quantizer.h"

namespace {

using Colour = std::tuple<int, int, int>;

std::vector<Colour> Palette(const CQuantizer& q) {
    std::vector<RGBQUAD> p(q.GetLeafCount());
    q.GetPalette(p.data());
    std::vector<Colour> out;
    for (const auto& c : p) {
        EXPECT_EQ(c.rgbReserved, 0);
        out.emplace_back(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
    return out;
}

std::unique_ptr<CBitmap> Bitmap(int w, int h, std::vector<std::uint32_t> px) {
    auto b = std::make_unique<CBitmap>();
    b->CreateFromPixels(w, h, std::move(px));
    return b;
}

TEST(Quantizer, FewColoursComeBackExactlyInTreeOrder) {
    auto b = Bitmap(3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000, 0x102030, 0x00FF00});
    CQuantizer q(8, 8);
    ASSERT_TRUE(q.AddBitmap(b.get()));
    EXPECT_EQ(q.GetLeafCount(), 4u);
    // Children in index order: red is bit 2, green bit 1, blue bit 0 of the
    // top bits.
    EXPECT_EQ(Palette(q),
              (std::vector<Colour>{{16, 32, 48}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}}));
}

TEST(Quantizer, OneColourIsThePixelWeightedMean) {
    auto b = Bitmap(4, 1, {0xFF0000, 0xFF0000, 0xFF0000, 0x0000FF});
    CQuantizer q(1, 8);
    ASSERT_TRUE(q.AddBitmap(b.get()));
    EXPECT_EQ(q.GetLeafCount(), 1u);
    EXPECT_EQ(Palette(q), (std::vector<Colour>{{191, 0, 63}}));
}

TEST(Quantizer, MergingKeepsWithinTheMaximumAndKeepsEveryPixel) {
    std::vector<std::uint32_t> px;
    for (int i = 0; i < 256; ++i) px.push_back(static_cast<std::uint32_t>(i * 0x010101));
    auto b = Bitmap(16, 16, px);
    for (UINT max : {2u, 5u, 16u, 255u}) {
        CQuantizer q(max, 8);
        ASSERT_TRUE(q.AddBitmap(b.get()));
        EXPECT_LE(q.GetLeafCount(), max);
        EXPECT_GE(q.GetLeafCount(), 1u);
        auto pal = Palette(q);
        // Greys stay grey, and stay in order along the tree.
        for (auto [r, g, bl] : pal) {
            EXPECT_EQ(r, g);
            EXPECT_EQ(g, bl);
        }
        EXPECT_TRUE(std::is_sorted(pal.begin(), pal.end()));
    }
}

TEST(Quantizer, FewerColourBitsMakeLeavesHigherUp) {
    // Two bits: 0x40 and 0x7F share a leaf, 0x80 does not.
    auto b = Bitmap(3, 1, {0x404040, 0x7F7F7F, 0x808080});
    CQuantizer q(256, 2);
    ASSERT_TRUE(q.AddBitmap(b.get()));
    EXPECT_EQ(Palette(q), (std::vector<Colour>{{95, 95, 95}, {128, 128, 128}}));
}

TEST(Quantizer, RefusesNoColoursAndMoreThanEightBits) {
    auto b = Bitmap(1, 1, {0});
    for (auto [colors, bits] : {std::pair{0u, 8u}, std::pair{4u, 9u}}) {
        CQuantizer q(colors, bits);
        EXPECT_FALSE(q.IsValid());
        EXPECT_FALSE(q.AddBitmap(b.get()));
        EXPECT_EQ(q.GetLeafCount(), 0u);
    }
}

// A packed image: header, colour table, rows padded to 32-bit words.
struct Dib {
    std::vector<BYTE> bytes;
    Dib(int w, int h, int bpp, const std::vector<RGBQUAD>& table,
        const std::vector<std::vector<BYTE>>& rows) {
        BITMAPINFOHEADER hd;
        hd.biWidth = w;
        hd.biHeight = h;
        hd.biBitCount = static_cast<WORD>(bpp);
        hd.biClrUsed = static_cast<DWORD>(table.size());
        bytes.resize(sizeof hd);
        std::memcpy(bytes.data(), &hd, sizeof hd);
        for (const auto& q : table) {
            bytes.insert(bytes.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
        }
        std::size_t stride = ((static_cast<std::size_t>(w) * bpp + 31) / 32) * 4;
        for (auto row : rows) {
            row.resize(stride, 0xEE);  // padding that must not be read as pixels
            bytes.insert(bytes.end(), row.begin(), row.end());
        }
    }
};

RGBQUAD Quad(BYTE r, BYTE g, BYTE b) {
    RGBQUAD q;
    q.rgbRed = r;
    q.rgbGreen = g;
    q.rgbBlue = b;
    return q;
}

TEST(Quantizer, PackedImagesOfEveryDepth) {
    const RGBQUAD red = Quad(255, 0, 0), green = Quad(0, 255, 0), blue = Quad(0, 0, 255);
    struct Case {
        const char* what;
        Dib dib;
        std::vector<Colour> want;
    } cases[] = {
        // Three pixels a row, so that every depth has padding.
        {"1 bit",
         Dib(3, 2, 1, {red, blue}, {{0b01000000}, {0b10100000}}),
         {{0, 0, 255}, {255, 0, 0}}},
        {"4 bits",
         Dib(3, 1, 4, {red, green, blue}, {{0x01, 0x20}}),
         {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}}},
        {"8 bits", Dib(3, 1, 8, {red, green, blue}, {{2, 2, 1}}), {{0, 0, 255}, {0, 255, 0}}},
        {"16 bits: 5 bits a component",
         Dib(3, 1, 16, {}, {{0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00}}),
         {{0, 0, 248}, {0, 248, 0}, {248, 0, 0}}},
        {"24 bits: blue, green, red",
         Dib(3, 1, 24, {}, {{3, 2, 1, 3, 2, 1, 30, 20, 10}}),
         {{1, 2, 3}, {10, 20, 30}}},
        {"32 bits",
         Dib(3, 1, 32, {}, {{3, 2, 1, 0, 30, 20, 10, 0, 3, 2, 1, 0}}),
         {{1, 2, 3}, {10, 20, 30}}},
    };
    for (const auto& c : cases) {
        CQuantizer q(16, 8);
        ASSERT_TRUE(q.AddDibBits(c.dib.bytes.data(), c.dib.bytes.size())) << c.what;
        EXPECT_EQ(Palette(q), c.want) << c.what;
    }
}

TEST(Quantizer, RefusesPackedImagesItCannotRead) {
    Dib good(3, 2, 24, {}, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}});
    auto with = [&](auto change) {
        std::vector<BYTE> b = good.bytes;
        BITMAPINFOHEADER h;
        std::memcpy(&h, b.data(), sizeof h);
        change(h, b);
        std::memcpy(b.data(), &h, sizeof h);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"a row short",
         with([](BITMAPINFOHEADER&, std::vector<BYTE>& b) { b.resize(b.size() - 1); })},
        {"taller than the bytes",
         with([](BITMAPINFOHEADER& h, auto&) { h.biHeight = 0x7FFFFFFF; })},
        {"huge width", with([](BITMAPINFOHEADER& h, auto&) { h.biWidth = 0x7FFFFFFF; })},
        {"depth 2", with([](BITMAPINFOHEADER& h, auto&) { h.biBitCount = 2; })},
        {"depth 0", with([](BITMAPINFOHEADER& h, auto&) { h.biBitCount = 0; })},
        {"compressed", with([](BITMAPINFOHEADER& h, auto&) { h.biCompression = 1; })},
        {"a colour table too long", with([](BITMAPINFOHEADER& h, auto&) {
             h.biBitCount = 1;
             h.biClrUsed = 3;
         })},
        {"header too short", with([](BITMAPINFOHEADER& h, auto&) { h.biSize = 12; })},
    };
    for (const auto& c : cases) {
        CQuantizer q(16, 8);
        EXPECT_FALSE(q.AddDibBits(c.bytes.data(), c.bytes.size())) << c.what;
    }
    CQuantizer q(16, 8);
    EXPECT_TRUE(q.AddDibBits(good.bytes.data(), good.bytes.size()));
    // Top-down rows read the same.
    std::vector<BYTE> topDown = with([](BITMAPINFOHEADER& h, auto&) { h.biHeight = -2; });
    CQuantizer q2(16, 8);
    EXPECT_TRUE(q2.AddDibBits(topDown.data(), topDown.size()));
    EXPECT_EQ(Palette(q2), Palette(q));
}

}  // namespace
