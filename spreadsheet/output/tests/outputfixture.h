#pragma once
// A result of rows in memory, a recording poke target and the readback of a
// sheet as a map of cell names, for the output's tests.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dbcommon/enums.h"
#include "spreadsheet/output/sheetoutput.h"
#include "workbook/workbook.h"

namespace outtest {

// Rows of a result in memory; onRead sees each record number read.
class TableRows final : public ssout::OutputRows {
  public:
    std::vector<std::string> items;
    std::vector<LONG> types;
    std::vector<std::vector<std::string>> data;
    std::function<void(LONG)> onRead;
    BOOL direct = FALSE;
    std::vector<std::string> calls;
    int fetched = 0;

    BOOL GetColumnTypes(LONG& nColumns, LONG& nRecords, std::vector<LONG>& t) override {
        nColumns = static_cast<LONG>(items.size());
        nRecords = direct ? 0x7FFFFFFF : static_cast<LONG>(data.size());
        t = types;
        return TRUE;
    }
    BOOL GetColumnItems(std::vector<std::string>& out) override {
        out = items;
        return TRUE;
    }
    BOOL GetRecordStrings(LONG n, std::vector<std::string>& values) override {
        if (n < 0 || n >= static_cast<LONG>(data.size())) return FALSE;
        if (onRead) onRead(n);
        values = data[static_cast<std::size_t>(n)];
        ++fetched;
        return TRUE;
    }
    int SetDirectFetch(BOOL on) override {
        calls.push_back(on ? "direct on" : "direct off");
        direct = on;
        return 0;
    }
    int GetFetchedCount() const override { return fetched; }
};

// Records every poke's rectangle (1-based, as "R1C2:R3C4") and passes it on
// unless told to refuse.
class RecordingTarget final : public ssout::CPokeTarget {
  public:
    RecordingTarget(CExcelHelper& excel, std::vector<std::string>& log, bool refuse)
        : CPokeTarget(excel), log_(log), refuse_(refuse) {}
    bool Poke(const CRect& rc, const ssout::CDataArea& block) override {
        log_.push_back("R" + std::to_string(rc.top) + "C" + std::to_string(rc.left) + ":R" +
                       std::to_string(rc.bottom) + "C" + std::to_string(rc.right));
        return !refuse_ && CPokeTarget::Poke(rc, block);
    }

  private:
    std::vector<std::string>& log_;
    bool refuse_;
};

// A sheet's cells by name: text as it is, numbers after "#".
inline std::map<std::string, std::string> CellMap(const wb::Worksheet& sheet) {
    std::map<std::string, std::string> out;
    for (int r = 0; r < sheet.RowCount(); ++r) {
        const auto& row = sheet.Row(r);
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            const wb::Cell& cell = row[static_cast<std::size_t>(c)];
            if (cell.type == wb::CellType::kEmpty) continue;
            std::string v;
            if (cell.type == wb::CellType::kNumber) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "#%g", cell.number);
                v = buf;
            } else {
                v = cell.text;
            }
            out[wb::CellName(c, r)] = v;
        }
    }
    return out;
}

// A progress dialog's window that a test presses Cancel on.
class FakeView final : public ssout::CancelDlgView {
  public:
    bool canCreate = true;
    ssout::CCancelDlg* dialog = nullptr;
    std::vector<std::string> log;
    bool Create(ssout::CCancelDlg& d) override {
        log.push_back("create");
        if (canCreate) dialog = &d;
        return canCreate;
    }
    void Activate(ssout::CCancelDlg&) override { log.push_back("activate"); }
    void Hide(ssout::CCancelDlg&) override { log.push_back("hide"); }
    void Destroy(ssout::CCancelDlg&) override {
        log.push_back("destroy");
        dialog = nullptr;
    }
};

// The control's side of an output: its books, link, rows and messages.
struct Rig {
    std::shared_ptr<wb::WorkbookSet> books = std::make_shared<wb::WorkbookSet>();
    CExcelHelper excel{books};
    TableRows rows;
    std::vector<std::string> messages;
    std::vector<std::string> pokes;
    bool refusePokes = false;
    bool noTarget = false;

    ssout::OutputContext Context() {
        ssout::OutputContext ctx;
        ctx.rows = &rows;
        ctx.excel = &excel;
        ctx.message = [this](const std::string& text) { messages.push_back(text); };
        ctx.makePokeTarget = [this](CExcelHelper& x) -> std::unique_ptr<ssout::CPokeTarget> {
            if (noTarget) return nullptr;
            return std::make_unique<RecordingTarget>(x, pokes, refusePokes);
        };
        return ctx;
    }
    const wb::Worksheet& Sheet(int i = 0) const { return books->ActiveBook()->Sheet(i); }
};

}  // namespace outtest
