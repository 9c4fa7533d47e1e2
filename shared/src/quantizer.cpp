/*
 * Builds an octree of colours, one level per bit from the most significant, to reduce an image to
 * a palette within maxColors_. Each added colour walks down to a leaf at depth colorBits_, adding
 * to that leaf's pixel count and channel sums. Inner nodes are chained per level in reducible_ as
 * they are created. Whenever the leaf count passes the limit, MergeDeepest folds the newest node
 * at the deepest non-empty level into a leaf. Pixels come from a layer bitmap or a packed DIB, and
 * GetPalette averages each leaf into one palette entry.
 */
#include "shared/quantizer.h"

#include <cstring>
#include <vector>

// Leaves keep a pixel count and channel sums; inner nodes keep up to eight children and, through
// next, their place in a per-level list.
struct CQuantizer::Node {
    bool isLeaf = false;
    UINT pixelCount = 0;
    // 64 bits: a large image's sums overflow 32.
    unsigned long long redSum = 0;
    unsigned long long greenSum = 0;
    unsigned long long blueSum = 0;
    std::unique_ptr<Node> children[8];
    Node* next = nullptr;
};

namespace {
constexpr UINT kMaxBits = 8;
}

CQuantizer::CQuantizer(UINT nMaxColors, UINT nColorBits)
    : maxColors_(nMaxColors),
      colorBits_(nColorBits),
      valid_(nMaxColors >= 1 && nColorBits <= kMaxBits) {}

CQuantizer::~CQuantizer() {
    // Free deep trees level by level rather than by recursion.
    std::vector<std::unique_ptr<Node>> pending;
    if (tree_) pending.push_back(std::move(tree_));
    while (!pending.empty()) {
        std::unique_ptr<Node> n = std::move(pending.back());
        pending.pop_back();
        for (auto& c : n->children) {
            if (c) pending.push_back(std::move(c));
        }
    }
}

void CQuantizer::InsertColor(std::unique_ptr<Node>& slot, BYTE r, BYTE g, BYTE b, UINT level) {
    std::unique_ptr<Node>* at = &slot;
    for (;;) {
        if (!*at) {
            *at = std::make_unique<Node>();
            Node* n = at->get();
            // A node at depth colorBits_ is a leaf; with colorBits_ 0, the root itself is one.
            if (level == colorBits_) {
                n->isLeaf = true;
                ++leafCount_;
            } else {
                // New inner nodes go at the head of their level's list, so merging takes the
                // newest first.
                n->next = reducible_[level];
                reducible_[level] = n;
            }
        }
        Node* n = at->get();
        if (n->isLeaf) {
            n->pixelCount++;
            n->redSum += r;
            n->greenSum += g;
            n->blueSum += b;
            return;
        }
        // In the child index, red's bit at this level is bit 2, green's is bit 1 and blue's is bit
        // 0. Example: level 0 with r = 0x80, g = 0x10, b = 0xFF gives 4 | 0 | 1 = 5.
        UINT shift = 7 - level;
        UINT mask = 0x80u >> level;
        UINT index =
            (((r & mask) >> shift) << 2) | (((g & mask) >> shift) << 1) | ((b & mask) >> shift);
        at = &n->children[index];
        ++level;
    }
}

bool CQuantizer::MergeDeepest() {
    // Starts at the deepest inner level. The loop stops at 0, so the index never goes below it,
    // and the check after it covers an empty level 0 and colorBits_ 0 (level -1).
    int level = static_cast<int>(colorBits_) - 1;
    while (level > 0 && !reducible_[level]) --level;
    if (level < 0 || !reducible_[level]) return false;
    Node* n = reducible_[level];
    reducible_[level] = n->next;
    n->next = nullptr;
    UINT merged = 0;
    for (auto& c : n->children) {
        if (!c) continue;
        n->pixelCount += c->pixelCount;
        n->redSum += c->redSum;
        n->greenSum += c->greenSum;
        n->blueSum += c->blueSum;
        c.reset();
        ++merged;
    }
    n->isLeaf = true;
    // The children become one leaf, so merging three leaves lowers the count by two.
    leafCount_ -= merged - 1;
    return true;
}

void CQuantizer::AddColor(BYTE r, BYTE g, BYTE b) {
    InsertColor(tree_, r, g, b, 0);
    // Merges until the count is back within maxColors_ or nothing is left to merge.
    while (leafCount_ > maxColors_ && MergeDeepest()) {
    }
}

BOOL CQuantizer::AddBitmap(const CBitmap* bitmap) {
    if (!valid_ || !bitmap || !bitmap->IsCreated()) return FALSE;
    // The layer's bitmaps hold 0x00RRGGBB pixels whatever their depth.
    CSize size = bitmap->GetSize();
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x) {
            std::uint32_t p = bitmap->PixelAt(x, y);
            // The top byte is ignored.
            AddColor(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
        }
    }
    return TRUE;
}

namespace {

// Lowest set bit and number of bits of a colour mask.
struct MaskShape {
    int shift;
    int bits;
};
// Example: 0x03E0 gives shift 5 and 5 bits.
constexpr MaskShape Shape(std::uint32_t mask) {
    int shift = 0;
    while (shift < 32 && !((mask >> shift) & 1)) ++shift;
    int bits = 0;
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1)) ++bits;
    return {shift, bits};
}

BYTE Component(std::uint32_t pixel, std::uint32_t mask) {
    MaskShape s = Shape(mask);
    std::uint32_t v = (pixel & mask) >> s.shift;
    // Scales to eight bits: a 5-bit value of 31 becomes 248, and wider fields keep their top eight
    // bits.
    return static_cast<BYTE>(s.bits >= 8 ? v >> (s.bits - 8) : v << (8 - s.bits));
}

}  // namespace

BOOL CQuantizer::AddDibBits(const BYTE* packed, std::size_t size) {
    if (!valid_ || !packed || size < sizeof(BITMAPINFOHEADER)) return FALSE;
    BITMAPINFOHEADER header;
    // Copied out, so the header is read without assuming the buffer's alignment.
    std::memcpy(&header, packed, sizeof header);
    const BITMAPINFOHEADER* h = &header;
    const BYTE* pBits = packed;
    // Only uncompressed, single-plane data with a positive width is read.
    if (h->biCompression != BI_RGB || h->biPlanes != 1 || h->biWidth <= 0 || h->biHeight == 0) {
        return FALSE;
    }
    const UINT bpp = h->biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return FALSE;
    const unsigned long long width = static_cast<unsigned long long>(h->biWidth);
    const long long signedHeight = h->biHeight;
    // A negative height marks a top-down layout; the rows are read in stored order either way.
    const unsigned long long height =
        static_cast<unsigned long long>(signedHeight < 0 ? -signedHeight : signedHeight);
    // Later header versions are longer; the colour table follows whichever.
    const unsigned long long headerSize = h->biSize;
    if (headerSize < sizeof(BITMAPINFOHEADER)) return FALSE;
    unsigned long long tableEntries = 0;
    if (bpp <= 8) {
        // biClrUsed of 0 means a full table of 2^bpp entries; 4 bpp, for example, gives 16.
        tableEntries = h->biClrUsed ? h->biClrUsed : (1ull << bpp);
        if (tableEntries > (1ull << bpp)) return FALSE;
    }
    // Rows are padded to whole 32-bit words.
    const unsigned long long stride = ((width * bpp + 31) / 32) * 4;
    // Each term is checked against size before the next is added, so that
    // nothing overflows.
    const unsigned long long head = headerSize + tableEntries * 4;
    // stride is never zero, since width and bpp are positive, and dividing instead of multiplying
    // keeps height times stride from overflowing.
    if (head > size || height > (size - head) / stride) return FALSE;
    const BYTE* table = pBits + headerSize;
    const BYTE* rows = table + tableEntries * 4;
    for (unsigned long long y = 0; y < height; ++y) {
        const BYTE* row = rows + y * stride;
        for (unsigned long long x = 0; x < width; ++x) {
            switch (bpp) {
                case 1:
                case 4:
                case 8: {
                    UINT perByte = 8 / bpp;
                    BYTE byte = row[x / perByte];
                    // Pixels are packed from the high bits: at 4 bpp, even x takes the high nibble
                    // (shift 4) and odd x the low one (shift 0).
                    UINT shift = 8 - bpp * (static_cast<UINT>(x % perByte) + 1);
                    UINT index = (byte >> shift) & ((1u << bpp) - 1);
                    // An index past a short table reads as black.
                    if (index >= tableEntries) {
                        AddColor(0, 0, 0);
                    } else {
                        const BYTE* q = table + index * 4;
                        // Table entries and pixels store blue first, so the third byte is red.
                        AddColor(q[2], q[1], q[0]);
                    }
                    break;
                }
                case 16: {
                    // 16-bit pixels are little-endian, with 5 bits per channel.
                    std::uint32_t p = row[x * 2] | (row[x * 2 + 1] << 8);
                    AddColor(Component(p, 0x7C00), Component(p, 0x03E0), Component(p, 0x001F));
                    break;
                }
                case 24:
                    AddColor(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
                    break;
                case 32: {
                    const BYTE* q = row + x * 4;
                    AddColor(q[2], q[1], q[0]);
                    break;
                }
            }
        }
    }
    return TRUE;
}

void CQuantizer::GetPalette(RGBQUAD* colors) const {
    // colors must hold at least leafCount_ entries, since one is written per leaf.
    if (!tree_ || !colors) return;
    UINT out = 0;
    // Depth first, children in index order.
    std::vector<const Node*> stack{tree_.get()};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (n->isLeaf) {
            RGBQUAD& q = colors[out++];
            // Every leaf has counted at least one pixel, so the division has a nonzero divisor.
            q.rgbRed = static_cast<BYTE>(n->redSum / n->pixelCount);
            q.rgbGreen = static_cast<BYTE>(n->greenSum / n->pixelCount);
            q.rgbBlue = static_cast<BYTE>(n->blueSum / n->pixelCount);
            q.rgbReserved = 0;
            continue;
        }
        // Pushed in reverse, so child 0 is popped first.
        for (int i = 7; i >= 0; --i) {
            if (n->children[i]) stack.push_back(n->children[i].get());
        }
    }
}
