#include "sheet/popupcell.h"

#include <memory>
#include <vector>

#include "text/encoding.h"
#include "ui/dc.h"
#include "ui/system.h"

CSsPopupCell::CSsPopupCell(const CSsCellArea* area) : area_(area) {
    Reset();
}

CSsPopupCell::CSsPopupCell(const CSsPopupCell& other) : area_(other.area_) {
    CopyFrom(other);
}

CSsPopupCell& CSsPopupCell::operator=(const CSsPopupCell& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

void CSsPopupCell::CopyFrom(const CSsPopupCell& other) {
    text_ = other.text_;
    lines_.RemoveAll();
    for (const CCellLineData* line : other.lines_) {
        lines_.Add(std::make_unique<CCellLineData>(*line));
    }
    cell_ = other.cell_;
    textColor_ = other.textColor_;
    backColor_ = other.backColor_;
    format_ = other.format_;
    width_ = other.width_;
    lineHeight_ = other.lineHeight_;
    shiftUp_ = other.shiftUp_;
    area_ = other.area_;
    client_ = other.client_;
}

bool CSsPopupCell::operator==(const CSsPopupCell& o) const {
    return cell_ == o.cell_ && textColor_ == o.textColor_ && backColor_ == o.backColor_ &&
           format_ == o.format_ && width_ == o.width_ && lineHeight_ == o.lineHeight_ &&
           text_ == o.text_ && client_ == o.client_ && shiftUp_ == o.shiftUp_;
}

void CSsPopupCell::Reset() {
    cell_ = CSsPos(0, 0);
    width_ = lineHeight_ = 0;
    text_.clear();
    lines_.RemoveAll();
    textColor_ = GetSysColor(COLOR_WINDOWTEXT);
    backColor_ = GetSysColor(COLOR_WINDOW);
}

void CSsPopupCell::SetText(const char* text) {
    text_ = text ? text : "";
}

std::string_view CSsPopupCell::LineText(int i) const {
    if (i < 0 || i >= lines_.GetSize()) return {};
    return lines_[i]->Text(text_);
}

BOOL CSsPopupCell::Setup(CDC& dc, const CSsPos& cell, const CSize& client) {
    cell_ = cell;
    client_ = client;
    const CRect r = area_->GetCellRect(cell);
    if (r.IsRectEmpty()) {
        lines_.RemoveAll();
        return FALSE;
    }
    const CRect shown = r & area_->GetCellsRect();
    width_ = shown.IsRectEmpty() ? r.Width() : shown.Width();
    lineHeight_ = r.Height();
    BreakLines(dc);
    const long long bottom =
        static_cast<long long>(r.top) + static_cast<long long>(lines_.GetSize()) * lineHeight_;
    shiftUp_ = client.cy < bottom ? TRUE : FALSE;
    return TRUE;
}

// Each line is the longest run of whole characters, one at least, whose width
// fits the box. A run's width grows with its length, so the longest is found
// by doubling and halving rather than by measuring every prefix, which keeps
// long values quick with a real font. A line ends at LF, CR LF or a lone CR.
void CSsPopupCell::BreakLines(CDC& dc) {
    lines_.RemoveAll();
    const std::string_view text(text_);
    std::vector<std::size_t> ends;  // character ends within the current segment
    std::size_t start = 0;
    while (true) {
        std::size_t stop = start;
        while (stop < text.size() && text[stop] != '\n' && text[stop] != '\r') ++stop;
        ends.clear();
        for (std::size_t i = start; i < stop;) {
            char32_t cp;
            NextUtf8(text.substr(0, stop), i, cp);
            ends.push_back(i);
        }
        std::size_t lineStart = start;
        std::size_t k = 0;  // characters of the segment already placed
        if (ends.empty()) {
            lines_.Add(std::make_unique<CCellLineData>(static_cast<int>(start), 0));
        }
        auto fits = [&](std::size_t n) {
            const std::size_t end = ends[k + n - 1];
            return dc.GetTextExtent(text.substr(lineStart, end - lineStart)).cx <= width_;
        };
        while (k < ends.size()) {
            const std::size_t left = ends.size() - k;
            std::size_t good = 1;  // a line keeps one character even when it is too wide
            std::size_t step = 2;
            while (good < left) {
                const std::size_t probe = std::min(step, left);
                if (!fits(probe)) {
                    // The answer lies in (good, probe): halve down to it.
                    std::size_t lo = good, hi = probe;
                    while (hi - lo > 1) {
                        const std::size_t mid = lo + (hi - lo) / 2;
                        (fits(mid) ? lo : hi) = mid;
                    }
                    good = lo;
                    break;
                }
                good = probe;
                step *= 2;
            }
            const std::size_t end = ends[k + good - 1];
            lines_.Add(std::make_unique<CCellLineData>(static_cast<int>(lineStart),
                                                       static_cast<int>(end - lineStart)));
            lineStart = end;
            k += good;
        }
        if (stop >= text.size()) break;
        start = stop + 1;
        if (text[stop] == '\r' && start < text.size() && text[start] == '\n') ++start;
        if (start >= text.size()) {
            // A text ending in a line break ends with an empty line.
            lines_.Add(std::make_unique<CCellLineData>(static_cast<int>(start), 0));
            break;
        }
    }
}

BOOL CSsPopupCell::IsShiftUp() const {
    const CRect r = area_->GetCellRect(cell_);
    if (r.IsRectEmpty()) return shiftUp_;
    const long long bottom =
        static_cast<long long>(r.top) + static_cast<long long>(lines_.GetSize()) * lineHeight_;
    return client_.cy < bottom ? TRUE : FALSE;
}

BOOL CSsPopupCell::GetRect(CRect& rect) const {
    const CRect r = area_->GetCellRect(cell_);
    if (r.IsRectEmpty()) return FALSE;
    const long long bottom =
        static_cast<long long>(r.top) + static_cast<long long>(lines_.GetSize()) * lineHeight_;
    CRect box(r.left, r.top, r.left + width_, sheet::ClampPixels(bottom));
    // Where the cell stands now decides: a scroll since the set-up moved it,
    // and a box that fits below the cell never covers the records above it.
    if (client_.cy < bottom) {
        const int d = box.bottom - r.bottom;
        if (d < 0) return FALSE;
        box.OffsetRect(0, -d);
    }
    rect = box;
    return TRUE;
}
