// The request frame as one table: every request against another request
// inside a driver, a kind it does not accept, web-service mode and a driver
// that lacks its function.
#include <functional>

#include "apitest.h"

namespace {

using namespace apitest;

// Put into the result before each call, so the tests can tell whether the request wrote a result
// at all.
constexpr LONG kUntouched = 12345;
// The HRESULT the tests expect when a request runs without a usable DBKind.
constexpr HRESULT kKindNotSet = MessageFailure(515);

// What a request does in web-service mode, as far as the frame decides it.
enum class Web {
    Unknown,        // ZAN_UNKNOWN, nothing sent
    NothingSent,    // ZAN_OK, nothing sent
    ErrorText,      // the connection message text, ZAN_OK
    OwnBeforeKind,  // its own path; the kind is not checked first
    OwnAfterKind,   // its own path once the kind is checked
    NoPath,         // the mode changes nothing: the driver serves it
};

// One request in the frame table: its name, a call with fixed arguments, and what each frame check
// expects of it.
struct Row {
    const char* name;
    std::function<HRESULT(IQorApi*, LONG*)> call;
    // Whether the request answers at once when another request holds the busy mark; only
    // SetTimeoutOption does not.
    bool busyCheck;
    // The result left by a kind the request does not accept.
    LONG afterKindFailure;
    Web web;
    // A module lacking the request's function, by kind (0: the request needs
    // none).
    DB_KIND lacking;
};

// The table the four frame tests walk; each call passes placeholder arguments, since every check
// here ends before a driver would use them.
std::vector<Row> Rows() {
    BSTR s("x");
    return {
        {"Connect", [=](IQorApi* a, LONG* r) { return a->Connect(s, s, s, s, r); }, true, -1,
         Web::OwnBeforeKind, DB_NEC},
        {"ConnectNEC",
         [=](IQorApi* a, LONG* r) { return a->ConnectNEC(s, s, s, s, s, s, s, s, RDB_NONE, r); },
         true, -1, Web::OwnBeforeKind, DB_ORACLE},
        {"Disconnect", [](IQorApi* a, LONG* r) { return a->Disconnect(r); }, true, kUntouched,
         Web::NothingSent, DB_ORACLE},
        {"Transact", [](IQorApi* a, LONG* r) { return a->Transact(ZAN_TRANSACT_ROLLBACK, r); },
         true, kUntouched, Web::Unknown, DB_ORACLE},
        {"Cancel", [](IQorApi* a, LONG* r) { return a->Cancel(r); }, true, kUntouched, Web::Unknown,
         DB_ORACLE},
        {"GetError",
         [](IQorApi* a, LONG* r) {
             BSTR text;
             return a->GetError(ZAN_ERR_GET, &text, r);
         },
         true, kUntouched, Web::ErrorText, DB_ORACLE},
        {"QueryCommand",
         [=](IQorApi* a, LONG* r) {
             VARIANT v[7];
             return a->QueryCommand(ZAN_QUERY_DATA, s, s, s, &v[0], &v[1], &v[2], &v[3], &v[4],
                                    &v[5], &v[6], r);
         },
         true, kUntouched, Web::Unknown, DB_ORACLE},
        {"QuerySQL",
         [=](IQorApi* a, LONG* r) {
             VARIANT v[4];
             LONG result = 0;
             return a->QuerySQL(ZAN_TRCTL_AUTO, s, &v[0], &v[1], &v[2], &v[3], &result, r);
         },
         true, kUntouched, Web::OwnAfterKind, DB_ORACLE},
        {"Fetch",
         [](IQorApi* a, LONG* r) {
             VARIANT sizes, row;
             return a->Fetch(sizes, &row, r);
         },
         true, kUntouched, Web::OwnAfterKind, DB_ORACLE},
        {"FetchSjis",
         [](IQorApi* a, LONG* r) {
             char row[16];
             return a->FetchSjis(row, sizeof row, r);
         },
         true, kUntouched, Web::OwnAfterKind, DB_ORACLE},
        {"QuerySQL2",
         [=](IQorApi* a, LONG* r) {
             VARIANT sizes;
             return a->QuerySQL2(ZAN_TRCTL_AUTO, s, 0, nullptr, &sizes, nullptr, nullptr, nullptr,
                                 nullptr, r);
         },
         true, kUntouched, Web::Unknown, DB_ORACLE},
        {"SetOption",
         [](IQorApi* a, LONG* r) { return a->SetOption(ZAN_OPTION_NUMEXP, nullptr, 1, r); }, true,
         kUntouched, Web::OwnAfterKind, DB_ORACLE},
        {"PrepareExecute",
         [](IQorApi* a, LONG* r) {
             VARIANT param;
             LONG result = 0;
             return a->PrepareExecute(ZAN_SQL_ENDEXEC, ZAN_TRCTL_AUTO, param, &result, r);
         },
         true, kUntouched, Web::NoPath, DB_ORACLE},
        {"SetParam",
         [](IQorApi* a, LONG* r) {
             VARIANT v;
             return a->SetParam(0, v, v, v, r);
         },
         true, kUntouched, Web::NoPath, DB_ORACLE},
        {"DBInfo",
         [=](IQorApi* a, LONG* r) {
             VARIANT info;
             return a->DBInfo(ZAN_INFO_OWNER, s, &info, r);
         },
         true, kUntouched, Web::OwnBeforeKind, DB_NONE},  // the partial module has ZanDBInfoEx
        {"FileInfo",
         [=](IQorApi* a, LONG* r) {
             VARIANT names, kinds;
             return a->FileInfo(s, &names, &kinds, r);
         },
         true, kUntouched, Web::Unknown, DB_ORACLE},
        {"SetTimeoutOption", [](IQorApi* a, LONG* r) { return a->SetTimeoutOption(1, 2, 3, r); },
         false, static_cast<LONG>(kKindNotSet), Web::OwnAfterKind, DB_NONE},
    };
}

class Frame : public ApiTest {};

// Holds the busy mark for the whole call, so every request finds another request already inside a
// driver.
TEST_F(Frame, ARequestWhileAnotherIsInsideADriverAnswersAtOnce) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        auto api = Bound(DB_ORACLE);
        // Counted first, so that only the message from this call is checked.
        const std::size_t shown = messages().size();
        qorapi::BusyMark inside;
        // Taking the mark must succeed: no request may still hold it when each table row starts.
        ASSERT_TRUE(inside.TryTake());
        LONG ret = kUntouched;
        const HRESULT hr = row.call(api.get(), &ret);
        if (row.busyCheck) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_EQ(ret, ZAN_UNKNOWN);
            ASSERT_EQ(messages().size(), shown + 1);
            EXPECT_EQ(messages().back().text, "処理中です");
            EXPECT_EQ(messages().back().icon, MessageIcon::Warning);
            // The busy answer comes before anything reaches the driver.
            EXPECT_TRUE(Oracle().Calls().empty());
        } else {
            // SetTimeoutOption is not stopped by the busy mark: it writes its own result and shows
            // no message.
            EXPECT_NE(ret, ZAN_UNKNOWN);
            EXPECT_EQ(messages().size(), shown);
        }
    }
}

TEST_F(Frame, AKindTheRequestDoesNotAcceptIsReported) {
    SqlServerDouble sqlServer;
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        // Unbound; and SQL Server, which the stored-command and NEC requests
        // do not serve.
        for (DB_KIND kind : {DB_NONE, DB_SQLSERVER}) {
            auto api = NewApi();
            if (kind != DB_NONE) ASSERT_EQ(api->put_DBKind(kind), S_OK);
            LONG ret = kUntouched;
            // Clears the thread's error information, so that TakeError sees only this call's
            // report.
            SetErrorInfo(0, nullptr);
            const HRESULT hr = row.call(api.get(), &ret);
            if (kind == DB_SQLSERVER) {
                const std::string n = row.name;
                const bool driversOnly = n == "ConnectNEC" || n == "QueryCommand" ||
                                         n == "FileInfo" || n == "PrepareExecute" ||
                                         n == "SetParam" || n == "QuerySQL2" || n == "SetOption";
                if (!driversOnly) continue;
            }
            const ErrorReport e = TakeError();
            EXPECT_EQ(e.source, "TOLQ.QorApi.1");
            EXPECT_EQ(e.guid, GUID_NULL);
            EXPECT_EQ(e.description, "プロパティ 'DBKind' が設定されていません。");
            // Connect and ConnectNEC write -1; most requests leave the sentinel untouched;
            // SetTimeoutOption writes the failure code itself.
            EXPECT_EQ(ret, row.afterKindFailure);
            // Only SetTimeoutOption hands the failure back as its result.
            EXPECT_EQ(hr,
                      row.afterKindFailure == static_cast<LONG>(kKindNotSet) ? S_OK : kKindNotSet);
        }
    }
    // A missing kind is reported through error information alone: no message box is ever shown.
    EXPECT_TRUE(messages().empty());
}

TEST_F(Frame, WebServiceModeSendsNothingToTheDriver) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        // Bound, so that what reaches the driver would show; and unbound,
        // for the requests that do not check the kind in this mode.
        for (bool bound : {true, false}) {
            auto api = bound ? Bound(DB_ORACLE) : NewApi();
            api->put_WebService(BSTR("http://svc/"));
            // Reset after binding, so the closing check sees only what the request itself sent.
            Oracle().reset(DB_ORACLE);
            LONG ret = kUntouched;
            const HRESULT hr = row.call(api.get(), &ret);
            switch (row.web) {
                case Web::Unknown:
                    // QueryCommand answers ZAN_UNKNOWN in this mode even unbound; the other
                    // Unknown rows check the kind first and fail without it.
                    if (!bound && std::string(row.name) != "QueryCommand") {
                        EXPECT_EQ(hr, kKindNotSet);
                        break;
                    }
                    EXPECT_EQ(hr, S_OK);
                    EXPECT_EQ(ret, ZAN_UNKNOWN);
                    break;
                case Web::NothingSent:
                case Web::ErrorText:
                    if (!bound) {
                        EXPECT_EQ(hr, kKindNotSet);
                        break;
                    }
                    EXPECT_EQ(hr, S_OK);
                    EXPECT_EQ(ret, ZAN_OK);
                    break;
                case Web::OwnBeforeKind:
                    // These take their own path before any kind check, so not even the unbound
                    // object fails with the kind error.
                    EXPECT_NE(hr, kKindNotSet);
                    break;
                case Web::OwnAfterKind:
                case Web::NoPath:
                    if (!bound) EXPECT_EQ(ret, row.afterKindFailure);
                    break;
            }
            // NoPath requests go to the driver as usual, so only they may leave calls behind.
            if (row.web != Web::NoPath) EXPECT_TRUE(Oracle().Calls().empty());
        }
    }
}

// Connect is checked against the NEC module of the full set; every other request is checked
// against the Oracle module of the partial set. Rows marked DB_NONE are skipped.
TEST_F(Frame, AMissingFunctionIsReportedAndLeavesNoRequestMarked) {
    for (const Row& row : Rows()) {
        if (row.lacking == DB_NONE) continue;
        SCOPED_TRACE(row.name);
        if (row.lacking == DB_NEC) {
            SetDriverFolder(Modules());
        } else {
            SetDriverFolder(PartialModules());
        }
        auto api = Bound(row.lacking);
        LONG ret = kUntouched;
        SetErrorInfo(0, nullptr);
        // 516 is the missing-function failure; the result keeps the same value the kind failure
        // leaves.
        EXPECT_EQ(row.call(api.get(), &ret), MessageFailure(516));
        const ErrorReport e = TakeError();
        EXPECT_EQ(e.source, "TOLQ.QorApi.1");
        EXPECT_EQ(e.description, "サポートされていないメソッドです。");
        EXPECT_EQ(ret, row.afterKindFailure);

        // Taking the mark afresh succeeds only if the failed request let go of its own.
        qorapi::BusyMark next;
        EXPECT_TRUE(next.TryTake());
    }
    EXPECT_TRUE(messages().empty());
}

}  // namespace
