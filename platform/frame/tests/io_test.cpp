/*
 * Checks the stored layouts of strings and VARIANTs byte for byte, and that each round-trips. A
 * failed read must leave its output null or empty with the stream back where reading began. A
 * refused write must leave the stream empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/io.h"
#include "testsupport/memstorage.h"

namespace {

using namespace std::string_literals;

// A failed Tell leaves pos at 0.
ULONGLONG Pos(IStream* stm) {
    ULONGLONG pos = 0;
    frame::Tell(stm, &pos);
    return pos;
}

// Each value is written, compared with its bytes, read back over "junk" to show that the reader
// replaces earlier content, and must end exactly after its bytes. "Ab" is count 6: two characters
// of 2 bytes plus the 2-byte terminator.
TEST(StoredString, NullEmptyAndTextAreWrittenByTheirCounts) {
    struct Case {
        BSTR value;
        std::string bytes;
    } cases[] = {
        {BSTR(), "\0\0\0\0"s},
        {BSTR(""), "\x02\0\0\0\0\0"s},
        {BSTR("Ab"), "\x06\0\0\0A\0b\0\0\0"s},
        {BSTR("\xE6\x97\xA5"), "\x04\0\0\0\xE5\x65\0\0"s},  // U+65E5
    };
    for (const Case& c : cases) {
        auto stm = memstg::NewStream();
        ASSERT_EQ(frame::WriteString(stm.get(), c.value), S_OK);
        EXPECT_EQ(memstg::Bytes(stm.get()), c.bytes);
        frame::SeekTo(stm.get(), 0);
        BSTR back("junk");
        ASSERT_EQ(frame::ReadString(stm.get(), &back), S_OK);
        EXPECT_EQ(back, c.value);
        EXPECT_EQ(back.is_null(), c.value.is_null());
        EXPECT_EQ(Pos(stm.get()), c.bytes.size());
    }
}

// Each stream starts with "xx" and is read from offset 2, so ending at 2 shows the reader returned
// to the count, not to the stream's start.
TEST(StoredString, BadCountsFailAndReturnToTheCount) {
    struct Case {
        std::string bytes;
        HRESULT hr;
    } cases[] = {
        {"\x01\0\0\0\0"s, E_FAIL},          // count 1
        {"\x03\0\0\0A\0\0"s, E_FAIL},       // half a character
        {"\x01\0\x10\0"s, E_ACCESSDENIED},  // 1 MiB + 1
        {"\x06\0\0\0A\0"s, E_FAIL},         // short read
        {"\x02\0"s, E_FAIL},                // short count
    };
    for (const Case& c : cases) {
        auto stm = memstg::NewStream("xx"s + c.bytes);
        frame::SeekTo(stm.get(), 2);
        BSTR back("junk");
        EXPECT_EQ(frame::ReadString(stm.get(), &back), c.hr) << c.bytes.size();
        EXPECT_TRUE(back.is_null());
        EXPECT_EQ(Pos(stm.get()), 2u);
    }
    // The largest accepted count reads.
    std::string big = "\0\0\x10\0"s;
    // The count 0x100000 is followed by 524288 two-byte units; the last one is taken as the
    // terminator, leaving 524287 characters.
    for (int i = 0; i < 524288; ++i) big += "a\0"s;
    auto stm = memstg::NewStream(big);
    BSTR back;
    EXPECT_EQ(frame::ReadString(stm.get(), &back), S_OK);
    EXPECT_EQ(back.size(), 524287u);
}

TEST(StoredString, TooLongForAReaderIsNotWritten) {
    auto stm = memstg::NewStream();
    // The 524288 characters make 1048576 bytes, plus 2 for the terminator, which is more than the
    // largest count the reader accepts.
    EXPECT_TRUE(FAILED(frame::WriteString(stm.get(), BSTR(std::string(524288, 'a')))));
    EXPECT_EQ(memstg::Bytes(stm.get()), "");
}

VARIANT I4(LONG v) {
    VARIANT r;
    r.vt = VT_I4;
    r.lVal = v;
    return r;
}
VARIANT Bool(bool b) {
    VARIANT r;
    r.vt = VT_BOOL;
    r.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return r;
}
VARIANT Str(const char* s) {
    VARIANT r;
    r.vt = VT_BSTR;
    r.bstrVal = BSTR(s);
    return r;
}

// Each value is read back over an I4 holding 7, so a matching vt shows the reader replaced it.
// "Century" is count 0x10: 7 characters times 2 plus 2. Bool true is FF FF, I4 -2 is FE FF FF FF,
// and R8 1.5 ends in F8 3F, its high bytes stored last.
TEST(StoredVariant, LayoutsByTag) {
    VARIANT r8;
    r8.vt = VT_R8;
    r8.dblVal = 1.5;
    VARIANT ui1;
    ui1.vt = VT_UI1;
    ui1.bVal = 0xAB;
    struct Case {
        VARIANT value;
        std::string bytes;
    } cases[] = {
        {VARIANT(), "\0\0\x02\0\0\0\0\0"s},
        {Str("Century"), "\x08\0\x10\0\0\0C\0e\0n\0t\0u\0r\0y\0\0\0"s},
        {Bool(true), "\x0b\0\xff\xff"s},
        {I4(-2), "\x03\0\xfe\xff\xff\xff"s},
        {ui1, "\x11\0\xab"s},
        {r8, "\x05\0\0\0\0\0\0\0\xf8\x3f"s},
    };
    for (const Case& c : cases) {
        auto stm = memstg::NewStream();
        ASSERT_EQ(frame::WriteVariant(stm.get(), c.value), S_OK);
        EXPECT_EQ(memstg::Bytes(stm.get()), c.bytes);
        frame::SeekTo(stm.get(), 0);
        VARIANT back = I4(7);
        ASSERT_EQ(frame::ReadVariant(stm.get(), &back), S_OK);
        EXPECT_EQ(back.vt, c.value.vt);
        EXPECT_EQ(Pos(stm.get()), c.bytes.size());
    }
}

TEST(StoredVariant, ObjectsAreNeitherWrittenNorCreated) {
    auto stm = memstg::NewStream();
    VARIANT obj;
    obj.vt = VT_UNKNOWN;
    obj.punkVal = nullptr;
    EXPECT_TRUE(FAILED(frame::WriteVariant(stm.get(), obj)));
    VARIANT null;
    null.vt = VT_NULL;
    // VT_NULL has no text form, so it is refused like an object.
    EXPECT_TRUE(FAILED(frame::WriteVariant(stm.get(), null)));
    EXPECT_EQ(memstg::Bytes(stm.get()), "");

    // A stored object (tag 9 with a class id) fails like an unreadable value.
    for (std::string tag : {"\x09\0"s, "\x0d\0"s}) {
        // Each tag is followed by 16 bytes and read from offset 2; the position must come back to
        // 2.
        auto in = memstg::NewStream("zz"s + tag + std::string(16, '\x11'));
        frame::SeekTo(in.get(), 2);
        VARIANT back = I4(7);
        EXPECT_TRUE(FAILED(frame::ReadVariant(in.get(), &back)));
        EXPECT_EQ(back.vt, VT_EMPTY);
        EXPECT_EQ(Pos(in.get()), 2u);
    }
}

TEST(StoredVariant, UnreadableValuesLeaveItEmptyAtTheTag) {
    // The three cases are a BSTR tag with odd count 1, an I4 tag with 2 of its 4 bytes, and a tag
    // cut to one byte.
    for (std::string bytes : {"\x08\0\x01\0\0\0"s, "\x03\0\x01\0"s, "\x08"s}) {
        auto in = memstg::NewStream(bytes);
        VARIANT back = I4(7);
        EXPECT_TRUE(FAILED(frame::ReadVariant(in.get(), &back)));
        EXPECT_EQ(back.vt, VT_EMPTY);
        EXPECT_EQ(Pos(in.get()), 0u);
    }
    // Text that does not convert back to its tag's type stays text.
    auto in = memstg::NewStream("\x01\0\x06\0\0\0x\0y\0\0\0"s);
    VARIANT back;
    EXPECT_TRUE(FAILED(frame::ReadVariant(in.get(), &back)));
    EXPECT_EQ(back.vt, VT_BSTR);
    EXPECT_EQ(back.bstrVal, BSTR("xy"));
}

}  // namespace
