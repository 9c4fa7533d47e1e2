#pragma once
// The ASP intrinsic objects of one request (Request, Response, Server,
// Session, Application and the scripting context components receive at
// page start) over plain values the HTTP layer fills and reads.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "com/dispatch.h"
#include "webhost/script.h"

namespace webhost {

// Named values in arrival order; names match without regard to ASCII case.
using Pairs = std::vector<std::pair<std::string, std::string>>;

// What the page reads of the request, decoded to UTF-8.
struct AspRequest {
    std::string method = "GET";
    std::string path;  // the page's address inside the site, "/a/list.asp"
    std::string queryString;
    Pairs query;
    Pairs form;
    Pairs cookies;
    Pairs serverVariables;  // REQUEST_METHOD, QUERY_STRING, HTTP_HOST...
};

struct AspCookie {
    std::string name;
    std::string value;
};

// What the page answers.
struct AspResponse {
    int status = 200;
    std::string statusText;  // empty: the standard text
    std::string contentType = "text/html";
    std::string charset;
    Pairs headers;
    std::vector<AspCookie> cookies;
    std::string body;  // UTF-8, or bytes as written when binary
    bool binary = false;
    std::string redirect;
    bool buffer = true;
    bool ended = false;
};

// Items kept across requests, guarded: components reach them from the page
// thread while the host sweeps sessions.
class ItemStore {
  public:
    VARIANT Get(std::string_view key) const;
    void Put(std::string_view key, const VARIANT& value);
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::map<std::string, VARIANT> items_;  // by ASCII lower-case key
};

// A visitor's session: its items, its id and the code page its pages are
// written in. One request uses it at a time (`busy`).
struct AspSession {
    std::string id;
    LONG codePage = 932;
    // Read by the store's sweep while a page of the session changes them.
    std::atomic<LONG> timeoutMinutes{20};
    std::atomic<bool> abandoned{false};
    ItemStore items;
    std::timed_mutex busy;
    std::chrono::steady_clock::time_point lastUse;  // the store's, under its lock
};

// Everything one run of a page reaches: the intrinsic objects, the objects
// Server.CreateObject made, and the stop flag the deadline sets.
class AspPage final : public PageSite {
  public:
    // siteRoot: the site folder (canonical); the request's path names the page.
    AspPage(std::filesystem::path siteRoot, AspRequest request, AspResponse& response,
            std::shared_ptr<AspSession> session, std::shared_ptr<ItemStore> application);
    ~AspPage() override;
    AspPage(const AspPage&) = delete;
    AspPage& operator=(const AspPage&) = delete;

    void Write(std::string_view text) override;
    IDispatch* Intrinsic(std::string_view name) override;
    bool Stopped() const override;

    // Ends the page from another thread: the flag stops the script between
    // statements and every object the page made is asked to CancelQuery.
    void Cancel();
    bool Cancelled() const { return cancelled_.load(); }
    // Calls OnEndPage on every object the page made (once).
    void EndPage();

    // For the intrinsic objects.
    const AspRequest& request() const { return request_; }
    AspResponse& response() { return response_; }
    AspSession& session() { return *session_; }
    ItemStore& application() { return *application_; }
    const std::filesystem::path& siteRoot() const { return siteRoot_; }
    // Creates a QorWeb component and starts its page; the error text for
    // anything else.
    HRESULT CreateObject(std::string_view progId, VARIANT* out);

  private:
    std::filesystem::path siteRoot_;
    AspRequest request_;
    AspResponse& response_;
    std::shared_ptr<AspSession> session_;
    std::shared_ptr<ItemStore> application_;
    ComPtr<IDispatch> objects_[5];  // Request, Response, Server, Session, Application
    ComPtr<IUnknown> context_;
    std::mutex madeMutex_;
    std::vector<ComPtr<IDispatch>> made_;
    std::atomic<bool> cancelled_{false};
    bool ended_ = false;
};

// The file a page's path names inside the site: `\` and `/` both separate,
// "." and ".." are resolved, and links are followed; nullopt when the result
// leaves the site folder (siteRoot must be canonical).
std::optional<std::filesystem::path> ResolveInSite(const std::filesystem::path& siteRoot,
                                                   std::string_view pageDir, std::string_view path);

// Server.URLEncode over the bytes of the code page (932 or 65001).
std::string UrlEncode(std::string_view utf8, LONG codePage);
// Server.HTMLEncode.
std::string HtmlEncode(std::string_view text);

}  // namespace webhost
