#include "connectionstring.h"

#include <gtest/gtest.h>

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
    for (const Case& c : cases) {
        const ConnectTarget t = MakeConnectTarget(c.server, c.user, c.password);
        EXPECT_EQ(t.connectionText, c.connectionText) << c.server;
        EXPECT_EQ(t.text, c.text) << c.server;
    }
}

TEST(ConnectTargetTest, CompletedTextsLoseTheirPasswordsAndAreCutAfterAWholePair) {
    EXPECT_EQ(WithoutPassword("DSN=a;UID=u;PWD={x;y}};z};Password=q;Port=5;", 100),
              "DSN=a;UID=u;Port=5");
    EXPECT_EQ(WithoutPassword("DSN=a;UID=u;PWD=p", 12), "DSN=a;UID=u");
    EXPECT_EQ(WithoutPassword("DSN=a;UID=u;PWD=p", 11), "DSN=a");
    EXPECT_EQ(WithoutPassword("DSN=abcdef", 4), "");
    EXPECT_EQ(WithoutPassword("DRIVER={unclosed;PWD=p", 100), "DRIVER={unclosed;PWD=p");
}

}  // namespace
}  // namespace db2
