// The published site over SQLite walked in headless Chromium through
// chromium-driver: the logon and condition pages, the result list, the
// record page's paging buttons, an insert accepted in its confirmation, and
// the smartphone entry and confirmation pages. A picture of each page stays
// in the build folder.
#include <chrono>
#include <thread>

#include "chromedriver.h"
#include "publishedsite.h"

namespace {

namespace fs = std::filesystem;
using namespace publishedsite;
using browsertest::Driver;

class BrowsedSite : public PublishedSite {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(browsertest::kDriver))
            << "chromium-driver is not installed (scripts/setup.sh)";
        PublishedSite::SetUp();
        // The smartphone pages load jQuery Mobile beside themselves; a site
        // of standard pages is published without it.
        const web::publish::JQueryFiles jquery;
        const std::pair<const std::string*, const char*> copies[] = {
            {&jquery.mobileCss, "jquery.mobile.min.css"},
            {&jquery.mobileScript, "jquery.mobile.min.js"},
            {&jquery.jquery, "jquery-1.12.4.min.js"}};
        for (const char* folder : {"app", "find"}) {
            for (const auto& [from, to] : copies) fs::copy_file(*from, site_ / folder / to);
        }
    }
    std::string Url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(port_) + target;
    }
    static std::string Str(const QJsonValue& v) { return v.toString().toStdString(); }
    static void Picture(Driver& driver, const std::string& name) {
        driver.Screenshot(fs::path(HOST_REVIEW_DIR) / ("published_" + name + "_review.png"));
    }
    // Waits for the page at `path` after a submit or a click.
    static void WaitFor(Driver& driver, const std::string& path) {
        for (int i = 0; i < 100; ++i) {
            if (Str(driver.Script("return location.pathname + ' ' + document.readyState")) ==
                path + " complete")
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "never reached " << path << ": "
                      << Str(driver.Script("return location.href"));
    }
    static std::string Rows(Driver& driver) {
        return Str(driver.Script(
            "return Array.from(document.querySelectorAll('tr'), r => r.cells[0].textContent.trim())"
            ".filter(t => /^[0-9]+$/.test(t)).join(',')"));
    }
};

TEST_P(BrowsedSite, LogonConditionsPagingAndEntries) {
    Driver driver;
    ASSERT_TRUE(driver.ok());

    // The logon page's fields, typed in and sent with its button.
    driver.GoTo(Url("/find/logon.asp"));
    EXPECT_EQ(
        Str(driver.Script("return Array.from(document.querySelectorAll('input'), "
                          "e => e.name + ':' + e.type).join(',')")),
        "qorDATABASE:text,qorUSERNAME:text,qorPASSWORD:password,qorCONNECT:submit,qorRESET:reset");
    driver.Script("const f = document.forms[0]; f.qorDATABASE.value = '" + dsn_ +
                  "'; f.qorUSERNAME.value = '" + user_ + "'; f.qorPASSWORD.value = '" + password_ +
                  "'; return 0;");
    Picture(driver, "1_logon");
    driver.Click(driver.Find("input[name=qorCONNECT]"));
    WaitFor(driver, "/find/cond.asp");

    // The condition page: n from the choices command's rows, id typed.
    EXPECT_EQ(Str(driver.Script("return Array.from(document.querySelectorAll('select option'), "
                                "o => o.value + ':' + o.textContent.trim()).join(',')")),
              "1:n=1,20:n=20,30:n=30");
    EXPECT_EQ(Str(driver.Script("return document.body.innerHTML")).find(password_),
              std::string::npos);
    driver.Script(
        "const f = document.forms[0]; f.qorVARIABLE1.value = '1'; f.qorVARIABLE2.value = '3';"
        "return 0;");
    Picture(driver, "2_condition");
    driver.Click(driver.Find("input[type=submit]"));
    WaitFor(driver, "/find/found.asp");
    EXPECT_EQ(Rows(driver), "3,4,5,6,7,8,9,10,11,12");
    Picture(driver, "3_result");

    // The other branch keeps its own logon: its list takes the logon as a
    // logon page posts it; its first row's link leads to the record page,
    // whose buttons page through the 25 records of n = 1.
    driver.Script(
        "const f = document.createElement('form'); f.method = 'POST';"
        "f.action = '/app/list.asp';"
        "for (const [k, v] of [['qorDATABASE', '" +
        dsn_ + "'], ['qorUSERNAME', '" + user_ + "'], ['qorPASSWORD', '" + password_ +
        "'], ['qorVARIABLE1', '1']]) {"
        " const i = document.createElement('input'); i.type = 'hidden'; i.name = k;"
        " i.value = v; f.appendChild(i); }"
        "document.body.appendChild(f); f.submit(); return 0;");
    WaitFor(driver, "/app/list.asp");
    EXPECT_EQ(Rows(driver), "1,2,3,4,5,6,7,8,9,10");
    driver.Click(driver.Find("td a"));
    WaitFor(driver, "/app/detail.asp");
    auto caption = [&] {
        const std::string body = Str(driver.Script("return document.body.textContent"));
        const std::size_t at = body.find("[ ");
        return at == std::string::npos ? body : body.substr(at, body.find(']', at) - at + 1);
    };
    EXPECT_EQ(caption(), "[ 1 / 25 ]");
    driver.Click(driver.Find("input[name=qorNEXTBUTTON]"));
    WaitFor(driver, "/app/detail.asp");
    EXPECT_EQ(caption(), "[ 2 / 25 ]");
    driver.Click(driver.Find("input[name=qorLASTBUTTON]"));
    WaitFor(driver, "/app/detail.asp");
    EXPECT_EQ(caption(), "[ 25 / 25 ]");
    Picture(driver, "4_record_buttons");

    // The insert page asks before it sends; accepted, the rows are written.
    driver.GoTo(Url("/app/entry.asp"));
    driver.Script(
        "const f = document.forms[0]; f.id0.value = '51'; f.name0.value = '<b>\"x\"';"
        "f.n0.value = '8'; return 0;");
    Picture(driver, "5_entry");
    driver.Click(driver.Find("input[type=submit]"));
    EXPECT_EQ(driver.AlertText(), "レコードの挿入を行います。よろしいですか？");
    driver.AcceptAlert();
    WaitFor(driver, "/app/entryInsert.asp");
    EXPECT_NE(Str(driver.Script("return document.body.textContent")).find("件のレコードを挿入"),
              std::string::npos);
    EXPECT_EQ(Table("id > 50"), "51|<b>\"x\"|8\n");

    // The smartphone entry page and its confirmation, which carries out the
    // insert.
    driver.GoTo(Url("/app/spentry.asp"));
    driver.Script(
        "const f = document.forms[0]; f.id.value = '52'; f.name.value = '日本<\\'>';"
        "f.n.value = '9'; return 0;");
    Picture(driver, "6_smartphone_entry");
    driver.Script("document.forms[0].submit(); return 0;");
    WaitFor(driver, "/app/spentryInsertConfirm.asp");
    EXPECT_EQ(Str(driver.Script("return Array.from(document.querySelectorAll('input[readonly]'), "
                                "e => e.name + '=' + e.value).join(',')")),
              "id=52,name=日本<'>,n=9");
    Picture(driver, "7_smartphone_confirm");
    driver.Script("document.forms[0].submit(); return 0;");
    WaitFor(driver, "/app/spentryInsert.asp");
    Picture(driver, "8_smartphone_done");
    EXPECT_EQ(Table("id = 52"), "52|日本<'>|9\n");
}

INSTANTIATE_TEST_SUITE_P(Sqlite, BrowsedSite, ::testing::Values(db2test::Kind::Sqlite),
                         [](const auto& info) { return db2test::KindName(info.param); });

}  // namespace
