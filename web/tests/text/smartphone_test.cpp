/*
 * Checks that the smartphone accessors read their values from Smartphone.ini under the user's data
 * folder, and fall back to their defaults when it is missing. Each test writes the file into a
 * temporary folder. It then runs accessors in a forked child whose XDG_DATA_HOME points at that
 * folder and compares the text the child sends back through a pipe. AllSettings puts every
 * accessor into one text, so a single comparison checks all fourteen values at once.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "testsupport/tempfolder.h"
#include "web/smartphone.h"

namespace {

namespace fs = std::filesystem;

// The settings are read once per process, so each case runs in a child of
// its own with the user's data folder in `data`; the child answers the
// values it read as one text.
std::string InChild(const fs::path& data, const std::function<std::string()>& body) {
    int pipeFds[2];
    // Without a pipe no child is started; the marker text matches no expected value, so the test
    // fails.
    if (pipe(pipeFds) != 0) return "<no pipe>";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        // Set before `body` runs, so the first accessor call finds the folder; the 1 overwrites
        // any value inherited from the parent.
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        const std::string answer = body();
        const ssize_t written = write(pipeFds[1], answer.data(), answer.size());
        // A short write exits with 1, which the parent reports as "<child failed>"; _exit skips
        // the atexit handlers the child inherited from the test process.
        _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    // The parent must drop its write end, or the read below would never see end of file.
    close(pipeFds[1]);
    std::string answer;
    char buffer[4096];
    // Reads until end of file in 4096-byte pieces, so long answers such as the 2000-character
    // footer arrive whole.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that crashed or exited non-zero gives a marker instead of a partial answer.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "<child failed>";
    return answer;
}

fs::path SettingsFile(const fs::path& data) {
    return data / "TOLQ" / "QorWeb" / "Smartphone.ini";
}

void WriteSettings(const fs::path& data, const std::string& text) {
    fs::create_directories(SettingsFile(data).parent_path());
    // Binary mode keeps the CR LF line ends exactly as the tests write them.
    std::ofstream(SettingsFile(data), std::ios::binary) << text;
}

// One "name=value" line per accessor in a fixed order, flags as 1 or 0; kDefaults and the expected
// texts follow this order.
std::string AllSettings() {
    using namespace web;
    std::string out;
    auto flag = [&](const char* name, bool value) {
        out += std::string(name) + "=" + (value ? "1" : "0") + "\n";
    };
    auto text = [&](const char* name, const std::string& value) {
        out += std::string(name) + "=" + value + "\n";
    };
    flag("showdialog", GetSmartphoneShowDialog());
    flag("data-inline", GetSmartphoneDataInline());
    flag("data-inset", GetSmartphoneDataInset());
    flag("data-filter", GetSmartphoneDataFilter());
    flag("listview-next-page", GetSmartphoneListviewNextPage());
    text("data-theme", GetSmartphoneDataTheme());
    text("data-transition", GetSmartphoneDataTransition());
    text("data-role", GetSmartphoneDataRole());
    text("listview", GetSmartphoneListviewTag());
    text("footer", GetSmartphoneFooter());
    text("datetime-type", GetSmartphoneDatetimeType());
    text("collapsible-option", GetSmartphoneCollapsibleOption());
    text("listview-option", GetSmartphoneListviewOption());
    text("head", GetSmartphoneHeadLinks());
    return out;
}

// With no key set, head is the three kDefaultSmartphone constants joined without separator.
const std::string kDefaults =
    "showdialog=1\ndata-inline=1\ndata-inset=1\ndata-filter=0\nlistview-next-page=0\n"
    "data-theme=b\ndata-transition=none\ndata-role=listview\nlistview=ul\nfooter=\n"
    "datetime-type=datetime\ncollapsible-option=\nlistview-option=\n"
    "head=<link rel=stylesheet href=jquery.mobile.min.css><script src=jquery-1.12.4.min.js "
    "></script><script src=jquery.mobile.min.js ></script>\n";

TEST(SmartphoneSettings, WithoutAFileTheDefaultsApply) {
    testsupport::TempFolder data;
    EXPECT_EQ(InChild(data.path(), AllSettings), kDefaults);
    // A file without the section reads the same.
    WriteSettings(data.path(), "[other]\r\ndata-theme=a\r\n");
    EXPECT_EQ(InChild(data.path(), AllSettings), kDefaults);
}

TEST(SmartphoneSettings, ValuesOfTheFile) {
    testsupport::TempFolder data;
    const std::string longFooter(2000, 'f');
    WriteSettings(data.path(),
                  "[smartphone]\r\n"
                  "showdialog=True\r\n"  // only "true" is true
                  "data-inset=false\r\n"
                  "data-filter=true\r\n"
                  "listview-next-page=true\r\n"
                  "data-theme=a\r\n"
                  "data-transition=slide\r\n"
                  "data-role=collapsible\r\n"
                  "listview=ol\r\n"
                  "footer=" +
                      longFooter +
                      "\r\n"
                      "datetime-type=date\r\n"
                      "collapsible-option=data-collapsed=\"false\"\r\n"
                      "link=<link rel=stylesheet href=m.css>\r\n"
                      "script-src1=<script src=1.js></script>\r\n"
                      "script-src2=<script src=2.js></script>\r\n");
    // data-inline has no key and keeps its default 1. listview-option stays empty although the
    // file sets collapsible-option. head joins link, script-src1 and script-src2 in that order.
    // The 2000-character footer shows that values are not cut.
    EXPECT_EQ(InChild(data.path(), AllSettings),
              "showdialog=0\ndata-inline=1\ndata-inset=0\ndata-filter=1\nlistview-next-page=1\n"
              "data-theme=a\ndata-transition=slide\ndata-role=collapsible\nlistview=ol\n"
              "footer=" +
                  longFooter +
                  "\ndatetime-type=date\ncollapsible-option=data-collapsed=\"false\"\n"
                  "listview-option=\n"
                  "head=<link rel=stylesheet href=m.css><script src=1.js></script><script "
                  "src=2.js></script>\n");
}

TEST(SmartphoneSettings, TheFileIsReadOncePerProcess) {
    testsupport::TempFolder data;
    WriteSettings(data.path(), "[smartphone]\r\ndata-theme=c\r\n");
    const fs::path file = SettingsFile(data.path());
    EXPECT_EQ(InChild(data.path(),
                      [&] {
                          // This first call loads the file. The rewrite below changes it within
                          // the same process, yet both reads still give c, and the footer stays
                          // empty because the loaded file had none.
                          std::string first = web::GetSmartphoneDataTheme();
                          std::ofstream(file, std::ios::binary)
                              << "[smartphone]\r\ndata-theme=d\r\nfooter=x\r\n";
                          return first + "," + web::GetSmartphoneDataTheme() + "," +
                                 web::GetSmartphoneFooter();
                      }),
              "c,c,");
    // A new process reads the changed file.
    EXPECT_EQ(InChild(data.path(), [] { return web::GetSmartphoneDataTheme(); }), "d");
}

}  // namespace
