/*
 * Builds a web site from a document in two steps. PlanSite first asks the document for the frame
 * set page, the frame pages, the page tree depth first, the CSS files, the JSP error page and the
 * jQuery files. Each becomes a SiteFile in a Planner, which refuses empty, outside-site or
 * repeated paths and leaves the first refusal in plan.error. WriteSite then writes the plan into a
 * hidden folder beside the target and swaps it into place, so the old site stays whole until the
 * new one is complete. FolderGuard removes whatever folder is left over on any early return.
 */
#include "publish.h"
#include "web/css.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "com/bstr.h"
#include "com/errorinfo.h"
#include "text/markup.h"
#include "web/html.h"
#include "web/markup.h"
#include "web/page.h"
#include "web/pagegen.h"
#include "web/site.h"

namespace web::publish {

namespace {

namespace fs = std::filesystem;

// Site folders are kept backslash-separated; on disk they are folders.
std::string SitePath(std::string_view name) {
    std::string out(name);
    // For example "img\\a.png" becomes "img/a.png", which LeavesSite and the file system then
    // treat as a folder and a file.
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// Whether a site path would reach outside the site: absolute, a drive, or
// a ".." among its names.
bool LeavesSite(const std::string& path) {
    // An empty path names the site's top folder, so it does not leave the site; Add refuses empty
    // file names separately.
    if (path.empty()) return false;
    if (path[0] == '/' || (path.size() >= 2 && path[1] == ':')) return true;
    std::size_t start = 0;
    // The loop runs with start equal to the size as well, so the last name and the empty name
    // after a trailing slash are both checked; start = size + 1 ends it. For "a/../b" the names
    // are "a", "..", "b", and the second one returns true.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // The comparison matches only a name that is exactly "..", so "..x" or "x.." pass.
        if (path.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

std::string Text(IQorWebFile* doc, HRESULT (IQorWebFile::*get)(BSTR*)) {
    BSTR value;
    (doc->*get)(&value);
    return value.str();
}

// Any kind other than HTML or ASP gets the JSP generator, with two empty strings for its extra
// arguments; the text goes through Cp932Markup before it becomes the file's bytes.
std::string SitePage(IQorWebFile* doc, long kind, LONG id) {
    BSTR out;
    if (kind == site::kTypeHtml) {
        doc->GenerateHTML(id, &out);
    } else if (kind == site::kTypeAsp) {
        doc->GenerateASP(id, &out);
    } else {
        doc->GenerateJSP(id, BSTR(""), BSTR(""), &out);
    }
    return Cp932Markup(out.view());
}

template <class I>
ComPtr<I> As(IDispatch* d) {
    ComPtr<I> out;
    if (d) d->QueryInterface(I::kIid, out.put_void());
    return out;
}

// field is the name that Planner::Add puts in its messages, and id is passed unchanged to
// SitePage.
struct Named {
    std::string field;
    std::string name;
    LONG id;
};

// The frame pages' files as the layout names them.
std::vector<Named> FramePages(IQorWebFile* doc, LONG pattern) {
    const std::string header = Text(doc, &IQorWebFile::get_FrameHeader);
    const std::string contents = Text(doc, &IQorWebFile::get_FrameContents);
    const std::string main = Text(doc, &IQorWebFile::get_FrameMain);
    // A pattern with no case here gives no frame pages, so only the frame set page is written.
    switch (pattern) {
        case site::kPatternContents:
            return {{"FrameContents", contents, -2}, {"FrameMain", main, -3}};
        case site::kPatternHeader:
            return {{"FrameHeader", header, -2}, {"FrameMain", main, -3}};
        case site::kPatternNest:
        case site::kPatternBannerContents:
        case site::kPatternNest2:
            return {{"FrameHeader", header, -2},
                    {"FrameContents", contents, -3},
                    {"FrameMain", main, -4}};
        default:
            return {};
    }
}

// Collects plan.files in the order added. owners_ maps each path to the field that claimed it, so
// a second claim can name both. copies_ maps each copied path to its source. After any refusal the
// callers return the plan at once, so a non-empty error means the file list is partial.
class Planner {
  public:
    // False, with the message, when the path is refused.
    bool Add(const std::string& field, const std::string& name, SiteFile file) {
        const std::string path = SitePath(name);
        // A name such as "img\\" becomes "img/" and is refused because it names a folder, not a
        // file.
        if (path.empty() || path.back() == '/') {
            plan.error = field + ": ファイル名がありません";
            return false;
        }
        if (LeavesSite(path)) {
            plan.error = field + ": サイトの外を指しています: " + name;
            return false;
        }
        // emplace keeps an existing entry, so the message names the field that first took the
        // path.
        auto [it, added] = owners_.emplace(path, field);
        if (!added) {
            plan.error = it->second + " と " + field + ": 同じファイル名です: " + name;
            return false;
        }
        file.path = path;
        // Only copied files are recorded, so Copy can recognise a repeat of the same source.
        if (!file.copiedFrom.empty()) copies_.emplace(path, file.copiedFrom);
        plan.files.push_back(std::move(file));
        return true;
    }
    // A file copied into the site; pages sharing one command file or image
    // in one folder get one copy.
    bool Copy(const std::string& field, const std::string& name, const std::string& from) {
        // Same path and same source add nothing and succeed. The same path with a different source
        // falls through to Add, which reports the duplicate.
        const auto same = copies_.find(SitePath(name));
        if (same != copies_.end() && same->second == from) return true;
        return Add(field, name, {{}, {}, from});
    }
    SitePlan plan;

  private:
    std::map<std::string, std::string> owners_;
    std::map<std::string, std::string> copies_;
};

// Any kind other than ASP or JSP gets "htm"; the result is used only for the default first page
// name, for example "index.asp".
const char* PageExtension(long kind) {
    if (kind == site::kTypeAsp) return "asp";
    if (kind == site::kTypeJsp) return "jsp";
    return "htm";
}

// What a generating member answered: its text, or why it has none (the
// generator's message, else the HRESULT).
HRESULT Answer(HRESULT hr, const BSTR& out, std::string* text) {
    // On success the text is the generator's output. hr is returned unchanged in every case, so
    // the caller decides with FAILED and uses text as the refusal message.
    if (SUCCEEDED(hr)) {
        *text = out.str();
        return hr;
    }
    ComPtr<IErrorInfo> info;
    BSTR description;
    // The description is taken only when GetErrorInfo returns S_OK with an object; otherwise the
    // code is printed as eight uppercase hex digits after "0x".
    if (GetErrorInfo(0, info.put()) == S_OK && info) info->GetDescription(&description);
    char code[16];
    snprintf(code, sizeof code, "%08X", static_cast<unsigned>(hr));
    *text = description.empty() ? std::string("0x") + code : description.str();
    return hr;
}

// The page that carries out an insert, update or delete page's edit.
HRESULT RecordCompanion(IQorWebFile* doc, long kind, LONG id, LONG commandType, std::string* text) {
    using Asp = HRESULT (IQorWebFile::*)(LONG, BSTR*);
    using Jsp = HRESULT (IQorWebFile::*)(LONG, const BSTR&, const BSTR&, BSTR*);
    Asp asp = nullptr;
    Jsp jsp = nullptr;
    // Any other command type has no companion page and returns S_OK with text untouched, so the
    // caller sees an empty string and adds no file.
    switch (commandType) {
        case webpages::kCmdInsert:
            asp = &IQorWebFile::GenerateInsertASP;
            jsp = &IQorWebFile::GenerateInsertJSP;
            break;
        case webpages::kCmdUpdate:
            asp = &IQorWebFile::GenerateUpdateASP;
            jsp = &IQorWebFile::GenerateUpdateJSP;
            break;
        case webpages::kCmdDelete:
            asp = &IQorWebFile::GenerateDeleteASP;
            jsp = &IQorWebFile::GenerateDeleteJSP;
            break;
        default:
            return S_OK;
    }
    BSTR out;
    const HRESULT hr =
        kind == site::kTypeAsp ? (doc->*asp)(id, &out) : (doc->*jsp)(id, BSTR(""), BSTR(""), &out);
    return Answer(hr, out, text);
}

// The text of a page of the tree, or the reason it has none.
HRESULT TreePage(IQorWebFile* doc, long kind, LONG id, std::string* text) {
    // Chooses the generator the same way SitePage does, but keeps the HRESULT and the message so a
    // failing page can be refused by title.
    BSTR out;
    HRESULT hr;
    if (kind == site::kTypeHtml) {
        hr = doc->GenerateHTML(id, &out);
    } else if (kind == site::kTypeAsp) {
        hr = doc->GenerateASP(id, &out);
    } else {
        hr = doc->GenerateJSP(id, BSTR(""), BSTR(""), &out);
    }
    return Answer(hr, out, text);
}

bool IsFile(const std::string& path) {
    struct stat st {};
    // Only regular files count: an empty path, a missing file or a folder gives false.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// One page of the tree: its text under its file name (a smartphone entry
// page's second text under its confirm name), the page that carries out its
// edit, a report viewer's CSV page, its images, and for ASP its command
// file, which the page finds beside itself through Server.MapPath.
bool AddTreePage(Planner& p, IQorWebFile* doc, long kind, IPage* page, LONG id) {
    BSTR folderText, nameText, titleText, commandText;
    page->get_SubFolder(&folderText);
    page->get_FileName(&nameText);
    // A page without a file name is not a file of the site, yet the walk goes on, so this returns
    // success.
    if (nameText.empty()) return true;
    page->get_Title(&titleText);
    const std::string folder = folderText.str(), name = nameText.str();
    // Sets the message with the page's title and returns false, which makes PlanSite stop and
    // return the plan.
    auto refuse = [&](const std::string& why) {
        p.plan.error = "ページ「" + titleText.str() + "」: " + why;
        return false;
    };
    // Checked first: without it the generators could only say that they
    // cannot read the command.
    page->get_CommandFile(&commandText);
    const std::string command = commandText.str();
    if (!command.empty() && !IsFile(command)) {
        return refuse("コマンドファイルがありません: " + command);
    }
    std::string text;
    if (FAILED(TreePage(doc, kind, id, &text))) return refuse(text);
    // A kind whose generator does not exist yet gives no file.
    if (text.empty()) return true;
    // Pages that give no text returned above, so their folder is never checked.
    if (LeavesSite(SitePath(folder))) {
        p.plan.error = "SubFolder: サイトの外を指しています: " + folder;
        return false;
    }
    LONG commandType = 0, outputType = 0;
    page->get_CommandType(&commandType);
    page->get_OutputType(&outputType);

    std::vector<std::pair<std::string, std::string>> texts;  // file name, text
    const std::string_view marker = webpages::kSmartphonePairMarker;
    // Only the first marker splits the text: the part before it goes under the page's name, the
    // part after under the confirm name. A second marker stays in the second part and is refused
    // in the loop below.
    if (const std::size_t at = text.find(marker); at != std::string::npos) {
        texts.emplace_back(name, text.substr(0, at));
        texts.emplace_back(webpages::EditPageFileName(name, commandType, true),
                           text.substr(at + marker.size()));
    } else {
        texts.emplace_back(name, std::move(text));
    }
    // HTML sites get neither a companion page nor a CSV page.
    if (kind != site::kTypeHtml) {
        std::string companion;
        if (FAILED(RecordCompanion(doc, kind, id, commandType, &companion))) {
            return refuse(companion);
        }
        if (!companion.empty()) {
            texts.emplace_back(webpages::EditPageFileName(name, commandType, false),
                               std::move(companion));
        }
        if (outputType == webpages::kOutputReport) {
            // JSP sites use the JSP code, ASP pages whose name ends in ".aspx" the AspX code, and
            // other ASP pages the ASP code.
            const LONG codeType = kind == site::kTypeJsp    ? webpages::kCsvCodeJsp
                                  : EndsWith(name, ".aspx") ? webpages::kCsvCodeAspX
                                                            : webpages::kCsvCodeAsp;
            BSTR out;
            std::string csv;
            if (FAILED(Answer(doc->GenerateCsvOutCode(id, codeType, &out), out, &csv))) {
                return refuse(csv);
            }
            if (!csv.empty())
                texts.emplace_back(webpages::CsvOutPageFileName(name), std::move(csv));
        }
    }
    for (const auto& [file, body] : texts) {
        if (body.find(marker) != std::string::npos) {
            return refuse(file + ": 二つのページに分けられません");
        }
        // Each text goes into the page's sub-folder; the field name "FileName" is what a duplicate
        // or refusal message shows.
        if (!p.Add("FileName", JoinSiteFolder(folder, file), {{}, Cp932Markup(body), {}})) {
            return false;
        }
    }

    LONG images = 0;
    page->GetImageCount(&images);
    // Empty image entries are skipped. Each image must stay inside the site and must exist as a
    // regular file, and it is copied under its image folder by its bare file name, so pages using
    // the same source in the same folder share one copy.
    for (LONG i = 0; i < images; ++i) {
        BSTR image, imageFolder;
        page->get_ImageFiles(i, &image);
        page->get_ImageFolders(i, &imageFolder);
        if (image.empty()) continue;
        if (LeavesSite(SitePath(imageFolder.view()))) {
            p.plan.error = "ImageFolders: サイトの外を指しています: " + imageFolder.str();
            return false;
        }
        if (!IsFile(image.str())) return refuse("画像ファイルがありません: " + image.str());
        if (!p.Copy("ImageFiles", JoinSiteFolder(imageFolder.view(), FileNameOf(image.view())),
                    image.str())) {
            return false;
        }
    }

    // The background picture goes where the page's body looks for it: in
    // "Images" beside the page (the generators write that path whatever
    // folder the picture names).
    ComPtr<IDispatch> htmlDispatch;
    page->get_Html(htmlDispatch.put());
    // A page without an Html object, or with no background picture, adds nothing here.
    if (ComPtr<IHtml> html = As<IHtml>(htmlDispatch.get())) {
        BSTR back;
        html->get_BackImage(&back);
        if (!back.empty()) {
            if (!IsFile(back.str())) return refuse("画像ファイルがありません: " + back.str());
            if (!p.Copy("BackImage", JoinSiteFolder(folder, MakeImagesRelativePath(back.view())),
                        back.str())) {
                return false;
            }
        }
    }

    // Only ASP sites copy the command file. Its existence was already checked before generating.
    if (kind != site::kTypeAsp || command.empty()) return true;
    return p.Copy("CommandFile", JoinSiteFolder(folder, FileNameOf(command)), command);
}

bool WriteBytes(const fs::path& path, const std::string& bytes, std::string* error) {
    // O_EXCL makes the call fail if the file already exists; Add's duplicate check keeps each path
    // unique within the fresh folder. The 0666 mode is reduced by the umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = path.string() + ": " + strerror(errno);
        return false;
    }
    std::size_t done = 0;
    // write may store fewer bytes than asked, so the loop continues from done. EINTR retries, and
    // a zero return is treated as an error so the loop cannot spin.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = path.string() + ": " + strerror(errno);
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a write failure only at close, so its result decides success too.
    if (::close(fd) != 0) {
        *error = path.string() + ": " + strerror(errno);
        return false;
    }
    return true;
}

// Removes the folder it holds unless released.
struct FolderGuard {
    fs::path path;
    // Clearing path releases the folder. Errors from remove_all are ignored through ec.
    ~FolderGuard() {
        if (path.empty()) return;
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

mode_t CurrentUmask() {
    // umask can only be read by setting it, so it is set to 0 and the old mask is put back at
    // once.
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

}  // namespace

std::optional<long> ParseCodeKind(std::string_view name) {
    if (name == "html") return site::kTypeHtml;
    if (name == "asp") return site::kTypeAsp;
    if (name == "jsp") return site::kTypeJsp;
    return std::nullopt;
}

// Files are planned in a fixed order: the frame set page, the frame pages, the tree, CSS,
// error.jsp, then jQuery. That order decides which field a duplicate message blames and the order
// of WriteSite's lines.
SitePlan PlanSite(IQorWebFile* doc, long kind, const JQueryFiles& jquery) {
    Planner p;
    LONG pattern = 0;
    doc->get_FramePattern(&pattern);
    std::string first = Text(doc, &IQorWebFile::get_FramePosition);
    if (first.empty()) first = std::string("index.") + PageExtension(kind);
    if (!p.Add("FramePosition", first, {{}, SitePage(doc, kind, site::kSiteFrameSet), {}})) {
        return p.plan;
    }
    for (const Named& frame : FramePages(doc, pattern)) {
        if (!p.Add(frame.field, frame.name, {{}, SitePage(doc, kind, frame.id), {}})) {
            return p.plan;
        }
    }
    // The tree's pages, depth first: each page under its file name in its
    // sub-folder. A page without a file name or without text (a kind whose
    // generator does not exist yet) is not a file of the site.
    std::vector<ComPtr<IPage>> pending;
    {
        ComPtr<IDispatch> root;
        doc->GetRootItem(root.put());
        // Top-level pages are linked as siblings of the root. They are reversed so that back() is
        // the first of them.
        for (ComPtr<IPage> page = As<IPage>(root.get()); page;) {
            pending.push_back(page);
            LONG id = 0;
            page->get_ID(&id);
            ComPtr<IDispatch> next;
            doc->GetNextSiblingItem(id, next.put());
            page = As<IPage>(next.get());
        }
        std::reverse(pending.begin(), pending.end());
    }
    while (!pending.empty()) {
        ComPtr<IPage> page = pending.back();
        pending.pop_back();
        LONG id = 0;
        page->get_ID(&id);
        std::vector<ComPtr<IPage>> children;
        ComPtr<IDispatch> child;
        page->GetChildItem(id, child.put());
        for (ComPtr<IPage> c = As<IPage>(child.get()); c;) {
            children.push_back(c);
            LONG childId = 0;
            c->get_ID(&childId);
            ComPtr<IDispatch> next;
            page->GetNextSiblingItem(childId, next.put());
            c = As<IPage>(next.get());
        }
        // Children are pushed in reverse so the first child is popped next, giving a pre-order
        // walk. With roots A and B, where A has A1 and A2, the order is A, A1, A2, B.
        pending.insert(pending.end(), children.rbegin(), children.rend());
        if (!AddTreePage(p, doc, kind, page.get(), id)) return p.plan;
    }
    LONG count = 0;
    doc->get_CssFileCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> d;
        doc->get_CssFile(i, d.put());
        ComPtr<ICssFile> file;
        // A missing entry or one without the CSS interface is skipped. Other entries must keep
        // their folder inside the site.
        if (d) d->QueryInterface(ICssFile::kIid, file.put_void());
        if (!file) continue;
        BSTR folder, name, css;
        file->get_SubFolder(&folder);
        file->get_FileName(&name);
        if (LeavesSite(SitePath(folder.view()))) {
            p.plan.error = "SubFolder: サイトの外を指しています: " + folder.str();
            return p.plan;
        }
        doc->GenerateOuterCssFile(i, &css);
        if (!p.Add("FileName", JoinSiteFolder(folder.view(), name.view()),
                   {{}, Cp932Css(css.view()), {}})) {
            return p.plan;
        }
    }
    // JSP sites also get error.jsp at the site's top folder.
    if (kind == site::kTypeJsp) {
        BSTR error;
        doc->GenerateErrorJSP(&error);
        if (!p.Add("error.jsp", "error.jsp", {{}, Cp932Markup(error.view()), {}})) return p.plan;
    }
    if (site::IsSmartPhonePattern(pattern)) {
        const std::pair<const char*, const std::string*> copies[] = {
            {"jquery.mobile.min.css", &jquery.mobileCss},
            {"jquery-1.12.4.min.js", &jquery.jquery},
            {"jquery.mobile.min.js", &jquery.mobileScript},
        };
        for (const auto& [name, from] : copies) {
            // Each jQuery file is copied from the path given in jquery and named by its own file
            // name at the top folder.
            if (!p.Add(name, name, {{}, {}, *from})) return p.plan;
        }
    }
    return p.plan;
}

PublishResult WriteSite(const std::vector<SiteFile>& files, const std::string& target,
                        const std::function<void(const std::string&)>& written,
                        const std::function<bool()>& cancelled) {
    // A trailing separator leaves an empty filename, so the parent is taken: "/srv/site/" becomes
    // "/srv/site".
    fs::path site = fs::absolute(target).lexically_normal();
    if (!site.has_filename()) site = site.parent_path();
    // The swap needs a folder beside the site, which the top folder has not.
    if (site == site.root_path()) return {false, site.string() + ": サイトにできないフォルダです"};
    struct stat st {};
    const bool exists = ::stat(site.c_str(), &st) == 0;
    if (exists && !S_ISDIR(st.st_mode)) return {false, site.string() + ": フォルダではありません"};
    // A folder marked read-only is kept as it is, also for a user whom the
    // system would let write it.
    if (exists && (!(st.st_mode & S_IWUSR) || ::access(site.c_str(), W_OK) != 0)) {
        return {false, site.string() + ": 書き込みできないフォルダです"};
    }
    // The hidden folder sits beside the site, on the same file system, so rename can move it into
    // place; "/srv/site" gives "/srv/.site.new-" followed by six characters from mkdtemp.
    std::string pattern =
        (site.parent_path() / ("." + site.filename().string() + ".new-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return {false, pattern + ": " + strerror(errno)};
    FolderGuard fresh{pattern};
    ::chmod(pattern.c_str(), 0777 & ~CurrentUmask());

    std::string error;
    for (const SiteFile& file : files) {
        // Returning here destroys fresh, which removes the partly written folder while the old
        // site stays untouched.
        if (cancelled && cancelled()) return {false, "中断しました"};
        const fs::path path = fresh.path / file.path;
        std::error_code ec;
        // Creates the file's sub-folders. Folders that already exist are not an error.
        fs::create_directories(path.parent_path(), ec);
        if (ec) return {false, path.parent_path().string() + ": " + ec.message()};
        if (!file.copiedFrom.empty()) {
            fs::copy_file(file.copiedFrom, path, ec);
            if (ec) return {false, file.copiedFrom + ": " + ec.message()};
        } else if (!WriteBytes(path, file.bytes, &error)) {
            return {false, error};
        }
        // Called after each file with its site-relative path.
        if (written) written(file.path);
    }
    if (cancelled && cancelled()) return {false, "中断しました"};

    if (!exists) {
        if (::rename(fresh.path.c_str(), site.c_str()) != 0) {
            return {false, site.string() + ": " + strerror(errno)};
        }
        // Clearing the path keeps the guard from removing the site that is now in place.
        fresh.path.clear();
        return {true, {}};
    }
    // One step where the file system can: the old site is then in the new
    // folder's place and goes with it.
    if (::renameat2(AT_FDCWD, fresh.path.c_str(), AT_FDCWD, site.c_str(), RENAME_EXCHANGE) == 0) {
        return {true, {}};
    }
    // EINVAL or ENOSYS mean the file system or kernel cannot exchange, so two renames are used
    // instead. Any other error fails, and the guard removes the new folder.
    if (errno != EINVAL && errno != ENOSYS) return {false, site.string() + ": " + strerror(errno)};
    std::string old =
        (site.parent_path() / ("." + site.filename().string() + ".old-XXXXXX")).string();
    // An empty temporary folder is reserved first, because rename may replace an empty folder with
    // the site.
    if (!::mkdtemp(old.data())) return {false, old + ": " + strerror(errno)};
    FolderGuard oldGuard{old};
    if (::rename(site.c_str(), old.c_str()) != 0) {
        return {false, site.string() + ": " + strerror(errno)};
    }
    // If the new site cannot be moved in, the old one is moved back before the error is returned.
    if (::rename(fresh.path.c_str(), site.c_str()) != 0) {
        const std::string message = site.string() + ": " + strerror(errno);
        ::rename(old.c_str(), site.c_str());
        return {false, message};
    }
    // On success oldGuard removes the old site from its temporary place when the function returns.
    fresh.path.clear();
    return {true, {}};
}

}  // namespace web::publish
