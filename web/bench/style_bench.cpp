// A CSS file of 1,000 styles, each with its seven settings filled (8,000
// storages and 9,001 streams): Save into a new compound file on disk, Load
// from it, and GenerateCssFile, beside libgsf reading every stream of the
// same file in the same run. Run with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true for medians; the counter
// file_bytes gives the file's size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "com/classtable.h"
#include "frame/persist.h"
#include "storage/storage.h"
#include "testsupport/tempfolder.h"
#include "web/counters.h"
#include "web/css.h"
// After our headers: glib defines TRUE and FALSE as macros.
#include <gsf/gsf.h>

namespace {

constexpr int kStyles = 1000;
// STGM_CREATE replaces any file already at the path, which lets every iteration of BM_SaveCssFile
// write to the same path.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

// Creates one instance of clsid and asks it for I; the HRESULT is not kept, so a failed creation
// shows only as an empty pointer.
template <class I>
ComPtr<I> Make(REFCLSID clsid) {
    ComPtr<I> p;
    CoCreateInstance(clsid, nullptr, CLSCTX_ALL, I::kIid, p.put_void());
    return p;
}

// Calls the given getter of style to get one of its setting objects as IDispatch, then queries
// that object for I; neither HRESULT is looked at.
template <class I>
ComPtr<I> SettingOf(ICssStyle* style, HRESULT (ICssStyle::*get)(IDispatch**)) {
    ComPtr<IDispatch> d;
    (style->*get)(d.put());
    ComPtr<I> s;
    d->QueryInterface(I::kIid, s.put_void());
    return s;
}

// A style whose every setting writes declarations.
ComPtr<ICssStyle> MakeStyle(int i) {
    ComPtr<ICssStyle> style = Make<ICssStyle>(CLSID_CssStyle);
    style->put_Tag("td");
    // The index makes each selector distinct, and the prefix keeps the stored strings outside
    // plain ASCII.
    style->put_Selector(("列" + std::to_string(i)).c_str());
    auto arrange = SettingOf<ICssArrangeSetting>(style.get(), &ICssStyle::get_CssArrangeSetting);
    arrange->put_Position(1);
    arrange->put_Left("10px");
    arrange->put_Width("120px");
    auto space = SettingOf<ICssCharspaceSetting>(style.get(), &ICssStyle::get_CssCharspaceSetting);
    space->put_Space(1);
    space->put_SpaceUnit("0.1em");
    auto font = SettingOf<ICssFontSetting>(style.get(), &ICssStyle::get_CssFontSetting);
    font->put_FontFamily("ＭＳ Ｐゴシック");
    font->put_FontSize("10");
    font->put_Underline(-1);
    auto line = SettingOf<ICssLineSetting>(style.get(), &ICssStyle::get_CssLineSetting);
    line->put_Style(0);
    line->put_Width("1px");
    line->put_BorderTop(-1);
    line->put_BorderBottom(-1);
    line->put_Color(0x00808080);
    line->put_PaddingLeft("2px");
    auto mark = SettingOf<ICssListmarkSetting>(style.get(), &ICssStyle::get_CssListmarkSetting);
    mark->put_MarkType(1);
    auto paragraph =
        SettingOf<ICssParagraphSetting>(style.get(), &ICssStyle::get_CssParagraphSetting);
    paragraph->put_TextAlign(3);
    paragraph->put_LineHeight("150%");
    auto pattern = SettingOf<ICssPatternSetting>(style.get(), &ICssStyle::get_CssPatternSetting);
    pattern->put_BackColor(0x00F0F0F0);
    pattern->put_TextColor(0x00000080);
    pattern->put_BgImage("back.gif");
    return style;
}

// Every benchmark starts from this object or from a file saved from it: one file name, one import,
// and kStyles styles added in index order.
ComPtr<ICssFile> MakeFile() {
    ComPtr<ICssFile> file = Make<ICssFile>(CLSID_CssFile);
    file->put_FileName("site.css");
    file->AddImportFile("base.css");
    // The ComPtr that MakeStyle returns lives only until the end of this statement, so the style
    // survives only through the reference AddCssStyle keeps.
    for (int i = 0; i < kStyles; ++i) file->AddCssStyle(MakeStyle(i).get());
    return file;
}

// Creates or replaces the compound file at path, has the object write itself into the root through
// IPersistStorage, then commits; false if any of the three steps fails. Releasing root when the
// function returns closes the file.
bool Save(ICssFile* file, const std::string& path) {
    ComPtr<IStorage> root;
    if (FAILED(StgCreateDocfile(path.c_str(), kCreate, 0, root.put()))) return false;
    ComPtr<IPersistStorage> persist;
    file->QueryInterface(IPersistStorage::kIid, persist.put_void());
    return SUCCEEDED(persist->Save(root.get(), TRUE)) && SUCCEEDED(root->Commit(STGC_DEFAULT));
}

// Opens the file read-only, makes a fresh CssFile and loads it from the root; any failure gives an
// empty pointer, which callers test.
ComPtr<ICssFile> Load(const std::string& path) {
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, root.put()))) return {};
    ComPtr<ICssFile> file = Make<ICssFile>(CLSID_CssFile);
    ComPtr<IPersistStorage> persist;
    file->QueryInterface(IPersistStorage::kIid, persist.put_void());
    if (FAILED(persist->Load(root.get()))) return {};
    return file;
}

// The file saved once, for the readers.
struct Saved {
    // dir comes first because members are initialized in declaration order and path is built from
    // it; the folder, and the file in it, last as long as the object.
    testsupport::TempFolder dir;
    std::string path = (dir / "site.stg").string();
    bool ok = false;
    // The file is saved once, in the constructor; ok stays false if saving failed, and the readers
    // check it.
    Saved() { ok = Save(MakeFile().get(), path); }
};
// A function-local static: the file is built on the first call, which each reader makes before its
// timed loop, and kept for the rest of the run.
Saved& SavedFile() {
    static Saved saved;
    return saved;
}

void Sizes(benchmark::State& state, const std::string& path) {
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BM_SaveCssFile(benchmark::State& state) {
    testsupport::TempFolder dir;
    const std::string path = (dir / "save.stg").string();
    ComPtr<ICssFile> file = MakeFile();
    // Each iteration saves the same object to the same path and replaces the file, so every round
    // times a full write of all styles.
    for (auto _ : state) {
        if (!Save(file.get(), path)) state.SkipWithError("save failed");
    }
    Sizes(state, path);
}

void BM_LoadCssFile(benchmark::State& state) {
    Saved& saved = SavedFile();
    if (!saved.ok) state.SkipWithError("save failed");
    for (auto _ : state) {
        ComPtr<ICssFile> file = Load(saved.path);
        LONG n = 0;
        // A failed Load leaves n at 0, so the same check that catches a wrong count reports it.
        if (file) file->get_CssStyleCount(&n);
        if (n != kStyles) state.SkipWithError("load failed");
    }
    Sizes(state, saved.path);
}

void BM_GenerateCssFile(benchmark::State& state) {
    // Loaded once, outside the loop: only text generation is timed, on the object read back from
    // disk rather than the one MakeFile built.
    ComPtr<ICssFile> file = Load(SavedFile().path);
    if (!file) state.SkipWithError("load failed");
    std::size_t bytes = 0;
    for (auto _ : state) {
        BSTR text;
        file->GenerateCssFile(&text);
        // The size of the last text feeds the text_bytes counter; DoNotOptimize keeps the result
        // from being discarded as unused.
        bytes = text.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["text_bytes"] = static_cast<double>(bytes);
}

// libgsf opens the file and reads every stream of every storage.
std::size_t GsfReadAll(GsfInfile* storage) {
    std::size_t total = 0;
    const int n = gsf_infile_num_children(storage);
    for (int i = 0; i < n; ++i) {
        GsfInput* child = gsf_infile_child_by_index(storage, i);
        if (!child) continue;
        // An infile child may still be a stream; a negative child count marks it as one and sends
        // it down the stream path.
        if (GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0) {
            total += GsfReadAll(GSF_INFILE(child));
        } else {
            const gsf_off_t size = gsf_input_size(child);
            // Empty streams are skipped, and a failed read adds nothing; with a null buffer,
            // libgsf reads into its own buffer.
            if (size > 0 && gsf_input_read(child, static_cast<std::size_t>(size), nullptr)) {
                total += static_cast<std::size_t>(size);
            }
        }
        g_object_unref(child);
    }
    return total;
}

void BM_GsfReadCssFile(benchmark::State& state) {
    Saved& saved = SavedFile();
    for (auto _ : state) {
        // The file is reopened in each iteration, so opening it and reading its directory are
        // timed along with the streams.
        GsfInput* src = gsf_input_stdio_new(saved.path.c_str(), nullptr);
        GsfInfile* root = src ? gsf_infile_msole_new(src, nullptr) : nullptr;
        if (src) g_object_unref(src);
        if (!root) {
            state.SkipWithError("libgsf cannot open the file");
            // Stops at the first failure instead of repeating the error on every iteration.
            break;
        }
        benchmark::DoNotOptimize(GsfReadAll(root));
        g_object_unref(root);
    }
    Sizes(state, saved.path);
}

// Benchmarks run in registration order unless filtered, so BM_LoadCssFile normally builds the
// shared file.
BENCHMARK(BM_SaveCssFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCssFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateCssFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GsfReadCssFile)->Unit(benchmark::kMillisecond);

}  // namespace

// The classes come from QorWeb, which this program links for them.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    web::g_lNextCssFileID.load();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
