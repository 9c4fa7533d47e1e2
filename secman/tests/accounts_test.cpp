// Accounts and their passwords: what may be stored, what logs on, changing an
// account, and the exact size of a user record.
#include <gtest/gtest.h>

#include "com/errorinfo.h"
#include "fixtures.h"
#include "secman/datasource.h"
#include "secman/users.h"

namespace {

using namespace secmantest;
using coretest::Create;
using coretest::SaveStream;

// Each "漢" takes two bytes in the stored form, as the case names show: Kanji(16) + "z" is the "33
// bytes" case, and Kanji(17), 34 bytes, is refused as too long.
std::string Kanji(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "漢";
    return s;
}

// The calling thread's error description, taken.
std::string TakeError(std::string* source = nullptr) {
    ComPtr<IErrorInfo> info;
    // An empty string means no error is pending. Because the error is taken, a later call sees
    // only errors raised after this one.
    if (GetErrorInfo(0, info.put()) != S_OK || !info) return "";
    BSTR text;
    info->GetDescription(&text);
    // The source is read only when the caller asks for it.
    if (source) {
        BSTR s;
        info->GetSource(&s);
        *source = s.str();
    }
    return text.str();
}

LONG Login(IUserData* user, const char* password) {
    // Starting at -1 makes a call that never writes its result fail the comparison. A refused
    // login is S_OK with 0, not a failing HRESULT.
    LONG ret = -1;
    EXPECT_EQ(user->Login(BSTR(password), &ret), S_OK);
    return ret;
}

// Login compares the stored password byte for byte. Letter case, a trailing blank, full-width
// against half-width letters and hiragana against katakana all count as different. A given
// password that cannot be encoded fails rather than matching its "pw" prefix.
TEST(Accounts, LoginComparesTheStoredBytes) {
    struct Case {
        const char* name;
        std::string stored;  // "-": no password ever set
        std::string given;
        LONG ret;
    } cases[] = {
        {"same", "pw", "pw", 1},
        {"case differs", "pw", "PW", 0},
        {"trailing blank", "pw", "pw ", 0},
        {"empty given", "pw", "", 0},
        {"empty stored and given", "", "", 1},
        {"33 bytes", Kanji(16) + "z", Kanji(16) + "z", 1},
        {"double-byte differs", "パスワード", "ぱすわーど", 0},
        {"full-width differs", "pw", "ｐｗ", 0},
        {"not encodable given", "pw", "pw😀", 0},
        {"no password ever set", "-", "", 0},
        {"no password ever set, any", "-", "pw", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh object, so an account set in an earlier case cannot carry over.
        auto user = Create<IUserData>(CLSID_UserData);
        // Skipping SetAccount is not the same as storing "". "empty stored and given" logs on, but
        // with no password ever set even the empty password gets 0.
        if (c.stored != "-") {
            LONG ok = 0;
            user->SetAccount(BSTR("yamada"), BSTR(c.stored), &ok);
            ASSERT_EQ(ok, 1);
        }
        EXPECT_EQ(Login(user.get(), c.given.c_str()), c.ret);
    }
}

// A key the scrambler cannot have made (a damaged file) matches no password,
// the empty one included.
TEST(Accounts, AKeyTheScramblerCannotMakeLogsNothingOn) {
    // The four bytes right after the stored name are overwritten with the 32-bit value 1, which
    // the test treats as the damaged key.
    std::string record = UserRecord(260, 260);
    std::string damaged = record;
    damaged.replace(Str("yamada").size(), 4, I32(1));
    Loaded l = LoadAt(CLSID_UserData, damaged, 260);
    // The load itself succeeds. The damage shows only when a password is compared.
    ASSERT_EQ(l.hr, S_OK);
    auto user = l.object.As<IUserData>();
    EXPECT_EQ(Login(user.get(), ""), 0);
    EXPECT_EQ(Login(user.get(), "pw"), 0);
    // Nor can the account be changed without the old password.
    LONG ret = -1;
    // An empty old password is refused too, so the damaged key gives no way into the account.
    user->ChangeAccount(BSTR("yamada"), BSTR(""), BSTR("x"), BSTR("y"), &ret);
    EXPECT_EQ(ret, 0);
}

// Three passwords too large for the block: 34 single bytes, 17 double-byte characters (also 34
// bytes), and an emoji that CP932 cannot encode. Each must be refused whole, not cut to fit.
TEST(Accounts, PasswordsTheBlockCannotHoldAreRefusedNeverCut) {
    auto user = Create<IUserData>(CLSID_UserData);
    LONG ret = -1;
    user->SetAccount(BSTR("yamada"), BSTR("pw"), &ret);
    ASSERT_EQ(ret, 1);
    LONG key = 0;
    // The key is taken before the refused attempts, to show later that none of them scrambled a
    // new one.
    user->GetPassKey(&key);
    struct Case {
        const char* name;
        std::string password;
    } cases[] = {
        {"34 bytes", std::string(34, 'x')},
        {"17 double-byte characters", Kanji(17)},
        {"a character CP932 cannot hold", "pw😀"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string source;
        // The error must carry a description and the class's ProgID as its source. TakeError
        // clears it, so the next check sees only the next call's error.
        user->SetAccount(BSTR("other"), BSTR(c.password), &ret);
        EXPECT_EQ(ret, 0);
        EXPECT_NE(TakeError(&source), "");
        EXPECT_EQ(source, "QorSecMan.UserData.1");
        // The old name and password match (name in another case), so the only reason for the
        // refusal is the new password.
        user->ChangeAccount(BSTR("YAMADA"), BSTR("pw"), BSTR("other"), BSTR(c.password), &ret);
        EXPECT_EQ(ret, 0);
        EXPECT_NE(TakeError(), "");

        auto logon = Create<ILogonAccount>(CLSID_LogonAccount);
        // "old" is set first, so the check below shows that a refused put keeps the earlier value
        // instead of emptying or cutting it.
        logon->put_Password(BSTR("old"));
        EXPECT_EQ(logon->put_Password(BSTR(c.password)), E_INVALIDARG);
        EXPECT_NE(TakeError(&source), "");
        EXPECT_EQ(source, "QorSecMan.LogonAccount.1");
        BSTR kept;
        logon->get_Password(&kept);
        EXPECT_EQ(kept, "old");

        auto dataSource = Create<IDataSourceInfo>(CLSID_DataSourceInfo);
        EXPECT_EQ(dataSource->put_Password(BSTR(c.password)), E_INVALIDARG);
        EXPECT_NE(TakeError(), "");
        // A refused put must not mark the data source as changed.
        EXPECT_EQ(coretest::IsDirty(dataSource.get()), 0);
    }
    // The account is as it was.
    BSTR name;
    user->get_UserName(&name);
    // After every refused call, the name, the key and the old login are all still in place.
    EXPECT_EQ(name, "yamada");
    LONG keyAfter = 0;
    user->GetPassKey(&keyAfter);
    EXPECT_EQ(keyAfter, key);
    EXPECT_EQ(Login(user.get(), "pw"), 1);
}

// The old name matches in any case, but the old password must match exactly, and the empty one
// never does. On success the name becomes "suzuki" and only the new password logs on.
TEST(Accounts, ChangingAnAccount) {
    struct Case {
        const char* name;
        const char* oldUser;
        const char* oldPassword;
        LONG ret;
    } cases[] = {
        {"name and password", "yamada", "pw", 1}, {"name in other case", "YAMADA", "pw", 1},
        {"wrong password", "yamada", "PW", 0},    {"wrong name", "yamad", "pw", 0},
        {"empty password", "yamada", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto user = Create<IUserData>(CLSID_UserData);
        LONG ret = -1;
        user->SetAccount(BSTR("yamada"), BSTR("pw"), &ret);
        user->ChangeAccount(BSTR(c.oldUser), BSTR(c.oldPassword), BSTR("suzuki"), BSTR("新しい"),
                            &ret);
        EXPECT_EQ(ret, c.ret);
        BSTR name;
        user->get_UserName(&name);
        EXPECT_EQ(name, c.ret ? "suzuki" : "yamada");
        EXPECT_EQ(Login(user.get(), "新しい"), c.ret);
        // 1 - c.ret inverts the expectation: when the change succeeds (1) the old "pw" gives 0,
        // and when it fails (0) "pw" still gives 1.
        EXPECT_EQ(Login(user.get(), "pw"), 1 - c.ret);
    }
    // Without a password ever set the account is taken over at once.
    auto fresh = Create<IUserData>(CLSID_UserData);
    LONG ret = -1;
    // No password was ever set on this object, so any old name and password are accepted.
    fresh->ChangeAccount(BSTR("anyone"), BSTR("anything"), BSTR("suzuki"), BSTR("pw"), &ret);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(Login(fresh.get(), "pw"), 1);
}

TEST(Accounts, GetPasswordTakesTheBufferCapacity) {
    FixedScrambler fixed;
    auto user = Create<IUserData>(CLSID_UserData);
    LONG ret = 0;
    user->SetAccount(BSTR("yamada"), BSTR("pw"), &ret);
    std::string buffer(40, '*');
    BYTE* p = reinterpret_cast<BYTE*>(buffer.data());
    // The null check comes first: even a capacity large enough is refused with E_POINTER.
    EXPECT_EQ(user->GetPassword(nullptr, 34), E_POINTER);
    // A capacity of 33 is too small and must leave all 40 '*' bytes untouched.
    EXPECT_EQ(user->GetPassword(p, 33), E_INVALIDARG);
    EXPECT_EQ(buffer, std::string(40, '*'));
    EXPECT_EQ(user->GetPassword(p, 40), S_OK);
    // The buffer is 40 bytes and the last 6 stay '*', so exactly 34 bytes are written (40 - 6), no
    // more than the block.
    EXPECT_EQ(buffer, PwBlock() + "******");
}

// A logon account's password is scrambled only in its record and comes back
// whole, however long (up to 33 bytes) and whatever its characters.
TEST(Accounts, LogonAccountPasswordsSurviveTheirRecord) {
    // These cover the empty password, exactly 33 single bytes, 33 bytes of mixed width (Kanji(16)
    // + "z") and half-width katakana with kanji.
    const std::string passwords[] = {"", "tiger", std::string(33, 'x'), Kanji(16) + "z",
                                     "ｱｲｳｴｵ漢字"};
    for (const std::string& password : passwords) {
        SCOPED_TRACE(password);
        auto logon = Create<ILogonAccount>(CLSID_LogonAccount);
        ASSERT_EQ(logon->put_Password(BSTR(password)), S_OK);
        // The saved bytes are loaded back as a version 260 record.
        Loaded l = LoadAt(CLSID_LogonAccount, SaveStream(logon.get()), 260);
        ASSERT_EQ(l.hr, S_OK);
        BSTR back;
        l.object.As<ILogonAccount>()->get_Password(&back);
        EXPECT_EQ(back, password);
    }
    // A block that does not decode reads as an empty password.
    std::string record = LogonRecord(260, 260);
    // The four bytes just before the trailing Str("opt") field are the key. Setting them to zero
    // leaves a block that no longer decodes.
    std::size_t keyAt = record.size() - Str("opt").size() - 4;
    record.replace(keyAt, 4, I32(0));
    Loaded l = LoadAt(CLSID_LogonAccount, record, 260);
    ASSERT_EQ(l.hr, S_OK);
    // back starts as "x", so the test shows the getter writes an empty string and does not leave
    // the old value.
    BSTR back("x");
    l.object.As<ILogonAccount>()->get_Password(&back);
    EXPECT_EQ(back, BSTR(""));
}

// GetSizeMax must equal the exact length that Save writes, for null, empty, Japanese and
// beyond-BMP texts.
TEST(Accounts, SizeOfAUserRecordIsWhatSaveWrites) {
    struct Case {
        const char* name;
        const char* user;
        const char* explanation;
        const char* domainName;
    } cases[] = {
        {"null texts", nullptr, nullptr, nullptr},
        {"empty texts", "", "", ""},
        {"Japanese texts", "山田", "経理部の担当者", "本社"},
        {"characters beyond the BMP", "𠮷田", "😀", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto user = Create<IUserData>(CLSID_UserData);
        LONG ret = 0;
        // A null user skips SetAccount entirely, while "" sets an account with an empty name.
        if (c.user) user->SetAccount(BSTR(c.user), BSTR("pw"), &ret);
        user->put_Explanation(BSTR(c.explanation));
        user->put_DomainName(BSTR(c.domainName));
        ComPtr<IPersistStream> persist = user.As<IPersistStream>();
        ULONGLONG size = 0;
        ASSERT_EQ(persist->GetSizeMax(&size), S_OK);
        EXPECT_EQ(size, SaveStream(user.get()).size());
    }
    // The other records do not tell their size.
    for (const CLSID* clsid : {&CLSID_DataSourceInfo, &CLSID_LogonAccount, &CLSID_UserInfo,
                               &CLSID_OwnerArrayInfo, &CLSID_OwnerData}) {
        auto persist = Create<IPersistStream>(*clsid);
        ULONGLONG size = 0;
        // For these other classes GetSizeMax answers E_NOTIMPL.
        EXPECT_EQ(persist->GetSizeMax(&size), E_NOTIMPL);
    }
}

}  // namespace
