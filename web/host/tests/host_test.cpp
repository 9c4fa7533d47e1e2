// The host over loopback with cpp-httplib's client: sessions, the site's
// confinement, the static allow-list, header injection, limits, cross-origin
// posts, the deadline and the encoding of answers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>

#include "httplib.h"
#include "text/encoding.h"
#include "webhost/server.h"

namespace fs = std::filesystem;

namespace {

// Creates the parent folders first so nested paths such as sub/map.asp can be written. Bytes go
// out in binary mode unchanged, which lets tests put raw UTF-8 into a page.
void WriteFile(const fs::path& p, std::string_view bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// Pages are CP932 files, as the publisher writes them.
void WritePage(const fs::path& p, std::string_view utf8) {
    // The conversion result is dereferenced unchecked, so the UTF-8 given must be representable in
    // CP932; every page text written through here is.
    WriteFile(p, *Utf8ToCp932(utf8));
}

// Builds a fresh site for each test in SetUp, but starts the host only when a test calls Start, so
// a test can set clock or deadline options first.
class HostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder name joins the process id and the test name so parallel test processes and
        // consecutive tests never share a site; remove_all clears anything an earlier run left.
        base_ = fs::temp_directory_path() /
                ("webhost_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base_);
        site_ = base_ / "site";
        WritePage(site_ / "index.asp", "top");
        // The body shows whether a request reused a session: n grows on reuse and restarts at 1 in
        // a new session, since the empty item plus 1 is 1.
        WritePage(site_ / "count.asp",
                  "<% Session(\"n\") = Session(\"n\") + 1 %><%= Session(\"n\") %>");
        // Sits in a subfolder so relative MapPath arguments resolve against sub. With On Error
        // Resume Next the body is "0|path" on success and "5|" with an empty path when MapPath
        // refuses.
        WritePage(site_ / "sub" / "map.asp",
                  "<% On Error Resume Next\nx = Server.MapPath(Request.QueryString(\"p\"))\n%>"
                  "<%= Err.Number %>|<%= x %>");
        // Printing Err.Number after AddHeader turns a refused header value into a body of 5 rather
        // than a failed request.
        WritePage(
            site_ / "header.asp",
            "<% On Error Resume Next\nResponse.AddHeader \"X-Note\", Request.QueryString(\"v\")\n%>"
            "<%= Err.Number %>");
        WritePage(site_ / "go.asp", "<% Response.Redirect Request.QueryString(\"to\") %>after");
        WritePage(site_ / "form.asp",
                  "[<%= Request.Form(\"a\") %>][<%= Request.QueryString(\"q\") %>]");
        // This loop never ends by itself; only the host's deadline can stop it.
        WritePage(site_ / "spin.asp", "<% do while true\nloop %>");
        WritePage(site_ / "jp.asp", "日本語<%= Request.QueryString(\"s\") %>");
        WritePage(site_ / "csv.asp",
                  "<% Response.ContentType = \"text/csv\" %>a,<%= Request.QueryString(\"s\") %>");
        // The type error's message can carry the query value, so a tag sent in the query tests
        // escaping on the error page.
        WritePage(site_ / "fail.asp", "<% x = CLng(\"<b>\" & Request.QueryString(\"v\")) %>");
        // An if with no end if cannot compile, which exercises the compile-error path rather than
        // the runtime one.
        WritePage(site_ / "broken.asp", "<% if x then %>");
        WriteFile(site_ / "a.htm", "<p>static</p>");
        WriteFile(site_ / "s.css", "p{}");
        // These files sit inside the site but must never be served; each holds "secret", which the
        // path test looks for in every body.
        WriteFile(site_ / "sales.kqf", "secret");
        WriteFile(site_ / "QorWeb.ini", "[QorWeb]");
        WriteFile(site_ / "sales.vmq", "secret");
        WriteFile(site_ / ".hidden.htm", "secret");
        WriteFile(base_ / "outside" / "passwd.htm", "secret");
        fs::create_directory_symlink(base_ / "outside", site_ / "out");
    }
    void TearDown() override {
        // The host goes first so no worker still reads site files while the folder is removed.
        host_.reset();
        fs::remove_all(base_);
    }

    // Options from the caller keep their clock or deadline, while the site, port and thread count
    // are overwritten. Port 0 lets the system choose a free port, which Start returns.
    void Start(webhost::HostOptions options = {}) {
        options.site = site_;
        options.port = 0;
        options.threads = 4;
        host_ = std::make_unique<webhost::WebHost>(options);
        std::string error;
        port_ = host_->Start(&error);
        ASSERT_GT(port_, 0) << error;
    }
    httplib::Client Client() {
        httplib::Client c("127.0.0.1", port_);
        // Bounds each request so a hung host fails the test instead of blocking it.
        c.set_read_timeout(30, 0);
        return c;
    }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

    fs::path base_, site_;
    std::unique_ptr<webhost::WebHost> host_;
    int port_ = 0;
};

// Takes the text between the first '=' and the first ';', so "ID=abc; HttpOnly" gives "abc".
// Without a ';' the length wraps to a huge count and substr returns the rest of the string; with
// no header at all the result is empty.
std::string SessionCookie(const httplib::Result& r) {
    std::string v = r->get_header_value("Set-Cookie");
    std::size_t eq = v.find('=');
    std::size_t semi = v.find(';');
    return eq == std::string::npos ? "" : v.substr(eq + 1, semi - eq - 1);
}

// 100000 draws must all differ; the size check runs on the smallest id only.
TEST(Sessions, IdsAreDistinctAcrossManyDraws) {
    std::set<std::string> ids;
    for (int i = 0; i < 100000; ++i) ids.insert(webhost::SessionStore::NewId());
    EXPECT_EQ(ids.size(), 100000u);
    EXPECT_EQ(ids.begin()->size(), 32u);
}

TEST(Sessions, ExpirySlidesWithEachUse) {
    auto now = std::chrono::steady_clock::time_point();
    // The store reads time from the lambda, so the test moves it by hand. Finds at 19 and 38
    // minutes renew the session, and the step to 58 minutes is exactly 20 minutes after the last
    // use, which expires it and removes it from the store.
    webhost::SessionStore store([&] { return now; });
    auto s = store.Create();
    std::string id = s->id;
    now += std::chrono::minutes(19);
    EXPECT_NE(store.Find(id), nullptr);  // used: twenty minutes from here
    now += std::chrono::minutes(19);
    EXPECT_NE(store.Find(id), nullptr);
    now += std::chrono::minutes(20);
    EXPECT_EQ(store.Find(id), nullptr);
    EXPECT_EQ(store.size(), 0u);
}

TEST_F(HostTest, SessionsKeepItemsAndExpireOverLoopback) {
    // Atomic because the clock lambda runs on the host's worker threads while this thread changes
    // the value.
    std::atomic<long> minutes{0};
    webhost::HostOptions o;
    o.clock = [&] {
        return std::chrono::steady_clock::time_point(std::chrono::minutes(minutes.load()));
    };
    Start(o);
    auto c = Client();
    auto first = c.Get("/count.asp");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->body, "1");
    std::string cookie = first->get_header_value("Set-Cookie");
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("SameSite=Lax"), std::string::npos);
    std::string id = SessionCookie(first);
    // The id goes back as an explicit Cookie header; because the session is found, the second
    // answer sets no new cookie.
    httplib::Headers h = {{"Cookie", std::string(webhost::kSessionCookie) + "=" + id}};
    auto second = c.Get("/count.asp", h);
    EXPECT_EQ(second->body, "2");
    EXPECT_FALSE(second->has_header("Set-Cookie"));
    // 21 minutes on the fake clock is past the idle limit, so the third request starts over: the
    // count is 1 again and a different id is issued.
    minutes = 21;
    auto third = c.Get("/count.asp", h);
    EXPECT_EQ(third->body, "1");
    EXPECT_NE(SessionCookie(third), id);
    // Abandon drops the session and clears the cookie.
    WritePage(site_ / "bye.asp", "<% Session.Abandon %>bye");
    // Carries the third request's new session, so once bye.asp abandons it, count.asp begins again
    // at 1.
    httplib::Headers h3 = {
        {"Cookie", std::string(webhost::kSessionCookie) + "=" + SessionCookie(third)}};
    auto bye = c.Get("/bye.asp", h3);
    EXPECT_NE(bye->get_header_value("Set-Cookie").find("Max-Age=0"), std::string::npos);
    EXPECT_EQ(c.Get("/count.asp", h3)->body, "1");
}

TEST_F(HostTest, PathsStayInsideTheSite) {
    Start();
    auto c = Client();
    struct Case {
        const char* target;
        int status;
    } cases[] = {
        {"/a.htm", 200},
        {"/", 200},
        {"/../outside/passwd.htm", 404},
        {"/%2e%2e/outside/passwd.htm", 404},
        {"/sub/%2e%2e/%2e%2e/outside/passwd.htm", 404},
        {"/..%5coutside%5cpasswd.htm", 404},
        {"/out/passwd.htm", 404},  // a link out of the site
        {"/sales.kqf", 404},
        {"/QorWeb.ini", 404},
        {"/sales.vmq", 404},
        {"/.hidden.htm", 404},
        {"/missing.htm", 404},
    };
    // The cases cover literal and percent-encoded dot-dot segments, encoded backslashes, a link
    // leaving the site, files refused by extension or a leading dot, and a plain missing file.
    for (const Case& k : cases) {
        auto r = c.Get(k.target);
        ASSERT_TRUE(r) << k.target;
        EXPECT_EQ(r->status, k.status) << k.target;
        EXPECT_EQ(r->body.find("secret"), std::string::npos) << k.target;
    }
    EXPECT_EQ(c.Get("/a.htm")->body, "<p>static</p>");
    EXPECT_EQ(c.Get("/")->body, "top");
}

TEST_F(HostTest, MapPathResolvesInsideTheSiteOnly) {
    Start();
    auto c = Client();
    // canonical resolves links in the temporary path, so the expected strings match the resolved
    // paths the host reports.
    fs::path root = fs::canonical(site_);
    struct Case {
        const char* p;
        std::string expected;
    } cases[] = {
        {"sales.kqf", "0|" + (root / "sub" / "sales.kqf").string()},
        {".\\x.kqf", "0|" + (root / "sub" / "x.kqf").string()},
        {"/sales.kqf", "0|" + (root / "sales.kqf").string()},
        {"..\\sales.kqf", "0|" + (root / "sales.kqf").string()},
        {"..\\..\\etc\\passwd", "5|"},
        {"../../../etc/passwd", "5|"},
        {"/out/passwd.htm", "5|"},
        {"C:\\Windows", "5|"},
    };
    for (const Case& k : cases) {
        // Relative arguments resolve against sub, a leading slash against the site root, and
        // backslashes act as separators; anything ending outside the root, including a drive path
        // or the link, gives error 5.
        auto r = c.Get("/sub/map.asp?p=" + httplib::detail::encode_query_param(k.p));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->body, k.expected) << k.p;
    }
}

TEST_F(HostTest, HeadersRedirectsAndOriginsAreChecked) {
    Start();
    auto c = Client();
    auto ok = c.Get("/header.asp?v=plain");
    EXPECT_EQ(ok->get_header_value("X-Note"), "plain");
    // A value with CR LF is refused with error 5, and neither the header nor the smuggled cookie
    // reaches the answer.
    auto injected = c.Get("/header.asp?v=a%0d%0aSet-Cookie:%20x=1");
    EXPECT_EQ(injected->body, "5");
    EXPECT_FALSE(injected->has_header("X-Note"));
    EXPECT_EQ(injected->get_header_value("Set-Cookie").find("x=1"), std::string::npos);

    // Not following redirects keeps the 302 and its Location visible; the missing "after" shows
    // that Redirect ends the page.
    c.set_follow_location(false);
    auto local = c.Get("/go.asp?to=form.asp");
    EXPECT_EQ(local->status, 302);
    EXPECT_EQ(local->get_header_value("Location"), "form.asp");
    EXPECT_EQ(local->body.find("after"), std::string::npos);
    for (const char* away :
         {"http://evil.example/", "//evil.example/", "/\\evil.example", "javascript:alert(1)"}) {
        auto r = c.Get("/go.asp?to=" + httplib::detail::encode_query_param(away));
        EXPECT_EQ(r->status, 500) << away;
        EXPECT_FALSE(r->has_header("Location")) << away;
    }

    httplib::Params form = {{"a", "1"}};
    // A post with neither Origin nor Referer is accepted; one whose Origin or Referer names
    // another host gets 403, while the host's own origin passes.
    EXPECT_EQ(c.Post("/form.asp", form)->body, "[1][]");
    auto same = c.Post("/form.asp", {{"Origin", Origin()}}, form);
    EXPECT_EQ(same->status, 200);
    auto cross = c.Post("/form.asp", {{"Origin", "http://evil.example"}}, form);
    EXPECT_EQ(cross->status, 403);
    auto crossRef = c.Post("/form.asp", {{"Referer", "http://evil.example/x.htm"}}, form);
    EXPECT_EQ(crossRef->status, 403);
    auto sameRef = c.Post("/form.asp", {{"Referer", Origin() + "/list.asp"}}, form);
    EXPECT_EQ(sameRef->status, 200);
}

TEST_F(HostTest, LimitsAnswerWithoutRunningThePage) {
    Start();
    auto c = Client();
    // Bodies up to 1 MiB; the HTTP library itself caps url-encoded forms at 8 KiB.
    auto body = c.Post("/form.asp", std::string((1 << 20) + 1, 'x'), "text/plain");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->status, 413);
    EXPECT_EQ(c.Post("/form.asp", std::string(1 << 20, 'x'), "text/plain")->status, 200);
    EXPECT_EQ(
        c.Post("/form.asp", "a=" + std::string(9000, 'x'), "application/x-www-form-urlencoded")
            ->status,
        413);
    // 5000 bytes stay under the form cap and reach Request.Form whole.
    EXPECT_EQ(
        c.Post("/form.asp", "a=" + std::string(5000, 'x'), "application/x-www-form-urlencoded")
            ->body,
        "[" + std::string(5000, 'x') + "][]");
    // A 9000-character request line gets 414.
    auto line = c.Get("/form.asp?q=" + std::string(9000, 'x'));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->status, 414);
    httplib::Headers many;
    // 150 headers are answered 431.
    for (int i = 0; i < 150; ++i) many.emplace("X-" + std::to_string(i), "v");
    auto headers = c.Get("/form.asp", many);
    ASSERT_TRUE(headers);
    EXPECT_EQ(headers->status, 431);
    std::string params;
    // 1100 query parameters are answered 400, so the parameter count is capped below that.
    for (int i = 0; i < 1100; ++i) params += "p" + std::to_string(i) + "=1&";
    EXPECT_EQ(c.Get("/form.asp?" + params)->status, 400);
    // A parameter that is not CP932.
    EXPECT_EQ(c.Get("/form.asp?q=%82")->status, 400);
    // The pair %8a%bf is read as CP932, and the answer is CP932 again.
    EXPECT_EQ(c.Get("/form.asp?q=%8a%bf")->body, *Utf8ToCp932("[][漢]"));
}

// A 300 ms deadline stops the endless loop with 503; the static request after it shows the host
// still answers.
TEST_F(HostTest, TheDeadlineStopsThePageWith503) {
    webhost::HostOptions o;
    o.deadline = std::chrono::milliseconds(300);
    Start(o);
    auto c = Client();
    auto r = c.Get("/spin.asp");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503);
    EXPECT_EQ(c.Get("/a.htm")->status, 200);
}

TEST_F(HostTest, AnswersUseTheCodePage) {
    Start();
    auto c = Client();
    auto jp = c.Get("/jp.asp?s=%81%40");  // a full-width blank in CP932
    EXPECT_EQ(jp->body, *Utf8ToCp932("日本語　"));
    // The answer's Content-Type names Shift_JIS.
    EXPECT_NE(jp->get_header_value("Content-Type").find("Shift_JIS"), std::string::npos);
    // A character CP932 lacks: a numeric reference in HTML...
    // (a query cannot carry it as CP932, so the page's own text holds it)
    WritePage(site_ / "emoji.asp", "x");
    // The raw UTF-8 bytes go in as written, avoiding the CP932 conversion that would fail on them.
    WriteFile(site_ / "emoji.asp", "<%= \"\xF0\x9F\x98\x80\" %>");
    EXPECT_EQ(c.Get("/emoji.asp")->body, "&#x1F600;");
    // ...and a CSV holding one goes out whole as UTF-8 with a BOM.
    WriteFile(site_ / "emoji.csv.asp",
              "<% Response.ContentType = \"text/csv\" %>日本,\xF0\x9F\x98\x80");
    auto csv = c.Get("/emoji.csv.asp");
    // The whole CSV switches to UTF-8 with a BOM, its Japanese text included, and the charset says
    // utf-8.
    EXPECT_EQ(csv->body, "\xEF\xBB\xBF日本,\xF0\x9F\x98\x80");
    EXPECT_NE(csv->get_header_value("Content-Type").find("charset=utf-8"), std::string::npos);
    // A CSV without such a character stays CP932.
    auto plain = c.Get("/csv.asp?s=%93%fa");
    EXPECT_EQ(plain->body, *Utf8ToCp932("a,日"));
}

// The second identical request gives the same body; each rewrite must be picked up, and a text
// that no longer compiles gives 500.
TEST_F(HostTest, APageCompilesAgainWhenItsFileChanges) {
    Start();
    auto c = Client();
    WritePage(site_ / "v.asp", "<%= 1 %>");
    EXPECT_EQ(c.Get("/v.asp")->body, "1");
    EXPECT_EQ(c.Get("/v.asp")->body, "1");
    WritePage(site_ / "v.asp", "<%= 1 + 1 %>;");
    EXPECT_EQ(c.Get("/v.asp")->body, "2;");
    WritePage(site_ / "v.asp", "<% if %>");
    EXPECT_EQ(c.Get("/v.asp")->status, 500);
}

// The error page must name the page and line as "/fail.asp(1)", carry the Japanese type-mismatch
// message, escape the tag from the query and never show the site's folder on disk.
TEST_F(HostTest, ScriptErrorsAre500WithTheirTextEscaped) {
    Start();
    auto c = Client();
    auto r = c.Get("/fail.asp?v=%3cscript%3e");
    EXPECT_EQ(r->status, 500);
    std::string body = *Cp932ToUtf8(r->body);
    EXPECT_NE(body.find("/fail.asp(1)"), std::string::npos) << body;
    EXPECT_NE(body.find("型が一致しません"), std::string::npos) << body;
    EXPECT_EQ(body.find("<script>"), std::string::npos);
    EXPECT_EQ(body.find(site_.string()), std::string::npos);
    auto broken = c.Get("/broken.asp");
    EXPECT_EQ(broken->status, 500);
    EXPECT_NE(Cp932ToUtf8(broken->body)->find("/broken.asp(1)"), std::string::npos);
}

// A host stopped before any request: the stop used to reach the server
// before its loop ran and then waited for that loop for ever.
TEST_F(HostTest, StopRightAfterStartReturns) {
    // Each reset must return; a hang shows as the test never finishing.
    for (int i = 0; i < 50; ++i) {
        Start();
        host_.reset();
    }
}

}  // namespace
