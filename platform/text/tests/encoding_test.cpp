#include "text/encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "testsupport/seeds.h"

namespace {

using namespace std::string_literals;

std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back(static_cast<char>(c));
    return s;
}

std::string Hex(std::string_view s) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out.push_back(d[c >> 4]);
        out.push_back(d[c & 15]);
    }
    return out;
}

std::string Unhex(std::string_view h) {
    std::string out;
    for (std::size_t i = 0; i + 1 < h.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

struct RoundTrip {
    const char* utf8;
    const char* cp932Hex;
};

const RoundTrip kRoundTrips[] = {
    {"", ""},
    {"ABC xyz 123", "4142432078797a20313233"},
    {"\\~", "5c7e"},    // ASCII stays ASCII, not yen or overline
    {"ｱｲｳ", "b1b2b3"},  // half-width katakana: one byte each
    {"ｰﾞﾟ", "b0dedf"},
    {"日本語のテスト", "93fa967b8cea82cc836583588367"},
    {"\xee\x80\x80", "f040"},  // U+E000: first user-defined character
    {"\xee\x9d\x97", "f9fc"},  // U+E757: last user-defined character
    {"①⑳Ⅰ㈱㍻",
     "87408753875487"
     "8a877e"},  // NEC special characters (row 13)
    {"ⅰ纊髙",
     "fa40fa5cfb"
     "fc"},                    // IBM extensions
    {"∵￢≒", "81e681ca81e0"},  // duplicates encode to the JIS row
};

TEST(Cp932, RoundTripsBothWays) {
    for (const auto& c : kRoundTrips) {
        SCOPED_TRACE(c.utf8);
        const std::string cp = Unhex(c.cp932Hex);
        auto enc = Utf8ToCp932(c.utf8);
        ASSERT_TRUE(enc.has_value());
        EXPECT_EQ(Hex(*enc), c.cp932Hex);
        auto dec = Cp932ToUtf8(cp);
        ASSERT_TRUE(dec.has_value());
        EXPECT_EQ(*dec, c.utf8);
    }
    const std::string withNul("a\0b", 3);
    EXPECT_EQ(Utf8ToCp932(withNul), withNul);
    EXPECT_EQ(Cp932ToUtf8(withNul), withNul);
}

TEST(Cp932, DuplicateCodesDecodeToTheSameCharacter) {
    // NEC-selected IBM extensions (rows 89-92) and the IBM duplicates of NEC
    // row 13 decode like their preferred codes.
    const RoundTrip cases[] = {
        {"纊", "ed40"}, {"ⅰ", "eeef"}, {"≒", "8790"}, {"∵", "fa5b"}, {"￢", "eef9"}, {"￢", "fa54"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp932Hex);
        EXPECT_EQ(Cp932ToUtf8(Unhex(c.cp932Hex)), std::string(c.utf8));
    }
}

TEST(Cp932, VariantFormsOfOtherEncodingsTakeTheirCustomaryCode) {
    const RoundTrip cases[] = {
        {"〜", "8160"}, {"−", "817c"}, {"‖", "8161"}, {"¢£¬", "8191819281ca"}, {"¥", "5c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Hex(Utf8ToCp932(c.utf8).value_or("none")), c.cp932Hex);
        EXPECT_EQ(Cp932ByteCount(c.utf8), std::string_view(c.cp932Hex).size() / 2);
    }
}

TEST(Cp932, EveryDecodableCharacterEncodesBackToAnEquivalentCode) {
    int decoded = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            auto u = Cp932ToUtf8(Bytes({lead, trail}));
            if (!u) continue;
            ++decoded;
            auto back = Utf8ToCp932(*u);
            ASSERT_TRUE(back.has_value()) << std::hex << lead << trail;
            EXPECT_EQ(Cp932ToUtf8(*back), u) << std::hex << lead << trail;
        }
    }
    // JIS X 0208 + NEC + IBM + 1880 user-defined characters.
    EXPECT_GT(decoded, 9000);
}

TEST(Cp932, InvalidInputIsRefused) {
    const std::string badCp932[] = {
        Bytes({0x81}),        // lone lead byte at the end
        Bytes({0x41, 0x82}),  // text then a lone lead byte
        Bytes({0x81, 0x20}),  // lead byte followed by a byte that cannot trail
        Bytes({0x80}),       Bytes({0xA0}),       Bytes({0xFD}),
        Bytes({0xFF}),       Bytes({0x85, 0x40}),  // unassigned row
    };
    for (const auto& b : badCp932) {
        SCOPED_TRACE(Hex(b));
        EXPECT_FALSE(Cp932ToUtf8(b).has_value());
    }
    const std::string badUtf8[] = {
        Bytes({0xFF}),
        Bytes({0xC0, 0x80}),        // overlong NUL
        Bytes({0xED, 0xA0, 0x80}),  // encoded surrogate
        Bytes({0xE3, 0x81}),        // truncated sequence
        Bytes({0x80, 0x41}),        // stray continuation byte
        "😀",                        // outside the BMP: CP932 cannot encode it
        "é",                        // no CP932 code
    };
    for (const auto& b : badUtf8) {
        SCOPED_TRACE(Hex(b));
        EXPECT_FALSE(Utf8ToCp932(b).has_value());
    }
}

TEST(Cp932, LossyConversionsReplaceOnlyTheBadParts) {
    EXPECT_EQ(Utf8ToCp932Lossy("aé日😀" + Bytes({0xFF}) + "b"), "a?" + Unhex("93fa") + "??b");
    EXPECT_EQ(Cp932ToUtf8Lossy(Bytes({0x41, 0x81, 0x20, 0x93, 0xFA, 0x80, 0x82})),
              "A\xEF\xBF\xBD 日\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf16, ConvertsCodeUnitsAndLittleEndianBytes) {
    const std::string utf8 = "aé日😀";
    const std::u16string units = u"aé日😀";
    EXPECT_EQ(Utf8ToUtf16(utf8), units);
    EXPECT_EQ(Utf16ToUtf8(units), utf8);
    const std::string le = Bytes({0x61, 0, 0xE9, 0, 0xE5, 0x65, 0x3D, 0xD8, 0x00, 0xDE});
    EXPECT_EQ(Utf8ToUtf16LeBytes(utf8), le);
    EXPECT_EQ(Utf16LeBytesToUtf8(le), utf8);
    EXPECT_EQ(TryUtf8ToUtf16LeBytes(utf8), le);
    EXPECT_EQ(TryUtf16LeBytesToUtf8(le), utf8);
    EXPECT_EQ(Utf8ToUtf16(""), u"");
}

TEST(Utf16, InvalidInputIsRefusedOrReplaced) {
    const std::u16string badUnits[] = {
        std::u16string(1, char16_t(0xD83D)),                 // high surrogate at the end
        std::u16string(1, char16_t(0xDE00)),                 // lone low surrogate
        std::u16string{char16_t(0xD83D), u'a'},              // high surrogate without its pair
        std::u16string{char16_t(0xDE00), char16_t(0xD83D)},  // pair in the wrong order
    };
    for (const auto& u : badUnits) EXPECT_FALSE(Utf16ToUtf8(u).has_value());
    EXPECT_FALSE(Utf8ToUtf16(Bytes({0xED, 0xB8, 0x80})).has_value());
    EXPECT_FALSE(Utf8ToUtf16(Bytes({0xF4, 0x90, 0x80, 0x80})).has_value());  // above U+10FFFF

    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(Utf16LeBytesToUtf8(Bytes({0x3D, 0xD8, 0x61, 0x00})), replacement + "a");
    EXPECT_EQ(Utf16LeBytesToUtf8(Bytes({0x61, 0x00, 0x62})), "a" + replacement);  // odd length
    EXPECT_FALSE(TryUtf16LeBytesToUtf8(Bytes({0x61, 0x00, 0x62})).has_value());
    EXPECT_FALSE(TryUtf16LeBytesToUtf8(Bytes({0x00, 0xDC})).has_value());
    EXPECT_EQ(Utf8ToUtf16LeBytes(Bytes({0x61, 0xFF})), Bytes({0x61, 0, 0xFD, 0xFF}));
    EXPECT_FALSE(TryUtf8ToUtf16LeBytes(Bytes({0x61, 0xFF})).has_value());
}

// The decoder every other module walks UTF-8 with: a bad byte is skipped
// alone, so the character after it is still read.
TEST(Utf8, NextUtf8ReadsCharactersAndStepsOverBadBytesOneAtATime) {
    struct Step {
        bool ok;
        char32_t cp;
        std::size_t next;
    };
    struct Case {
        const char* label;
        std::string text;
        std::vector<Step> steps;
    } cases[] = {
        {"ASCII and three- and four-byte characters",
         "a\u8868\U0001F600",
         {{true, U'a', 1}, {true, 0x8868, 4}, {true, 0x1F600, 8}}},
        {"overlong form",
         Bytes({0xC0, 0xAF, 0x61}),
         {{false, 0, 1}, {false, 0, 2}, {true, U'a', 3}}},
        {"encoded surrogate",
         Bytes({0xED, 0xA0, 0x80}),
         {{false, 0, 1}, {false, 0, 2}, {false, 0, 3}}},
        {"above U+10FFFF",
         Bytes({0xF4, 0x90, 0x80, 0x80}).substr(0, 1) + "b",
         {{false, 0, 1}, {true, U'b', 2}}},
        {"sequence cut by the end",
         Bytes({0x61, 0xE8, 0xA1}),
         {{true, U'a', 1}, {false, 0, 2}, {false, 0, 3}}},
        {"lead byte followed by a non-continuation",
         Bytes({0xE8, 0x61}),
         {{false, 0, 1}, {true, U'a', 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::size_t i = 0;
        for (const Step& step : c.steps) {
            char32_t cp = 0;
            EXPECT_EQ(NextUtf8(c.text, i, cp), step.ok);
            if (step.ok) {
                EXPECT_EQ(cp, step.cp);
            }
            EXPECT_EQ(i, step.next);
        }
        EXPECT_EQ(i, c.text.size());
    }
}

TEST(Cp932Bytes, CountsAndTruncatesWithoutSplittingCharacters) {
    struct Case {
        std::string text;
        std::size_t count;
        std::size_t limit;
        std::string truncated;
    };
    const Case cases[] = {
        {"", 0, 5, ""},
        {"abc", 3, 2, "ab"},
        {"abc", 3, 3, "abc"},
        {"ｱｲｳ", 3, 2, "ｱｲ"},       // half-width katakana count one
        {"日本語", 6, 5, "日本"},  // a two-byte character is never cut in half
        {"日本語", 6, 1, ""},
        {"日本語", 6, 6, "日本語"},  // nine UTF-8 bytes, six CP932 bytes: whole
        {"a日b", 4, 2, "a"},
        {"a日b", 4, 3, "a日"},
        {"①㈱", 4, 3, "①"},
        {"é😀x", 5, 4, "é😀"},  // no CP932 code: two bytes each
        {"\xee\x80\x80z", 3, 2, "\xee\x80\x80"},
        {"ab" + Bytes({0xFF}) + "c", 4, 3, "ab" + Bytes({0xFF})},  // invalid byte: one
        {"日本", 4, 100, "日本"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.limit));
        EXPECT_EQ(Cp932ByteCount(c.text), c.count);
        EXPECT_EQ(Cp932Truncate(c.text, c.limit), c.truncated);
        EXPECT_EQ(Cp932FitLength(c.text, c.limit), c.truncated.size());
        EXPECT_LE(c.count, c.text.size());
        EXPECT_LE(Cp932ByteCount(c.truncated), c.limit);
        EXPECT_EQ(Cp932Truncate(c.text, 0), "");
    }
}

TEST(Utf8Cut, NeverSplitsACharacter) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::size_t cut;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"abc", 2, 2},
        {"abc", 3, 3},
        {"abc", 9, 3},
        {"日本", 2, 0},  // three bytes each: a character that does not fit stays out whole
        {"日本", 3, 3},
        {"日本", 5, 3},
        {"a😀", 4, 1},  // four-byte sequence
        {"a😀", 5, 5},
        // Stray continuation bytes count with the character before them; the cut
        // never goes back further than one character can be long.
        {"ab" + Bytes({0x80, 0x80}), 3, 1},
        {"a" + std::string(8, '\x80'), 6, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.limit));
        EXPECT_EQ(Utf8CutLength(c.text, c.limit), c.cut);
    }
}

// Text that another party cut at a byte count (a data source filling a
// buffer) loses the character it left incomplete, and nothing else.
TEST(Utf8Cut, WholeLengthDropsOnlyAnIncompleteLastCharacter) {
    struct Case {
        std::string text;
        std::size_t whole;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"日本", 6},
        {"日本"s.substr(0, 5), 3},  // third byte of the second character missing
        {"日本"s.substr(0, 4), 3},
        {"a😀"s.substr(0, 4), 1},
        {"a😀", 5},
        {"aé"s.substr(0, 2), 1},
        {Bytes({0x80, 0x80}), 2},  // no lead byte at all: nothing to judge, kept
        {"a" + Bytes({0x80}), 2},  // stray continuation after ASCII is no cut character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utf8WholeLength(c.text), c.whole);
    }
}

TEST(Utf8Cut, FirstCharacterIsOneWholeSequence) {
    struct Case {
        std::string text;
        std::string first;
    };
    const Case cases[] = {
        {"", ""},
        {"'x", "'"},
        {"「a」", "「"},
        {"😀!", "😀"},
        {"日本"s.substr(0, 2), "日本"s.substr(0, 1)},  // cut short: its lead byte alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FirstUtf8Character(c.text), c.first);
    }
}

// Files from outside: UTF-8 when they are valid UTF-8, else CP932 (files
// from Windows programs), else refused.
TEST(DecodeTextFile, Utf8ElseCp932ElseRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF名前\n", "名前\n"},
        {"UTF-8", "東京,１３", "東京,１３"},
        {"CP932", "\x96\xbc\x91\x4f\n", "名前\n"},
        {"CP932 that is also valid UTF-8 reads as UTF-8", "\xC3\xA9", "é"},
        {"lead byte before a comma", "\x82,x\r\n", std::nullopt},
        {"lead byte at a line end", "a\x81\nb", std::nullopt},
        {"lead byte at the end", "ab\x82", std::nullopt},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeTextFile(c.bytes), c.text);
    }
}

TEST(Cp932, ConversionsAgreeAcrossThreads) {
    const std::string text = "日本語ｱｲｳ①㈱ⅰ\xee\x80\x80 abc";
    const std::string expected = *Utf8ToCp932(text);
    std::vector<std::thread> threads;
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                auto enc = Utf8ToCp932(text);
                if (!enc || *enc != expected || Cp932ToUtf8(*enc) != text ||
                    Cp932ByteCount(text) != expected.size()) {
                    ++failures[t];
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int f : failures) EXPECT_EQ(f, 0);
}

// The conversion fuzzer starts from the texts above in each of its forms.
TEST(FuzzSeeds, AreTheRoundTripTexts) {
    testseeds::Seeds seeds;
    int n = 0;
    for (const auto& c : kRoundTrips) {
        const std::string tag = std::to_string(++n);
        seeds["cp932-" + tag] = Unhex(c.cp932Hex);
        seeds["utf8-" + tag] = c.utf8;
        seeds["utf16le-" + tag] = Utf8ToUtf16LeBytes(c.utf8);
    }
    testseeds::CheckSeeds(SEEDS_DIR, seeds);
}

}  // namespace
