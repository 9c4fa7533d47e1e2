// The remembered password: round trips of every length the block carries,
// refusals, and a different block each time.
#include <gtest/gtest.h>

#include <cstring>

#include "com/safearray.h"
#include "designer/logon/password.h"
#include "designertest/recording.h"

namespace {

using designer::kPasswordBlockBytes;
using designer::ScramblePassword;
using designer::UnscramblePassword;

// The scrambler's clock and random numbers, fixed for the test's life.
class FixedSources {
  public:
    // The clock turns seconds since midnight into a time of day (3601 becomes 1:00:01), and the
    // random source always returns the given number. The destructor installs empty functions, so
    // these fixed sources do not outlive the object.
    explicit FixedSources(int second, std::uint32_t random = 7) {
        designer::SetPasswordScramblerSources(
            [second] {
                std::tm t{};
                t.tm_hour = second / 3600;
                t.tm_min = second / 60 % 60;
                t.tm_sec = second % 60;
                return t;
            },
            [random] { return random; });
    }
    ~FixedSources() { designer::SetPasswordScramblerSources({}, {}); }
};

TEST(Password, RoundTripsOfEveryLengthTheBlockCarries) {
    std::vector<std::string> passwords;
    // Lengths 0 to 33 cover every size the 34-byte block can carry, and the lines below add
    // multibyte and half-width CP932 text.
    for (std::size_t n = 0; n <= 33; ++n) passwords.push_back(std::string(n, 'p'));
    passwords.push_back("パスワード");                               // 10 CP932 bytes
    passwords.push_back(std::string(16, 'x') + "日本語の暗証番号");  // 16 + 16 bytes
    passwords.push_back("ｱｲｳ");                                      // half-width: one byte each
    for (const std::string& password : passwords) {
        SCOPED_TRACE(password);
        BYTE block[kPasswordBlockBytes] = {};
        LONG code = 0;
        ASSERT_EQ(ScramblePassword(password, block, &code), S_OK);
        // Starts as "stale" so the test shows the output is replaced, not appended to.
        std::string back = "stale";
        EXPECT_TRUE(UnscramblePassword(block, code, &back));
        EXPECT_EQ(back, password);
    }
}

// 34 'p's and 18 + 16 bytes are both one byte too long, an emoji has no CP932 form, and an
// embedded NUL is refused. In every case the block and the code are left untouched.
TEST(Password, ALongerPasswordOrOneCp932LacksIsRefusedNeverCut) {
    for (const std::string& password :
         {std::string(34, 'p'), std::string(18, 'x') + "日本語の暗証番号", std::string("pw😀"),
          std::string("a\0b", 3)}) {
        BYTE block[kPasswordBlockBytes] = {1, 2, 3};
        LONG code = 42;
        EXPECT_EQ(ScramblePassword(password, block, &code), E_INVALIDARG);
        EXPECT_EQ(block[0], 1);
        EXPECT_EQ(code, 42);
    }
}

TEST(Password, UnknownCodesAreRefused) {
    BYTE block[kPasswordBlockBytes] = {};
    LONG code = 0;
    ASSERT_EQ(ScramblePassword("tiger", block, &code), S_OK);
    // The last wrong code is the real one with bit 30 flipped. Each refusal must also clear the
    // output.
    for (LONG wrong : std::vector<LONG>{0, 1, -1, code ^ static_cast<LONG>(0x40000000)}) {
        std::string back = "stale";
        EXPECT_FALSE(UnscramblePassword(block, wrong, &back)) << wrong;
        EXPECT_EQ(back, "");
    }
}

// The same password scrambled at two different clock seconds gives different codes and blocks, and
// each pair still reads back.
TEST(Password, OnePasswordTwoBlocksThatBothReadBack) {
    BYTE first[kPasswordBlockBytes], second[kPasswordBlockBytes];
    LONG firstCode = 0, secondCode = 0;
    {
        FixedSources at(3600);
        ASSERT_EQ(ScramblePassword("tiger", first, &firstCode), S_OK);
    }
    {
        FixedSources at(3601);
        ASSERT_EQ(ScramblePassword("tiger", second, &secondCode), S_OK);
    }
    EXPECT_NE(firstCode, secondCode);
    EXPECT_NE(std::memcmp(first, second, kPasswordBlockBytes), 0);
    std::string a, b;
    EXPECT_TRUE(UnscramblePassword(first, firstCode, &a));
    EXPECT_TRUE(UnscramblePassword(second, secondCode, &b));
    EXPECT_EQ(a, "tiger");
    EXPECT_EQ(b, "tiger");
}

// EncodePassword returns a byte SAFEARRAY with bounds 0 to 33. Giving the block and code back
// through MemoryPassword and Memory, then reading MemoryPassword, must give bytes that unscramble.
// A 34-byte password is refused.
TEST(Password, EncodePasswordHandsOutThirtyFourBytesAndTheirCode) {
    designertest::DesignerRig rig;
    ASSERT_EQ(rig.Initialize(), S_OK);
    VARIANT block;
    LONG code = 0;
    ASSERT_EQ(rig.ctrl().EncodePassword(BSTR("秘密"), &block, &code), S_OK);
    ASSERT_EQ(block.vt, VT_ARRAY | VT_UI1);
    LONG lower = -1, upper = -1;
    SafeArrayGetLBound(block.parray, 1, &lower);
    SafeArrayGetUBound(block.parray, 1, &upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 33);
    // Given back as the host does, the pair reads back.
    ASSERT_EQ(rig.ctrl().put_MemoryPassword(block), S_OK);
    ASSERT_EQ(rig.ctrl().put_Memory(code), S_OK);
    VARIANT stored;
    rig.ctrl().get_MemoryPassword(&stored);
    void* bytes = nullptr;
    // The data stays locked until SafeArrayUnaccessData, after the bytes have been read.
    ASSERT_EQ(SafeArrayAccessData(stored.parray, &bytes), S_OK);
    std::string back;
    EXPECT_TRUE(UnscramblePassword(static_cast<const BYTE*>(bytes), code, &back));
    SafeArrayUnaccessData(stored.parray);
    EXPECT_EQ(back, "秘密");
    EXPECT_EQ(rig.ctrl().EncodePassword(BSTR(std::string(34, 'p')), &block, &code), E_INVALIDARG);
}

}  // namespace
