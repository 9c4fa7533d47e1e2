/*
 * Checks the connection-text helpers on fixed examples. MakeConnectTarget chooses between a data
 * source name and a connection text and merges in the caller's logon. WithoutPassword and
 * ConnectionPasswords strip and collect every password form, and CodeLoadingKey names a key that
 * would load a library.
 */
#include "connectionstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace db2 {
namespace {

TEST(ConnectTargetTest, ServerTextsBecomeNamesOrConnectionTexts) {
    struct Case {
        const char* server;
        const char* user;
        const char* password;
        bool connectionText;
        const char* text;
    };
    // A server without ';' stays a plain name. A trailing ";;;" marks a connection text: a bare
    // name then gets DSN=, braced if it holds ';', and the password argument adds no PWD pair.
    const Case cases[] = {
        {"SAMPLE", "u", "p", false, "SAMPLE"},
        {"SAMPLE;;;", "", "", true, "DSN=SAMPLE"},
        // Asking for the text back, the caller passes its window, not a password.
        {"SAMPLE;;;", "", "\x10\x20", true, "DSN=SAMPLE"},
        {"DRIVER=x;;;", "", "\x10\x20", true, "DRIVER=x"},
        {"MY;DB;;;", "", "", true, "DSN={MY;DB}"},
        {"DSN=x;;;", "", "", true, "DSN=x"},
        {"DRIVER={A;B};Database=d", "", "", true, "DRIVER={A;B};Database=d"},
        // The caller's logon replaces the text's, braced where it could add a pair.
        {"DRIVER=x;uid=old;Pwd=old;Port=1", "new", "p;w}d", true,
         "DRIVER=x;Port=1;UID=new;PWD={p;w}}d}"},
        {"DRIVER=x;PWD=keep", "", "", true, "DRIVER=x;PWD=keep"},
        {"Server=h", "", "secret", true, "Server=h;PWD=secret"},
        {"Server=h", " a", "=", true, "Server=h;UID={ a};PWD={=}"},
    };
    // Existing UID and PWD pairs are matched in any case and dropped, and the caller's pairs are
    // appended last. A '}' inside a braced value is doubled, so "p;w}d" becomes {p;w}}d}.
    for (const Case& c : cases) {
        const ConnectTarget t = MakeConnectTarget(c.server, c.user, c.password);
        EXPECT_EQ(t.connectionText, c.connectionText) << c.server;
        EXPECT_EQ(t.text, c.text) << c.server;
    }
}

TEST(ConnectTargetTest, CompletedTextsLoseTheirPasswordsAndAreCutAfterAWholePair) {
    // These expectations keep room for a terminator: "DSN=a;UID=u" is 11 characters, so it fits a
    // limit of 12 but not 11, and the cut falls back to the previous whole pair. A first pair that
    // does not fit leaves an empty text, and an unclosed brace leaves the text unchanged.
    EXPECT_EQ(WithoutPassword("DSN=a;UID=u;PWD={x;y}};z};Password=q;Port=5;", 100),
              "DSN=a;UID=u;Port=5");
    EXPECT_EQ(WithoutPassword("DSN=a;UID=u;PWD=p", 12), "DSN=a;UID=u");
    EXPECT_EQ(WithoutPassword("DSN=a;UID=u;PWD=p", 11), "DSN=a");
    EXPECT_EQ(WithoutPassword("DSN=abcdef", 4), "");
    EXPECT_EQ(WithoutPassword("DRIVER={unclosed;PWD=p", 100), "DRIVER={unclosed;PWD=p");
}

TEST(ConnectTargetTest, EveryPasswordFormIsFoundAndLeftOut) {
    const struct {
        const char* text;
        const char* without;
        std::vector<std::string> passwords;
    } cases[] = {
        {"DSN=a;pwd=p1;Port=5", "DSN=a;Port=5", {"p1"}},
        {"DSN=a; PassWord =p2", "DSN=a", {"p2"}},
        {"DSN=a;DbPwd={p;3}", "DSN=a", {"p;3"}},
        // PostgreSQL's options keep everything but the password.
        {"DSN=a;pqopt={sslmode=require password=p4 connect_timeout=3}",
         "DSN=a;pqopt={sslmode=require connect_timeout=3}",
         {"p4"}},
        {"DSN=a; PQOPT ={ Password = 'p 5\\'x' }", "DSN=a;PQOPT ={}", {"p 5'x"}},
        {"pqopt={password=p6}}x};UID=u", "pqopt={};UID=u", {"p6}x"}},
        {"DSN=a;UID=u", "DSN=a;UID=u", {}},
    };
    // Passwords come back unbraced and unescaped, so "}}" inside braces yields '}' and a
    // backslash-escaped quote in a pqopt value yields the quote; npos lifts the length limit.
    for (const auto& c : cases) {
        EXPECT_EQ(WithoutPassword(c.text, std::string::npos), c.without) << c.text;
        EXPECT_EQ(ConnectionPasswords(c.text), c.passwords) << c.text;
    }
}

TEST(ConnectTargetTest, KeysThatLoadALibraryAreFoundUnderEitherReading) {
    const struct {
        const char* text;
        const char* key;
    } cases[] = {
        {"DRIVER={Vantor SQLite};Database=d", ""},
        {"DRIVER=Name With Spaces;UID=u", ""},
        {"DRIVER=/tmp/x.so", "DRIVER"},
        {"driver =libevil.so", "DRIVER"},
        {"Database=d;LoadExt=/tmp/x", "LOADEXT"},
        {"Database={a;\tLOADext =/tmp/x;}", "LOADEXT"},
        {"FileDsn=/tmp/a.dsn", "FILEDSN"},
        {"SaveFile=/tmp/a.dsn", "SAVEFILE"},
        {"Setup=/tmp/x", "SETUP"},
        // A value that merely mentions a key loads nothing.
        {"Database={LoadExt}", ""},
    };
    // DRIVER naming a driver, braced or with spaces, passes, while a .so name or a path is
    // flagged. A key inside a braced value is found too, but a value that only spells a key's name
    // is not. The key comes back upper-cased.
    for (const auto& c : cases) EXPECT_EQ(CodeLoadingKey(c.text), c.key) << c.text;
}

}  // namespace
}  // namespace db2
