// Domain logon through PAM, against pam_wrapper's pam_matrix module: a
// private service folder and password list, no root and no system PAM
// configuration. The binary links pam_wrapper ahead of PAM itself, so no
// preload is needed (and none has to come before the sanitizers' runtime).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "authenticator.h"
#include "fixtures.h"
#include "policyfile.h"
#include "secman/policy.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"

namespace {

using namespace secmantest;

constexpr const char* kService = "vantor-test";

class Pam : public ::testing::Test {
  protected:
    // pam_wrapper reads its service folder once, when PAM is first started,
    // so one folder serves every test of the binary.
    static void SetUpTestSuite() {
        folder_ = new testsupport::TempFolder;
        const std::string folder = folder_->path();
        const std::string passdb = folder + "/passdb";
        std::ofstream(passdb) << "tanaka@CORP:dpw:" << kService << "\n"
                              << "CORP\\kato:kpw:" << kService << "\n"
                              << "sato@CORP:spw:another-service\n";
        const std::string module = PAM_MATRIX_MODULE;
        // "other" is what PAM falls back on; it says the same.
        for (const char* service : {kService, "other"}) {
            std::ofstream(folder + "/" + service)
                << "auth required " << module << " passdb=" << passdb << "\n"
                << "account required " << module << " passdb=" << passdb << "\n";
        }
        ::setenv("PAM_WRAPPER", "1", 1);
        ::setenv("PAM_WRAPPER_SERVICE_DIR", folder.c_str(), 1);
        // Deep binding does not mix with the sanitizers; older releases read
        // the variable under the second name.
        ::setenv("PAM_WRAPPER_DISABLE_DEEPBIND", "1", 1);
        ::setenv("UID_WRAPPER_DISABLE_DEEPBIND", "1", 1);
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override {
        RegSetString(HKEY_LOCAL_MACHINE, secman::kPamSettingsKey, secman::kPamServiceValue,
                     kService);
        secman::SetDomainAuthenticator(nullptr);
    }

    static testsupport::TempFolder* folder_;
    testsupport::SettingsFolders settings;
};
testsupport::TempFolder* Pam::folder_ = nullptr;

TEST_F(Pam, AcceptsAndRefuses) {
    struct Case {
        const char* user;
        const char* domain;
        const char* password;
        const char* format;  // nullptr: the default
        bool accepted;
    } cases[] = {
        {"tanaka", "CORP", "dpw", nullptr, true},
        {"tanaka", "CORP", "bad", nullptr, false},
        {"tanaka", "CORP", "", nullptr, false},
        {"suzuki", "CORP", "dpw", nullptr, false},
        {"kato", "CORP", "kpw", "%d\\%u", true},
        {"kato", "CORP", "kpw", nullptr, false},
        // The password is right, but the account may not use this service.
        {"sato", "CORP", "spw", nullptr, false},
        // A name that would make another principal is never asked about.
        {"tanaka@CORP", "X", "dpw", "%u", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.domain + "/" + c.password);
        RegSetString(HKEY_LOCAL_MACHINE, secman::kPamSettingsKey, secman::kPamUserValue,
                     c.format ? c.format : "");
        EXPECT_EQ(secman::CurrentDomainAuthenticator()->Accept(c.user, c.domain, c.password),
                  c.accepted);
    }
}

// The whole road: a policy's domain user logs on through PAM.
TEST_F(Pam, ADomainUserLogsOnToADataSource) {
    PolicyFile f;
    f.users = {User(260, "tanaka", "", 0, 0, "CORP")};
    f.sources = {{"Sales", Source(260, "Sales", {Rights(260, "tanaka", 1, I32(0))}, I32(0), "",
                                  AliasSet(260, "", {}), 0)}};
    ComPtr<IStorage> stg;
    ASSERT_EQ(StgCreateInMemory(stg.put()), S_OK);
    ASSERT_EQ(WritePolicy(stg.get(), f), S_OK);
    auto policy = coretest::Create<IDBPolicy>(CLSID_DBPolicy);
    ASSERT_EQ(policy.As<IPersistStorage>()->Load(stg.get()), S_OK);
    for (const char* password : {"bad", "dpw"}) {
        ComPtr<IDispatch> d;
        LONG ret = -1;
        policy->LoginUser(BSTR("Sales"), BSTR("tanaka"), BSTR(password), d.put(), &ret);
        EXPECT_EQ(ret, password[0] == 'd' ? 1 : 0) << password;
    }
}

TEST(PamUserNames, FormatsAndUnsafeNames) {
    struct Case {
        const char* format;
        const char* user;
        const char* domain;
        const char* expected;
    } cases[] = {
        {"%u@%d", "tanaka", "CORP", "tanaka@CORP"},
        {"%d\\%u", "tanaka", "CORP", "CORP\\tanaka"},
        {"%u", "tanaka", "CORP", "tanaka"},
        {"%u%%%d", "a", "b", "a%b"},
        {"%d", "tanaka", "CORP", ""},  // every user one principal
        {"%u@%x", "tanaka", "CORP", ""},
        {"%u@%", "tanaka", "CORP", ""},
        {"%u@%d", "", "CORP", ""},
        {"%u@%d", "tanaka", "", ""},
        {"%u@%d", "a@b", "CORP", ""},
        {"%u@%d", "a\\b", "CORP", ""},
        {"%u@%d", "a/b", "CORP", ""},
        {"%u@%d", "a\nb", "CORP", ""},
        {"%u@%d", "tanaka", "CO@RP", ""},
        {"%u@%d", "田中", "本社", "田中@本社"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(secman::PamUserName(c.format, c.user, c.domain), c.expected)
            << c.format << " " << c.user << " " << c.domain;
    }
}

}  // namespace
