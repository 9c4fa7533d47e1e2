/*
 * Starts chromedriver as a child process on a free loopback port, waits for it to report ready,
 * and opens one headless Chromium session, which the destructor deletes before terminating the
 * driver. Each public command goes through Session, which prefixes the session path, then Call,
 * which sends the body as compact JSON and unwraps the reply's value, then Send, which does the
 * HTTP exchange with libcurl. Errors the driver reports become non-fatal gtest failures, so
 * callers check ok() after construction and then chain Go, Frame, Script and the other commands.
 * Frame switches count from the current context, so callers go back with Top between frames.
 */
#pragma once
// One chromium-driver with one headless browser session, spoken to over its
// HTTP protocol: pages by file or address, scripts, frames, clicks and
// screenshots.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace browsertest {

namespace fs = std::filesystem;

inline constexpr const char* kDriver = "/usr/bin/chromedriver";
inline constexpr const char* kBrowser = "/usr/bin/chromium";

// Binding to port 0 of the loopback address, left zero by a{}, makes the kernel pick a free port;
// getsockname reads it back and the socket is closed so the driver can bind that port itself.
inline int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

// libcurl write callback: appends each chunk of the reply to the std::string passed as WRITEDATA
// and returns the full byte count, which tells curl the chunk was taken.
inline size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// One chromium-driver with one headless browser session.
class Driver {
  public:
    Driver() {
        port_ = FreePort();
        // The child replaces itself with the driver on the chosen port; if execl fails it exits
        // with 127 and the parent's polling never sees ready.
        pid_ = fork();
        if (pid_ == 0) {
            const std::string port = "--port=" + std::to_string(port_);
            execl(kDriver, kDriver, port.c_str(), "--log-level=OFF", static_cast<char*>(nullptr));
            _exit(127);
        }
        // /status is polled up to 100 times, 100 ms apart, about ten seconds, until its reply
        // contains "ready":true.
        for (int i = 0; i < 100 && !ready_; ++i) {
            std::string body;
            ready_ = Send("GET", "/status", "", &body) && body.find("\"ready\":true") != body.npos;
            if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // Without a ready driver no session is opened, so session_ stays empty and ok() returns
        // false.
        if (!ready_) return;
        // Headless Chromium with an 800 by 600 window, the size the screenshots are taken at.
        QJsonObject options{
            {"binary", kBrowser},
            {"args", QJsonArray{"--headless", "--no-sandbox", "--disable-gpu",
                                "--disable-dev-shm-usage", "--window-size=800,600"}}};
        QJsonObject caps{
            {"capabilities",
             QJsonObject{{"alwaysMatch", QJsonObject{{"browserName", "chrome"},
                                                     {"goog:chromeOptions", options}}}}}};
        // The session id is read from the reply's value; it stays empty if the request failed.
        const QJsonValue v = Call("POST", "/session", caps);
        session_ = v.toObject().value("sessionId").toString().toStdString();
    }
    // The session is deleted while the driver still runs, then the driver gets SIGTERM and is
    // reaped with waitpid.
    ~Driver() {
        if (!session_.empty()) Call("DELETE", "/session/" + session_, {});
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ok() const { return ready_ && !session_.empty(); }

    void Go(const fs::path& file) { Session("POST", "/url", {{"url", Url(file)}}); }
    void GoTo(const std::string& url) {
        Session("POST", "/url", {{"url", QString::fromStdString(url)}});
    }
    // The script's answer.
    QJsonValue Script(const std::string& body) {
        return Session("POST", "/execute/sync",
                       {{"script", QString::fromStdString(body)}, {"args", QJsonArray{}}});
    }
    // Enters the frame with this index inside the current browsing context; Top returns to the
    // top-level document.
    void Frame(int index) { Session("POST", "/frame", {{"id", index}}); }
    void Top() { Session("POST", "/frame", {{"id", QJsonValue::Null}}); }
    std::string Find(const std::string& css) {
        const QJsonObject e =
            Session("POST", "/element",
                    {{"using", "css selector"}, {"value", QString::fromStdString(css)}})
                .toObject();
        // The element reference is an object with one member whose value is the element's id; an
        // answer that is not an object gives an empty string.
        return e.begin() == e.end() ? std::string() : e.begin().value().toString().toStdString();
    }
    void Click(const std::string& element) {
        Session("POST", "/element/" + element + "/click", QJsonObject{});
    }
    // The text of the open alert or confirmation, and its acceptance.
    std::string AlertText() { return Session("GET", "/alert/text", {}).toString().toStdString(); }
    void AcceptAlert() { Session("POST", "/alert/accept", QJsonObject{}); }
    void Screenshot(const fs::path& png) {
        // The screenshot arrives as base64 text and is decoded to PNG bytes; if the file cannot be
        // opened nothing is written.
        const QByteArray bytes =
            QByteArray::fromBase64(Session("GET", "/screenshot", {}).toString().toLatin1());
        FILE* f = fopen(png.c_str(), "wb");
        if (!f) return;
        fwrite(bytes.data(), 1, static_cast<size_t>(bytes.size()), f);
        fclose(f);
    }

  private:
    static QString Url(const fs::path& file) {
        return QString::fromStdString("file://" + file.string());
    }
    // Returns true whenever the HTTP exchange completes, whatever its status; errors reported by
    // the driver are left to Call.
    bool Send(const char* method, const std::string& path, const std::string& body,
              std::string* answer) {
        CURL* curl = curl_easy_init();
        const std::string url = "http://127.0.0.1:" + std::to_string(port_) + path;
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // GET requests carry no body; every other method sends the JSON body.
        if (std::string(method) != "GET") curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, answer);
        // Each request gives up after 60 seconds.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
        const CURLcode rc = curl_easy_perform(curl);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        return rc == CURLE_OK;
    }
    // Returns the value member of the JSON reply; a failed exchange gives a default QJsonValue,
    // and a value holding an error adds a non-fatal gtest failure but is still returned.
    QJsonValue Call(const char* method, const std::string& path, const QJsonObject& body) {
        std::string answer;
        const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
        if (!Send(method, path, json.toStdString(), &answer)) return {};
        const QJsonValue value =
            QJsonDocument::fromJson(QByteArray::fromStdString(answer)).object().value("value");
        if (value.isObject() && value.toObject().contains("error")) {
            ADD_FAILURE() << path << ": " << answer;
        }
        return value;
    }
    // Prefixes the path with the current session, as /session/<id>/url.
    QJsonValue Session(const char* method, const std::string& path, const QJsonObject& body) {
        return Call(method, "/session/" + session_ + path, body);
    }

    // pid_ stays -1 until fork succeeds, and the destructor only signals a positive pid.
    pid_t pid_ = -1;
    int port_ = 0;
    bool ready_ = false;
    std::string session_;
};

}  // namespace browsertest
