#pragma once
// CPokeTarget: where an output pokes its blocks, the output sheet of the
// control's link, held under the names of its book and sheet as the
// spreadsheet had them when the target was made. A poke reaches the sheet
// only while the link's output sheet still has those names, so a block never
// lands in a sheet it was not meant for.
#include <string>

#include "spreadsheet/link/excelhelper.h"
#include "spreadsheet/output/datablock.h"
#include "ui/types.h"

namespace ssout {

class CPokeTarget {
  public:
    explicit CPokeTarget(CExcelHelper& excel) : m_excel(excel) {}
    virtual ~CPokeTarget() = default;
    CPokeTarget(const CPokeTarget&) = delete;
    CPokeTarget& operator=(const CPokeTarget&) = delete;

    // Connects to the sheet of m_strBook and m_strSheet; false when the
    // link's output sheet is not that sheet. The caller keeps the object
    // either way: every poke of a target without a connection fails.
    virtual bool Create();
    // Connects again under the names as they are now.
    virtual bool Reconnect();
    bool IsConnected() const { return m_bConnected; }

    // Writes the block's rows from the top left of rc (1-based: left and top
    // are the first column and row); false when nothing could be written.
    virtual bool Poke(const CRect& rc, const CDataArea& block);

    std::string m_strBook;
    std::string m_strSheet;

  protected:
    CExcelHelper& m_excel;

  private:
    bool Connected();
    bool m_bConnected = false;
};

}  // namespace ssout
