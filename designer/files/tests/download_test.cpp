// Command files given as an http URL: downloaded from a loopback server each
// test scripts, opened read-only, and the temporary copy deleted on every
// failure and when the file is let go.
#include <chrono>
#include <filesystem>

#include "filestest.h"
#include "httpserver.h"

namespace {

using filestest::Control;
using filestest::HttpAnswer;
using filestest::HttpServer;
using filestest::Ok;
using filestest::Status;

// The system's temporary folder pointed into the test's folder, so that
// every copy the control makes can be counted.
class Downloads : public ::testing::Test {
  protected:
    Downloads() {
        if (const char* v = std::getenv("TMPDIR")) saved_ = v;
        setenv("TMPDIR", tmp_.path().c_str(), 1);
        designer::CurlFetcherLimits limits;
        limits.connectSeconds = 5;
        limits.stallSeconds = 1;
        limits.maxBytes = 64 * 1024;
        c_.rig.control->neighbours().fetcher = designer::MakeCurlFetcher(limits);
        EXPECT_TRUE(c_.Connect("SALES"));
        const std::string path = c_.Path("source.kqf");
        filestest::WriteCompound(path, {.commands = {"売上", "在庫"}});
        file_ = testsupport::ReadFileBytes(path);
        c_.boxes->Clear();
    }
    ~Downloads() override {
        if (saved_) {
            setenv("TMPDIR", saved_->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    // Regular files anywhere under the temporary folder.
    std::vector<std::string> Copies() const {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(tmp_.path())) {
            if (e.is_regular_file()) files.push_back(e.path().string());
        }
        return files;
    }
    SHORT Open(const std::string& url, LONG* readOnly) {
        SHORT result = 99;
        EXPECT_EQ(c_.ctrl().OpenCommandFile(BSTR(url), readOnly, &result), S_OK);
        return result;
    }

    testsupport::TempFolder tmp_;
    std::optional<std::string> saved_;
    Control c_;
    HttpServer server_;
    std::string file_;
};

TEST_F(Downloads, PiecesArriveWholeAndTheCopyLivesUntilNewCommandFile) {
    ASSERT_GT(file_.size(), 1024u);
    server_.Answer("/files/sales.kqf", Ok(file_, 100));
    LONG readOnly = FALSE;
    EXPECT_EQ(Open(server_.Url("/files/sales.kqf"), &readOnly), 0);
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(c_.ctrl().IsReadOnlyFile());
    EXPECT_TRUE(c_.ctrl().IsDownloaded());
    const std::string copy = c_.ctrl().downloadedPath();
    EXPECT_EQ(Copies(), std::vector<std::string>{copy});
    EXPECT_EQ(testsupport::ReadFileBytes(copy), file_);
    EXPECT_EQ(c_.ctrl().commandFilePath(), copy);
    EXPECT_EQ(filestest::CommandNames(c_.file.get()), (std::vector<std::string>{"売上", "在庫"}));
    // Only the owner may read the copy.
    EXPECT_EQ(std::filesystem::status(copy).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    LONG done = FALSE;
    c_.ctrl().NewCommandFile(&done);
    EXPECT_TRUE(done);
    EXPECT_FALSE(c_.ctrl().IsDownloaded());
    EXPECT_TRUE(Copies().empty());
    EXPECT_TRUE(c_.Boxes().empty());
}

TEST_F(Downloads, ARedirectWithinHttpIsFollowed) {
    server_.Answer("/old", Status(302, "Location: /new\r\n"));
    server_.Answer("/new", Ok(file_));
    LONG readOnly = FALSE;
    EXPECT_EQ(Open(server_.Url("/old"), &readOnly), 0);
    EXPECT_EQ(server_.requests(), (std::vector<std::string>{"/old", "/new"}));
    EXPECT_EQ(Copies().size(), 1u);
}

// Every failed download opens nothing and leaves no file: the URL names no
// file (-1).
TEST_F(Downloads, FailuresOpenNothingAndLeaveNoFile) {
    const struct {
        const char* name;
        HttpAnswer answer;
    } cases[] = {
        {"not found", Status(404)},
        {"server error", Status(500)},
        {"short body",
         {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(file_.size()) +
              "\r\nConnection: close\r\n\r\n" + file_.substr(0, file_.size() / 2),
          0}},
        {"redirect out of http", Status(301, "Location: ftp://127.0.0.1/x.kqf\r\n")},
        {"over the size limit", Ok(std::string(100 * 1024, 'x'))},
        {"stalled", {"", 0, true}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        server_.Answer("/f.kqf", t.answer);
        const auto start = std::chrono::steady_clock::now();
        LONG readOnly = FALSE;
        EXPECT_EQ(Open(server_.Url("/f.kqf"), &readOnly), -1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_TRUE(Copies().empty());
        EXPECT_FALSE(c_.ctrl().IsDownloaded());
        EXPECT_EQ(c_.Boxes().size(), 1u);  // the file-not-found report
    }
}

// Early returns of the open delete the copy at once; a flat file is read
// once and its copy goes with the read.
TEST_F(Downloads, EarlyReturnsAndFlatFilesKeepNoCopy) {
    const std::string locked = c_.Path("locked.kqf");
    filestest::WriteCompound(locked, {.password = "pw"});
    server_.Answer("/locked.kqf", Ok(testsupport::ReadFileBytes(locked)));
    c_.CancelPassword();
    LONG readOnly = FALSE;
    EXPECT_EQ(Open(server_.Url("/locked.kqf"), &readOnly), 1);
    EXPECT_TRUE(Copies().empty());

    server_.Answer("/other.kqf", Ok(filestest::FlatHeadBytes(0x3010, 3, "ORCL")));
    EXPECT_EQ(Open(server_.Url("/other.kqf"), &readOnly), -1);  // another kind, connected
    EXPECT_TRUE(Copies().empty());
    c_.boxes->Clear();

    // An open file's copy goes when a later open replaces it.
    server_.Answer("/a.kqf", Ok(file_));
    EXPECT_EQ(Open(server_.Url("/a.kqf"), &readOnly), 0);
    EXPECT_EQ(Open(server_.Url("/a.kqf"), &readOnly), 0);
    EXPECT_EQ(Copies(), std::vector<std::string>{c_.ctrl().downloadedPath()});
    // Saving under a new name lets the copy go.
    LONG saved = FALSE;
    c_.ctrl().SaveCommandFile(BSTR(c_.Path("mine.kqf")), &saved);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(Copies().empty());
    EXPECT_TRUE(c_.Boxes().empty());
}

TEST(HttpUrls, OnlyHttpIsDownloaded) {
    EXPECT_TRUE(designer::IsHttpUrl("http://example.invalid/a.kqf"));
    EXPECT_TRUE(designer::IsHttpUrl("HTTP://host:8080/a%20b.kqf"));
    EXPECT_FALSE(designer::IsHttpUrl("https://host/a.kqf"));
    EXPECT_FALSE(designer::IsHttpUrl("ftp://host/a.kqf"));
    EXPECT_FALSE(designer::IsHttpUrl("file:///tmp/a.kqf"));
    EXPECT_FALSE(designer::IsHttpUrl("/tmp/a.kqf"));
    EXPECT_FALSE(designer::IsHttpUrl("a.kqf"));
    EXPECT_FALSE(designer::IsHttpUrl("http://"));
}

}  // namespace
