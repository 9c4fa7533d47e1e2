// The password scrambler: every password of up to 33 CP932 bytes comes back
// from its block, longer ones and text CP932 cannot hold are refused, keys
// are never 0 and keys it cannot make are refused.
#include <gtest/gtest.h>

#include <set>

#include "fixtures.h"
#include "secman/scrambler.h"
#include "text/encoding.h"

namespace {

using namespace secman;
using secmantest::FixedScrambler;

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(Scrambler, EveryStorablePasswordComesBack) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t bytes;
    } cases[] = {
        {"empty", "", 0},
        {"one byte", "a", 1},
        {"33 bytes", Repeat("x", 33), 33},
        {"double-byte text", "パスワード", 10},
        {"16 double-byte characters and one more", Repeat("漢", 16) + "z", 33},
        {"half-width katakana", "ｱｲｳ", 3},
        {"bytes that look like a terminator or a length", "\x01\x21\x7f", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string cp932;
        ASSERT_EQ(EncodePassword(c.text, &cp932), PasswordFault::kNone);
        EXPECT_EQ(cp932.size(), c.bytes);
        for (int round = 0; round < 20; ++round) {
            std::optional<ScrambledPassword> s = Scramble(cp932);
            ASSERT_TRUE(s);
            EXPECT_NE(s->key, 0);
            std::optional<std::string> back = Unscramble(s->block, s->key);
            ASSERT_TRUE(back);
            EXPECT_EQ(*back, cp932);
            EXPECT_EQ(Cp932ToUtf8(*back), c.text);
        }
    }
}

TEST(Scrambler, PasswordsThatCannotBeStoredAreRefused) {
    struct Case {
        const char* name;
        std::string text;
        PasswordFault fault;
    } cases[] = {
        {"34 bytes", Repeat("x", 34), PasswordFault::kTooLong},
        {"17 double-byte characters", Repeat("漢", 17), PasswordFault::kTooLong},
        {"a character CP932 cannot hold", "pass😀", PasswordFault::kNotEncodable},
        {"a NUL inside", std::string("a\0b", 3), PasswordFault::kNotEncodable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string cp932 = "untouched";
        EXPECT_EQ(EncodePassword(c.text, &cp932), c.fault);
        EXPECT_EQ(cp932, "untouched");
        EXPECT_STRNE(PasswordFaultText(c.fault), "");
    }
    EXPECT_FALSE(Scramble(Repeat("x", 34)));
}

// The filler and the key change from one scramble to the next, so that equal
// passwords do not show as equal blocks.
TEST(Scrambler, TwoScramblesOfOnePasswordDiffer) {
    std::uint32_t next = 1;
    SetScramblerSources({nullptr, [&] { return next++ * 2654435761u; }});
    for (const std::string& text : {std::string(""), std::string("pw"), Repeat("x", 33)}) {
        SCOPED_TRACE(text);
        std::set<std::pair<PasswordBlock, LONG>> seen;
        for (int i = 0; i < 8; ++i) {
            std::optional<ScrambledPassword> s = Scramble(text);
            ASSERT_TRUE(s);
            EXPECT_TRUE(seen.insert({s->block, s->key}).second);
        }
    }
    SetScramblerSources({});
}

TEST(Scrambler, KeysComeFromTheLocalTime) {
    int hour = 9;
    SetScramblerSources({[&] {
                             std::tm t{};
                             t.tm_hour = hour;
                             return t;
                         },
                         [] { return std::uint32_t{7}; }});
    std::optional<ScrambledPassword> morning = Scramble("pw");
    hour = 21;
    std::optional<ScrambledPassword> evening = Scramble("pw");
    SetScramblerSources({});
    ASSERT_TRUE(morning && evening);
    EXPECT_NE(morning->key, evening->key);
    EXPECT_NE(morning->block, evening->block);
    EXPECT_EQ(Unscramble(morning->block, morning->key), "pw");
    EXPECT_EQ(Unscramble(evening->block, evening->key), "pw");
}

// A key the scrambler cannot make decodes nothing, so the empty password
// does not match it either.
TEST(Scrambler, KeysItCannotMakeAreRefused) {
    std::optional<ScrambledPassword> s = Scramble("pw");
    ASSERT_TRUE(s);
    const LONG keys[] = {
        0, 1, -1, s->key ^ 0x40000000, (s->key & ~0x1FFFF) | 86400, static_cast<LONG>(0x7FFFFFFF)};
    for (LONG key : keys) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(Unscramble(s->block, key));
    }
}

// A block whose recorded length does not fit decodes nothing: of the 34
// bytes, exactly one carries the length, and damaging it is caught.
TEST(Scrambler, ADamagedLengthIsCaught) {
    FixedScrambler fixed;
    std::optional<ScrambledPassword> s = Scramble("pw");
    ASSERT_TRUE(s);
    int refused = 0;
    for (std::size_t i = 0; i < kPasswordBlockBytes; ++i) {
        PasswordBlock damaged = s->block;
        damaged[i] ^= 0x80;
        std::optional<std::string> text = Unscramble(damaged, s->key);
        if (!text) {
            ++refused;
        } else {
            EXPECT_EQ(text->size(), 2u);
        }
    }
    EXPECT_EQ(refused, 1);
}
// The stored form is pinned: files written before must still read.
TEST(Scrambler, FixedSourcesGiveTheStoredBlock) {
    FixedScrambler fixed;
    std::optional<ScrambledPassword> pw = Scramble("pw");
    std::optional<ScrambledPassword> empty = Scramble("");
    ASSERT_TRUE(pw && empty);
    std::string block(pw->block.begin(), pw->block.end());
    EXPECT_EQ(block, secmantest::PwBlock());
    EXPECT_EQ(secmantest::I32(pw->key), secmantest::PwKey());
    EXPECT_EQ(std::string(empty->block.begin(), empty->block.end()), secmantest::EmptyBlock());
    EXPECT_EQ(secmantest::I32(empty->key), secmantest::EmptyKey());
}

}  // namespace
