// Command files given as an http URL: the download into a private temporary
// file through libcurl.
#include <curl/curl.h>

#include <cstdio>
#include <mutex>

#include "designer/files/commandfiles.h"

namespace designer {

namespace {

// Owns one libcurl URL handle for a single parse; curl_url_cleanup does nothing with null.
struct CurlUrl {
    CURLU* h = curl_url();
    ~CurlUrl() { curl_url_cleanup(h); }
};

// The target of WriteBody. written counts every byte received, limit is the cap, and failed marks
// a write error as distinct from hitting the cap.
struct Sink {
    std::FILE* file = nullptr;
    std::int64_t written = 0;
    std::int64_t limit = 0;
    bool failed = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    sink->written += static_cast<std::int64_t>(bytes);
    // Answering fewer bytes than given ends the transfer as failed.
    if (sink->written > sink->limit) return 0;
    if (std::fwrite(data, 1, bytes, sink->file) != bytes) {
        sink->failed = true;
        return 0;
    }
    return bytes;
}

class CurlFetcher final : public UrlFetcher {
  public:
    explicit CurlFetcher(CurlFetcherLimits limits) : limits_(limits) {
        // curl_global_init runs once per process, whichever fetcher is made first.
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    bool Fetch(const std::string& url, const std::string& path) override {
        if (!IsHttpUrl(url)) return false;
        // The file is opened before the handle and closed on every path.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return false;
        Sink sink{file, 0, limits_.maxBytes, false};
        CURL* curl = curl_easy_init();
        bool ok = false;
        if (curl) {
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            // http only, redirects too: a redirect elsewhere is no download.
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
            curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http");
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits_.maxRedirects);
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits_.connectSeconds);
            // A transfer slower than one byte per second for stallSeconds is abandoned.
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits_.stallSeconds);
            // libcurl also refuses a body whose stated length exceeds the cap; WriteBody covers
            // bodies that state none.
            curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                             static_cast<curl_off_t>(limits_.maxBytes));
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
            // A body shorter than its stated length ends in CURLE_PARTIAL_FILE.
            const CURLcode code = curl_easy_perform(curl);
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            // Only status 200 counts, so an error page written to the file still gives false. The
            // file keeps whatever was written, and the caller removes it.
            ok = code == CURLE_OK && status == 200 && !sink.failed;
            curl_easy_cleanup(curl);
        }
        // A failed close means the body may not all be on disk, so the fetch fails.
        if (std::fclose(file) != 0) ok = false;
        return ok;
    }

  private:
    CurlFetcherLimits limits_;
};

}  // namespace

// The text is parsed with libcurl's URL API rather than compared as a string. Only the scheme http
// with a non-empty host counts, so https or a local path answers false.
bool IsHttpUrl(const std::string& text) {
    CurlUrl url;
    if (!url.h) return false;
    if (curl_url_set(url.h, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return false;
    char* scheme = nullptr;
    char* host = nullptr;
    bool http = false;
    if (curl_url_get(url.h, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(url.h, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        http = std::string(scheme) == "http" && host[0] != '\0';
    }
    curl_free(scheme);
    curl_free(host);
    return http;
}

std::shared_ptr<UrlFetcher> MakeCurlFetcher(CurlFetcherLimits limits) {
    return std::make_shared<CurlFetcher>(limits);
}

}  // namespace designer
