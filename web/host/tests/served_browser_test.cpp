// Generated pages served by the host over SQLite, opened in headless
// Chromium through chromium-driver: the list page with its rows, captions
// and paging links, the smartphone list and entry pages enhanced by jQuery
// Mobile, and a condition page whose choices come from a command's rows. A
// screenshot of each stays in the build folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "chromedriver.h"
#include "sqlitesite.h"

namespace {

namespace fs = std::filesystem;
using namespace hostsite;
using browsertest::Driver;

// The smartphone pages take the default settings: no user file here.
const bool kNoUserSettings = setenv("XDG_DATA_HOME", "/nonexistent/host-tests", 1) == 0;

// jQuery and jQuery Mobile as the publisher copies them into a site.
const char* const kMobileFiles[][2] = {
    {"/usr/share/javascript/jquery-mobile/jquery.mobile.min.css", "jquery.mobile.min.css"},
    {"/usr/share/javascript/jquery-mobile/jquery.mobile.min.js", "jquery.mobile.min.js"},
    {"/usr/lib/python3/dist-packages/xstatic/pkg/jquery/data/jquery.min.js",
     "jquery-1.12.4.min.js"},
};

class ServedPages : public SqliteSite {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(browsertest::kDriver))
            << "chromium-driver is not installed (scripts/setup.sh)";
        Open(
            "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20), n INTEGER);"
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 25) "
            "INSERT INTO items SELECT i, '品' || i, i % 3 FROM c;");
        WriteItemsCommandFile((site_ / commands_).string(), "choices");
        for (const auto& [from, to] : kMobileFiles) fs::copy_file(from, site_ / to);
        Start();
    }
    std::string Url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(port_) + target;
    }
    static std::string Str(const QJsonValue& v) { return v.toString().toStdString(); }
    static void Picture(Driver& driver, const char* name) {
        driver.Screenshot(fs::path(HOST_REVIEW_DIR) / name);
    }
};

TEST_F(ServedPages, ListPageRowsCaptionsAndPagingLinks) {
    webpages::PageSpec page = Page("list.asp", "items");
    page.numOfPage = 10;
    Write("list.asp", Generate(page));
    Driver driver;
    ASSERT_TRUE(driver.ok());
    driver.GoTo(Url("/list.asp"));
    EXPECT_EQ(Str(driver.Script("return document.title + ' ' + document.characterSet")),
              "品目 Shift_JIS");
    EXPECT_EQ(Str(driver.Script(
                  "return Array.from(document.querySelectorAll('th'), e => e.textContent.trim())"
                  ".join(',')")),
              "id,name,n");
    const char* rows =
        "return Array.from(document.querySelectorAll('tr'), r => r.cells[0].textContent.trim())"
        ".filter(t => /^[0-9]+$/.test(t)).join(',')";
    EXPECT_EQ(Str(driver.Script(rows)), "1,2,3,4,5,6,7,8,9,10");
    EXPECT_EQ(
        Str(driver.Script("return Array.from(document.links, a => a.textContent.trim() + "
                          "'>' + new URL(a.href).search).join(' ')")),
        "[2]>?qorPAGETOP=11&qorVARIABLE1= [3]>?qorPAGETOP=21&qorVARIABLE1= "
        "[次のページ]>?qorPAGETOP=11&qorVARIABLE1= [次のページ]>?qorPAGETOP=11&qorVARIABLE1=");
    Picture(driver, "host_list_review.png");
    // The next link shows the next ten.
    driver.Click(driver.Find("a[href*='qorPAGETOP=11']:not(strong a)"));
    EXPECT_EQ(Str(driver.Script(rows)), "11,12,13,14,15,16,17,18,19,20");
    EXPECT_NE(Str(driver.Script("return document.body.textContent")).find("[ 11 - 20 ] 25 件"),
              std::string::npos);
}

TEST_F(ServedPages, SmartphoneListAndEntryPages) {
    webpages::PageSpec list = Page("mobile.asp", "items");
    list.framePattern = 9;
    Write("mobile.asp", Generate(list));
    webpages::PageSpec entry = Page("entry.asp", "items");
    entry.framePattern = 9;
    entry.commandType = webpages::kCmdInsert;
    const std::string pair = Generate(entry);
    const std::size_t marker = pair.find(webpages::kSmartphonePairMarker);
    ASSERT_NE(marker, std::string::npos);
    Write("entry.asp", pair.substr(0, marker));
    Write("entryInsertConfirm.asp",
          pair.substr(marker + std::string(webpages::kSmartphonePairMarker).size()));

    Driver driver;
    ASSERT_TRUE(driver.ok());
    driver.GoTo(Url("/mobile.asp"));
    // jQuery Mobile made the list a list view; every record is an item
    // headed by its first value.
    EXPECT_NE(
        Str(driver.Script("return document.querySelector('ul').className")).find("ui-listview"),
        std::string::npos);
    EXPECT_EQ(driver.Script("return document.querySelectorAll('ul > li').length").toInt(), 25);
    EXPECT_EQ(Str(driver.Script("return document.querySelector('li h4').textContent")), "id:1");
    EXPECT_EQ(Str(driver.Script("return document.querySelector('h1').textContent")), "品目(25)");
    Picture(driver, "host_smartphone_list_review.png");

    // The entry page's fields, typed in, reach the confirmation page as
    // read-only values.
    driver.GoTo(Url("/entry.asp"));
    EXPECT_EQ(Str(driver.Script("return Array.from(document.querySelectorAll('label'), "
                                "l => l.textContent).join(',')")),
              "id,name,n");
    driver.Script(
        "document.getElementsByName('id')[0].value = '30';"
        "document.getElementsByName('name')[0].value = '新しい<品>';"
        "document.getElementsByName('n')[0].value = '4'; return 0;");
    Picture(driver, "host_smartphone_entry_review.png");
    driver.Script("document.forms[0].submit(); return 0;");
    std::string confirm;
    for (int i = 0; i < 50 && confirm.find("Confirm") == std::string::npos; ++i) {
        confirm = Str(driver.Script("return location.pathname"));
        if (confirm.find("Confirm") == std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    EXPECT_EQ(confirm, "/entryInsertConfirm.asp");
    EXPECT_EQ(Str(driver.Script("return Array.from(document.querySelectorAll('input[readonly]'), "
                                "e => e.name + '=' + e.value).join(',')")),
              "id=30,name=新しい<品>,n=4");
    EXPECT_EQ(Str(driver.Script("return document.querySelector('h3').textContent")),
              "以下の内容で登録します。");
    Picture(driver, "host_smartphone_confirm_review.png");
}

// The smartphone condition page runs its fetch block for a variable whose
// choices come from a command: the second Command connects, the page shows
// no error, the list holds the command's rows and jQuery Mobile enhances it.
TEST_F(ServedPages, ConditionPageRunsItsChoicesFetch) {
    webpages::PageSpec page = Page("cond.asp", "items");
    page.pageType = webpages::kPageCondition;
    page.framePattern = 9;
    const std::string text = Generate(page);
    EXPECT_NE(text.find("QORWEB2.GetVariableSelectValue( 1)"), std::string::npos) << text;
    Write("cond.asp", text);
    Driver driver;
    ASSERT_TRUE(driver.ok());
    driver.GoTo(Url("/cond.asp"));
    EXPECT_EQ(Str(driver.Script("return document.querySelector('h1').textContent")), "品目");
    EXPECT_EQ(Str(driver.Script("return document.querySelector('label').textContent.trim()")),
              "n\u00a0=");
    EXPECT_EQ(Str(driver.Script("return document.querySelector('select').name + ' ' + "
                                "document.querySelector('select').parentElement.className")),
              "qorVARIABLE1 ui-btn ui-icon-carat-d ui-btn-icon-right ui-corner-all ui-shadow")
        << Get("/cond.asp");
    EXPECT_EQ(Str(driver.Script("return Array.from(document.querySelectorAll('select option'), "
                                "o => o.value + ':' + o.textContent.trim()).join(',')")),
              "0:n=0,1:n=1,2:n=2");
    // The fetch's connection succeeded: no error text in the page beside
    // the list.
    EXPECT_EQ(Str(driver.Script("const f = document.querySelector('form').cloneNode(true);"
                                "f.querySelectorAll('.ui-select').forEach(e => e.remove());"
                                "return f.textContent.trim().replace(/\\s+/g, ' ')")),
              "n = 検索 リセット");
    Picture(driver, "host_condition_review.png");
}

}  // namespace
