// Records through a two-row form with a subtotal every 100 records into an
// .xlsx file, beside the plain export of the same rows (no form), both
// saved by the link. The rows are made as they are read, so the sides time
// the output alone. Each run is a child process with its own peak memory;
// the sides alternate. Run by hand in a Release build:
//
//   build/release/spreadsheet/output/spreadsheet_form_bench [runs] [records...]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "spreadsheet/output/sheetoutput.h"

namespace {

// Item ids of the form's cells and sum; they match the column ids 1 to 3 that TwoRowForm adds to
// the command, and kKind is also the sum's parent.
constexpr DWORD kKind = 1;
constexpr DWORD kName = 2;
constexpr DWORD kCount = 3;

// Record n: a key that changes every 100 records, a name, a number.
class MadeRows final : public ssout::OutputRows {
  public:
    explicit MadeRows(long records) : records_(records) {}
    // Reports 3 columns and records_ records: two text columns and one number column.
    BOOL GetColumnTypes(LONG& nColumns, LONG& nRecords, std::vector<LONG>& types) override {
        nColumns = 3;
        nRecords = records_;
        types = {TYPE_SBCS, TYPE_SBCS, TYPE_NUM};
        return TRUE;
    }
    BOOL GetColumnItems(std::vector<std::string>& items) override {
        items = {"区分", "名前", "数"};
        return TRUE;
    }
    // Rows outside 0 to records_-1 answer FALSE, as the interface asks past the last record. For
    // example, n = 250 gives "K2", "name250", "250", and n = 1250 gives "K12", "name1250", "250".
    // The key changes every 100 records through integer division.
    BOOL GetRecordStrings(LONG n, std::vector<std::string>& values) override {
        if (n < 0 || n >= records_) return FALSE;
        char kind[24];
        char name[32];
        std::snprintf(kind, sizeof kind, "K%ld", static_cast<long>(n / 100));
        std::snprintf(name, sizeof name, "name%ld", static_cast<long>(n));
        values = {kind, name, std::to_string(n % 1000)};
        return TRUE;
    }
    // No direct fetch is offered, and the fetched count stays 0.
    int SetDirectFetch(BOOL) override { return 0; }
    int GetFetchedCount() const override { return 0; }

  private:
    long records_;
};

class OneCommand final : public ssout::OutputForms {
  public:
    CSheetCmd cmd{"売上"};
    CWorkSheet form{"F"};
    BOOL LoadCommands() override { return TRUE; }
    // Only the command named like cmd is found; any other name gets null.
    CSheetCmd* GetCommand(const std::string& name) override {
        return name == cmd.Name() ? &cmd : nullptr;
    }
    BOOL LoadCommandColumns(CSheetCmd*) override { return TRUE; }
    // Hands out a copy of the same sheet, whatever command or form is asked for.
    BOOL GetFormCopy(const std::string&, const std::string&, CWorkSheet& target) override {
        target = form;
        return TRUE;
    }
};

// 区分 and 名前 in the first row, 数 below 名前; a sum of 数 by 区分.
void TwoRowForm(OneCommand& c, const std::string& path) {
    const char* items[] = {"区分", "名前", "数"};
    // Column id k takes items[k-1], so ids 1, 2 and 3 line up with kKind, kName and kCount.
    for (DWORD id = 1; id <= 3; ++id) {
        CCmdColumn col;
        col.m_dwID = id;
        col.m_strColumnItem = items[id - 1];
        c.cmd.AddColumn(col);
    }
    auto cell = [](DWORD item, CRect rc) {
        CSheetCell s;
        s.m_dwItem = item;
        s.m_rect = rc;
        return s;
    };
    // Kind spans columns 0 to 10 of row 0, name spans 10 to 30 of row 0, and count spans 10 to 30
    // of row 1. The 30 by 2 record area covers all three cells, so each record fills two rows.
    c.form.AddCell(cell(kKind, CRect(0, 0, 10, 1)), FALSE);
    c.form.AddCell(cell(kName, CRect(10, 0, 30, 1)), FALSE);
    c.form.AddCell(cell(kCount, CRect(10, 1, 30, 2)), FALSE);
    c.form.SetRecordArea(CSize(30, 2));
    // The subtotal sits in one row under name's columns and sums count with kKind as its parent.
    // The 30 by 1 sum area gives it a single row.
    CSheetSum sum;
    sum.m_dwItem = kCount;
    sum.m_rect = CRect(10, 0, 30, 1);
    sum.m_nSumType = SUM_SUM;
    sum.m_dwParent = kKind;
    c.form.AddSum(sum, FALSE);
    c.form.SetSumArea(CSize(30, 1));
    // The book is saved to path, and RunSide judges success by that file alone.
    CBookInfo info;
    info.m_option.Action = ACTION_SAVE;
    info.m_option.SaveBookFilename = path;
    c.form.SetBookInfo(info);
}

// One output in this process; false when nothing was saved.
bool RunSide(bool form, long records, const std::string& path) {
    // Every object is built inside this call, so each child process starts from nothing.
    auto books = std::make_shared<wb::WorkbookSet>();
    CExcelHelper excel(books);
    MadeRows rows(records);
    OneCommand forms;
    TwoRowForm(forms, path);
    ssout::OutputContext ctx;
    ctx.rows = &rows;
    ctx.forms = &forms;
    ctx.excel = &excel;
    ctx.message = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    ssout::CSheetOutput out(ctx);
    if (form) {
        out.ExecuteExcelOutput("売上", "F", -1, -1, -1, -1);
    } else {
        out.ExportExcelOutput(-1, -1, -1, -1, TRUE, FALSE, path, "S", 1, 1, TRUE);
    }
    // InChild removes the file before forking, so an old file cannot count as a success.
    return std::filesystem::exists(path);
}

struct Result {
    double seconds = 0;
    long peakKb = 0;
};

Result InChild(bool form, long records, const std::string& path) {
    std::filesystem::remove(path);
    // The clock starts before fork, so the time includes the child's start-up.
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    // The child leaves through _exit with 0 or 1, which skips the exit handlers it inherited.
    if (pid == 0) _exit(RunSide(form, records, path) ? 0 : 1);
    int status = 0;
    rusage ru{};
    // wait4 returns the child's resource use. Its ru_maxrss is that process's own peak, taken here
    // as kilobytes.
    wait4(pid, &status, 0, &ru);
    Result r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.peakKb = ru.ru_maxrss;
    // A child that did not exit with status 0 marks the run as -1, which main treats as fatal.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) r.seconds = -1;
    return r;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // For an even count this picks the upper middle value: with 4 values it takes index 2, the
    // third smallest.
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    std::vector<long> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {100000, 1000000};
    const auto dir =
        std::filesystem::temp_directory_path() / ("form_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (const long n : sizes) {
        std::vector<double> time[2];
        std::vector<double> peak[2];
        for (int r = 0; r < runs; ++r) {
            for (int k = 0; k < 2; ++k) {
                // Which side runs first alternates by run: in run 0 the form goes first, in run 1
                // the plain export goes first, and so on.
                const bool form = (k + r) % 2 == 0;
                const Result res =
                    InChild(form, n, (dir / (form ? "form.xlsx" : "plain.xlsx")).string());
                if (res.seconds < 0) {
                    std::fprintf(stderr, "run failed\n");
                    return 1;
                }
                // The vectors are indexed by the bool: index 1 holds form runs and index 0 holds
                // plain runs.
                time[form].push_back(res.seconds);
                peak[form].push_back(static_cast<double>(res.peakKb) / 1024.0);
            }
        }
        // Time per record is seconds × 1e6 / n. For example, 2.5 s over 100000 records gives 25
        // us.
        const double tf = Median(time[1]), tp = Median(time[0]);
        std::printf(
            "%ld records, medians of %d: form %.2f s / %.0f MB peak / %.2f us a record; "
            "plain export %.2f s / %.0f MB / %.2f us; form / plain %.2f\n",
            n, runs, tf, Median(peak[1]), tf * 1e6 / static_cast<double>(n), tp, Median(peak[0]),
            tp * 1e6 / static_cast<double>(n), tf / tp);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
