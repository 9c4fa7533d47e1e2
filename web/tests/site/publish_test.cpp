// Publishing a project: the files a layout and code kind give, the names
// refused, the CP932 bytes, and the writing that swaps a whole new site in
// or leaves the old one as it was (failures, Ctrl+C), through the library
// and through qorweb-publish.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "publish.h"
#include "sitefixture.h"
#include "testsupport/programrun.h"
#include "testsupport/tempfolder.h"
#include "text/encoding.h"

namespace {

namespace fs = std::filesystem;
using namespace sitetest;
using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using web::publish::PlanSite;
using web::publish::SiteFile;
using web::publish::WriteSite;

// Planned paths in plan order. That is also the order in which WriteSite reports the files it
// writes, as the callback in the write test shows.
std::vector<std::string> Paths(const web::publish::SitePlan& plan) {
    std::vector<std::string> out;
    for (const SiteFile& f : plan.files) out.push_back(f.path);
    return out;
}

// What the folder holds, as "name" per file, sorted, sub-folders walked.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        // Only regular files count, so empty folders do not show. Paths are relative to the
        // folder, for example "old/page.htm".
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), folder).string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The names beside the site: nothing of the publisher's may stay.
std::vector<std::string> Beside(const fs::path& parent) {
    std::vector<std::string> out;
    // Every entry beside the site, whatever its kind. The tests expect exactly {"site"}, so
    // anything else left in the parent fails the check.
    for (const auto& e : fs::directory_iterator(parent)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(PublishPlan, FilesOfEachLayoutAndCodeKind) {
    // framePosition, when given, is the first page's path. A backslash in it is planned as a
    // folder separator, so "site\\top.htm" becomes site/top.htm; when empty, the first page is
    // index plus the kind's extension.
    struct Case {
        LONG pattern;
        long kind;
        const char* framePosition;
        std::vector<std::string> paths;
    };
    // Every site carries the result page too: its preview, ASP or JSP page.
    const std::vector<Case> cases = {
        {0, 0, "", {"index.htm", "p2.asp"}},
        {5, 1, "", {"index.asp", "p2.asp", "sales.kqf"}},
        {1, 0, "", {"index.htm", "c.htm", "m.htm", "p2.asp"}},
        {2, 1, "", {"index.asp", "h.htm", "m.htm", "p2.asp", "sales.kqf"}},
        {3, 0, "top.htm", {"top.htm", "h.htm", "c.htm", "m.htm", "p2.asp", "css/sub/a.css"}},
        {4,
         2,
         "",
         {"index.jsp", "h.htm", "c.htm", "m.htm", "p2.asp", "css/sub/a.css", "error.jsp"}},
        {8, 0, "site\\top.htm", {"site/top.htm", "h.htm", "c.htm", "m.htm", "p2.asp"}},
        {9,
         0,
         "",
         {"index.htm", "p2.asp", "jquery.mobile.min.css", "jquery-1.12.4.min.js",
          "jquery.mobile.min.js"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " kind " << c.kind);
        // One result page 売上, planned as p2.asp in every case. ASP adds sales.kqf, JSP adds
        // error.jsp last, and layout 9 adds the three jQuery files.
        ComPtr<IQorWebFile> doc = MakeProject(c.pattern, {{"売上", "/w/a.htm"}});
        doc->put_FramePosition(BSTR(c.framePosition));
        // Layouts 3 and 4 get one style sheet in css\sub, planned as css/sub/a.css with the
        // separator turned into '/'.
        if (c.pattern == 3 || c.pattern == 4) AddCssFile(doc.get(), "css\\sub", "a.css");
        const web::publish::SitePlan plan = PlanSite(doc.get(), c.kind);
        EXPECT_EQ(plan.error, "");
        // Paths are compared as a whole list, so order matters: first page, frame pages, result
        // page, then the extras.
        EXPECT_EQ(Paths(plan), c.paths);
    }
}

TEST(PublishPlan, NamesThatClashOrLeaveTheSiteAreRefusedByField) {
    // Each refusal message starts with the field or fields at fault, then the reason, then the
    // value. Clashes are found after separators are unified: "a\\b.htm" and "a/b.htm" are reported
    // as a/b.htm, while escapes keep the value as typed.
    struct Case {
        const char* name;
        LONG pattern;
        const char* position;
        const char* header;
        const char* main;
        const char* cssFolder;
        const char* expected;
    };
    const Case cases[] = {
        {"empty main frame", 2, "", "h.htm", "", "", "FrameMain: ファイル名がありません"},
        {"header and main alike", 2, "", "x.htm", "x.htm", "",
         "FrameHeader と FrameMain: 同じファイル名です: x.htm"},
        {"first page as a frame's file", 1, "m.htm", "h.htm", "m.htm", "",
         "FramePosition と FrameMain: 同じファイル名です: m.htm"},
        {"alike once separators are folders", 3, "", "a\\b.htm", "a/b.htm", "",
         "FrameHeader と FrameMain: 同じファイル名です: a/b.htm"},
        {"main frame above the site", 2, "", "h.htm", "..\\m.htm", "",
         "FrameMain: サイトの外を指しています: ..\\m.htm"},
        {"absolute first page", 0, "/etc/index.htm", "h.htm", "m.htm", "",
         "FramePosition: サイトの外を指しています: /etc/index.htm"},
        {"drive", 0, "C:\\index.htm", "h.htm", "m.htm", "",
         "FramePosition: サイトの外を指しています: C:\\index.htm"},
        {"style sheet folder above the site", 0, "", "h.htm", "m.htm", "..\\..",
         "SubFolder: サイトの外を指しています: ..\\.."},
        // Frame names a layout does not use are not asked.
        {"single page ignores frame names", 0, "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IQorWebFile> doc = MakeProject(c.pattern, {{"売上", "/w/a.htm"}});
        doc->put_FramePosition(BSTR(c.position));
        doc->put_FrameHeader(BSTR(c.header));
        doc->put_FrameMain(BSTR(c.main));
        // *c.cssFolder is the first character, so an empty folder adds no style sheet.
        if (*c.cssFolder) AddCssFile(doc.get(), c.cssFolder, "a.css");
        const web::publish::SitePlan plan = PlanSite(doc.get(), 0);
        // Planned for HTML, kind 0. An empty expected message means the plan is accepted, as with
        // layout 0, which does not ask for frame names.
        EXPECT_EQ(plan.error, c.expected);
    }
}

TEST(PublishPlan, PagesAreShiftJisWithReferencesForWhatItLacks) {
    // The emoji has no Shift_JIS form, so the page must carry it as the numeric reference
    // &#x1F600; right after the title's converted bytes.
    ComPtr<IQorWebFile> doc = MakeProject(0, {{"売上😀", "/w/a.htm"}});
    const web::publish::SitePlan plan = PlanSite(doc.get(), 0);
    // The menu page, then the result page's preview.
    ASSERT_EQ(plan.files.size(), 2u);
    // files[0] is the menu page; its bytes are the encoded text that is written to disk.
    const std::string& bytes = plan.files[0].bytes;
    EXPECT_NE(bytes.find("\x94\x84\x8F\xE3&#x1F600;</a>"), std::string::npos);  // 売上
    // value_or("") turns a failed decode into a plain mismatch rather than an exception.
    EXPECT_EQ(
        Cp932ToUtf8(bytes).value_or("").find("<title>売上メニュー</title>") != std::string::npos,
        true);
}

// An old site with a file the new one lacks: after a publish only the new
// files are there; after a failure the old ones are, byte for byte.
struct OldSite {
    TempFolder folder;
    fs::path site = folder / "site";
    // The old site's files have names or bytes the new site lacks, and old/page.htm sits in a
    // sub-folder. A replaced site and an intact one are therefore told apart both by listing and
    // by content.
    OldSite() {
        fs::create_directories(site / "old");
        testsupport::WriteFileBytes(site / "index.htm", "old index");
        testsupport::WriteFileBytes(site / "old" / "page.htm", "old page");
    }
    // Three checks: the old listing, the old bytes of index.htm, and nothing but site in the
    // parent folder.
    void ExpectIntact() {
        EXPECT_EQ(Listing(site), (std::vector<std::string>{"index.htm", "old/page.htm"}));
        EXPECT_EQ(ReadFileBytes(site / "index.htm"), "old index");
        EXPECT_EQ(Beside(folder.path()), std::vector<std::string>{"site"});
    }
};

std::vector<SiteFile> ThreeFiles() {
    // Each SiteFile gives path, bytes and a source path. An empty source means the bytes are
    // written as given; the missing.js case below gives a source path to copy from instead.
    return {{"index.htm", "new index", ""}, {"c.htm", "menu", ""}, {"css/a.css", "p {}", ""}};
}

TEST(PublishWrite, ANewSiteReplacesTheOldOneWhole) {
    OldSite old;
    std::vector<std::string> written;
    // The third argument is called once per file written, with its path. The fourth, the
    // interruption check, is left empty.
    const auto r = WriteSite(ThreeFiles(), old.site.string(),
                             [&](const std::string& p) { written.push_back(p); }, {});
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(written, (std::vector<std::string>{"index.htm", "c.htm", "css/a.css"}));
    // old/page.htm is gone: the folder is replaced as a whole, not merged with the new files.
    EXPECT_EQ(Listing(old.site), (std::vector<std::string>{"c.htm", "css/a.css", "index.htm"}));
    EXPECT_EQ(ReadFileBytes(old.site / "index.htm"), "new index");
    EXPECT_EQ(Beside(old.folder.path()), std::vector<std::string>{"site"});
    // A target that is not there yet is made.
    const auto fresh = WriteSite(ThreeFiles(), (old.folder / "fresh").string(), {}, {});
    ASSERT_TRUE(fresh.ok) << fresh.message;
    EXPECT_EQ(Listing(old.folder / "fresh").size(), 3u);
}

TEST(PublishWrite, FailuresAndInterruptionsLeaveTheOldSite) {
    {
        SCOPED_TRACE("interrupted after two files");
        OldSite old;
        int asked = 0;
        // The check answers false twice and true from its third call on. WriteSite therefore stops
        // part way with "中断しました" and must leave the old site untouched.
        const auto r = WriteSite(ThreeFiles(), old.site.string(), {}, [&] { return ++asked > 2; });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "中断しました");
        old.ExpectIntact();
    }
    {
        SCOPED_TRACE("a file that cannot be copied");
        OldSite old;
        std::vector<SiteFile> files = ThreeFiles();
        // Empty bytes with a source that does not exist. The failure message must name that file.
        files.push_back({"jquery.min.js", "", (old.folder / "missing.js").string()});
        const auto r = WriteSite(files, old.site.string(), {}, {});
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find("missing.js"), std::string::npos);
        old.ExpectIntact();
    }
    {
        SCOPED_TRACE("a read-only site");
        OldSite old;
        // Write permission is taken off the site folder itself, which must make WriteSite refuse
        // with the read-only message. Permission is given back before the intact check.
        fs::permissions(old.site,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        const auto r = WriteSite(ThreeFiles(), old.site.string(), {}, {});
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find("書き込みできないフォルダです"), std::string::npos);
        fs::permissions(old.site, fs::perms::owner_write, fs::perm_options::add);
        old.ExpectIntact();
    }
}

// qorweb-publish on a saved project.
struct Tool {
    TempFolder folder;
    // The saved project lives in the tool's own temporary folder, apart from the old site's
    // folder, so Beside on the site's parent sees only site.
    fs::path doc = folder / "project.qwb";
    OldSite old;

    void Save(IQorWebFile* project) {
        LONG saved = 0;
        // SaveDocument reports through saved, and the test expects 0 there as well as S_OK.
        ASSERT_EQ(project->SaveDocument(BSTR(doc.string()), &saved), S_OK);
        ASSERT_EQ(saved, 0);
        // The saved file stays open for writing, which keeps the tool out.
        project->Close();
    }
    int Run(const char* kind, const fs::path& output) {
        // Runs the built qorweb-publish with the project, the target site and a kind name. The
        // tests then read the program's output back from the output path.
        return testsupport::RunProgram(QORWEB_PUBLISH, {doc.string(), old.site.string(), kind}, {},
                                       output);
    }
};

TEST(PublishTool, WritesTheSiteAndPrintsEachFile) {
    Tool t;
    ComPtr<IQorWebFile> project = MakeProject(2, {{"売上", "/w/a.htm"}});
    AddCssFile(project.get(), "css", "a.css");
    t.Save(project.get());
    // On failure the output file's text is shown with the assertion.
    ASSERT_EQ(t.Run("jsp", t.folder / "out.txt"), 0) << ReadFileBytes(t.folder / "out.txt");
    // One line per written file in plan order, the same order PlanSite gives for layout 2 in JSP
    // with one style sheet.
    EXPECT_EQ(ReadFileBytes(t.folder / "out.txt"),
              "index.jsp\nh.htm\nm.htm\np2.asp\ncss/a.css\nerror.jsp\n");
    EXPECT_EQ(Listing(t.old.site), (std::vector<std::string>{"css/a.css", "error.jsp", "h.htm",
                                                             "index.jsp", "m.htm", "p2.asp"}));
    // An unknown kind name gives exit code 2, while refusals and write failures give 1.
    EXPECT_EQ(t.Run("php", t.folder / "usage.txt"), 2);
}

TEST(PublishTool, RefusalsAndAReadOnlyTargetLeaveTheOldSite) {
    struct Case {
        const char* name;
        const char* header;
        const char* cssFolder;
        bool readOnly;
        const char* message;
    };
    const Case cases[] = {
        {"frame file name clash", "m.htm", "", false, "FrameHeader と FrameMain"},
        {"style sheet folder ..\\..", "h.htm", "..\\..", false, "SubFolder"},
        {"read-only target", "h.htm", "", true, "書き込みできないフォルダです"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tool t;
        ComPtr<IQorWebFile> project = MakeProject(2, {{"売上", "/w/a.htm"}});
        project->put_FrameHeader(BSTR(c.header));
        if (*c.cssFolder) AddCssFile(project.get(), c.cssFolder, "a.css");
        t.Save(project.get());
        // Only the owner's write bit is removed here, which is enough to make the target
        // unwritable to the test's own user.
        if (c.readOnly)
            fs::permissions(t.old.site, fs::perms::owner_write, fs::perm_options::remove);
        // Planning refusals and the write failure alike exit with 1 and print text that contains
        // the field name or the reason.
        EXPECT_EQ(t.Run("html", t.folder / "out.txt"), 1);
        EXPECT_NE(ReadFileBytes(t.folder / "out.txt").find(c.message), std::string::npos)
            << ReadFileBytes(t.folder / "out.txt");
        if (c.readOnly) fs::permissions(t.old.site, fs::perms::owner_write, fs::perm_options::add);
        t.old.ExpectIntact();
    }
}

TEST(PublishTool, CtrlCInTheMiddleLeavesTheOldSiteAndNoFolder) {
    Tool t;
    ComPtr<IQorWebFile> project = MakeProject(0, {{"売上", "/w/a.htm"}});
    // Enough style sheets that the tool is still writing when it hears the
    // signal.
    for (int i = 0; i < 3000; ++i)
        AddCssFile(project.get(), "css", "s" + std::to_string(i) + ".css");
    // The 3000 style sheets make the write long enough that the signal arrives mid-way, as the
    // comment above notes.
    t.Save(project.get());

    int out[2];
    // A pipe carries the tool's standard output, so the test can wait for the first file name
    // before signalling.
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    // In the child, standard output is sent to the pipe, both pipe ends are closed and leak
    // detection is switched off. The tool then replaces the process; _exit(127) runs only if execl
    // fails.
    if (child == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        execl(QORWEB_PUBLISH, QORWEB_PUBLISH, t.doc.c_str(), t.old.site.c_str(), "html",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent closes its write end so that read returns 0 once the child exits.
    close(out[1]);
    // The first file is written: the new folder exists beside the site.
    std::string first;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') first += c;
    // index.htm is the first planned file for layout 0 in HTML, so its line shows that writing has
    // begun.
    EXPECT_EQ(first, "index.htm");
    // SIGINT is sent while the remaining style sheets are still being written.
    kill(child, SIGINT);
    char buffer[4096];
    // Drains the rest of the output so the child never blocks on a full pipe before it can exit.
    while (read(out[0], buffer, sizeof buffer) > 0) {
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // 130 is 128 plus SIGINT's number 2. The tool must catch the signal and exit normally with
    // that code, rather than being killed by it.
    EXPECT_EQ(WEXITSTATUS(status), 130);
    t.old.ExpectIntact();
}

}  // namespace
