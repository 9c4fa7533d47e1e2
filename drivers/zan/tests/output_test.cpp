#include "zan/output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A buffer with guard bytes after the capacity, to see that nothing is
// written past it.
struct Guarded {
    explicit Guarded(std::size_t capacity) : bytes(capacity + 8, '#'), capacity(capacity) {}
    char* data() { return bytes.data(); }
    std::string Text() const { return std::string(bytes.c_str()); }
    bool GuardsIntact() const { return bytes.substr(capacity) == std::string(8, '#'); }
    std::string bytes;
    std::size_t capacity;
};

TEST(PutText, MeasuresCopiesWholeOrCutsOnACharacter) {
    const std::string text = "ab日本";  // 8 bytes, 9 with the terminator
    struct Case {
        std::size_t capacity;
        std::int32_t result;
        std::string copied;
    };
    const Case cases[] = {
        {0, ZAN_AREA_OVER, ""},      // only measures
        {9, ZAN_OK, text},           // exact
        {8, ZAN_AREA_OVER, "ab日"},  // one short: the last character stays out whole
        {4, ZAN_AREA_OVER, "ab"},   {1, ZAN_AREA_OVER, ""}, {50, ZAN_OK, text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        Guarded b(c.capacity);
        std::size_t length = c.capacity;
        EXPECT_EQ(zan::PutText(text, c.capacity ? b.data() : nullptr, &length), c.result);
        EXPECT_EQ(length, 9u);
        if (c.capacity) {
            EXPECT_EQ(b.Text(), c.copied);
        }
        EXPECT_TRUE(b.GuardsIntact());
    }
    std::size_t length = 100;
    EXPECT_EQ(zan::PutText(text, nullptr, &length), ZAN_AREA_OVER);  // no buffer: measure
    EXPECT_EQ(length, 9u);
}

TEST(CatalogWriter, CountsTheWholeAnswerAndWritesOnlyWhatFits) {
    auto answer = [](zan::CatalogWriter& w) {
        w.Line({"SCOTT", "EMP"});
        w.Line({"SCOTT", "部署"});
    };
    const std::string whole = "SCOTT\tEMP\r\nSCOTT\t部署\r\n";  // 25 bytes
    ASSERT_EQ(whole.size(), 25u);
    struct Case {
        std::size_t capacity;
        std::int32_t result;
    };
    for (const Case& c : {Case{0, ZAN_AREA_OVER}, Case{26, ZAN_OK}, Case{25, ZAN_AREA_OVER},
                          Case{12, ZAN_AREA_OVER}, Case{1000, ZAN_OK}}) {
        SCOPED_TRACE(c.capacity);
        Guarded b(c.capacity);
        zan::CatalogWriter w(c.capacity ? b.data() : nullptr, c.capacity);
        answer(w);
        std::size_t length = 0;
        EXPECT_EQ(w.Finish(&length), c.result);
        EXPECT_EQ(length, 26u);
        if (c.result == ZAN_OK) {
            EXPECT_EQ(b.Text(), whole);
        }
        EXPECT_TRUE(b.GuardsIntact());
    }
    // Asked again with the size it gave, the answer comes whole.
    Guarded b(26);
    zan::CatalogWriter w(b.data(), 26);
    answer(w);
    std::size_t length = 0;
    EXPECT_EQ(w.Finish(&length), ZAN_OK);
    EXPECT_EQ(b.Text(), whole);

    // An empty answer is the terminator alone.
    char one[1] = {'#'};
    zan::CatalogWriter empty(one, 1);
    EXPECT_EQ(empty.Finish(&length), ZAN_OK);
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(one[0], '\0');
}

TEST(CatalogWriter, ValuesCannotBreakTheLines) {
    char buffer[64];
    zan::CatalogWriter w(buffer, sizeof buffer);
    w.Line({"T", "first line\r\nsecond\tpart"});
    w.Text("10");
    std::size_t length = 0;
    ASSERT_EQ(w.Finish(&length), ZAN_OK);
    EXPECT_EQ(std::string(buffer), "T\tfirst line  second part\r\n10");
}

TEST(PutValue, OrdinaryAndLongSlots) {
    char small[6];
    ZanValue slot{small, sizeof small, 99};
    zan::PutValue(slot, "日本");  // 6 bytes do not fit in 5 and a terminator
    EXPECT_EQ(std::string(small), "日");
    EXPECT_EQ(slot.length, 3u);
    zan::PutValue(slot, "");
    EXPECT_EQ(slot.length, 0u);
    ZanValue none{};
    zan::PutValue(none, "x");  // a slot without a buffer takes nothing
    EXPECT_EQ(none.length, 0u);

    // A long value grows the caller's block, which either side may have made.
    ZanValue lob{static_cast<char*>(std::malloc(4)), 4, 0};
    const std::string value(100000, 'z');
    ASSERT_TRUE(zan::PutLongValue(lob, value));
    EXPECT_GE(lob.capacity, value.size() + 1);
    EXPECT_EQ(lob.length, value.size());
    EXPECT_EQ(std::string(lob.data, lob.length), value);
    char* const before = lob.data;
    ASSERT_TRUE(zan::PutLongValue(lob, "short"));  // a block that is large enough stays
    EXPECT_EQ(lob.data, before);
    EXPECT_EQ(std::string(lob.data), "short");
    std::free(lob.data);

    ZanValue fresh{};
    ASSERT_TRUE(zan::GrowLongValue(fresh, 10240));
    EXPECT_EQ(fresh.capacity, 10240u);
    std::free(fresh.data);
}

TEST(ColumnArrays, WritesOnlyTheArraysAndEntriesGiven) {
    std::int32_t sizes[2] = {-1, -1};
    std::int32_t types[2] = {-1, -1};
    char n0[5] = "####", n1[5] = "####";
    char* names[2] = {n0, n1};
    ZanColumns columns;
    columns.entries = 2;
    columns.sizes = sizes;
    columns.names = names;
    columns.nameCapacity = sizeof n0;
    columns.types = types;
    const zan::ColumnArrays out(&columns);
    EXPECT_TRUE(out.Fits(2));
    EXPECT_FALSE(out.Fits(3));
    out.Size(0, 11);
    out.Name(0, "EMPNO");  // cut to four bytes and the terminator
    out.Name(1, "名前");   // a character that does not fit stays out whole
    out.Type(1, 2);
    out.Owner(0, "SCOTT");  // no owner array: nothing
    out.Scale(0, 2);        // no scale array: nothing
    out.Size(2, 99);        // no third entry: nothing
    EXPECT_EQ(sizes[0], 11);
    EXPECT_EQ(sizes[1], -1);
    EXPECT_EQ(std::string(n0), "EMPN");
    EXPECT_EQ(std::string(n1), "名");
    EXPECT_EQ(types[1], 2);
    EXPECT_FALSE(zan::ColumnArrays(nullptr).Fits(1));
    EXPECT_TRUE(zan::ColumnArrays(nullptr).Fits(0));
}

}  // namespace
