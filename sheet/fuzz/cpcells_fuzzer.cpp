// Coverage-guided fuzzing of the two readers of copied cells: any bytes as a
// private block and as text. The private reader never keeps more cells than
// the block has length fields for, and what it reads writes back and reads
// again the same when the rows are of one width.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sheet/cpcells.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

bool SameRows(const CSsCpCells& a, const CSsCpCells& b) {
    if (a.GetRowCount() != b.GetRowCount()) return false;
    for (int r = 0; r < a.GetRowCount(); ++r) {
        if (a.GetCellCount(r) != b.GetCellCount(r)) return false;
        for (int i = 0; i < a.GetCellCount(r); ++i)
            if (a.GetCell(r, i) != b.GetCell(r, i)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);

    CSsCpCells block;
    block.ReadPrivate(bytes, size);
    std::size_t cells = 0;
    for (int r = 0; r < block.GetRowCount(); ++r) cells += block.GetCellCount(r);
    Check(size < 12 ? cells == 0 : cells <= (size - 12) / 4, "more cells than length fields");
    if (std::optional<std::string> again = block.GetPrivate()) {
        CSsCpCells reread;
        reread.ReadPrivate(again->data(), again->size());
        Check(SameRows(block, reread), "private block does not read back");
    }

    CSsCpCells text;
    text.ReadText(bytes, size);
    Check(text.GetRowCount() >= 1, "text without a row");
    const std::string written = text.GetText();
    Check(!written.empty() && written.back() == '\0', "text form without its NUL");
    return 0;
}
