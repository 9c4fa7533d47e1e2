// Damaged records: each fails its load with a code, without a crash and
// without reserving memory for counts the stream cannot hold. A user record
// cut short never loads as an account that may log on, and a data source cut
// short never counts as read.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "secman/datasource.h"
#include "secman/ownerlist.h"
#include "secman/users.h"
#include "testsupport/memstorage.h"

namespace {

using namespace secmantest;

struct Kind {
    const char* name;
    const CLSID* clsid;
    std::string bytes;
};

std::vector<Kind> Records() {
    return {
        {"user", &CLSID_UserData, UserRecord(260, 260)},
        {"rights", &CLSID_UserInfo, RightsRecord(260, 260)},
        {"logon account", &CLSID_LogonAccount, LogonRecord(260, 260)},
        {"data source", &CLSID_DataSourceInfo, DataSourceRecord(260, 260)},
        {"owner list", &CLSID_OwnerArrayInfo, OwnersA()},
    };
}

TEST(Damage, ARecordCutAnywhereFails) {
    FixedScrambler fixed;
    for (const Kind& k : Records()) {
        for (std::size_t cut = 0; cut < k.bytes.size(); ++cut) {
            SCOPED_TRACE(std::string(k.name) + " cut at " + std::to_string(cut));
            Loaded l = LoadAt(*k.clsid, k.bytes.substr(0, cut), 260);
            ASSERT_TRUE(FAILED(l.hr));
            LONG flag = -1;
            if (auto user = l.object.As<IUserData>()) {
                user->get_Invalid(&flag);
                EXPECT_EQ(flag, 1);
            }
            if (auto source = l.object.As<IDataSourceInfo>()) {
                source->get_AllRead(&flag);
                EXPECT_EQ(flag, 0);
            }
        }
    }
}

TEST(Damage, BadStringsAndCountsFail) {
    const std::string owner = Str("SCOTT");
    const std::string rightsHead = Str("yamada") + I32(5) + I32(1) + I32(1) + I32(1);
    const std::string logon = LogonRecord(260, 260);
    struct Case {
        const char* name;
        const CLSID* clsid;
        std::string bytes;
    } cases[] = {
        {"string count 1", &CLSID_OwnerData, I32(1) + "x" + I32(0) + I32(0)},
        {"odd string count", &CLSID_OwnerData, I32(3) + "abc" + I32(0) + I32(0)},
        {"string count above 1 MiB", &CLSID_OwnerData,
         I32(1048578) + std::string(64, 'a') + I32(0) + I32(0)},
        {"string count far above 1 MiB", &CLSID_OwnerData, I32(0x7FFFFFFE) + I32(0) + I32(0)},
        {"string longer than the bytes left", &CLSID_OwnerData, I32(40) + "ab"},
        {"negative table count", &CLSID_OwnerData, owner + I32(-1) + I32(-1)},
        {"table count beyond the bytes left", &CLSID_OwnerData,
         owner + I32(0x10000000) + Str("T") + I32(1) + Str("")},
        {"display-name count beyond the bytes left", &CLSID_OwnerData,
         owner + I32(1) + Str("T") + I32(0x7FFFFFFF) + Str("")},
        {"display-name count other than the table count", &CLSID_OwnerData,
         owner + I32(2) + Str("T") + Str("U") + I32(1) + Str("表")},
        {"no display names for the tables", &CLSID_OwnerData, owner + I32(1) + Str("T") + I32(0)},
        {"owner count beyond the bytes left", &CLSID_OwnerArrayInfo,
         I32(0x40000000) + OwnerRecord("A", {}, {})},
        {"negative owner count", &CLSID_OwnerArrayInfo, I32(-5)},
        {"rights owner list cut", &CLSID_UserInfo, rightsHead + I32(3) + OwnerRecord("A", {}, {})},
        {"user count beyond the bytes left", &CLSID_DataSourceInfo,
         Str("営業") + I32(0x01000000) + rightsHead + I32(0) + logon},
        {"negative user count", &CLSID_DataSourceInfo, Str("営業") + I32(-1) + logon},
        {"password block cut", &CLSID_LogonAccount, logon.substr(0, logon.size() - 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l = LoadAt(*c.clsid, c.bytes, 260);
        EXPECT_TRUE(FAILED(l.hr));
    }
}

// A record that is whole but for a display-name count keeps its tables and
// display names parallel: nothing of the damaged lists is taken.
TEST(Damage, AnOwnerWithUnequalListsKeepsNone) {
    Loaded l = LoadAt(CLSID_OwnerData,
                      Str("SCOTT") + I32(2) + Str("T") + Str("U") + I32(1) + Str("表"), 260);
    auto owner = l.object.As<IOwnerData>();
    ASSERT_TRUE(owner);
    EXPECT_TRUE(FAILED(l.hr));
    LONG n = -1;
    owner->GetTableNum(&n);
    EXPECT_EQ(n, 0);
    owner->GetDispNameNum(&n);
    EXPECT_EQ(n, 0);
}

// A save that cannot write answers the failing write, whatever byte it stops
// at, and leaves the object modified.
TEST(Damage, ASaveAnswersTheFirstFailingWrite) {
    FixedScrambler fixed;
    for (const Kind& k : Records()) {
        Loaded l = LoadAt(*k.clsid, k.bytes, 260);
        ASSERT_EQ(l.hr, S_OK);
        ComPtr<IPersistStream> persist = l.object.As<IPersistStream>();
        for (long budget = 0; budget < static_cast<long>(k.bytes.size()); budget += 7) {
            SCOPED_TRACE(std::string(k.name) + " with room for " + std::to_string(budget));
            auto stm = memstg::NewStream();
            memstg::faults().writeBudget = budget;
            HRESULT hr = persist->Save(stm.get(), TRUE);
            memstg::faults() = memstg::Faults{};
            EXPECT_EQ(hr, STG_E_MEDIUMFULL);
        }
        // A whole save clears the flag; a failed one after a change keeps it.
        ASSERT_EQ(persist->Save(memstg::NewStream().get(), TRUE), S_OK);
        if (auto source = l.object.As<IDataSourceInfo>()) {
            source->put_DataSource(BSTR("変更"));
            memstg::faults().writeBudget = 3;
            EXPECT_EQ(persist->Save(memstg::NewStream().get(), TRUE), STG_E_MEDIUMFULL);
            memstg::faults() = memstg::Faults{};
            EXPECT_EQ(persist->IsDirty(), S_OK);
        }
    }
}

}  // namespace
