#include "text/fold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(FoldText, CaseAndWidth) {
    struct Case {
        const char* text;
        unsigned flags;
        const char* folded;
    };
    const Case cases[] = {
        {"xABCx", kFoldCase, "XABCX"},
        {"abc", kFoldNone, "abc"},
        {"ａｂｃ", kFoldCase, "ＡＢＣ"},
        {"ａｂｃ", kFoldWidth, "abc"},
        {"αβγς", kFoldCase, "ΑΒΓΣ"},
        {"привёт", kFoldCase, "ПРИВЁТ"},
        {"ａ　ｂ！～", kFoldWidth, "a b!~"},
        {"a b", kFoldWidth, "a b"},
        {"ａ b", kFoldWidth | kFoldCase, "A B"},
        {"ｶﾞｲﾄﾞ", kFoldWidth, "ガイド"},
        {"ﾊﾟﾊﾞﾊ", kFoldWidth, "パバハ"},
        {"ｳﾞ", kFoldWidth, "ヴ"},
        // A mark that no letter takes stays a mark of its own.
        {"ｱﾞﾟ", kFoldWidth, "ア゛゜"},
        {"｢ｰ｣｡", kFoldWidth, "「ー」。"},
        // Case folding alone leaves widths as they are.
        {"ｶﾞa", kFoldCase, "ｶﾞA"},
        {"漢字", kFoldWidth | kFoldCase, "漢字"},
        {"a\xFFz", kFoldCase, "A\xFFZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FoldText(c.text, c.flags), c.folded);
    }
}

// A match in the folded text names the characters of the original it came
// from, also where folding changes lengths.
TEST(FoldText, OriginMapsBackToTheText) {
    const std::string text = "xｶﾞｲﾄﾞy";
    std::string folded;
    std::vector<std::uint32_t> origin;
    FoldText(text, kFoldWidth | kFoldCase, folded, &origin);
    ASSERT_EQ(origin.size(), folded.size() + 1);
    const std::string needle = FoldText("ガイド", kFoldWidth | kFoldCase);
    const std::size_t at = folded.find(needle);
    ASSERT_NE(at, std::string::npos);
    const std::size_t from = origin[at];
    const std::size_t to = origin[at + needle.size()];
    EXPECT_EQ(text.substr(from, to - from), "ｶﾞｲﾄﾞ");
    EXPECT_EQ(origin.back(), text.size());
}

TEST(CollateCompare, TotalOrder) {
    // Ascending, each distinct from the next.
    const std::vector<std::string> sorted = {
        "", " ", "10", "9", "A", "a", "Ａ", "Ab", "ab", "ガ", "ｶﾞ", "ガイド", "漢",
    };
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        SCOPED_TRACE(sorted[i]);
        EXPECT_EQ(CollateCompare(sorted[i], sorted[i]), 0);
        for (std::size_t k = i + 1; k < sorted.size(); ++k) {
            EXPECT_LT(CollateCompare(sorted[i], sorted[k]), 0) << sorted[k];
            EXPECT_GT(CollateCompare(sorted[k], sorted[i]), 0) << sorted[k];
        }
    }
    // Equal under folding, the code points decide: the order stays total.
    std::vector<std::string> shuffled = {"ａ", "A", "a", "Ａ"};
    std::sort(shuffled.begin(), shuffled.end(),
              [](const std::string& x, const std::string& y) { return CollateCompare(x, y) < 0; });
    EXPECT_EQ(shuffled, (std::vector<std::string>{"A", "a", "Ａ", "ａ"}));
    // Texts that are not UTF-8 where they part still order the same both ways.
    const std::string x = "\xEF\xBD\xB1\xEF\xB3\xB2", y = "\xEF\xC2\xBD\xC2\xF9\xB3";
    EXPECT_EQ(CollateCompare(x, y), -CollateCompare(y, x));
}

// The order is that of the folded texts, also where the texts share a start
// that a mark after it would change.
TEST(CollateCompare, AgreesWithTheFoldedTexts) {
    const std::pair<const char*, const char*> pairs[] = {
        {"ｶﾞ", "ｶﾟ"},
        {"a", "ab"},
        {"", "a"},
        {"ﾊﾟ", "ﾊﾞ"},
        {"xｶﾞ", "xｶ"},
        {"xｶ", "xｶﾞa"},
        {"丸の内一丁目10番地", "丸の内一丁目9番地"},
        {"abc", "ABD"},
        {"ａｂ", "AB"},
        {"é", "e"},
    };
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (auto [a, b] : pairs) {
        SCOPED_TRACE(std::string(a) + " / " + b);
        const std::string fa = FoldText(a, kFoldCase | kFoldWidth);
        const std::string fb = FoldText(b, kFoldCase | kFoldWidth);
        const int expected = fa != fb ? fa.compare(fb) : std::string_view(a).compare(b);
        EXPECT_EQ(sign(CollateCompare(a, b)), sign(expected));
        EXPECT_EQ(sign(CollateCompare(b, a)), -sign(expected));
        // Keys that differ order the texts the same way.
        const std::uint64_t ka = CollateKey(a), kb = CollateKey(b);
        if (ka != kb) EXPECT_EQ(ka < kb ? -1 : 1, sign(expected));
    }
}
