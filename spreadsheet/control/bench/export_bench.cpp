// Rows of ten columns from SQLite into an .xlsx file through the program's
// road (the designer control running the command through the data object,
// the DB2 module and the SQLite ODBC driver, its spreadsheet destination
// without a form reaching the spreadsheet control's export while the rows
// are fetched), beside the designer's CSV output of the same command and a
// floor: the sqlite3 C API's rows written by libxlsxwriter in
// constant-memory mode. Each side is a whole process with its own peak
// memory; the three run in turn, the order rotating. Run by hand in a
// Release build:
//
//   build/release/spreadsheet/control/spreadsheet_export_bench [runs] [rows...]
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <cstring>
#include <filesystem>

#include "bigtable.h"
#include "connectedcontrol.h"
#include "designer/output/output.h"
#include "exsht/exshtdisp.h"

namespace {

using namespace bigtable;

// The spreadsheet control as the designer reaches it, its export made
// unattended and saved under the file the run names.
class SavedExport final : public ComImpl<IDispatch> {
  public:
    SavedExport(ComPtr<IDispatch> real, std::string book)
        : real_(std::move(real)), book_(std::move(book)) {}
    HRESULT GetIDsOfNames(REFIID riid, const char* const* names, UINT n, LCID lcid,
                          DISPID* ids) override {
        return real_->GetIDsOfNames(riid, names, n, lcid, ids);
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* info, UINT* argErr) override {
        // The two exports: arguments 6 (book) and 10 (fDDE), in reverse.
        if ((id == 65 || id == 83) && params && params->cArgs == 11) {
            VARIANT& book = params->rgvarg[11 - 1 - 6];
            VariantClear(&book);
            book.vt = VT_BSTR;
            book.bstrVal = BSTR(book_);
            VARIANT& dde = params->rgvarg[11 - 1 - 10];
            VariantClear(&dde);
            dde.vt = VT_I4;
            dde.lVal = 1;
        }
        return real_->Invoke(id, riid, lcid, flags, params, result, info, argErr);
    }

  private:
    ComPtr<IDispatch> real_;
    std::string book_;
};

// The child: one run of the command through the designer into the file.
int Export(const std::string& server, const std::string& file, bool xlsx) {
    designer::Neighbours n;
    if (xlsx) {
        ComPtr<IDispatch> excel;
        if (FAILED(CQorExcelSheetDispatch::Create(IID_IDispatch, excel.put_void()))) {
            Fail("no spreadsheet control");
        }
        n.excel = designer::ExcelSheetControl(
            ComPtr<IDispatch>(MakeComObject<SavedExport>(excel, file).get()));
    }
    ConnectedControl control(server, {}, {}, std::move(n));
    ComPtr<IOutputInfo> output = ConnectedControl::NewOutput();
    if (xlsx) {
        output->put_Kind(OUTPUT_KIND(designer::kOutputApplication));
        output->put_Detail(OUTPUT_KIND(designer::kApplicationExcel));
    } else {
        output->put_Kind(OUTPUT_KIND(2));
        output->put_Detail(OUTPUT_KIND(0));
        output->put_FileName(BSTR(file));
    }
    control.Run(output.get());
    if (!std::filesystem::exists(file)) Fail("no file written");
    return 0;
}

// The floor: the same rows by the sqlite3 C API into libxlsxwriter,
// streamed row by row.
int Floor(const std::string& db, const std::string& file) {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        Fail("no database");
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, kQuery, -1, &stmt, nullptr) != SQLITE_OK) Fail("no query");
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c) {
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), sqlite3_column_name(stmt, c),
                               nullptr);
    }
    lxw_row_t row = 1;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                case SQLITE_FLOAT:
                    worksheet_write_number(sheet, row, col, sqlite3_column_double(stmt, c),
                                           nullptr);
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    worksheet_write_string(
                        sheet, row, col,
                        reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)), nullptr);
            }
        }
        ++row;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
    if (argc == 4 && std::strcmp(argv[1], "--xlsx") == 0) return Export(argv[2], argv[3], true);
    if (argc == 4 && std::strcmp(argv[1], "--csv") == 0) return Export(argv[2], argv[3], false);
    if (argc == 4 && std::strcmp(argv[1], "--floor") == 0) return Floor(argv[2], argv[3]);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    std::vector<long> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {100000, 1000000};
    const std::string self = Self();
    for (long rows : sizes) {
        const std::filesystem::path db = MakeDatabase("vantor-export-bench", rows);
        const std::string xlsx = (db.parent_path() / "ours.xlsx").string();
        const std::string csv = (db.parent_path() / "ours.csv").string();
        const std::string floor = (db.parent_path() / "floor.xlsx").string();
        Shell(db, "/dev/null");  // the page cache warmed
        std::vector<Sample> ours, csvs, floors;
        for (int i = 0; i < runs; ++i) {
            // The order rotates, so that a change of load falls on all three.
            for (int k = 0; k < 3; ++k) {
                switch ((i + k) % 3) {
                    case 0:
                        // The export never replaces a book that exists as a
                        // file.
                        std::filesystem::remove(xlsx);
                        ours.push_back(Process({self, "--xlsx", Plain(db), xlsx}, "/dev/null"));
                        break;
                    case 1:
                        csvs.push_back(Process({self, "--csv", Plain(db), csv}, "/dev/null"));
                        break;
                    default:
                        floors.push_back(
                            Process({self, "--floor", db.string(), floor}, "/dev/null"));
                }
            }
        }
        auto median = [](const std::vector<Sample>& s, bool memory) {
            std::vector<double> v;
            for (const Sample& x : s) {
                v.push_back(memory ? static_cast<double>(x.peakKb) / 1024 : x.seconds);
            }
            return Median(v);
        };
        for (const std::string& f : {xlsx, floor}) {
            if (!std::filesystem::exists(f)) Fail("a side wrote no file");
        }
        const double o = median(ours, false), c = median(csvs, false), f = median(floors, false);
        std::printf("%ld rows x 10, %d runs, load %s\n", rows, runs, LoadAverage().c_str());
        std::printf("  .xlsx through the control : median %.2f s, peak %.1f MB\n", o,
                    median(ours, true));
        std::printf("  CSV through the designer  : median %.2f s, peak %.1f MB\n", c,
                    median(csvs, true));
        std::printf(
            "  floor (sqlite3 + libxlsxwriter constant memory): median %.2f s, peak %.1f MB\n", f,
            median(floors, true));
        std::printf("  (xlsx - csv) / floor: %.2f (goal 1.3 or less); files %.1f MB and %.1f MB\n",
                    (o - c) / f, static_cast<double>(std::filesystem::file_size(xlsx)) / 1e6,
                    static_cast<double>(std::filesystem::file_size(floor)) / 1e6);
        std::fflush(stdout);
        std::filesystem::remove_all(db.parent_path());
    }
    return 0;
}
