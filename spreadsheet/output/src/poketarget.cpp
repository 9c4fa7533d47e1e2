/*
 * Tracks whether the spreadsheet link still points at the book and sheet named in m_strBook and
 * m_strSheet, and writes text blocks there. Create and Reconnect both record the current match.
 * Poke checks the match again before each block and writes runs of rows with the same typed flag,
 * one write per run.
 */
#include "spreadsheet/output/poketarget.h"

#include <vector>

namespace ssout {

bool CPokeTarget::Connected() {
    std::string book;
    std::string sheet;
    return m_excel.IsConnected() && m_excel.GetBookAndSheetName(book, sheet) && book == m_strBook &&
           sheet == m_strSheet;
}

bool CPokeTarget::Create() {
    m_bConnected = Connected();
    return m_bConnected;
}

bool CPokeTarget::Reconnect() {
    m_bConnected = Connected();
    return m_bConnected;
}

bool CPokeTarget::Poke(const CRect& rc, const CDataArea& block) {
    if (!m_bConnected || !Connected()) return false;
    const auto& rows = block.Rows();
    // Runs of rows typed alike go in one write each.
    std::size_t start = 0;
    while (start < rows.size()) {
        const bool typed = block.IsTyped(start);
        std::size_t end = start + 1;
        while (end < rows.size() && block.IsTyped(end) == typed) ++end;
        static const std::vector<bool> kNone;
        // Runs of untyped rows are written with an empty column-type list.
        const std::vector<bool>& text = typed ? block.m_textColumns : kNone;
        // rc is taken as one-based: rc.top 5 with a run starting at block row 2 is written at
        // zero-based row 6.
        const int top = rc.top - 1 + static_cast<int>(start);
        bool poked = false;
        if (start == 0 && end == rows.size()) {
            poked = m_excel.PokeBlock(rc.left - 1, top, rows, text);
        } else {
            const std::vector<std::vector<std::string>> run(rows.begin() + static_cast<long>(start),
                                                            rows.begin() + static_cast<long>(end));
            poked = m_excel.PokeBlock(rc.left - 1, top, run, text);
        }
        if (!poked) return false;
        start = end;
    }
    return true;
}

}  // namespace ssout
