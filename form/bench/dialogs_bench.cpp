// The form dialogs where the user waits: choices read from a 1,000-line
// file, 1,000 choices read from a command whose table has 1,000,000 rows
// (the rows are made as they are fetched, so the cost shows whether fetching
// stops at the limit), and the wizard's Finish generating a form of 1,000
// items (the canvas keeps at most 600 elements).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "benchmain.h"
#include "core/commandfile.h"
#include "core/guids.h"
#include "fakecommand.h"
#include "form/formwnd.h"
#include "form/selectvalues.h"
#include "form/wizard.h"
#include "formhost.h"
#include "resultsets.h"
#include "shared/csvfile.h"

namespace {

constexpr int kLines = 1000;
constexpr LONG kTableRows = 1000000;
constexpr int kItems = 1000;

void FileImport(benchmark::State& state) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "form_dialogs_bench.csv";
    {
        std::ofstream out(path);
        out << "名前,値\n";
        for (int i = 0; i < kLines; ++i) out << "選択肢" << i << "," << i << "\n";
    }
    // The dialog sets the limit to its largest before reading.
    SetSelectValueImportLimit(form::kMaxImportLimit);
    for (auto _ : state) {
        CSelectValueArray values;
        benchmark::DoNotOptimize(
            ImportSelectValuesFromFile(&values, path.string().c_str(), FALSE, TRUE));
        if (values.GetSize() != kLines) state.SkipWithError("not every line was read");
    }
    std::filesystem::remove(path);
}
BENCHMARK(FileImport)->Unit(benchmark::kMillisecond);

// -- a command over a table of a million rows --------------------------------------------

struct FileStubs : ICommandFile {
    ICOMMANDFILE_MEMBERS(FRAME_NOTIMPL_MEMBER)
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
};

class OneCommandFile final : public ComImpl<FileStubs> {
  public:
    HRESULT GetCommand(const BSTR&, IDispatch** out) override {
        ComPtr<formtest::VariableCommand> c(new formtest::VariableCommand());
        IDispatch* d = c.get();
        d->AddRef();
        *out = d;
        return S_OK;
    }
};

// Two columns; each fetch adds the next row until the table's end.
class MillionRows final : public ComImpl<formtest::DataStubs> {
  public:
    ComPtr<OneCommandFile> file{new OneCommandFile()};
    ComPtr<IQueryData> current;
    std::vector<ComPtr<IQueryData>> stack;
    LONG next = 0;

    HRESULT GetCommandFile(IDispatch** out) override {
        IDispatch* d = file.get();
        d->AddRef();
        *out = d;
        return S_OK;
    }
    HRESULT QuerySQL(IDispatch*, LONG, LONG, LONG* ok) override {
        current = coretest::MakeResultSet(DB_NONE, {{"", "T", "NAME", TYPE_DBCS, 0, 0, {}, 1},
                                                    {"", "T", "CODE", TYPE_DBCS, 0, 0, {}, 2}});
        next = 0;
        *ok = 1;
        return S_OK;
    }
    HRESULT Fetch(LONG* code) override {
        if (next >= kTableRows) {
            *code = ZAN_END;
            return S_OK;
        }
        const std::string n = std::to_string(next++);
        coretest::AddEditedRecord(current.get(), RECORD_NORMAL, {BSTR(" 名前" + n + " "), BSTR(n)});
        *code = ZAN_CONTINUE;
        return S_OK;
    }
    HRESULT CancelQuery(LONG* ok) override {
        *ok = 1;
        return S_OK;
    }
    HRESULT GetQueryData(IDispatch** out) override {
        *out = nullptr;
        if (!current) return S_OK;
        return current->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(out));
    }
    HRESULT PushQueryData(LONG* ok) override {
        *ok = current ? 1 : 0;
        if (current) stack.push_back(std::move(current));
        current = nullptr;
        return S_OK;
    }
    HRESULT PopQueryData(LONG* ok) override {
        *ok = stack.empty() ? 0 : 1;
        if (!stack.empty()) {
            current = std::move(stack.back());
            stack.pop_back();
        }
        return S_OK;
    }
    HRESULT GetLastError(BSTR* text, LONG* code) override {
        *text = BSTR(std::string());
        *code = 0;
        return S_OK;
    }
};

void CommandImport(benchmark::State& state) {
    ComPtr<MillionRows> data(new MillionRows());
    for (auto _ : state) {
        CSelectValueArray values;
        form::ImportChoicesFromCommand(data.get(), "区分", form::kMaxImportLimit, true, true,
                                       values, nullptr);
        if (values.GetSize() != form::kMaxImportLimit) state.SkipWithError("short import");
    }
}
BENCHMARK(CommandImport)->Unit(benchmark::kMillisecond);

// -- the wizard's Finish -----------------------------------------------------------------

// Next on every page, then Finish.
class FinishingProvider : public ui::DialogProvider {
  public:
    ui::DialogAnswer DoModal(const ui::DialogRequest& r) override {
        auto& sheet = dynamic_cast<CPropertySheet&>(*r.model);
        while (sheet.PressNext()) {
        }
        return {sheet.PressFinish() ? ID_WIZFINISH : IDCANCEL, {}};
    }
};

void WizardFinish(benchmark::State& state) {
    formtest::FakeFormHost host;
    CFormWnd wnd(&host);
    host.canvas = &wnd;
    wnd.Create(WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 1280, 900), nullptr, 0);
    CItemInfoArray items;
    for (int i = 0; i < kItems; ++i) {
        auto item = std::make_unique<CItemInfo>();
        item->SetID(100 + i);
        // Appended piece by piece: GCC 12 takes "C" + std::string for an
        // overflow in Release.
        std::string column = "C";
        column += std::to_string(i);
        std::string name = "項目";
        name += std::to_string(i);
        item->SetColumnName(column);
        item->SetItemName(name);
        item->SetDispLength(10);
        items.Add(std::move(item));
    }
    CFont font;
    LOGFONT lf{};
    lf.lfHeight = -12;
    font.CreateFontIndirect(&lf);
    FinishingProvider provider;
    for (auto _ : state) {
        CLayoutData layout;
        layout.ResetLayout(&font);
        CItemStyleArray styles;
        styles.LoadFromItems(items);
        std::string name = "F";
        BOOL standard = TRUE;
        if (!form::RunFormWizard(&provider, items, layout, styles, nullptr, 28, name, standard))
            state.SkipWithError("the wizard did not finish");
        wnd.GenerateWizardForm(items, layout, styles);
        benchmark::DoNotOptimize(wnd.GetObjectCount());
    }
    wnd.DestroyWindow();
}
BENCHMARK(WizardFinish)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return formbench::Run(argc, argv);
}
