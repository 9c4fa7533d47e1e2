// A web project of 500 top-level pages, each leading to one child page:
// every site page of every layout and code kind (pages -1 to -4, link and
// drop-down menus) generated through the document, and the site published
// to disk with qorweb-publish's library, beside copying the same folder
// with `cp -r` in the same run. Run with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true for medians; the counter
// page_bytes gives the text generated per iteration, site_bytes the size of
// the published site.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "com/classtable.h"
#include "publish.h"
#include "testsupport/tempfolder.h"
#include "web/page.h"
#include "web/webfile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTopPages = 500;

template <class I>
ComPtr<I> Make(REFCLSID clsid) {
    ComPtr<I> p;
    CoCreateInstance(clsid, nullptr, CLSCTX_ALL, I::kIid, p.put_void());
    return p;
}

// `logonChildren` makes every child a logon page, which needs no command
// file, so that the whole site can be published.
ComPtr<IQorWebFile> MakeProject(LONG pattern, bool logonChildren = false) {
    ComPtr<IQorWebFile> doc = Make<IQorWebFile>(CLSID_QorWebFile);
    LONG ok = 0;
    doc->NewDocument(kWebFileProject, &ok);
    doc->put_Title(BSTR("売上メニュー"));
    doc->put_FrameHeader(BSTR("h.htm"));
    doc->put_FrameContents(BSTR("c.htm"));
    doc->put_FrameMain(BSTR("m.htm"));
    doc->put_FramePattern(pattern);
    for (int i = 0; i < kTopPages; ++i) {
        ComPtr<IPage> top = Make<IPage>(CLSID_Page), child = Make<IPage>(CLSID_Page);
        top->put_Title(BSTR("メニュー" + std::to_string(i)));
        LONG topId = 0, childId = 0;
        doc->AddItem(-1, top.get(), &topId);
        doc->AddItem(topId, child.get(), &childId);
        child->put_WorkFilename(BSTR("work/page" + std::to_string(i) + ".htm"));
        child->put_FileName(BSTR("page" + std::to_string(i) + ".asp"));
        child->put_SubFolder(BSTR("menu\\sub"));
        child->put_PageType(logonChildren ? 1 : i % 3 + 1);
    }
    return doc;
}

void BM_EverySitePageOfEveryLayout(benchmark::State& state) {
    ComPtr<IQorWebFile> doc = MakeProject(0);
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (LONG pattern = 0; pattern <= 9; ++pattern) {
            doc->put_FramePattern(pattern);
            for (VARIANT_BOOL dropDown : {VARIANT_BOOL(0), VARIANT_BOOL(-1)}) {
                doc->put_ComboBoxStyle(dropDown);
                doc->put_UseScript(dropDown);
                for (LONG id = -1; id >= -4; --id) {
                    BSTR html, asp, jsp;
                    doc->GenerateHTML(id, &html);
                    doc->GenerateASP(id, &asp);
                    doc->GenerateJSP(id, BSTR("servlet"), BSTR("jsp"), &jsp);
                    bytes += html.view().size() + asp.view().size() + jsp.view().size();
                }
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["page_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EverySitePageOfEveryLayout)->Unit(benchmark::kMillisecond);

// The banner layout in JSP: the frame set, three frame pages, the error
// page and the tree's pages, each child a logon page.
struct Published {
    testsupport::TempFolder dir;
    fs::path site = dir / "site";
    ComPtr<IQorWebFile> doc = MakeProject(4, true);
};

// 0 for a site that was not written.
std::uintmax_t FolderBytes(const fs::path& folder) {
    std::uintmax_t total = 0;
    if (!fs::is_directory(folder)) return 0;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) total += e.file_size();
    }
    return total;
}

// Plans and writes the site; the failure's text, or empty.
std::string Publish(const Published& p) {
    const web::publish::SitePlan plan = web::publish::PlanSite(p.doc.get(), 2);
    if (!plan.error.empty()) return plan.error;
    const auto r = web::publish::WriteSite(plan.files, p.site.string(), {}, {});
    return r.ok ? std::string() : "publish failed: " + r.message;
}

void BM_PublishToDisk(benchmark::State& state) {
    Published p;
    for (auto _ : state) {
        const std::string error = Publish(p);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["site_bytes"] = static_cast<double>(FolderBytes(p.site));
}
BENCHMARK(BM_PublishToDisk)->Unit(benchmark::kMillisecond);

void BM_CopyTheSameSiteWithCp(benchmark::State& state) {
    Published p;
    // Copying a site that was not written would measure nothing.
    if (const std::string error = Publish(p); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string copy = (p.dir / "copy").string();
    const std::string command =
        "rm -rf '" + copy + "' && cp -r '" + p.site.string() + "' '" + copy + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    }
    state.counters["site_bytes"] = static_cast<double>(FolderBytes(p.site));
}
BENCHMARK(BM_CopyTheSameSiteWithCp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
