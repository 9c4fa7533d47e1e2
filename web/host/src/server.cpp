// The HTTP side of the host over cpp-httplib: limits, origin checks, the
// site's files, sessions, page runs under a deadline and the encoding of
// what the pages answer.
#include "webhost/server.h"

#include <sys/random.h>

#include <condition_variable>
#include <fstream>
#include <sstream>

#include "httplib.h"
#include "names.h"
#include "text/ascii.h"
#include "text/encoding.h"
#include "text/markup.h"
#include "webhost/script.h"

namespace webhost {

// ---- sessions ---------------------------------------------------------------

SessionStore::SessionStore(Clock clock) : clock_(std::move(clock)) {}

// An injected clock replaces the steady clock whenever one was given, so expiry can be driven
// without waiting real minutes.
std::chrono::steady_clock::time_point SessionStore::Now() const {
    return clock_ ? clock_() : std::chrono::steady_clock::now();
}

// An abandoned session is expired at once. Otherwise idle time is measured against the session's
// own timeout: with 20 minutes, a last use 19m59s ago is alive and one exactly 20m ago is expired.
bool SessionStore::Expired(const AspSession& s) const {
    return s.abandoned || Now() - s.lastUse >= std::chrono::minutes(s.timeoutMinutes);
}

// Produces 32 lowercase hex characters from 16 random bytes.
std::string SessionStore::NewId() {
    unsigned char bytes[16];
    std::size_t got = 0;
    // getrandom may return fewer bytes than asked for, or be interrupted, so the loop keeps asking
    // until all 16 bytes are filled.
    while (got < sizeof bytes) {
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Without randomness no session may be made: an id that could be
            // guessed would hand over someone's logon.
            throw std::runtime_error("getrandom failed");
        }
        got += static_cast<std::size_t>(n);
    }
    static const char kHex[] = "0123456789abcdef";
    std::string id;
    // Each byte becomes two digits, high nibble first, so 0x3F becomes "3f".
    for (unsigned char b : bytes) {
        id += kHex[b >> 4];
        id += kHex[b & 15];
    }
    return id;
}

// Runs under the store mutex. An expired entry is erased on the spot and reported as missing, so
// the caller starts a fresh session. A hit refreshes lastUse, which makes the timeout count from
// the latest request.
std::shared_ptr<AspSession> SessionStore::Find(std::string_view id) {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return nullptr;
    if (Expired(*it->second)) {
        sessions_.erase(it);
        return nullptr;
    }
    it->second->lastUse = Now();
    return it->second;
}

// The id is drawn under the lock and drawn again on a collision, so no live session is
// overwritten. A failure in NewId throws out of Create before anything is stored.
std::shared_ptr<AspSession> SessionStore::Create() {
    auto s = std::make_shared<AspSession>();
    s->lastUse = Now();
    std::lock_guard lock(mutex_);
    do {
        s->id = NewId();
    } while (sessions_.count(s->id));
    sessions_.emplace(s->id, s);
    return s;
}

// Removes every expired or abandoned session. RunAspPage calls it right after a page abandons its
// session.
void SessionStore::Sweep() {
    std::lock_guard lock(mutex_);
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        // erase returns the following iterator, so removing entries does not skip or invalidate
        // the walk.
        it = Expired(*it->second) ? sessions_.erase(it) : std::next(it);
    }
}

std::size_t SessionStore::size() const {
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

// ---- requests -----------------------------------------------------------------

namespace {

// Accepts hex digits of either case; -1 marks any other character.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding with "+" as a blank, then CP932 to UTF-8; nullopt for a
// broken escape or bytes CP932 does not define.
std::optional<std::string> DecodeComponent(std::string_view s) {
    std::string bytes;
    bytes.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%') {
            // An escape needs two characters after the "%". "%4" at the end of the text fails,
            // while "%41" with nothing after it passes.
            if (i + 2 >= s.size()) return std::nullopt;
            int h = HexValue(s[i + 1]), l = HexValue(s[i + 2]);
            if (h < 0 || l < 0) return std::nullopt;
            // The raw byte is kept here. CP932 decoding happens once on the whole component, so a
            // two-byte character written as two escapes decodes as one character.
            bytes += static_cast<char>(h * 16 + l);
            i += 2;
        } else {
            bytes += c;
        }
    }
    return Cp932ToUtf8(bytes);
}

// "a=1&b=2"; false when a parameter does not decode or there are too many.
bool ParseParameters(std::string_view text, std::size_t limit, Pairs* out) {
    // Empty parts, such as from "a=1&&b=2" or a trailing "&", are skipped and not counted. A part
    // without "=" gives an empty value. The limit is checked before adding, so exactly limit
    // parameters pass and one more fails. Results are appended to out, so query and form fill
    // separate lists.
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t amp = text.find('&', pos);
        if (amp == std::string_view::npos) amp = text.size();
        std::string_view part = text.substr(pos, amp - pos);
        pos = amp + 1;
        if (part.empty()) continue;
        if (out->size() >= limit) return false;
        std::size_t eq = part.find('=');
        auto name = DecodeComponent(part.substr(0, eq));
        auto value = DecodeComponent(eq == std::string_view::npos ? "" : part.substr(eq + 1));
        if (!name || !value) return false;
        out->emplace_back(std::move(*name), std::move(*value));
    }
    return true;
}

// Parts without "=", or with an empty name, are skipped. Names are kept raw and only values are
// decoded. A value that fails to decode becomes "" rather than dropping the cookie, and there is
// no limit on the count.
Pairs ParseCookies(std::string_view header) {
    Pairs out;
    std::size_t pos = 0;
    while (pos < header.size()) {
        std::size_t semi = header.find(';', pos);
        if (semi == std::string_view::npos) semi = header.size();
        std::string_view part = header.substr(pos, semi - pos);
        pos = semi + 1;
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        std::size_t eq = part.find('=');
        if (eq == std::string_view::npos || eq == 0) continue;
        auto value = DecodeComponent(part.substr(eq + 1));
        out.emplace_back(std::string(part.substr(0, eq)), value.value_or(std::string()));
    }
    return out;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

struct StaticType {
    const char* extension;
    const char* contentType;
};
// Only these are served as they are; page sources, command files, settings
// and everything else stay private.
constexpr StaticType kStaticTypes[] = {
    {".htm", "text/html"},      {".html", "text/html"},    {".css", "text/css"},
    {".js", "text/javascript"}, {".png", "image/png"},     {".gif", "image/gif"},
    {".jpg", "image/jpeg"},     {".jpeg", "image/jpeg"},   {".bmp", "image/bmp"},
    {".ico", "image/x-icon"},   {".svg", "image/svg+xml"},
};

// The extension is compared in lower case, so ".PNG" is served as image/png. A file without an
// extension matches nothing and gets nullptr.
const char* StaticContentType(const std::filesystem::path& file) {
    std::string ext = AsciiLower(file.extension().string());
    for (const StaticType& t : kStaticTypes) {
        if (ext == t.extension) return t.contentType;
    }
    return nullptr;
}

// Matches the page extensions without regard to case, so "Default.ASP" is also run as a page.
bool IsPage(const std::filesystem::path& file) {
    std::string ext = AsciiLower(file.extension().string());
    return ext == ".asp" || ext == ".aspx";
}

// No part of the address may be a dot file or folder.
bool HasDotPart(std::string_view path) {
    // Both slash kinds separate parts. Examples: "/a/.git/config" is rejected, while "/a/../b" and
    // empty parts from "//" are passed on to path resolution.
    std::size_t pos = 0;
    while (pos < path.size()) {
        std::size_t slash = path.find_first_of("/\\", pos);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view part = path.substr(pos, slash - pos);
        if (!part.empty() && part[0] == '.' && part != "." && part != "..") return true;
        pos = slash + 1;
    }
    return false;
}

// Reads the whole file as raw bytes. nullopt means only that the file could not be opened.
std::optional<std::string> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Prefix match on the lowercased type, so parameters after ";" do not matter.
bool IsTabular(std::string_view contentType) {
    std::string t = AsciiLower(contentType);
    return t.rfind("text/csv", 0) == 0 || t.rfind("text/tab-separated-values", 0) == 0 ||
           t.rfind("application/csv", 0) == 0;
}

bool IsMarkup(std::string_view contentType) {
    std::string t = AsciiLower(contentType);
    // Besides text/html, any type that contains "xml" counts as markup, for example
    // application/xhtml+xml.
    return t.rfind("text/html", 0) == 0 || t.find("xml") != std::string::npos;
}

// The message is escaped before it enters the markup, and the page is then sent as Shift_JIS
// through Cp932Markup, with the status code as its title.
void ErrorPage(httplib::Response& res, int status, std::string_view text) {
    res.status = status;
    std::string body = "<html><head><title>" + std::to_string(status) + "</title></head><body><p>" +
                       MarkupEscaped(text, MarkupEscape::kHtml) + "</p></body></html>";
    res.set_content(Cp932Markup(body), "text/html; charset=Shift_JIS");
}

}  // namespace

// ---- the host -------------------------------------------------------------------

struct WebHost::Impl {
    HostOptions options;
    std::filesystem::path root;
    httplib::Server server;
    std::thread listener;
    // One item store shared by every request and session for the host's lifetime; each AspPage
    // receives it.
    std::shared_ptr<ItemStore> application = std::make_shared<ItemStore>();

    // Keyed by file path. The modification time and size identify the version that was compiled.
    // An entry holds either a page or the compile error text, so a broken page is not compiled
    // again until its file changes.
    struct Cached {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        std::shared_ptr<const CompiledPage> page;
        std::string error;
    };
    std::mutex cacheMutex;
    std::map<std::string, Cached> cache;

    // Running pages and their deadlines, watched by one thread.
    std::mutex runningMutex;
    std::condition_variable runningChanged;
    // Maps the address of the AspPage living on RunAspPage's stack to its deadline. An entry
    // exists only while RunPage runs.
    std::map<AspPage*, std::chrono::steady_clock::time_point> running;
    bool stopping = false;
    std::thread watchdog;

    // Wakes at the earliest future deadline, after at most one second, or when notified. Example:
    // with deadlines 300 ms and 5 s away, it sleeps 300 ms. A page past its deadline is cancelled
    // once, because the Cancelled check skips it on later rounds.
    void Watch() {
        std::unique_lock lock(runningMutex);
        while (!stopping) {
            auto now = std::chrono::steady_clock::now();
            auto next = now + std::chrono::seconds(1);
            for (auto& [page, deadline] : running) {
                if (deadline <= now && !page->Cancelled()) {
                    page->Cancel();
                } else if (deadline > now) {
                    next = std::min(next, deadline);
                }
            }
            // wait_until releases runningMutex while sleeping, so RunAspPage can add and remove
            // pages meanwhile.
            runningChanged.wait_until(lock, next);
        }
    }

    // The compiled page of a file, compiled again when the file changed.
    std::shared_ptr<const CompiledPage> Compile(const std::filesystem::path& file,
                                                const std::string& shownName, std::string* error) {
        // Stat errors are not checked here. The cache lock is not held while reading and
        // compiling, so other requests continue, and two requests for a changed file may each
        // compile it before one result is stored.
        std::error_code ec;
        auto time = std::filesystem::last_write_time(file, ec);
        auto size = std::filesystem::file_size(file, ec);
        std::string key = file.string();
        {
            std::lock_guard lock(cacheMutex);
            auto it = cache.find(key);
            if (it != cache.end() && it->second.time == time && it->second.size == size) {
                *error = it->second.error;
                return it->second.page;
            }
        }
        Cached entry;
        entry.time = time;
        entry.size = size;
        std::optional<std::string> bytes = ReadFile(file);
        // A read failure is not cached, so the next request tries to read the file again.
        if (!bytes) {
            *error = shownName + ": 読めません";
            return nullptr;
        }
        // Pages are CP932 files; one that is valid UTF-8 is taken as it is.
        std::string text = IsValidUtf8(*bytes) ? *bytes : Cp932ToUtf8Lossy(*bytes);
        CompileError ce;
        entry.page = CompilePage(text, shownName, &ce);
        // A failed compile is cached with a null page and its error text, and each later hit hands
        // back that same text.
        if (!entry.page) entry.error = ce.Text();
        *error = entry.error;
        std::lock_guard lock(cacheMutex);
        cache[key] = entry;
        return entry.page;
    }

    // Checks run in a fixed order: header count (431), Host (400), cross-site POST (403), path
    // shape (404). After those come resolution, directory index, then pages before static files.
    // Each rejection writes an error page and returns.
    void Handle(const httplib::Request& req, httplib::Response& res, SessionStore& sessions) {
        if (req.headers.size() > options.maxHeaders) {
            ErrorPage(res, 431, "ヘッダーが多すぎます。");
            return;
        }
        std::string host = req.get_header_value("Host");
        // The Host value later builds the site's own origin and SERVER_NAME, so one containing a
        // slash, backslash, "@" or space is refused.
        if (host.empty() || host.find_first_of("/\\@ ") != std::string::npos) {
            ErrorPage(res, 400, "Host がありません。");
            return;
        }
        if (req.method == "POST" && IsCrossOrigin(req, host)) {
            ErrorPage(res, 403, "ほかのサイトからの送信は受け付けません。");
            return;
        }
        std::string path = req.path;
        if (path.empty() || path[0] != '/' || HasDotPart(path)) {
            ErrorPage(res, 404, "見つかりません。");
            return;
        }
        std::optional<std::filesystem::path> file = ResolveInSite(root, "/", path);
        std::error_code ec;
        if (file && std::filesystem::is_directory(*file, ec)) {
            std::optional<std::filesystem::path> index;
            // The first index found wins, with pages before static files. The name is added to
            // path, so "/shop" becomes "/shop/index.asp" for SCRIPT_NAME and compile messages.
            for (const char* name : {"index.asp", "index.aspx", "index.htm", "index.html"}) {
                if (std::filesystem::is_regular_file(*file / name, ec)) {
                    index = *file / name;
                    if (!path.empty() && path.back() != '/') path += '/';
                    path += name;
                    break;
                }
            }
            // A folder without an index leaves file empty, which becomes a 404 below.
            file = index;
        }
        if (!file || !std::filesystem::is_regular_file(*file, ec)) {
            ErrorPage(res, 404, "見つかりません。");
            return;
        }
        if (IsPage(*file)) {
            RunAspPage(req, res, sessions, *file, path, host);
            return;
        }
        const char* type = StaticContentType(*file);
        // Pages run for both registered methods, but static files are GET only. An unlisted type
        // is a 404, so private files look absent; a listed type requested by POST is a 405.
        if (!type || req.method != "GET") {
            ErrorPage(res, type ? 405 : 404,
                      type ? "このメソッドは使えません。" : "見つかりません。");
            return;
        }
        std::optional<std::string> bytes = ReadFile(*file);
        if (!bytes) {
            ErrorPage(res, 404, "見つかりません。");
            return;
        }
        res.set_content(std::move(*bytes), type);
    }

    static bool IsCrossOrigin(const httplib::Request& req, const std::string& host) {
        std::string own = "http://" + AsciiLower(host);
        if (req.has_header("Origin")) return AsciiLower(req.get_header_value("Origin")) != own;
        if (req.has_header("Referer")) {
            std::string ref = AsciiLower(req.get_header_value("Referer"));
            return !(ref == own || ref.rfind(own + "/", 0) == 0);
        }
        return false;
    }

    void RunAspPage(const httplib::Request& req, httplib::Response& res, SessionStore& sessions,
                    const std::filesystem::path& file, const std::string& path,
                    const std::string& host) {
        AspRequest ar;
        ar.method = req.method;
        ar.path = path;
        // The query string is taken from the raw target. Its parameters are limited separately
        // from those of a form body.
        std::size_t q = req.target.find('?');
        if (q != std::string::npos) ar.queryString = req.target.substr(q + 1);
        bool ok = ParseParameters(ar.queryString, options.maxParameters, &ar.query);
        // Only urlencoded POST bodies fill the form. Other bodies leave it empty, although
        // CONTENT_LENGTH still reports their size.
        if (ok && req.method == "POST") {
            std::string type = AsciiLower(req.get_header_value("Content-Type"));
            if (type.rfind("application/x-www-form-urlencoded", 0) == 0)
                ok = ParseParameters(req.body, options.maxParameters, &ar.form);
        }
        if (!ok) {
            ErrorPage(res, 400, "パラメーターが正しくありません。");
            return;
        }
        ar.cookies = ParseCookies(req.get_header_value("Cookie"));
        Pairs& sv = ar.serverVariables;
        sv.emplace_back("REQUEST_METHOD", req.method);
        sv.emplace_back("QUERY_STRING", ar.queryString);
        sv.emplace_back("SCRIPT_NAME", path);
        sv.emplace_back("URL", path);
        sv.emplace_back("PATH_INFO", path);
        // Cuts at the last ":", so "site:8080" gives "site". A Host without ":" gets npos, and
        // substr keeps the whole value.
        sv.emplace_back("SERVER_NAME", host.substr(0, host.rfind(':')));
        sv.emplace_back("SERVER_PORT", std::to_string(req.local_port));
        sv.emplace_back("REMOTE_ADDR", req.remote_addr);
        sv.emplace_back("HTTPS", "off");
        sv.emplace_back("CONTENT_TYPE", req.get_header_value("Content-Type"));
        sv.emplace_back("CONTENT_LENGTH", std::to_string(req.body.size()));
        // "User-Agent" becomes "HTTP_USER_AGENT". Header values that are not valid UTF-8 are left
        // out of the server variables.
        for (const auto& [name, value] : req.headers) {
            std::string key = "HTTP_";
            for (char c : name)
                key +=
                    c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (IsValidUtf8(value)) sv.emplace_back(std::move(key), value);
        }

        std::string error;
        // Compiling comes after parameter parsing, so a malformed request gets its 400 without
        // touching the page cache.
        std::shared_ptr<const CompiledPage> page = Compile(file, path, &error);
        if (!page) {
            ErrorPage(res, 500, error);
            return;
        }

        std::shared_ptr<AspSession> session;
        bool newSession = false;
        // If the cookie appears more than once, the last one decides. An unknown or expired id
        // makes Find return null, which leads to a new session below.
        for (const auto& [name, value] : ar.cookies) {
            if (name == kSessionCookie) session = sessions.Find(value);
        }
        if (!session) {
            session = sessions.Create();
            newSession = true;
        }
        // One request per session at a time, waiting no longer than a page may run.
        std::unique_lock sessionLock(session->busy, std::defer_lock);
        if (!sessionLock.try_lock_for(options.deadline)) {
            ErrorPage(res, 503, "前の要求がまだ終わっていません。");
            return;
        }

        AspResponse out;
        ScriptError scriptError;
        bool ran;
        bool cancelled;
        {
            // The page lives only in this block, so it is gone before the answer is built. Its
            // address in running is valid exactly while registered. The notify makes the watchdog
            // recompute its wake-up time for the new deadline.
            AspPage aspPage(root, std::move(ar), out, session, application);
            {
                std::lock_guard lock(runningMutex);
                running[&aspPage] = std::chrono::steady_clock::now() + options.deadline;
            }
            runningChanged.notify_all();
            ran = RunPage(*page, aspPage, &scriptError);
            {
                std::lock_guard lock(runningMutex);
                // Removed before EndPage and before destruction. The watchdog reads running under
                // the same mutex, so it cannot cancel a page that has already been destroyed.
                running.erase(&aspPage);
            }
            aspPage.EndPage();
            cancelled = aspPage.Cancelled();
        }
        // Cookies are settled before the error checks, so a new session keeps its cookie even when
        // the page fails or runs out of time.
        if (session->abandoned) {
            // Session.Abandon: the browser forgets the id the store drops.
            res.set_header("Set-Cookie", std::string(kSessionCookie) +
                                             "=; Path=/; Max-Age=0; HttpOnly; SameSite=Lax");
            sessions.Sweep();
        } else if (newSession) {
            res.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + session->id +
                                             "; Path=/; HttpOnly; SameSite=Lax");
        }
        // Checked before ran, so a page stopped by its deadline shows 503 rather than the script
        // error caused by the cancellation.
        if (cancelled) {
            ErrorPage(res, 503, "時間内に終わりませんでした。");
            return;
        }
        if (!ran) {
            ErrorPage(res, 500, scriptError.Text());
            return;
        }
        // The session's code page as the page left it decides how the body and cookie values are
        // encoded.
        Answer(out, session->codePage, res);
    }

    // Headers and cookies are set first, with cookie values URL-encoded in the session code page.
    // A redirect then wins over everything else: status 302 with Location, and the page's body and
    // status are dropped.
    static void Answer(AspResponse& out, LONG codePage, httplib::Response& res) {
        for (const auto& [name, value] : out.headers) res.set_header(name.c_str(), value);
        for (const AspCookie& c : out.cookies) {
            res.set_header("Set-Cookie",
                           c.name + "=" + UrlEncode(c.value, codePage) + "; Path=/; SameSite=Lax");
        }
        if (!out.redirect.empty()) {
            res.status = 302;
            res.set_header("Location", out.redirect);
            return;
        }
        res.status = out.status;
        std::string charset = out.charset;
        std::string body;
        // A binary body is sent byte for byte under the page's content type, without a charset.
        if (out.binary) {
            res.set_content(std::move(out.body), out.contentType);
            return;
        }
        // 65001 is the UTF-8 code page, so the text already in UTF-8 goes out unchanged.
        if (codePage == 65001) {
            body = std::move(out.body);
            if (charset.empty()) charset = "utf-8";
        } else if (IsTabular(out.contentType)) {
            // A table CP932 cannot hold whole goes out as UTF-8 with a BOM.
            if (std::optional<std::string> sjis = Utf8ToCp932(out.body)) {
                body = std::move(*sjis);
                if (charset.empty()) charset = "Shift_JIS";
            } else {
                // The BOM and the charset both say UTF-8, overriding any charset the page chose.
                body = "\xEF\xBB\xBF" + out.body;
                charset = "utf-8";
            }
        } else {
            // Everything else is converted to CP932 and the page's own charset, if any, is kept.
            // Markup goes through Cp932Markup and other text through a lossy conversion.
            body = IsMarkup(out.contentType) ? Cp932Markup(out.body) : Utf8ToCp932Lossy(out.body);
            if (charset.empty()) charset = "Shift_JIS";
        }
        res.set_content(std::move(body), out.contentType + "; charset=" + charset);
    }
};

// The clock is copied out of options before the constructor body moves options into the Impl.
WebHost::WebHost(HostOptions options) : impl_(std::make_unique<Impl>()), sessions_(options.clock) {
    impl_->options = std::move(options);
}

// Stop checks each thread before joining, so destroying a host that was never started does nothing
// further.
WebHost::~WebHost() {
    Stop();
}

// Returns the bound port, or -1 with error filled in. The site folder is resolved to a canonical
// path and must be an existing directory.
int WebHost::Start(std::string* error) {
    Impl& d = *impl_;
    std::error_code ec;
    d.root = std::filesystem::canonical(d.options.site, ec);
    if (ec || !std::filesystem::is_directory(d.root, ec)) {
        if (error) *error = "サイトのフォルダーがありません: " + d.options.site.string();
        return -1;
    }
    int threads = std::max(1, d.options.threads);
    // At least one worker; each accepted request runs on this pool.
    d.server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    d.server.set_payload_max_length(d.options.maxBody);
    d.server.set_read_timeout(10, 0);
    d.server.set_write_timeout(10, 0);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        impl_->Handle(req, res, sessions_);
    };
    // GET and POST share one handler; no other method is routed to Handle.
    d.server.Get(".*", handler);
    d.server.Post(".*", handler);
    // Any exception escaping a handler, such as a getrandom failure while creating a session,
    // becomes a plain 500 page.
    d.server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            ErrorPage(res, 500, "内部エラーです。");
        });
    int port;
    // Port 0 lets the server pick a free port and return it. A fixed port is returned as given on
    // success, and -1 on failure.
    if (d.options.port == 0) {
        port = d.server.bind_to_any_port(d.options.bind);
    } else {
        port = d.server.bind_to_port(d.options.bind, d.options.port) ? d.options.port : -1;
    }
    if (port < 0) {
        if (error) *error = "アドレスに結び付けられません: " + d.options.bind;
        return -1;
    }
    // Both threads capture the Impl by reference. It lives in impl_ until destruction, and the
    // destructor's Stop joins both threads before that.
    d.watchdog = std::thread([&d] { d.Watch(); });
    d.listener = std::thread([&d] { d.server.listen_after_bind(); });
    // The server ignores a stop until its loop runs: a Stop soon after Start
    // would otherwise wait for a loop that never ends.
    for (int waited = 0; !d.server.is_running() && waited < 10000; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return port;
}

// The listener is stopped and joined first, then the watchdog is told to stop. A second call finds
// neither thread joinable and only sets stopping again.
void WebHost::Stop() {
    Impl& d = *impl_;
    if (d.listener.joinable()) {
        d.server.stop();
        d.listener.join();
    }
    {
        std::lock_guard lock(d.runningMutex);
        d.stopping = true;
    }
    d.runningChanged.notify_all();
    if (d.watchdog.joinable()) d.watchdog.join();
}

}  // namespace webhost
